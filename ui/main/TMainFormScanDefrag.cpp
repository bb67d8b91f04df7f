// TMainForm: the disk check and defragmentation runs, the wait for them, the
// exit request after them and the boot-time check.

#include "core/Settings.h"
#include "core/Tools.h"
#include "platform/Clock.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "ui/main/ConsoleCheck.h"
#include "ui/main/DiskToolServices.h"
#include "ui/main/ScanDefragCommandLine.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/FormPlacement.h"
#include "ui/shared/TWaitDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// setCommandsEnabled looks up these object names, so a widget or action that is renamed is no
// longer disabled during a scan wait.
const char* const ScanCommandNames[] = {
    "sbKontrolovat",       "sbKontrolovat_Drobdown",    "mmKontrolovat", "mmKontrolovatVsechnyMistniJednotky",
    "mmKontrolovatFloppy", "mmSpustitScanBezParametru", "pmScan",
};
// Defragmentation counterpart of ScanCommandNames, used by EnableDefragMenus.
const char* const DefragCommandNames[] = {
    "sbDefragmentovat",
    "mmDefragmentovat",
    "mmDefragmentovatVsechnyMistniJednotky",
    "mmDefragmentovatFloppy",
    "mmSpustitDefragBezParametru",
    "pmDefrag",
};

// Poll intervals in milliseconds passed to WaitForToolProcess; both floppy commands use
// FloppyPollMs, whichever tool they start.
constexpr int ScanPollMs = 100;
constexpr int DefragPollMs = 50;
constexpr int FloppyPollMs = 50;

// Shared by both boot-check planning commands.
const QString BootCheckFailed = QStringLiteral("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému.");
const QString BootCheckScheduled =
    QStringLiteral("Kontrola jednotek byla úspěšně naplánována. Bude provedena při příštím spuštění systému.");

// Read fresh on every run, so changed settings apply to the next run. DefragType 0, 1 and 2 select
// exactly one defragmentation kind, and any other value leaves all three false. DefragShows works
// the same way for the concise and detailed output.
ScanDefragSettings readScanDefragSettings()
{
    const Settings& c = settings();
    ScanDefragSettings s;
    s.scanUseInternal = c.flag(Setting::ScanUseInternal);
    s.scanPreviewOnly = c.flag(Setting::ScanPreviewOnly);
    s.scanAutoFix = c.flag(Setting::ScanAutoFix);
    s.scanShowResults = c.flag(Setting::ScanShowResults);
    s.scanPath = c.text(Setting::ScanExternalPath);
    s.scanParams = c.text(Setting::ScanExternalParams);
    s.scanAllParams = c.text(Setting::ScanExternalParamsAll);
    s.scanAddDriveLetters = c.flag(Setting::ScanAddDriveLetters);
    s.defragUseInternal = c.flag(Setting::DefragUseInternal);
    const int type = c.number(Setting::DefragType);
    s.defragFull = type == 0;
    s.defragFilesOnly = type == 1;
    s.defragFreeSpaceOnly = type == 2;
    const int shows = c.number(Setting::DefragShows);
    s.defragConcise = shows == 0;
    s.defragDetailed = shows == 1;
    s.defragNoPrompt = c.flag(Setting::NoUserPrompts);
    s.defragPath = c.text(Setting::DefragExternalPath);
    s.defragParams = c.text(Setting::DefragExternalParams);
    s.defragAllParams = c.text(Setting::DefragExternalParamsAll);
    s.defragAddDriveLetters = c.flag(Setting::DefragAddDriveLetters);
    return s;
}

// "Wait for scandefrag terminations", "Minimize Quorvold", "Force app terminate".
bool waitForTools()
{
    return settings().flag(Setting::WaitForTools);
}

bool minimizeWhileWaiting()
{
    return settings().flag(Setting::MinimizeDuringTools);
}

bool forceExit()
{
    return settings().flag(Setting::ForceAppTerminate);
}

// A null record never qualifies; otherwise only drive types 3 and 2 do. Panel selection, ALL in
// the console check, and boot-check planning all filter drives through this.
bool qualifies(TDiskRecord* record)
{
    if (!record) {
        return false;
    }
    const int type = record->GetDriveType();
    return type == 3 || type == 2;
}

// Every child of form that carries each name is switched, whether it is a widget or an action;
// other object types are skipped, and a name that matches nothing is ignored.
void setCommandsEnabled(QObject* form, const char* const* names, size_t count, bool enabled)
{
    for (size_t i = 0; i < count; ++i) {
        const QString name = QLatin1String(names[i]);
        for (QObject* command : form->findChildren<QObject*>(name)) {
            if (auto* widget = qobject_cast<QWidget*>(command)) {
                widget->setEnabled(enabled);
            } else if (auto* action = qobject_cast<QAction*>(command)) {
                action->setEnabled(enabled);
            }
        }
    }
}

} // namespace

// Builds the pmKontrolovat popup with its four actions. onAction and onButton skip null pointers,
// so a command missing from the form simply stays unconnected.
void TMainForm::buildScanDefragCommands()
{
    pmKontrolovat = new QMenu(this);
    pmKontrolovat->setObjectName(QStringLiteral("pmKontrolovat"));
    const auto item = [this](QAction*& action, const char* name, const QString& caption) {
        action = pmKontrolovat->addAction(caption);
        action->setObjectName(QLatin1String(name));
    };
    item(pmKontrolovat_ScanSelected, "pmKontrolovat_ScanSelected", QStringLiteral("Kontrolovat vybrané jednotky"));
    item(pmKontrolovat_ScanAll, "pmKontrolovat_ScanAll", QStringLiteral("Kontrolovat všechny jednotky"));
    pmKontrolovat->addSeparator();
    item(pmKontrolovat_PlanSelected, "pmKontrolovat_PlanSelected",
         QStringLiteral("Naplánovat kontrolu vybraných jednotek"));
    item(pmKontrolovat_PlanAll, "pmKontrolovat_PlanAll", QStringLiteral("Naplánovat kontrolu všech jednotek"));

    // The runs wait for their tools with nested message loops: they start
    // once the menu or button that asked for them has finished its own event.
    const auto onAction = [this](QAction* action, void (TMainForm::*handler)()) {
        if (action) {
            connect(action, &QAction::triggered, this, handler, Qt::QueuedConnection);
        }
    };
    const auto onButton = [this](QAbstractButton* button, void (TMainForm::*handler)()) {
        if (button) {
            connect(button, &QAbstractButton::clicked, this, handler, Qt::QueuedConnection);
        }
    };
    // Several commands share one handler; for example sbKontrolovat, mmKontrolovat, pmScan and
    // pmKontrolovat_ScanSelected all run PanelClickScan.
    onButton(sbKontrolovat, &TMainForm::PanelClickScan);
    onAction(mmKontrolovat, &TMainForm::PanelClickScan);
    onAction(pmScan, &TMainForm::PanelClickScan);
    onAction(pmKontrolovat_ScanSelected, &TMainForm::PanelClickScan);
    onButton(sbDefragmentovat, &TMainForm::PanelClickDefrag);
    onAction(mmDefragmentovat, &TMainForm::PanelClickDefrag);
    onAction(pmDefrag, &TMainForm::PanelClickDefrag);
    onButton(tbScanDisk, &TMainForm::ScanAllMClick);
    onAction(mmKontrolovatVsechnyMistniJednotky, &TMainForm::ScanAllMClick);
    onAction(pmKontrolovat_ScanAll, &TMainForm::ScanAllMClick);
    onButton(tbDefrag, &TMainForm::DefragAllMClic);
    onAction(mmDefragmentovatVsechnyMistniJednotky, &TMainForm::DefragAllMClic);
    onAction(mmSpustitScanBezParametru, &TMainForm::RunScanNoParClick);
    onAction(mmSpustitDefragBezParametru, &TMainForm::RunDefragNoParClick);
    onAction(mmKontrolovatFloppy, &TMainForm::FloppyAScanClick);
    onAction(mmDefragmentovatFloppy, &TMainForm::FloppyADefragClick);
    onAction(mmProchazetFloppy, &TMainForm::FloppyAExploreClick);
    onAction(planChkDskAll, &TMainForm::pmKontrolovat_PlanAllClick);
    onAction(pmKontrolovat_PlanAll, &TMainForm::pmKontrolovat_PlanAllClick);
    onAction(mmPlanChkdskSelected, &TMainForm::pmKontrolovat_PlanSelectedClick);
    onAction(pmKontrolovat_PlanSelected, &TMainForm::pmKontrolovat_PlanSelectedClick);
    // The dropdown is connected directly, not queued, because it only pops up a menu and starts no
    // wait.
    if (sbKontrolovat_Drobdown) {
        connect(sbKontrolovat_Drobdown, &QAbstractButton::clicked, this, &TMainForm::sbKontrolovat_DrobdownClick);
    }
}

// Pairs list rows with DiskList by index and keeps selected, qualifying drives as letter plus
// colon, for example "C:" and "D:".
QStringList TMainForm::SelectedQualifyingDrives() const
{
    QStringList drives;
    const int rows = ListView->topLevelItemCount();
    for (int row = 0; row < rows && row < DiskList->Count(); ++row) {
        const QTreeWidgetItem* item = ListView->topLevelItem(row);
        TDiskRecord* record = DiskList->GetItem(row);
        if (item && item->isSelected() && qualifies(record)) {
            drives << QString(record->GetLetter()) + QLatin1Char(':');
        }
    }
    return drives;
}

// Returns -2 after its own message when panel mode has no qualifying selection, -1 when the built
// command line is empty, and the console check's result on that path; otherwise it returns the
// started process.
platform::ProcessHandle TMainForm::RunScanDefrag(int Action, const QString& Mode, int ToolChoice)
{
    StopWaiting = false;
    // The handlers pass lowercase "panel", "all" and "nodisk"; uppercasing makes them match the
    // comparisons below, while "A:" stays unchanged.
    const QString mode = Mode.toUpper();
    QString driveText = ModeDriveText(mode);
    QStringList driveNames = {mode};
    if (mode == QLatin1String("PANEL")) {
        driveNames = SelectedQualifyingDrives();
        driveText.clear();
        // Builds the drive text with a space after each drive, for example "C: D: ".
        for (const QString& drive : driveNames) {
            driveText += drive + QLatin1Char(' ');
        }
        if (driveText.isEmpty()) {
            platform::messageBox(nullptr,
                                 QStringLiteral("Není vybrána žádná místní nebo výměnná jednotka.\n\n"
                                                "Kontrolovat a/nebo defragmentovat se mohou pouze místní a "
                                                "výměnné jednotky."),
                                 QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
            return -2;
        }
    }

    ScanDefragRequest request;
    request.action = Action;
    request.mode = mode;
    request.toolChoice = ToolChoice;
    request.driveText = driveText;
    request.platformName = SystemInfo.Platform;
    request.systemFolder = SystemInfo.SystemFolder;
    const ScanDefragSettings settings = readScanDefragSettings();
    // True when the configured tool for this action is the external one rather than the internal
    // one.
    const bool userTool =
        (Action == ActionScan && !settings.scanUseInternal) || (Action == ActionDefrag && !settings.defragUseInternal);
    // The fixed-drive list is added only for ALL when the user's tool is either chosen directly or
    // configured.
    if (mode == QLatin1String("ALL") && (ToolChoice == ToolUser || (ToolChoice == ToolAsConfigured && userTool))) {
        request.fixedDrives = FixedDrivesList();
    }
    const ScanDefragCommand command = BuildScanDefragCommand(request, settings);

    // For ALL, driveNames {"ALL"} is replaced by every qualifying drive in DiskList, not only the
    // selected ones; the other modes keep their list. This path returns before the auto-fix write
    // and before any program is started.
    if (command.consoleCheck) {
        if (mode == QLatin1String("ALL")) {
            driveNames.clear();
            for (int i = 0; i < DiskList->Count(); ++i) {
                TDiskRecord* record = DiskList->GetItem(i);
                if (qualifies(record)) {
                    driveNames << QString(record->GetLetter()) + QLatin1Char(':');
                }
            }
        }
        ConsoleCheckHooks hooks;
        hooks.placeWindow = [this](QWidget* window) { SetFormPosit(this, window); };
        hooks.scheduleBootCheck = [this](const QStringList& drives) { return ScheduleBootCheck(drives); };
        return RunConsoleCheck(this, driveNames, hooks);
    }
    // The tool runs either way; the user hears that it keeps its old setting.
    if (command.autoFix && !ScanDiskAutoFix(*command.autoFix) && platform::lastError() == platform::ErrorWriteFault) {
        platform::messageBox(this,
                             QStringLiteral("Nastavení automatických oprav se nepodařilo uložit do registru. Kontrola "
                                            "proběhne s dosavadním nastavením."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
    if (command.commandLine.isEmpty()) {
        return -1;
    }
    return RunHiddenProgram(command.commandLine);
}

void TMainForm::ScanDiskWait()
{
    WaitForToolRun(ScanProcessHandle, ActionScan, ScanPollMs);
}

void TMainForm::DefragWait()
{
    WaitForToolRun(DefragProcessHandle, ActionDefrag, DefragPollMs);
}

// -1 shows the start error, and anything below -1 returns silently because RunScanDefrag has
// already explained it. The wait itself happens only when the WaitForTools setting is on and a
// WaitDialog exists.
void TMainForm::WaitForToolRun(platform::ProcessHandle& Handle, int Action, int PollMs)
{
    if (Handle == -1) {
        platform::messageBox(this,
                             Action == ActionScan
                                 ? QStringLiteral("Chyba při spouštění utility pro kontrolu disku.")
                                 : QStringLiteral("Chyba při spouštění utility pro defragmentaci disku."),
                             QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    if (Handle < -1) {
        return;
    }
    const bool minimize = minimizeWhileWaiting();
    if (waitForTools() && WaitDialog) {
        if (Minimized) {
            RestoreMainForm();
        }
        PlaceFrameAt(WaitDialog, pos() + QPoint(30, 30));
        // The shutdown choice is reset for each wait, and ProcessShutdown reads it afterwards.
        WaitDialog->ComboBox1->setCurrentIndex(0);
        WaitDialog->show();
        if (Action == ActionScan) {
            // Only this action's commands are disabled, so the other tool's commands stay usable
            // during the wait.
            EnableScanMenus(false);
        } else {
            EnableDefragMenus(false);
        }
        if (minimize) {
            ApplicationMinimize();
        }
        // ended is false when the wait stopped through StopWaiting rather than because the tool
        // finished.
        const bool ended = WaitForToolProcess(Handle, PollMs, [this] { return StopWaiting; });
        // A wait dialog put away with the program ("Na pozadí") ends here and
        // does not come back with the main window; its hide ran quietly.
        const bool dialogPutAway = WaitDialog && m_minimizedWindows.removeAll(WaitDialog.data()) > 0;
        if (dialogPutAway) {
            setEnabled(true);
        }
        if (Minimized) {
            RestoreMainForm();
        }
        // Handle refers to ScanProcessHandle or DefragProcessHandle, so zeroing it resets the
        // form's member even if the tool is still running.
        CloseProgramHandles();
        Handle = 0;
        if (Action == ActionScan) {
            EnableScanMenus(true);
        } else {
            EnableDefragMenus(true);
        }
        if (WaitDialog) {
            WaitDialog->hide();
        }
        ProcessShutdown(ended);
    }
    // Also covers the case where no wait took place but the form is minimized.
    if (minimize && Minimized) {
        RestoreMainForm();
    }
}

void TMainForm::EnableScanMenus(bool Enabled)
{
    setCommandsEnabled(this, ScanCommandNames, std::size(ScanCommandNames), Enabled);
}

void TMainForm::EnableDefragMenus(bool Enabled)
{
    setCommandsEnabled(this, DefragCommandNames, std::size(DefragCommandNames), Enabled);
}

// ExitForReal is set on every call, before any of the checks. No shutdown happens without a
// dialog, with a negative WaitResult, with an unfinished tool, or when ShutdownExitFlags yields no
// flags for the chosen index.
void TMainForm::ProcessShutdown(bool ToolEnded)
{
    ExitForReal = true;
    const bool force = forceExit();
    if (!WaitDialog || WaitDialog->WaitResult < 0) {
        return;
    }
    // A wait ended by the program's close leaves the tool running: log off,
    // shut down or restart only once it has really finished.
    if (!ToolEnded) {
        return;
    }
    if (const std::optional<quint32> flags = ShutdownExitFlags(WaitDialog->ComboBox1->currentIndex(), force)) {
        ShutdownWindows(*flags);
    }
}

bool TMainForm::ScheduleBootCheck(const QStringList& Drives)
{
    return WriteBootCheck(Drives);
}

bool TMainForm::ScanDiskAutoFix(bool AutoFix)
{
    return WriteScanDiskAutoFix(AutoFix);
}

void TMainForm::RunCommand(int Action, const QString& Mode, int PollMs)
{
    if (m_scanDefragRunning) {
        // One tool is waited for at a time: the user is told why nothing starts.
        platform::messageBox(this,
                             QStringLiteral("Nejprve musí skončit spuštěný nástroj pro kontrolu nebo defragmentaci "
                                            "disku."),
                             QStringLiteral("Upozornění"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The busy check above runs before this guard, so a queued command that fires inside the
    // nested wait is turned away with the message.
    const platform::ReentryGuard running(m_scanDefragRunning);
    StopWaiting = false;
    // A reference to the member, so the zeroing done in WaitForToolRun lands on the form's handle.
    platform::ProcessHandle& handle = Action == ActionScan ? ScanProcessHandle : DefragProcessHandle;
    // Every menu and button run uses the configured tool choice.
    handle = RunScanDefrag(Action, Mode, ToolAsConfigured);
    WaitForToolRun(handle, Action, PollMs);
}

void TMainForm::PanelClickScan()
{
    RunCommand(ActionScan, QStringLiteral("panel"), ScanPollMs);
}

void TMainForm::PanelClickDefrag()
{
    RunCommand(ActionDefrag, QStringLiteral("panel"), DefragPollMs);
}

void TMainForm::ScanAllMClick()
{
    RunCommand(ActionScan, QStringLiteral("all"), ScanPollMs);
}

void TMainForm::DefragAllMClic()
{
    RunCommand(ActionDefrag, QStringLiteral("all"), DefragPollMs);
}

void TMainForm::RunScanNoParClick()
{
    RunCommand(ActionScan, QStringLiteral("nodisk"), ScanPollMs);
}

void TMainForm::RunDefragNoParClick()
{
    RunCommand(ActionDefrag, QStringLiteral("nodisk"), DefragPollMs);
}

void TMainForm::FloppyAScanClick()
{
    RunCommand(ActionScan, QStringLiteral("A:"), FloppyPollMs);
}

void TMainForm::FloppyADefragClick()
{
    RunCommand(ActionDefrag, QStringLiteral("A:"), FloppyPollMs);
}

// Opens A: for browsing; nothing is waited for.
void TMainForm::FloppyAExploreClick()
{
    ExplorePath(QStringLiteral("A:"));
}

// Finds the menu by the object name set in buildScanDefragCommands and pops it up at the cursor.
void TMainForm::sbKontrolovat_DrobdownClick()
{
    if (auto* menu = findChild<QMenu*>(QStringLiteral("pmKontrolovat"))) {
        menu->popup(QCursor::pos());
    }
}

void TMainForm::pmKontrolovat_PlanAllClick()
{
    if (platform::messageBox(this, QStringLiteral("Naplánovat kontrolu u všech jednotek?"), QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    // The all-drives request passes the single entry "*" instead of a list of drives.
    if (ScheduleBootCheck({QStringLiteral("*")})) {
        platform::messageBox(this, BootCheckScheduled, QStringLiteral("Potvrzení"),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
        platform::messageBox(this, BootCheckFailed, QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
}

// With no selection it returns before asking; a selection with no qualifying drive returns
// silently after the Yes.
void TMainForm::pmKontrolovat_PlanSelectedClick()
{
    if (ListView->selectedItems().isEmpty()) {
        return;
    }
    if (platform::messageBox(this, QStringLiteral("Naplánovat kontrolu u vybraných jednotek?"),
                             QStringLiteral("Potvrzení"),
                             platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        return;
    }
    const QStringList drives = SelectedQualifyingDrives();
    if (drives.isEmpty()) {
        return;
    }
    if (ScheduleBootCheck(drives)) {
        platform::messageBox(this, BootCheckScheduled, QStringLiteral("Potvrzení"),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
        platform::messageBox(this, BootCheckFailed, QStringLiteral("Chyba"), platform::MB_OK | platform::MB_ICONERROR);
    }
}
