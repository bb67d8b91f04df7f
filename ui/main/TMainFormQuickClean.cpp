// The quick clean of the selected drives, the junk groups of the cleaner
// settings file, the summary-and-clean step after every junk search, and the
// stage and progress handlers through which every file search reports to
// the progress box.

#include "ui/main/TMainForm.h"

#include "core/IniFiles.h"
#include "engine/DefaultTrashGroups.h"
#include "engine/TDiskCleaner.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/DiskCleanResultsRows.h"
#include "ui/cleaner/DiskCleanerIni.h"
#include "ui/cleaner/ResultDeletion.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/shared/FirefoxInUse.h"
#include "ui/shared/MinimizeName.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/TInfoBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// Clears QuickCleaner however QuickClean ends.
class QuickCleanerScope
{
public:
    // Stores a reference to the form's field and points it at the running cleaner, so
    // IsDiskCleanerRunning refuses a second clean for as long as the scope lives.
    QuickCleanerScope(TDiskCleaner*& field, TDiskCleaner* cleaner) : m_field(field) { m_field = cleaner; }
    // Clears the field on every way out of QuickClean, including the early return when no quick
    // groups remain.
    ~QuickCleanerScope() { m_field = nullptr; }
    QuickCleanerScope(const QuickCleanerScope&) = delete;
    QuickCleanerScope& operator=(const QuickCleanerScope&) = delete;

private:
    // Bound to the form's own member, so the scope must not outlive the form.
    TDiskCleaner*& m_field;
};

} // namespace

// Rows of ListView and DiskList are paired by index, and the loop stops at the shorter of the two
// counts, so a row without a disk record is never read.
void TMainForm::rxsbVycistitClick()
{
    if (IsDiskCleanerRunning(this)) {
        return;
    }
    if (!DiskList) {
        return;
    }
    QStringList roots;
    for (int i = 0; i < ListView->topLevelItemCount() && i < DiskList->Count(); ++i) {
        if (ListView->topLevelItem(i)->isSelected()) {
            roots << DiskList->GetItem(i)->GetRoot();
        }
    }
    if (roots.isEmpty()) {
        return;
    }
    // The owner passed on is MainForm, not this form, so the progress box and messages belong to
    // it.
    QuickClean(roots, MainForm);
}

// Warns the given owner and returns true when either the DiskClean window or a quick clean exists;
// with neither it returns false and shows nothing.
bool TMainForm::IsDiskCleanerRunning(QWidget* OwnerWindow)
{
    if (!DiskClean && !QuickCleaner) {
        return false;
    }
    platform::messageBox(OwnerWindow, QStringLiteral("Nástroj DiskCleaner již běží, nemohu spustit další instanci."),
                         QStringLiteral("Upozornění"), platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}

void TMainForm::QuickClean(const QStringList& Paths, QWidget* Owner)
{
    const auto cleaner = std::make_unique<TDiskCleaner>();
    // Declared after cleaner, so it is destroyed first: QuickCleaner is null again before the
    // cleaner it pointed to is deleted.
    const QuickCleanerScope running(QuickCleaner, cleaner.get());
    // Both search callbacks go to the form's handlers, which drive InfoBox and forward its abort
    // button as Stop.
    cleaner->SetOnStage(
        [this](TFileSearcher* sender, quint8 stage, qint32 count) { FileSearchOnStage(sender, stage, count); });
    cleaner->SetOnProgress([this](TFileSearcher* sender, quint8 kind, qint32 position, const QString& path) {
        FileSearchOnProgress(sender, kind, position, path);
    });
    // When the settings file yields no group, the defaults are installed instead.
    ReadTrashGroups(cleaner.get());

    // Only the groups marked for quick search take part, all of them enabled.
    int index = 0;
    // index moves on only past a kept group, because DeleteGroup shifts the next group into the
    // same slot. Example: groups A (quick), B, C (quick): A is kept and index becomes 1, B is
    // deleted, C moves to slot 1 and is kept, and the loop ends with a count of 2.
    while (index < cleaner->GetGroupCount()) {
        TMaskItem* group = cleaner->GetIncludeGroup(index);
        if (group->QuickSearch) {
            group->SetEnabled(true);
            ++index;
        } else {
            cleaner->DeleteGroup(index);
        }
    }
    if (cleaner->GetGroupCount() == 0) {
        platform::messageBox(Owner,
                             QStringLiteral("Nejsou vybrány žádné skupiny pro rychlé čístění. Vyberte požadované "
                                            "skupiny v nástroji DiskCleaner."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }

    cleaner->SetInclude(0);
    cleaner->SetFindEmptyFiles(false);
    // Results are cleared so the summary shows only this run's finds; every given path becomes a
    // searched folder.
    cleaner->Results.Clear();
    for (const QString& path : Paths) {
        cleaner->Folders.Add(path);
    }
    if (InfoBox) {
        InfoBox->ShowInfo(Owner, QStringLiteral("Quorvelle - [DiskCleaner / Odpadky]"), QString(), QString(), false, 0,
                          true, false, true);
    }
    cleaner->Execute();
    if (InfoBox) {
        InfoBox->hide();
    }
    // A search stopped from the progress box shows no summary and deletes nothing.
    if (!cleaner->Stopped) {
        ProcessTrashResults(cleaner.get());
    }
}

// The returned count is the number read from the settings file, so it stays 0 even after the
// defaults have been installed.
int TMainForm::ReadTrashGroups(TFileSearcher* Cleaner)
{
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    const int count = ReadTrashGroupsSection(*ini, *Cleaner);
    if (count == 0) {
        SetDefaultTrashGroups(Cleaner);
    }
    return count;
}

void TMainForm::SetDefaultTrashGroups(TFileSearcher* Cleaner)
{
    InstallDefaultTrashGroups(*Cleaner);
}

// The summary and detail dialogs are parented to DiskClean, which may be null here. The clean
// button BitBtn3 is enabled only when at least one row was added.
void TMainForm::ProcessTrashResults(TDiskCleaner* Cleaner)
{
    const auto summary = std::make_unique<TDiskCleanResults>(DiskClean);
    summary->lvResults->clear();
    for (const TDiskCleanResultsRow& row : DiskCleanResultsRows(*Cleaner)) {
        summary->AddRow(row.Caption, row.Size, row.Count);
    }
    summary->lbTotalSize->setText(MegabytesText(Cleaner->GetFoundSize()));
    summary->BitBtn3->setEnabled(summary->lvResults->topLevelItemCount() > 0);

    // Ok cleans everything; Yes opens the detailed list over the same cleaner; any other result
    // leaves the results untouched.
    const int choice = summary->exec();
    if (choice == mrOk) {
        CleanAllResults(Cleaner);
    } else if (choice == mrYes) {
        const auto details = std::make_unique<TCleanResult>(DiskClean);
        // The detail window only points at the cleaner, which QuickClean owns; details is
        // destroyed before this method returns.
        details->SearchResult = Cleaner;
        // The sort runs while events keep being pumped, so the window does not freeze during a
        // long sort.
        platform::runPumping([Cleaner] { Cleaner->Results.Sort(4, false); });
        details->SearchMode = rmJunk;
        details->SetSafetyLevel(0);
        details->exec();
    }
}

void TMainForm::CleanAllResults(TDiskCleaner* Cleaner)
{
    // Before anything is deleted, the confirm handler is cleared and attribute reset is switched
    // on for this run.
    Cleaner->SetOnConfirmDelete(nullptr);
    Cleaner->SetResetAttributes(true);
    TFileInfo& rows = Cleaner->Results;
    const int count = rows.Count();
    if (InfoBox) {
        InfoBox->ShowInfo(MainForm, QStringLiteral("Quorvel [DiskCleaner] - číštění..."),
                          QStringLiteral("Probíhá číštění..."), QString(), false, count, true, false, false);
    }
    // Rows leave the list in one pass at the end; each row is visited once.
    std::vector<char> removed(static_cast<size_t>(count), 0);
    bool cacheNotSaved = false;
    QStringList firefoxInUse;
    QStringList changed;
    // One throttle serves both the category rows and the file callback, so the box is redrawn at
    // most once per interval.
    platform::Throttle display;
    // Updates the box only when the throttle is due; without an InfoBox it just pumps events.
    const auto show = [&](const TFileInfoItem& row, int position) {
        if (!display.due()) {
            return;
        }
        if (InfoBox) {
            InfoBox->SetText2(MinimizeName(row.Folder, InfoBox->GetText2Canvas(), InfoBox->Label2->width() - 2));
            InfoBox->SetProgressPosition(position);
        } else {
            platform::processMessages();
        }
    };
    // The browser and recycle-bin rows first; the files then go together,
    // drive by drive, off the window's thread.
    std::vector<const TFileInfoItem*> files;
    std::vector<int> fileRows;
    // File rows are collected together with their list index, so each deletion result maps back to
    // its row. Example: if row 5 is the third file, files[2] is that row and fileRows[2] is 5, so
    // progress for current 2 shows position 6.
    for (int i = 0; i < count; ++i) {
        const TFileInfoItem* row = rows.Items(i);
        if (isFileKind(row->Kind)) {
            files.push_back(row);
            fileRows.push_back(i);
            continue;
        }
        show(*row, i + 1);
        // A category row that CleanCategoryRow handles is marked removed; an Internet Explorer row
        // it does not handle instead triggers the cache warning shown at the end.
        if (CleanCategoryRow(row->Kind, &firefoxInUse)) {
            removed[static_cast<size_t>(i)] = 1;
        } else if (row->Kind == ikInternetExplorer) {
            cacheNotSaved = true;
        }
        // A row of no known kind stays.
    }
    // The callback returns true on every call and ignores its size argument; it only updates the
    // display and pumps events.
    const std::vector<TDeleteResult> results = Cleaner->DeleteRows(files, [&](int current, qint64) {
        show(*files[size_t(current)], fileRows[size_t(current)] + 1);
        platform::processMessages();
        return true;
    });
    // A file that was not deleted keeps its row.
    for (size_t k = 0; k < files.size(); ++k) {
        // results[k] belongs to files[k]. A row whose file has changed since the search stays in
        // the list, and its full name is collected for the warning.
        removed[static_cast<size_t>(fileRows[k])] = results[k] == drDeleted ? 1 : 0;
        if (results[k] == drChanged) {
            changed << files[k]->GetFullName();
        }
    }
    // The folders are released before the marked rows are removed in a single pass.
    Cleaner->ReleaseFolders();
    RemoveResultRows(rows, removed, false);
    if (InfoBox) {
        // The bar is shown as full before the box is hidden, and the warnings follow only after
        // that.
        InfoBox->SetProgressPosition(count);
        InfoBox->hide();
    }
    if (cacheNotSaved) {
        ShowCacheNotSaved(this);
    }
    ShowFirefoxInUse(this, firefoxInUse);
    if (!changed.isEmpty()) {
        platform::messageBox(this, ChangedSinceSearchText(changed), QStringLiteral("Upozornění"),
                             platform::MB_OK | platform::MB_ICONWARNING);
    }
}

// Stage 0 walks the folders without a bar. Stage 1 loads files with a bar that runs up to Count.
// Stages 2 to 4 pick texts[Stage - 2] (stage 3 gives the second text), turn abort off and clear
// the second line. Any other stage only resets the throttle and pumps events.
void TMainForm::FileSearchOnStage(TFileSearcher*, quint8 Stage, qint32 Count)
{
    if (InfoBox) {
        switch (Stage) {
        case 0:
            InfoBox->SetText1(QStringLiteral("Procházím adresáře..."));
            InfoBox->SetAbortEnabled(true);
            InfoBox->SetProgressVisible(false);
            break;
        case 1:
            InfoBox->SetText1(QStringLiteral("Načítám soubory..."));
            InfoBox->SetAbortEnabled(true);
            InfoBox->SetProgressVisible(true);
            InfoBox->SetProgressMax(Count);
            InfoBox->SetProgressPosition(0);
            break;
        case 2:
        case 3:
        case 4: {
            static const char* const texts[] = {"Získávám obsah odpadkových košů...",
                                                "Načítám informace prohlížeče Internet Explorer...",
                                                "Načítám informace prohlížeče Firefox..."};
            InfoBox->SetText1(QString::fromUtf8(texts[Stage - 2]));
            InfoBox->SetAbortEnabled(false);
            InfoBox->SetProgressVisible(false);
            InfoBox->SetText2(QString());
            break;
        }
        default:
            break;
        }
    }
    // The next progress event shows its text at once.
    m_searchDisplay.reset();
    platform::processMessages();
}

void TMainForm::FileSearchOnProgress(TFileSearcher* Sender, quint8 Kind, qint32 Position, const QString& Path)
{
    if (!InfoBox) {
        return;
    }
    // The abort check comes before the throttle, so Stop reaches the searcher on the first
    // progress event after the click, even when nothing is redrawn.
    if (InfoBox->Aborted) {
        Sender->Stop();
    }
    // The box's setters pump events; once per interval keeps the window
    // responsive without costing the walk a pump per folder. Between two
    // displays the events are still let through at a shorter interval.
    if (!m_searchDisplay.due()) {
        // Static, so one pump throttle is shared by every search and every call.
        static platform::PumpThrottle between(15);
        between.pump();
        return;
    }
    // Kind 0 shows a fixed wait text, and Kind 1 shows the shortened path and position; any other
    // kind changes nothing on screen.
    if (Kind == 0) {
        InfoBox->SetText2(QStringLiteral("Moment prosím..."));
    } else if (Kind == 1) {
        InfoBox->SetText2(MinimizeName(Path, InfoBox->GetText2Canvas(), InfoBox->Label2->width()));
        InfoBox->SetProgressPosition(Position);
    }
}
