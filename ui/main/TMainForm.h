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
#include "platform/Process.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class StatusBarPanels;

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

class TMainForm : public QMainWindow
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
    QSystemTrayIcon* tiQuorvel = nullptr;

    // Fields other windows read or set.
    bool ExitForReal = false;
    bool Refreshing = false;
    std::unique_ptr<TDiskList> DiskList;
    QString TempPath;
    QString ProgramPath;
    bool Minimized = false;
    bool StopWaiting = false;
    TSysInfoRecord SystemInfo;

    // Start-up and life.
    void GetSysInfoRecord();
    void ReadINIs();
    void WriteINIs();
    void ReadDiskWatcherINI();
    void WriteDiskWatcherINI();
    void DiskWatcherOnWarnLow(TDiskList* Sender);

    // Places Form 30 pixels right of and below Parent, kept on the screen.
    void SetFormPosit(QWidget* Parent, QWidget* Form);
    void RestoreMainForm();
    void WMRestoreInstance();
    void MakeVisibles();
    void UpdateTrayIcon(bool Active);
    bool TrayIconActive() const;

    // The taskbar button of the program (the application window).
    void ShowApplicationWindow(bool Show);
    bool ApplicationWindowShown() const { return m_applicationWindowShown; }
    // Minimizes the program (Application.Minimize).
    void ApplicationMinimize();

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

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void FormClose();

    // --- Disk check and defragmentation runs, shutdown after them, boot-time
    // check (TMainFormScanDefrag.cpp) ---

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
    void WaitForToolRun(platform::ProcessHandle& Handle, int Action, int PollMs);
    QStringList SelectedQualifyingDrives() const;

public:
    // --- end of the disk tool runs ---

signals:
    // The close was allowed: the program's message loop ends.
    void MainFormClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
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

    std::unique_ptr<platform::InstanceWindow> m_instanceWindow;
    int m_clientHeight = 284;
    bool m_applicationWindowShown = true;
    bool m_taskbarUpdatePending = false;
};

extern QPointer<TMainForm> MainForm;

// The processes of the running disk check and defragmentation (> 0), or 0 and
// the negative outcome codes of their runs.
extern platform::ProcessHandle ScanProcessHandle;
extern platform::ProcessHandle DefragProcessHandle;
