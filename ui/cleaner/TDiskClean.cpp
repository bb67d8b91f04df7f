/*
 * The disk-cleaner window owns five engines (the junk cleaner, the duplicate searcher, the
 * big-files searcher and two browser cleaners), creating them in FormCreate and releasing them in
 * FormDestroy. Settings come from the program's ini through ReadINIs into the controls, and go
 * back out through collectSettings and WriteINIs when the window closes. The two group selectors
 * show each searcher's groups as tick lists, and their ticks are applied back to the searcher
 * before any write or search. The Idle flag is shared by the commands: while it is false, close
 * and the search and editing commands do nothing.
 */
#include "ui/cleaner/TDiskClean.h"
#include "ui/shared/FontUnits.h"
#include "ui/shared/ScrollingPanel.h"

#include "core/DiskList.h"
#include "core/IniFiles.h"
#include "core/Settings.h"
#include "core/Tools.h"
#include "engine/DefaultTrashGroups.h"
#include "engine/TDiskCleaner.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "ui/cleaner/CleanerSelectors.h"
#include "ui/cleaner/DiskCleanerIni.h"
#include "ui/cleaner/GroupEditing.h"
#include "ui/cleaner/TCleanDefine.h"
#include "ui/cleaner/TDiskCleanPrivate.h"
#include "ui/cleaner/TTwinsDefineSettings.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/ModalResult.h"
#include "ui/shared/PathListItems.h"
#include "ui/shared/SaveFailure.h"
#include "ui/shared/TColorBox.h"
#include "ui/shared/TInfoBox.h"
#include "ui/shared/WholeLineText.h"
#include "ui/shared/hh.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by each constructor and cleared by FormDestroy only while it still points to the window
// being destroyed, so destroying an older window leaves a newer one's pointer in place.
QPointer<TDiskClean> DiskClean;

namespace {

// A header line is bold and has no check state at all, while every other line is checkable and
// ticked as line.Checked says.
void addSelectorLine(QListWidget* list, const SelectorLine& line)
{
    auto* item = new QListWidgetItem(line.Text, list);
    if (line.Header) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    } else {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(line.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Gives one entry per row, headers included, so entry i always describes row i. A row that never
// had a check state, such as a header, reads as an invalid variant and counts as unticked.
std::vector<bool> ticksOf(const QListWidget* list)
{
    std::vector<bool> ticks;
    ticks.reserve(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        const QVariant state = list->item(i)->data(Qt::CheckStateRole);
        ticks.push_back(state.isValid() && state.toInt() == Qt::Checked);
    }
    return ticks;
}

// The selected line of a list, or -1.
int selectedLine(const QListWidget* list)
{
    // The current item can stay set after it has been deselected, so it counts only while it is
    // also selected.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

// Any row outside the list, such as -1 or one past the end after a removal, clears the current row
// instead of selecting one.
void selectLine(QListWidget* list, int row)
{
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
    } else {
        list->setCurrentRow(-1);
    }
}

// Passes each searcher's stage and progress events to the main window. When there is no main
// window, the events are dropped.
void bindSearchEvents(TFileSearcher& searcher)
{
    searcher.SetOnStage([](TFileSearcher* sender, quint8 stage, qint32 count) {
        if (MainWindow* main = mainWindow()) {
            main->FileSearchOnStage(sender, stage, count);
        }
    });
    searcher.SetOnProgress([](TFileSearcher* sender, quint8 kind, qint32 position, const QString& path) {
        if (MainWindow* main = mainWindow()) {
            main->FileSearchOnProgress(sender, kind, position, path);
        }
    });
}

// Returns the message box's answer; the caption defaults to "Chyba".
int errorBox(QWidget* owner, const QString& text, const QString& caption = QStringLiteral("Chyba"))
{
    return platform::messageBox(owner, text, caption, platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace

// The order matters: buildWindow creates the controls, connectControls wires them, and only then
// can FormCreate fill them. WA_DeleteOnClose makes an accepted close delete the window, which runs
// FormDestroy through the destructor.
TDiskClean::TDiskClean(QWidget* AOwner) : TFormEvents<QDialog>(AOwner)
{
    DiskClean = this;
    setObjectName(QStringLiteral("DiskClean"));
    setWindowTitle(QStringLiteral("Quorvelle - [DiskCleaner (čistí Váš disk)]"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    connectControls();
    // On a screen too small for the pages, they scroll; the buttons stay.
    ScrollPagesWhenShort(PageControl1);
    FormCreate();
    // As large as the pages with their lists filled need.
    setFixedSize(sizeHint().expandedTo(FontUnits(this).size(698, 380)));
}

TDiskClean::~TDiskClean()
{
    FormDestroy();
}

// ---------------------------------------------------------------------------
// Life

void TDiskClean::FormCreate()
{
    // Idle starts true, so closing and every command are allowed until something clears it.
    Idle = true;
    TrashCleaner = std::make_unique<TDiskCleaner>();
    TwinsSearcher = std::make_unique<TFileSearcher>();
    TwinsSearcher->DistinctFiles = true; // a file is never its own duplicate, a link never one at all
    BigFilesSearcher = std::make_unique<TFileSearcher>();
    // All three searchers report to the main window the same way. The cast is needed only to put
    // the cleaner into the same list as the two plain searchers.
    for (TFileSearcher* searcher :
         {static_cast<TFileSearcher*>(TrashCleaner.get()), TwinsSearcher.get(), BigFilesSearcher.get()}) {
        bindSearchEvents(*searcher);
    }
    // One mask group, "*.*", so the big-files search considers every file it walks.
    BigFilesSearcher->AddMaskGroup(QStringLiteral("*.*"), QString(), true);
    FireFoxCleaner = std::make_unique<TFireFox>();
    InitFireFoxTab();
    IECleaner = std::make_unique<TInternetExplorer>();

    Timer1->stop();
    // The edit box is cleared and Edit1Change is called, so the add button starts out disabled.
    Edit1->clear();
    Edit1Change();
    // The shared path box starts in the first page's slot, matching the page made current on the
    // next line.
    m_pathSlot1->addWidget(GroupBox4);
    PageControl1->setCurrentWidget(TabSheet1);
    PageControl2->setCurrentIndex(0);

    // The settings and groups must be read before the selectors are filled, because the selectors
    // list the groups that reading loads.
    ReadINIs();
    FillTrashGroupSelector();
    FillTwinsGroupSelector();
}

void TDiskClean::FormDestroy()
{
    TrashCleaner.reset();
    TwinsSearcher.reset();
    BigFilesSearcher.reset();
    FireFoxCleaner.reset();
    IECleaner.reset();
    // Another window may already have taken the global pointer; only this window's own entry is
    // cleared.
    if (DiskClean == this) {
        DiskClean = nullptr;
    }
}

void TDiskClean::FormShow()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
        main->SetFormPosit(main->mainWidget(), this);
        // A temp path equal to the current directory is shown as "{neurčeno}" instead.
        if (main->tempPath() == platform::currentDirectory()) {
            main->setTempPath(QStringLiteral("{neurčeno}"));
        }
    }
}

void TDiskClean::FormHide()
{
    if (MainWindow* main = mainWindow()) {
        main->MakeVisibles();
    }
}

void TDiskClean::closeEvent(QCloseEvent* event)
{
    // A search, a browser operation or a window on its results is running.
    if (!Idle) {
        event->ignore();
        return;
    }
    // Every accepted close writes the settings. A failed write only shows a notice; the window
    // still closes.
    saveOrSay(WriteINIs());
    event->accept();
}

void TDiskClean::reject()
{
    // Escape goes through close(), so it gets the same Idle check and settings write as the
    // title-bar close.
    close();
}

// ---------------------------------------------------------------------------
// The settings file

void TDiskClean::ReadINIs()
{
    readTrashGroups();
    ReadTwinsGroups();
    // Each ini opened for reading or writing is tied to m_iniBaseline, which the group reads also
    // record into.
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(m_iniBaseline);
    applySettings(ReadDiskCleanerSettings(*ini));
}

// With a main window, its reader loads the groups; without one, the section is read straight from
// the ini. If either way reads zero groups, the defaults are installed.
void TDiskClean::readTrashGroups()
{
    if (MainWindow* main = mainWindow()) {
        if (main->ReadTrashGroups(TrashCleaner.get()) == 0) {
            main->SetDefaultTrashGroups(TrashCleaner.get());
        }
    } else if (ReadTrashGroupsSection(*OpenProgramIni(kDiskCleanerIniName), *TrashCleaner) == 0) {
        InstallDefaultTrashGroups(*TrashCleaner);
    }
    RememberTrashGroups(m_iniBaseline, *TrashCleaner);
}

// All three writes always run, because each result is stored before being combined. The call
// succeeds only if all three files were updated.
bool TDiskClean::WriteINIs()
{
    const bool trash = WriteTrashGroups();
    const bool twins = WriteTwinsGroups();
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(m_iniBaseline);
    WriteDiskCleanerSettings(*ini, collectSettings());
    return ini->UpdateFile() && trash && twins;
}

// Passes the flag through, showing a notice when the save failed, so callers can chain or ignore
// it.
bool TDiskClean::saveOrSay(bool saved)
{
    if (!saved) {
        ShowSettingsNotSaved(this, kDiskCleanerIniName);
    }
    return saved;
}

void TDiskClean::SetDefaultTwinsGroups()
{
    InstallDefaultTwinsGroups(*TwinsSearcher);
}

void TDiskClean::ReadTwinsGroups()
{
    // If no twins group is read, the default groups are installed.
    if (ReadTwinsGroupsSection(*OpenProgramIni(kDiskCleanerIniName), *TwinsSearcher) == 0) {
        SetDefaultTwinsGroups();
    }
    RememberTwinsGroups(m_iniBaseline, *TwinsSearcher);
}

bool TDiskClean::WriteTrashGroups()
{
    // The selector's current ticks go into the cleaner first, so the saved groups carry what the
    // user ticked and not what was last loaded.
    ApplyTrashGroupSelection(TrashGroupSelector);
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(m_iniBaseline);
    WriteTrashGroupsSection(*ini, *TrashCleaner);
    return ini->UpdateFile();
}

bool TDiskClean::WriteTwinsGroups()
{
    // The twins ticks are applied for the same reason as in the trash write.
    ApplyTwinsGroupSelection(TwinsGroupSelector);
    const std::unique_ptr<TIniFile> ini = OpenProgramIni(kDiskCleanerIniName);
    ini->Track(m_iniBaseline);
    WriteTwinsGroupsSection(*ini, *TwinsSearcher);
    return ini->UpdateFile();
}

void TDiskClean::applySettings(const DiskCleanerSettings& s)
{
    TrashCleaner->SetInclude(s.Include);
    TrashCleaner->SetFindEmptyFiles(s.FindEmptyFiles);
    SpecialGroupColors[gidTempDir] = s.TempDirColor;
    SpecialGroupColors[gidCustomDir] = s.CustomDirColor;

    PathSelector->clear();
    for (const DiskCleanerPath& path : s.SearchPaths) {
        QListWidgetItem* item = AddPathItem(PathSelector, path.Path);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(path.Checked ? Qt::Checked : Qt::Unchecked);
    }
    // The custom and excluded folder lists are replaced by the file's lists, not added to.
    TrashCleaner->CustomDirs.Clear();
    TrashCleaner->CustomDirs.AddStrings(s.CustomDirs);
    TrashCleaner->ExcludedFolders.Clear();
    TrashCleaner->ExcludedFolders.AddStrings(s.ExcludedFolders);

    SetWholeText(edMaxFileSize, s.MaxFileSize);
    cbDividerSelector->setCurrentIndex(s.MaxFileSizeUnitIndex);
    SpinEdit2->setValue(s.BiggestCount);
    QRadioButton* const modes[] = {RadioButton3, RadioButton4, RadioButton5};
    // An index outside 0..2 leaves all three mode buttons as they were.
    if (s.SelectionSelected >= 0 && s.SelectionSelected <= 2) {
        modes[s.SelectionSelected]->setChecked(true);
    }

    // The ticks run the enabling rules of the duplicate page as they change.
    CheckBox12->setChecked(s.CheckFileName);
    CheckBox13->setChecked(s.CheckFileLength);
    CheckBox14->setChecked(s.CheckFileDate);
    RadioButton6->setChecked(s.DifferentDrives);
    // The two drive options are a pair, and the second is always set opposite to the first.
    RadioButton7->setChecked(!RadioButton6->isChecked());
    CheckBox15->setChecked(s.CaseSensitive);
    cbCRC32->setChecked(s.CheckContent);
    if (!CheckBox12->isChecked() && !cbCRC32->isChecked()) {
        // A search by neither name nor content would take every file for a
        // duplicate of every other.
        CheckBox12->setChecked(true);
    }
    // Run once more after every tick is set, so the page's enabling matches the final combination.
    setTwinsOptionEnabling();

    cbIEFiles->setChecked(s.IEFiles);
    cbIECookies->setChecked(s.IECookies);
    cbIEHistory->setChecked(s.IEHistory);
    cbFFCache->setChecked(s.FFCache);
    cbFFCookies->setChecked(s.FFCookies);
    cbFFHistory->setChecked(s.FFHistory);
    cbFFFormsHistory->setChecked(s.FFFormHistory);
}

DiskCleanerSettings TDiskClean::collectSettings() const
{
    DiskCleanerSettings s;
    s.FindEmptyFiles = TrashCleaner->FindEmptyFiles;
    s.Include = TrashCleaner->Include;
    s.TempDirColor = SpecialGroupColors[gidTempDir];
    s.CustomDirColor = SpecialGroupColors[gidCustomDir];
    for (int i = 0; i < PathSelector->count(); ++i) {
        const QListWidgetItem* item = PathSelector->item(i);
        // Each row's path is stored with its tick, in list order.
        s.SearchPaths.append({PathOfItem(item), item->checkState() == Qt::Checked});
    }
    s.CustomDirs = TrashCleaner->CustomDirs.ToStringList();
    s.ExcludedFolders = TrashCleaner->ExcludedFolders.ToStringList();

    s.MaxFileSize = edMaxFileSize->text();
    s.MaxFileSizeUnitIndex = cbDividerSelector->currentIndex();
    s.BiggestCount = SpinEdit2->value();
    // Mode 1 for RadioButton4 and 2 for RadioButton5; anything else, including no button checked,
    // is stored as 0.
    s.SelectionSelected = RadioButton4->isChecked() ? 1 : (RadioButton5->isChecked() ? 2 : 0);

    s.CheckFileName = CheckBox12->isChecked();
    s.CheckFileLength = CheckBox13->isChecked();
    s.CheckFileDate = CheckBox14->isChecked();
    s.DifferentDrives = RadioButton6->isChecked();
    s.CaseSensitive = CheckBox15->isChecked();
    s.CheckContent = cbCRC32->isChecked();

    s.IEFiles = cbIEFiles->isChecked();
    s.IECookies = cbIECookies->isChecked();
    s.IEHistory = cbIEHistory->isChecked();
    s.FFCache = cbFFCache->isChecked();
    s.FFCookies = cbFFCookies->isChecked();
    s.FFHistory = cbFFHistory->isChecked();
    s.FFFormHistory = cbFFFormsHistory->isChecked();
    return s;
}

// ---------------------------------------------------------------------------
// Search paths

bool TDiskClean::CollectSearchPaths(TFileSearcher* Searcher, bool ShowError)
{
    // Appends without clearing Folders, so the caller empties it first. Only ticked rows whose
    // folder exists right now are added.
    for (int i = 0; i < PathSelector->count(); ++i) {
        const QListWidgetItem* item = PathSelector->item(i);
        if (item->checkState() == Qt::Checked && platform::directoryExists(PathOfItem(item))) {
            Searcher->Folders.Add(PathOfItem(item));
        }
    }
    // Fails only when asked to report and nothing valid was found; with ShowError false the result
    // is always true, even with no folders.
    if (ShowError && Searcher->Folders.IsEmpty()) {
        errorBox(this, QStringLiteral("Pro hledání není definovaná žádná platná cesta. Ujistěte se, že máte "
                                      "definovaná a vybraná umístění, která chcete prohledat."));
        return false;
    }
    return true;
}

void TDiskClean::addPath(const QString& Path)
{
    // A newly added path is always ticked and made the current row.
    QListWidgetItem* item = AddPathItem(PathSelector, Path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    PathSelector->setCurrentItem(item);
}

bool TDiskClean::confirmPath(const QString& Path)
{
    // An existing folder needs no question. For a missing one, any answer other than No counts as
    // consent.
    if (platform::directoryExists(Path)) {
        return true;
    }
    return platform::messageBox(this,
                                QStringLiteral("Uvedená cesta neexistuje nebo není zařízení připraveno.\r\rChcete ji "
                                               "i tak přidat do seznamu?"),
                                QStringLiteral("Potvrzení"),
                                platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDNO;
}

void TDiskClean::Edit1Change()
{
    AddButton->setEnabled(!Edit1->text().isEmpty());
}

void TDiskClean::AddButtonClick()
{
    if (Edit1->text().isEmpty() || !confirmPath(Edit1->text())) {
        return;
    }
    // The path is stored with a trailing backslash, so "C:\Temp" becomes "C:\Temp\".
    if (!Edit1->text().endsWith(QLatin1Char('\\'))) {
        Edit1->setText(Edit1->text() + QLatin1Char('\\'));
    }
    addPath(Edit1->text());
    Edit1->setFocus();
    Edit1->clear();
}

void TDiskClean::BitBtn5Click()
{
    // An empty result means the folder dialog was cancelled.
    const QString folder = BrowseForFolder(QStringLiteral("Nalistovat adresář pro test"), 0);
    if (folder.isEmpty() || !confirmPath(folder)) {
        return;
    }
    addPath(platform::includeTrailingBackslash(folder));
}

void TDiskClean::BitBtn9Click()
{
    if (PathSelector->count() == 0) {
        errorBox(this, QStringLiteral("V seznamu nejsou žádné položky. Není co odstraňovat."),
                 QStringLiteral("Chyba výběru"));
        return;
    }
    const int row = selectedLine(PathSelector);
    if (row < 0) {
        errorBox(this,
                 QStringLiteral("Není vybraná žádná položka. Vyberte nejdříve ze seznamu některou položku a poté "
                                "zvolte tlačítko Odstranit."),
                 QStringLiteral("Chyba výběru"));
        return;
    }
    // takeItem hands the row over to the caller, so it is deleted here. The selection then moves
    // to the row chosen by IndexAfterRemoval, or is cleared if that row does not exist.
    delete PathSelector->takeItem(row);
    selectLine(PathSelector, IndexAfterRemoval(row, PathSelector->count()));
}

void TDiskClean::BitBtn11Click()
{
    if (PathSelector->count() == 0) {
        errorBox(this, QStringLiteral("V seznamu nejsou žádné položky."));
        return;
    }
    const int row = selectedLine(PathSelector);
    if (row < 0) {
        errorBox(this, QStringLiteral("Není vybraná žádná položka."));
        return;
    }
    // Shows the full text of the selected row.
    platform::messageBox(this, QStringLiteral("Zadaná cesta:\r\r") + PathSelector->item(row)->text(),
                         QStringLiteral("Zobrazení cesty"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TDiskClean::OdebratVsechnyPolozkyClick()
{
    if (platform::messageBox(this, QStringLiteral("Opravdu odstranit všechny položky ze seznamu?"),
                             QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES) {
        PathSelector->clear();
    }
}

// After a Yes, adds a root path such as "D:\" for each drive in the main disk list whose type
// matches. Without a main disk list nothing is added.
void TDiskClean::addDrivesOfType(int DriveType, const QString& Kind)
{
    if (platform::messageBox(this,
                             QStringLiteral("Tato volba přidá do seznamu všechny ") + Kind +
                                 QStringLiteral(" jednotky (odkaz na jejich kořenový adresář).\r\rChcete pokračovat?"),
                             QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    TDiskList* drives = mainDiskList();
    if (!drives) {
        return;
    }
    for (int i = 0; i < drives->Count(); ++i) {
        const TDiskRecord* record = drives->GetItem(i);
        if (record && record->GetDriveType() == DriveType) {
            addPath(QString(record->GetLetter()) + QStringLiteral(":\\"));
        }
    }
}

void TDiskClean::AddLocalDrives()
{
    addDrivesOfType(platform::DriveFixed, QStringLiteral("místní"));
}

void TDiskClean::AddRemovableDrives()
{
    addDrivesOfType(platform::DriveRemovable, QStringLiteral("výměnné"));
}

void TDiskClean::AddNetworkDrives()
{
    addDrivesOfType(platform::DriveRemote, QStringLiteral("síťové"));
}

void TDiskClean::sbPridatDropdownClick(QToolButton* Sender)
{
    // The remove dropdown opens PopupMenu2 and any other sender opens PopupMenu1; either one pops
    // up at the cursor.
    QMenu* menu = Sender == sbOdebratDropdown ? PopupMenu2 : PopupMenu1;
    menu->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------
// The group selectors

void TDiskClean::AddSelectorHeader(QListWidget* ListBox, const QString& Text)
{
    addSelectorLine(ListBox, {Text, true, false});
}

void TDiskClean::AddSelectorItem(const QString& Text, bool Checked)
{
    addSelectorLine(TrashGroupSelector, {Text, false, Checked});
}

void TDiskClean::FillTrashGroupSelector()
{
    // The current row is kept across the refill. If the new list is shorter, selectLine clears it
    // instead.
    const int selected = TrashGroupSelector->currentRow();
    TrashGroupSelector->clear();
    for (const SelectorLine& line : TrashSelectorLines(*TrashCleaner)) {
        if (line.Header) {
            AddSelectorHeader(TrashGroupSelector, line.Text);
        } else {
            AddSelectorItem(line.Text, line.Checked);
        }
    }
    selectLine(TrashGroupSelector, selected);
    // The groups' names are read whole; the path box beside them gives up room first.
    TrashGroupSelector->setMinimumWidth(TrashGroupSelector->sizeHintForColumn(0) +
                                        2 * TrashGroupSelector->frameWidth() + 4);
}

void TDiskClean::ApplyTrashGroupSelection(QListWidget* Selector)
{
    ApplyTrashSelectorTicks(*TrashCleaner, ticksOf(Selector));
}

void TDiskClean::FillTwinsGroupSelector()
{
    TwinsGroupSelector->clear();
    for (const SelectorLine& line : TwinsSelectorLines(*TwinsSearcher)) {
        addSelectorLine(TwinsGroupSelector, line);
    }
    // After a refill the twins selector has no current row.
    TwinsGroupSelector->setCurrentRow(-1);
}

void TDiskClean::ApplyTwinsGroupSelection(QListWidget* Selector)
{
    ApplyTwinsSelectorTicks(*TwinsSearcher, ticksOf(Selector));
}

// ---------------------------------------------------------------------------
// Pages and buttons

void TDiskClean::PageControl1Change()
{
    // GroupBox4 is a single widget shared by three pages. addWidget moves it into the new page's
    // layout, and on a page without a slot it is only hidden.
    QWidget* page = PageControl1->currentWidget();
    QVBoxLayout* slot = page == TabSheet1   ? m_pathSlot1
                        : page == TabSheet3 ? m_pathSlot3
                        : page == TabSheet4 ? m_pathSlot4
                                            : nullptr;
    if (!slot) {
        GroupBox4->hide();
        return;
    }
    slot->addWidget(GroupBox4);
    GroupBox4->show();
}

void TDiskClean::Button6Click()
{
    if (!Idle) {
        return;
    }
    const BusyScope busy(*this);
    // Folders are emptied and then collected without the error box, so a search with no valid path
    // is not refused here.
    TrashCleaner->Folders.Clear();
    CollectSearchPaths(TrashCleaner.get(), false);
    const std::vector<bool> ticks = ticksOf(TrashGroupSelector);
    // At least one group line must be ticked; headers never count because they read as unticked.
    if (std::find(ticks.begin(), ticks.end(), true) == ticks.end()) {
        errorBox(this, QStringLiteral("Nevybrali jste žádnou skupinu pro hledání."));
        TrashGroupSelector->setFocus();
        return;
    }
    if (InfoBox) {
        InfoBox->ShowInfo(this, QStringLiteral("Quorvelle - [DiskCleaner / Odpadky]"), QString(), QString(), false, 0,
                          true, false, true);
    }
    // The ticks are applied right before Execute, so the search runs over exactly the ticked
    // groups. Earlier results are cleared so they do not mix with this run's results.
    ApplyTrashGroupSelection(TrashGroupSelector);
    TrashCleaner->Results.Clear();
    TrashCleaner->Execute();
    if (InfoBox) {
        InfoBox->hide();
    }
    // Pending events are processed after the info box hides, before its Aborted flag is checked.
    // An aborted search shows neither results nor the no-result message.
    platform::processMessages();

    if (InfoBox && InfoBox->Aborted) {
        return;
    }
    if (TrashCleaner->Results.Count() > 0) {
        if (MainWindow* main = mainWindow()) {
            main->ProcessTrashResults(TrashCleaner.get());
        }
    } else {
        platform::messageBox(this,
                             QStringLiteral("DiskCleaner nenašel žádné soubory, které by vyhovovaly zadaným "
                                            "podmínkám!"),
                             QStringLiteral("DiskCleaner"), platform::MB_OK | platform::MB_ICONINFORMATION);
    }
}

void TDiskClean::Button7Click()
{
    if (!Idle) {
        return;
    }
    // The current ticks are written first, so that a cancelled editor can be undone by reading the
    // groups back from that file.
    ApplyTrashGroupSelection(TrashGroupSelector);
    saveOrSay(WriteTrashGroups());
    auto* editor = new TCleanDefine(this);
    CleanDefine = editor;
    // The unique_ptr deletes the editor on every way out of this method, including the early
    // return after a cancel.
    const std::unique_ptr<TCleanDefine> release(editor);
    editor->Cleaner = TrashCleaner.get();
    editor->clbBarevneRozliseniAdresare->SetSelected(SpecialGroupColors[gidCustomDir]);
    editor->clbBarevneRozliseniTemp->SetSelected(SpecialGroupColors[gidTempDir]);
    editor->SetInitialGroup(TrashEditorInitialGroup(selectedLine(TrashGroupSelector), TrashCleaner->GetGroupCount()));
    if (editor->exec() != mrOk) {
        // On cancel the groups are read back from the file written above, and the selector is
        // refilled.
        readTrashGroups();
        FillTrashGroupSelector();
        return;
    }
    // On OK, the editor's two lists replace the custom and excluded folders entirely, and the
    // editor's colours become the special groups' colours.
    TrashCleaner->CustomDirs.Clear();
    TrashCleaner->ExcludedFolders.Clear();
    for (int i = 0; i < editor->ListBox1->count(); ++i) {
        TrashCleaner->CustomDirs.Add(PathOfItem(editor->ListBox1->item(i)));
    }
    for (int i = 0; i < editor->ListBox2->count(); ++i) {
        TrashCleaner->ExcludedFolders.Add(PathOfItem(editor->ListBox2->item(i)));
    }
    FillTrashGroupSelector();
    SpecialGroupColors[gidCustomDir] = editor->clbBarevneRozliseniAdresare->Selected();
    SpecialGroupColors[gidTempDir] = editor->clbBarevneRozliseniTemp->Selected();
}

void TDiskClean::Button1Click()
{
    if (!Idle) {
        return;
    }
    ApplyTwinsGroupSelection(TwinsGroupSelector);
    saveOrSay(WriteTwinsGroups());
    TTwinsDefineSettings editor(this);
    if (MainWindow* main = mainWindow()) {
        main->SetFormPosit(this, &editor);
    }
    editor.Searcher = TwinsSearcher.get();
    // The start group is the selected row minus one: row 3 gives 2, and no selection gives -2.
    editor.SetStartGroup(selectedLine(TwinsGroupSelector) - 1);
    // OK refills the selector and saves at once. Cancel reads the groups back from the file saved
    // before the editor opened.
    if (editor.exec() == mrOk) {
        FillTwinsGroupSelector();
        saveOrSay(WriteTwinsGroups());
    } else {
        ReadTwinsGroups();
        FillTwinsGroupSelector();
    }
}

void TDiskClean::BitBtn3Click()
{
    EditSettings(this, SettingsPage::DiskCleaner);
}

void TDiskClean::BitBtn2Click()
{
    // The topics follow the visible tabs in order, and both browser pages share one topic.
    static const char* const topics[] = {"vostrel/trash.htm", "vostrel/bigfiles.htm", "vostrel/twins.htm",
                                         "vostrel/internet.htm", "vostrel/internet.htm"};
    int visibleIndex = -1;
    // Counts the visible tabs up to the current one. Example: tab 0 visible, tab 1 hidden and tab
    // 2 current gives 1, which selects "vostrel/bigfiles.htm".
    for (int i = 0; i <= PageControl1->currentIndex(); ++i) {
        if (PageControl1->isTabVisible(i)) {
            ++visibleIndex;
        }
    }
    // No current tab (-1), or a position past the fifth topic, falls back to the index page.
    const bool known = visibleIndex >= 0 && visibleIndex < 5;
    ShowHelpTopicOrSay(this, QLatin1String(known ? topics[visibleIndex] : "vostrel/index.htm"));
}
