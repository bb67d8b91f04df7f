// The duplicate search of the cleaner window: the file search, a cheap
// selection by name, length and date, the checksum stage for the candidates
// that remain, a selection by checksum, and the numbering of the groups.

#include "ui/cleaner/TDiskClean.h"

#include "core/Format.h"
#include "engine/TFileSearcher.h"
#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/TDiskCleanPrivate.h"
#include "ui/cleaner/TInfoBox2.h"
#include "ui/main/MinimizeName.h"
#include "ui/main/TInfoBox.h"
#include "ui/main/TaskWindows.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <climits>
#include <optional>

namespace {

// A bar over 64-bit amounts: the amounts are halved as often as the
// maximum needs to fit an int.
class ScaledBar
{
public:
    explicit ScaledBar(QProgressBar* bar) : m_bar(bar) {}
    void setMaximum(qint64 maximum)
    {
        m_shift = 0;
        while ((maximum >> m_shift) > INT_MAX) {
            ++m_shift;
        }
        m_bar->setMaximum(static_cast<int>(maximum >> m_shift));
    }
    void setValue(qint64 value) { m_bar->setValue(std::min(static_cast<int>(value >> m_shift), m_bar->maximum())); }

private:
    QProgressBar* m_bar;
    int m_shift = 0;
};

} // namespace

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
    SortTwins(TwinsSearcher->Results, TwinsOptions(), TwinsCrcStage);
}

void TDiskClean::CheckBox12Click()
{
    setTwinsOptionEnabling();
}

void TDiskClean::cbCRC32Click()
{
    if (!cbCRC32->isChecked() && !CheckBox12->isChecked()) {
        platform::messageBox(this, QStringLiteral("Musíte vybrat alespoň jednu z voleb pro hledání dvojníků."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        cbCRC32->setChecked(true);
    }
    CheckBox12->setEnabled(cbCRC32->isChecked());
    if (!cbCRC32->isChecked() && !CheckBox12->isChecked()) {
        CheckBox12->setChecked(true);
    }
}

void TDiskClean::setTwinsOptionEnabling()
{
    CheckBox12->setEnabled(cbCRC32->isChecked());
    for (QCheckBox* box : {CheckBox13, CheckBox14, CheckBox15}) {
        box->setEnabled(CheckBox12->isChecked());
    }
}

void TDiskClean::Timer1Timer()
{
    if (CrcReadKB != 0 && CrcTimerTicks != 0 && InfoBox2) {
        InfoBox2->Label7->setText(FormatFloat(QStringLiteral("0,"), CrcReadKB * 1024));
        InfoBox2->Label8->setText(FormatFloat(QStringLiteral("0,"), CrcReadKB / (CrcTimerTicks / 4.0)));
    }
    ++CrcTimerTicks;
}

void TDiskClean::StartDuplicatesClick()
{
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    ApplyTwinsGroupSelection(TwinsGroupSelector);
    saveOrSay(WriteTwinsGroups());
    const TTwinsOptions options = TwinsOptions();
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
    TwinsSearcher->Folders.Clear();
    if (!CollectSearchPaths(TwinsSearcher.get(), true)) {
        return;
    }
    if (InfoBox) {
        InfoBox->ShowInfo(this, QStringLiteral("Quorvelle - [DiskCleaner / Dvojníci]"),
                          QStringLiteral("Zjišťuji strukturu adresářů..."), QString(), false, 0, false, false, true);
    }
    TFileInfo& list = TwinsSearcher->Results;
    list.Clear();
    TwinsSearcher->Execute();

    if (InfoBox) {
        InfoBox->SetProgressVisible(false);
    }
    TwinsCrcStage = false;
    FileSearchResultSort();
    if (InfoBox) {
        InfoBox->SetText1(QStringLiteral("Vybírám dvojníky..."));
        InfoBox->SetProgressMax(list.Count());
        InfoBox->SetProgressVisible(true);
    }
    StageDisplay display;
    if (options.Content) {
        DeleteEmptyTwins(list, [&](int) {
            if (InfoBox && display.due()) {
                InfoBox->SetProgressMax(list.Count() - 1);
            }
        });
    }
    KeepTwinRuns(
        list, [&](const TFileInfoItem& a, const TFileInfoItem& b) { return TwinsFirstPassEqual(a, b, options); },
        [&](int counter, int count) {
            if (counter % 250 != 0) {
                return true;
            }
            if (InfoBox && display.due()) {
                InfoBox->SetProgressMax(count - 1);
                InfoBox->SetProgressPosition(counter);
            }
            return !aborted();
        });
    if (aborted()) {
        InfoBox->hide();
        return;
    }
    if (list.Count() == 0) {
        if (InfoBox) {
            InfoBox->hide();
        }
        platform::messageBox(this, QStringLiteral("DiskCleaner nenašel žádné dvojníky!"), QStringLiteral("DiskCleaner"),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (options.Content && InfoBox) {
        InfoBox->SetProgressMax(list.Count());
        InfoBox->SetText2(QStringLiteral("Zjišťuji velikosti souborů pro CRC výpočet..."));
    }
    // The checksum box shows as this box hides, and this box again as that
    // one hides: the other windows stay disabled in between.
    std::optional<TaskWindowHandOver> handOver(std::in_place);
    if (InfoBox) {
        InfoBox->hide();
    }
    if (options.Content && !runTwinsChecksums(handOver)) {
        return;
    }

    if (InfoBox) {
        InfoBox->show();
        InfoBox->raise();
    }
    handOver.reset();
    if (options.Content) {
        if (InfoBox) {
            InfoBox->SetProgressVisible(false);
            InfoBox->SetText2(QStringLiteral("vybírám dle kontrolních součtů"));
            InfoBox->SetAbortEnabled(false);
            InfoBox->SetProgressMax(list.Count());
        }
        TwinsCrcStage = true;
        FileSearchResultSort();
        KeepTwinRuns(
            list, [&](const TFileInfoItem& a, const TFileInfoItem& b) { return TwinsFullKeyEqual(a, b, options); },
            [&](int counter, int) {
                if (InfoBox && counter % 250 == 0 && display.due()) {
                    InfoBox->SetProgressPosition(counter);
                }
                return true;
            });
    }
    if (InfoBox) {
        InfoBox->SetProgressMax(list.Count() - 1);
        InfoBox->SetAbortEnabled(true);
        InfoBox->SetText1(QStringLiteral("Zpracování seznamu výsledků..."));
        InfoBox->SetText2(QStringLiteral("Vytvářím seznam"));
        InfoBox->SetProgressVisible(true);
    }
    NumberTwinGroups(list, options, [&](int index) {
        if (InfoBox && index % 250 == 0 && display.due()) {
            InfoBox->SetProgressPosition(index);
        }
        return !aborted();
    });
    if (InfoBox) {
        InfoBox->hide();
        InfoBox->SetAbortEnabled(true);
    }
    if (aborted()) {
        return;
    }
    showResults(TwinsSearcher.get(), rmTwins);
}

bool TDiskClean::runTwinsChecksums(std::optional<TaskWindowHandOver>& handOver)
{
    TInfoBox2* box = InfoBox2;
    TFileInfo& list = TwinsSearcher->Results;
    std::unique_ptr<ScaledBar> fileBar;
    std::unique_ptr<ScaledBar> stageBar;
    if (box) {
        box->setWindowTitle(QStringLiteral("Quorvelle - [DiskCleaner / Dvojníci - CRC]"));
        box->Label1->setText(QStringLiteral("Zjišťuji kontrolní součty souborů"));
        box->Label3->setText(QStringLiteral("Celkový průběh:"));
        box->Progress1->setValue(0);
        box->Progress2->setValue(0);
        box->Button1->setEnabled(true);
        fileBar = std::make_unique<ScaledBar>(box->Progress1);
        stageBar = std::make_unique<ScaledBar>(box->Progress2);
        stageBar->setMaximum(TwinsSearcher->GetFoundSize() / 1024);
        box->show();
        box->raise();
    }
    handOver.reset();
    CrcReadKB = 0;
    CrcTimerTicks = 0;
    Timer1->start();

    // The files are read on worker threads; this thread shows their progress
    // and keeps the box's abort button working.
    int shown = -1;
    TwinsCrcEvents events;
    events.Progress = [&](const TwinsCrcProgress& progress) {
        CrcReadKB = static_cast<double>(progress.KBRead);
        if (box) {
            if (progress.FileIndex >= 0 && progress.FileIndex != shown) {
                shown = progress.FileIndex;
                const TFileInfoItem* row = list.Items(shown);
                box->Label2->setText(
                    MinimizeName(row->GetFullName(), box->Label2->fontMetrics(), box->Bevel1->width() - 10));
                fileBar->setMaximum(row->Size / 1024);
            }
            fileBar->setValue(progress.FilePosition / 1024);
            stageBar->setValue(progress.BytesDone / 1024);
        }
        platform::processMessages();
        return !(box && box->Aborted);
    };
    const bool completed = ComputeTwinChecksums(list, TwinsOptions(), events);
    Timer1->stop();
    const bool succeeded = completed && !(box && box->Aborted);
    if (succeeded) {
        handOver.emplace();
    }
    if (box) {
        box->hide();
    }
    return succeeded;
}
