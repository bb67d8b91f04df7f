#pragma once

// The main window "Quorvelle": the drive list with its free space, the unit
// and percent display, the selection of drives that the commands act on, the
// display switches, the status bar with the clock, and the life of the
// program from the main window's creation to its close.
//
// The main window owns the program's one drive list (DiskList). The other
// start-up windows (Config, InfoBox, ...) are read through their global
// pointers, which are null while the main window is being created.

#include "core/DiskList.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "ui/shared/FormEvents.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/watcher/MessengerMessage.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class StatusBarPanels;
class TDiskCleaner;
class TFileSearcher;
class TmpTrayIcon;
struct TrayDriveFilter;

namespace platform {
class InstanceWindow;
}

// The message a second start sends to the running main window.
inline constexpr quint32 WM_RESTOREINSTANCE = 1424; // WM_USER + 400

struct TSysInfoRecord
{
    QString Platform;      // "Win32s", "Win32" or "NT"
    QString WindowsFolder; // with a trailing "\"
    QString SystemFolder;  // with a trailing "\"
};

class TMainForm : public TFormEvents<QMainWindow>, public MainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Components.
    QToolBar* ToolBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* ListView = nullptr;
    QToolButton* sbKontrolovat = nullptr;
    QToolButton* sbKontrolovat_Drobdown = nullptr;
    QToolButton* sbDefragmentovat = nullptr;
    QToolButton* sbProchazet = nullptr;
    QToolButton* sbPodrobnosti = nullptr;
    QToolButton* sbVycistit = nullptr;
    QToolButton* sbAnalyzovat = nullptr;
    QToolButton* sbObnovit = nullptr;
    QGroupBox* gbDividerSelector = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    StatusBarPanels* StatusBar1 = nullptr;
    QTimer* trObnovaInformaci = nullptr;
    QTimer* trHodiny = nullptr; // the status-bar clock

    QMenu* mmZobrazit = nullptr;
    QMenu* mmDisk = nullptr;
    QMenu* mmVyber = nullptr;
    QMenu* mmNastaveni = nullptr;
    QAction* mmPanelNastroju = nullptr;
    QAction* mmStavovyRadek = nullptr;
    QAction* mmObnovitInformace = nullptr;
    QAction* Konec1 = nullptr;
    QAction* mmAlwaysOnTop = nullptr;
    QAction* mmAutoRefresh = nullptr;
    QAction* mmFlatButtons = nullptr;
    QAction* mmListViewHotTrack = nullptr;
    QAction* mmSelAll = nullptr;
    QAction* mmNoSel = nullptr;
    QAction* mmInvertSel = nullptr;
    QAction* mmSelHDDs = nullptr;
    QAction* mmSelNetworks = nullptr;
    QAction* mmSelCDROMs = nullptr;
    QAction* mmSelRemovables = nullptr;
    QMenu* pmMainPanel = nullptr;
    QMenu* pmVyber = nullptr;

    // Fields other windows read or set.
    bool ExitForReal = false;
    bool Refreshing = false;
    std::unique_ptr<TDiskList> DiskList;
    QString TempPath;
    QString ProgramPath;
    bool Minimized = false;
    bool StopWaiting = false;
    TSysInfoRecord SystemInfo;

    // What the tool windows ask of the main window (MainWindow).
    QWidget* mainWidget() override { return this; }
    TDiskList* diskList() override { return DiskList.get(); }
    bool isDriveRowSelected(int Row) const override;
    QString tempPath() const override { return TempPath; }
    void setTempPath(const QString& Path) override { TempPath = Path; }
    QString programPath() const override { return ProgramPath; }
    void stopWaiting() override { StopWaiting = true; }
    TmpTrayIcon* watcherTrayIcon() override { return tiDiskWatcher; }

    // Start-up and life.
    void GetSysInfoRecord();
    void ReadINIs();
    void WriteINIs();
    void ReadDiskWatcherINI() override;
    // False when the file could not be saved (the settings stay in DiskList).
    bool WriteDiskWatcherINI() override;
    void DiskWatcherOnWarnLow(TDiskList* Sender);

    // Places Form 30 pixels right of and below Parent, kept on the screen.
    void SetFormPosit(QWidget* Parent, QWidget* Form) override;
    void RestoreMainForm();
    void WMRestoreInstance();
    void MakeVisibles() override;
    void UpdateTrayIcon(bool Active);
    bool TrayIconActive() const;

    // The taskbar button of the program (the application window).
    void ShowApplicationWindow(bool Show);
    bool ApplicationWindowShown() const { return m_applicationWindowShown; }
    // Minimizes the program (Application.Minimize): the main window and the
    // other windows it shows.
    void ApplicationMinimize() override;

    // The drive list.
    void CheckFreeSpaces();
    void ListViewSelectItem(int row, bool selected);
    double GetUnitDivisor() const;
    QString GetUnitSuffix() const;
    int UnitIndex() const;
    void UpdateDiskWatcherPanel();
    void MakeFlatButtons(bool Flat);
    void HideSpeedBar(bool Hide);
    // The form's client height as the layout counts it (tool bar, list and
    // status bar, without the menu).
    int ClientHeight() const { return m_clientHeight; }
    int StatusBarHeight() const { return m_statusBarHeight; }
    int SpeedBarHeight() const { return m_speedBarDelta; }

    // Handlers.
    void RadioButton1Click();
    void CheckBox1Click();
    void trObnovaInformaciTimer();
    void trHodinyTimer();
    void ToolbarButton975Click();
    void HotTrackMClick();
    void mmFlatBtnsClick();
    void mmPanelNastrojuClick();
    void mmStavovyRadekClick();
    void mmAlwaysOnTopClick();
    void mmAutoRefreshClick();
    void SelAllClick();
    void NoSelClick();
    void InvertSelClick();
    void SelHDDsClick();
    void SelNetworksClick();
    void SelCDROMsClick();
    void SelRemovablesClick();
    void Konec1Click();
    void aeApplicationEventsMinimize();
    void aeApplicationEventsRestore();

    void FormShow() override;
    void FormCloseQuery(bool& CanClose);
    void FormClose();

    // --- Disk check and defragmentation runs, shutdown after them, boot-time
    // check (TMainFormScanDefrag.cpp) ---

    // The drop-down menu of the check button.
    QMenu* pmKontrolovat = nullptr;
    QAction* pmKontrolovat_ScanSelected = nullptr;
    QAction* pmKontrolovat_ScanAll = nullptr;
    QAction* pmKontrolovat_PlanSelected = nullptr;
    QAction* pmKontrolovat_PlanAll = nullptr;

    // Starts the check (Action 0) or the defragmentation (1) in Mode "panel",
    // "all", "nodisk" or on one drive ("A:"), with the configured tool
    // (ToolChoice 0), the platform's (1) or the user's (2). The process, or
    // -1 (not started), -2 (no qualifying drive selected, already reported),
    // -4 (the run took place in the console window and has ended).
    platform::ProcessHandle RunScanDefrag(int Action, const QString& Mode, int ToolChoice);
    // Report a failed start, or wait for the started tool with the wait dialog.
    void ScanDiskWait();
    void DefragWait();
    void EnableScanMenus(bool Enabled);
    void EnableDefragMenus(bool Enabled);
    // After a waited run: log off, shut down or restart as the wait dialog
    // says, but only when the tool has really ended (ToolEnded).
    void ProcessShutdown(bool ToolEnded = true);
    bool ScheduleBootCheck(const QStringList& Drives);
    bool ScanDiskAutoFix(bool AutoFix);

public slots:
    void PanelClickScan();
    void PanelClickDefrag();
    void ScanAllMClick();
    void DefragAllMClic();
    void RunScanNoParClick();
    void RunDefragNoParClick();
    void FloppyAScanClick();
    void FloppyADefragClick();
    void FloppyAExploreClick();
    void sbKontrolovat_DrobdownClick();
    void pmKontrolovat_PlanAllClick();
    void pmKontrolovat_PlanSelectedClick();

private:
    // Builds pmKontrolovat and binds the commands of the runs to their handlers.
    void buildScanDefragCommands();
    // The commands' common course: start the run, keep its outcome in the
    // action's handle variable, then report the start error or wait.
    void RunCommand(int Action, const QString& Mode, int PollMs);
    void WaitForToolRun(platform::ProcessHandle& Handle, int Action, int PollMs);
    QStringList SelectedQualifyingDrives() const;
    // Set while a run or its wait pumps messages: a second run started from
    // inside it (the tray, a queued command) is refused.
    bool m_scanDefragRunning = false;

public:
    // --- end of the disk tool runs ---

    // ---------------------------------------------------------------------
    // Commands, menus, status hints and tray (TMainFormCommands.cpp).

    // Main menu items of this block; the items of the disk check and
    // defragmentation runs and of the quick clean are bound by their handlers'
    // code.
    QAction* mmPodrobnosti = nullptr; // "Podrobnosti o jednotce" (Enter)
    QAction* mmKontrolovat = nullptr;
    QAction* mmDefragmentovat = nullptr;
    QAction* mmProchazet = nullptr;
    QAction* mmVycistit = nullptr;
    QAction* mmAnalyzovat = nullptr;
    QAction* mmKontrolovatVsechnyMistniJednotky = nullptr;
    QAction* mmDefragmentovatVsechnyMistniJednotky = nullptr;
    QAction* mmPlanChkdskSelected = nullptr;
    QAction* planChkDskAll = nullptr;
    QAction* mmSpustitScanBezParametru = nullptr;
    QAction* mmSpustitDefragBezParametru = nullptr;
    QMenu* mmDisketa = nullptr; // "Disketa A:"
    QAction* mmKontrolovatFloppy = nullptr;
    QAction* mmDefragmentovatFloppy = nullptr;
    QAction* mmProchazetFloppy = nullptr;
    QMenu* mmSitoveJednotky = nullptr; // "Síťové jednotky"
    QAction* Pipojitsovoujednotku = nullptr;
    QAction* mmSitovaOdpojit = nullptr;
    QMenu* mmNastroje = nullptr; // "Nástroje"
    QAction* QuorvetM = nullptr;
    QAction* DiskCleanerM = nullptr;
    QAction* InternetCacheCleaner1 = nullptr;
    QAction* mmDazovoRuzi = nullptr;
    QAction* Konfigurovat = nullptr; // "Možnosti..." (F4)
    QMenu* mmNapoveda = nullptr;     // "Nápověda"
    QAction* Obsah = nullptr;
    QAction* Cojenovho1 = nullptr;
    QAction* mmAbout = nullptr;

    // Tool bar buttons.
    QToolButton* tbScanDisk = nullptr;
    QToolButton* tbDefrag = nullptr;
    QToolButton* tbDiskWatcher = nullptr;
    QToolButton* tbDiskCleaner = nullptr;
    QToolButton* tbIECleaner = nullptr;
    QToolButton* tbDazovoRuzi = nullptr;
    QToolButton* tbSettings = nullptr;

    // Items of the list's popup menu pmMainPanel.
    QAction* pmScan = nullptr;
    QAction* pmDefrag = nullptr;
    QAction* pmVycistit = nullptr;
    QAction* pmAnalyzovat = nullptr;
    QAction* pmProchazet = nullptr;
    QAction* pmSitovaPripojit = nullptr;
    QAction* pmSitovaOdpojit = nullptr;
    QAction* pmMoznosti = nullptr;

    // The tray icons and their menus.
    TmpTrayIcon* tiQuorvel = nullptr;
    TmpTrayIcon* tiDiskWatcher = nullptr;
    QMenu* pmQuorvelMenu = nullptr;
    QAction* pmDiskWatcher = nullptr;
    QAction* pmDiskCleaner = nullptr;
    QAction* pmIECleaner = nullptr;
    QAction* pmDazovoRuzi = nullptr;
    QAction* pmZobrazitQuorvel = nullptr;
    QAction* pmKonec = nullptr;
    // Built anew on every popup (FillTrayDetailsMenu).
    QMenu* pmSysTrayDetailsMenu = nullptr;

    // Commands on the selected drives.
    void ToolbarButton973Click(); // explore
    void ExplorePath(const QString& Path) override;
    void DriveLabelChanged(int DiskIndex) override;
    void ToolbarButton974Click(); // details
    void rxsbAnalyzovatClick();
    void ListBox1DblClick();

    // Tool launchers.
    void QuorvetMClick();
    void DiskCleanerMClick();
    void InternetCacheCleaner1Click();
    void LaunchIECleaner(QWidget* OwnerWindow) override;
    void tbDazovoRuziClick();
    void LaunchDazovoRuzi(const QString& Path) override;
    void KonfigurovatClick();
    void OaplikaciClick();

    // Other commands.
    void PipojitsovoujednotkuClick();
    void pmSitovaOdpojitClick();
    void ObsahClick();
    void Cojenovho1Click();
    void pmKonecClick();
    void pmZobrazitQuorvelClick();
    void tiQuorvelClick();
    void pmDiskWatcherClick();
    void pmDiskCleanerClick();
    void pmIECleanerClick();
    void pmDazovoRuziClick();

    // Panel 1 of the status bar: the hint of the control under the mouse.
    void MouseOverHint(QObject* Sender, const QPoint& Pos);
    // Every hint a control can show there.
    static QStringList ControlHints();

    // Tray.
    QString TrayFreeSpaceSummary();
    void pmSysTrayDetailsMenuPopup();
    void FillTrayDetailsMenu();
    // A drive item of the details tray menu, by drive number (3 = C:): the
    // number is looked up in the current list, so a refresh cannot make it
    // point at another drive.
    void SysTrayRightClickDetailsClick(int DriveNumber);

    // Reads the version file of the maker's server (VersionCheck.h).
    bool CheckNewVersion(QString& Version);

    // True while the progress box or the wait dialog shows: the tray's tool
    // commands are then unavailable.
    bool ProgramBusy() const;
    // The tray options of the settings window.
    bool TrayShowsFreeSpace() const;
    TrayDriveFilter TrayFilter() const;

signals:
    // The details window is to show the drive at this index of DiskList.
    void DriveDetailsRequested(int Index);

public:
    // ---------------------------------------------------------------------
    // Quick clean and search progress (TMainFormQuickClean.cpp).

    // The junk cleaner of a running quick clean, owned by QuickClean for the
    // length of its run; null otherwise.
    TDiskCleaner* QuickCleaner = nullptr;

    // The clean command: a quick clean of the selected drives.
    void rxsbVycistitClick();
    // True, after a warning owned by OwnerWindow, while a cleaner runs.
    bool IsDiskCleanerRunning(QWidget* OwnerWindow);
    // Searches the roots with the junk groups marked for quick search, then
    // shows the summary and does what the user chooses there. The progress
    // box and the error box belong to Owner.
    void QuickClean(const QStringList& Paths, QWidget* Owner);
    // Replaces the cleaner's groups by those of "vostrelly.ini", or by the
    // defaults when it holds none; the number of groups read from the file.
    int ReadTrashGroups(TFileSearcher* Cleaner) override;
    void SetDefaultTrashGroups(TFileSearcher* Cleaner) override;
    // The summary of a finished junk search and the user's choice: clean
    // everything found, open the result window, or nothing.
    void ProcessTrashResults(TDiskCleaner* Cleaner) override;
    // The stage and progress handlers of every searcher: they drive InfoBox
    // and stop the searcher once the box's abort was confirmed.
    void FileSearchOnStage(TFileSearcher* Sender, quint8 Stage, qint32 Count) override;
    void FileSearchOnProgress(TFileSearcher* Sender, quint8 Kind, qint32 Position, const QString& Path) override;

private:
    // Deletes every row of the cleaner's results without asking per file.
    void CleanAllResults(TDiskCleaner* Cleaner);
    // The progress handler updates the box at most every 30 ms.
    platform::Throttle m_searchDisplay;

public:
    // ---------------------------------------------------------------------
    // The free-space watcher: its settings file, the low-space warning, the
    // balloon and the network message (TMainFormWatcher.cpp).

    // Shows and restores the main window, then the watcher window (DiskWatcher,
    // made when missing) on the first drive.
    void ShowDiskWatcher();
    // A balloon on tiDiskWatcher, which is switched on for it and stays on
    // until the watcher window hides. An empty Hint shows no tip.
    void ShowTrayBalloon(const QString& Title, const QString& Text, TmpTrayIcon::TMouseEvent OnClick,
                         TmpTrayIcon::TNotifyEvent OnBalloonTimeout, TmpTrayIcon::TNotifyEvent OnBalloonClick,
                         TBalloonIcon Icon, const QString& Hint) override;
    // Sends Text from Sender to the computers of the ";"-list Recipients on
    // DiskList's channel (SendMessengerMessage). False when a recipient failed.
    bool mySendMessage(const QString& Sender, const QString& Recipients, const QString& Text,
                       TSendInfo& SendInfo) override;

    // ---------------------------------------------------------------------
    // Drive and folder information (TMainFormInfo.cpp): the details window
    // and the folder-statistics window, and the tools they launch.

    // Opens the details window (Details) on the drive at Index of DiskList;
    // the answer to DriveDetailsRequested.
    void ShowDriveDetails(int Index);
    // Closes the folder-statistics and details windows where they exist.
    void CloseInfoWindows();
    // The quick clean of the given roots, unless a cleaner already runs (its
    // warning owned by OwnerWindow).
    void LaunchQuickClean(const QStringList& Paths, QWidget* OwnerWindow) override;
    // The watcher window (DiskWatcher, made when missing) on the drive at
    // DiskIndex of DiskList.
    void LaunchDiskWatcher(int DiskIndex) override;

private:
    void buildInfoCommands();

public:
    // ---------------------------------------------------------------------

signals:
    // The close was allowed: the program's message loop ends.
    void MainFormClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void buildMenus();
    void applySelection(int command);
    void applyHotTrack(bool on);
    void applyFixedSize();
    void applyTaskbarButton();
    // Builds the commands of TMainFormCommands.cpp onto the window and its menus.
    void buildCommands();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSet<QWidget*> m_hintedControls; // the controls that show a status-bar hint
    // A tool command of the tray menu: shows the main window, then the tool.
    void RunTrayTool(void (TMainForm::*Launcher)());

    // Shows again the windows that ApplicationMinimize minimized.
    void RestoreMinimizedWindows();
    QList<QPointer<QWidget>> m_minimizedWindows;
    std::unique_ptr<platform::InstanceWindow> m_instanceWindow;
    // The tray menus (pmQuorvelMenu, pmSysTrayDetailsMenu), top-level windows
    // of their own.
    std::unique_ptr<QMenu> m_quorvelMenu;
    std::unique_ptr<QMenu> m_detailsMenu;
    int m_clientHeight = 284;
    int m_formWidth = 286;
    // The drive whose hint the status bar shows, or -1.
    int m_hintDrive = -1;
    int m_statusBarHeight = 22;
    int m_speedBarDelta = 30;
    bool m_applicationWindowShown = true;
    bool m_taskbarUpdatePending = false;
};

extern QPointer<TMainForm> MainForm;
