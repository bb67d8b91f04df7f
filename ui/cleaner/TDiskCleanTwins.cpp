// The duplicate search of the cleaner window: the file search, a cheap
// selection by name, length and date, the checksum stage for the candidates
// that remain, a selection by checksum, and the numbering of the groups.

#include "ui/cleaner/TDiskClean.h"

#include "core/Format.h"
#include "engine/TFileSearcher.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/DuplicateSearch.h"
#include "ui/cleaner/TDiskCleanPrivate.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/shared/MinimizeName.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/TaskWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <optional>

// Options are read fresh from the check boxes on each call, so every use sees the current
// settings.
TTwinsOptions TDiskClean::TwinsOptions() const
{
    TTwinsOptions options;
    options.Name = CheckBox12->isChecked();
    options.Length = CheckBox13->isChecked();
    options.Date = CheckBox14->isChecked();
    options.CaseSensitive = CheckBox15->isChecked();
    options.Content = cbCRC32->isChecked();
    options.SameDrive = RadioButton7->isChecked();
    return options;
}

void TDiskClean::FileSearchResultSort()
{
    // The current stage flag is passed along, so the same call sorts differently before and after
    // the checksum stage.
    SortTwins(TwinsSearcher->Results, TwinsOptions(), TwinsCrcStage);
}

void TDiskClean::CheckBox12Click()
{
    setTwinsOptionEnabling();
}

void TDiskClean::cbCRC32Click()
{
    // Keeps the rule that at least one of name or content stays checked: unchecking content while
    // name is off is refused and undone.
    if (!cbCRC32->isChecked() && !CheckBox12->isChecked()) {
        platform::messageBox(this, QStringLiteral("Musíte vybrat alespoň jednu z voleb pro hledání dvojníků."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        cbCRC32->setChecked(true);
    }
    // Without a content comparison the name comparison is the only criterion left, so it is locked
    // on.
    CheckBox12->setEnabled(cbCRC32->isChecked());
    if (!cbCRC32->isChecked() && !CheckBox12->isChecked()) {
        CheckBox12->setChecked(true);
    }
}

void TDiskClean::setTwinsOptionEnabling()
{
    // Length, date and case only refine a name match, so they are usable only while the name box
    // is checked.
    CheckBox12->setEnabled(cbCRC32->isChecked());
    for (QCheckBox* box : {CheckBox13, CheckBox14, CheckBox15}) {
        box->setEnabled(CheckBox12->isChecked());
    }
}

void TDiskClean::Timer1Timer()
{
    // Skips the first tick and any tick before data arrives, avoiding a division by zero. Speed is
    // kilobytes read divided by ticks/4: 2048 KB after 8 ticks shows 1024.
    if (CrcReadKB != 0 && CrcTimerTicks != 0 && InfoBox2) {
        InfoBox2->Label7->setText(FormatFloat(QStringLiteral("0,"), CrcReadKB * 1024));
        InfoBox2->Label8->setText(FormatFloat(QStringLiteral("0,"), CrcReadKB / (CrcTimerTicks / 4.0)));
    }
    ++CrcTimerTicks;
}

void TDiskClean::StartDuplicatesClick()
{
    // A second start while busy is ignored; BusyScope keeps the window busy until every return
    // below.
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    // The group selection is applied and saved even if the search is then abandoned.
    ApplyTwinsGroupSelection(TwinsGroupSelector);
    saveOrSay(WriteTwinsGroups());
    const TTwinsOptions options = TwinsOptions();
    // The warning appears only when the name is the sole criterion; answering No ends before any
    // search.
    if (!options.Content && !options.Length && !options.Date && !options.CaseSensitive &&
        platform::messageBox(
            this,
            QStringLiteral("Pravděpodobnost, že se na discích nalézají dva soubory se stejným jménem, aniž by se "
                           "jednalo o identické kopie je vysoká. Jelikož jste vybrali rozlišování dvojníků pouze "
                           "podle jména, je velice pravděpodobné, že budou takto nalezeny soubory, které budou "
                           "shodné ve jméně, ale nikoliv svým obsahem.\r\n\nPřejete si i přes to pokračovat?"),
            QStringLiteral("Potvrzení"), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO) {
        return;
    }
    // Folders are refilled from scratch on each run; a false result from collecting the paths ends
    // the run.
    TwinsSearcher->Folders.Clear();
    if (!CollectSearchPaths(TwinsSearcher.get(), true)) {
        return;
    }
    ProgressDisplay& progress =
        ShowProgressBox(this, QStringLiteral("Quorvelle - [DiskCleaner / Dvojníci]"),
                        QStringLiteral("Zjišťuji strukturu adresářů..."), QString(), 0, false, false, true);
    DuplicateSearch search(*TwinsSearcher, options, progress);
    switch (search.FindCandidates()) {
    case DuplicateSearch::Outcome::Aborted:
        return;
    case DuplicateSearch::Outcome::NoneFound:
        platform::messageBox(this, QStringLiteral("DiskCleaner nenašel žádné dvojníky!"), QStringLiteral("DiskCleaner"),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    case DuplicateSearch::Outcome::Candidates:
        break;
    }
    // The checksum box shows as this box hides, and this box again as that
    // one hides: the other windows stay disabled in between.
    std::optional<TaskWindowHandOver> handOver(std::in_place);
    progress.HideProgress();
    // With content off the checksum stage is skipped; a failed or aborted checksum stage ends here
    // with the hand-over already released.
    if (options.Content && !runTwinsChecksums(search, handOver)) {
        return;
    }
    progress.ShowProgress();
    handOver.reset();
    // Results open only when grouping reports a result.
    if (search.GroupTwins()) {
        showResults(TwinsSearcher.get(), rmTwins);
    }
}

bool TDiskClean::runTwinsChecksums(DuplicateSearch& search, std::optional<TaskWindowHandOver>& handOver)
{
    // The checksum box is shown before the hand-over is released, and on success the hand-over is
    // taken again before the box hides, so the other windows never come back enabled between the
    // two boxes.
    ChecksumDisplay& display =
        ShowChecksumBox(QStringLiteral("Quorvelle - [DiskCleaner / Dvojníci - CRC]"), TwinsSearcher->GetFoundSize());
    handOver.reset();
    // Counters are zeroed before the timer starts, so its first ticks show nothing instead of the
    // previous run's figures.
    CrcReadKB = 0;
    CrcTimerTicks = 0;
    Timer1->start();
    const bool succeeded = search.ComputeChecksums(display);
    Timer1->stop();
    if (succeeded) {
        handOver.emplace();
    }
    display.HideProgress();
    return succeeded;
}
