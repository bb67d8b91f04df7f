/*
 * Drives the main form's check, defragment and boot-time scheduling commands end to end inside a
 * TestEnv sandbox. The fixture adds drives next to C:, points host program names at shell scripts
 * and creates the startup windows. Scripted tools log their arguments to tools.log and block until
 * a release file appears. This lets runWhile's timer step act while the form is waiting in its
 * nested event loops. MessageBoxScript answers and records the boxes, registry results are read
 * back through platform helpers, and tests also assert the process-handle globals, WaitDialog
 * visibility and which commands are enabled.
 */
#include "ui/main/TMainForm.h"

#include "core/Settings.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ToolScript.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/main/ConsoleCheck.h"
#include "ui/main/DiskToolServices.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TDosBox.h"
#include "ui/shared/TWaitDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::RegRoot;

// Base fixture for every test here and for ScanDefragWait; each test gets a fresh sandbox and
// fresh windows.
class ScanDefragRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These join the sandbox's C:: a removable drive that commands accept, plus an optical and
        // a network drive that panel commands must skip.
        env.addDrive('D', platform::DriveRemovable, "USB");
        env.addDrive('E', platform::DriveCdRom, "CD");
        env.addDrive('F', platform::DriveRemote, "NET");
        // Every test starts with chkdsk.exe resolving to the console script; tests that need
        // another tool repoint the host value themselves.
        env.setHostValue("Programs", "chkdsk.exe", writeScript("chkdsk", ConsoleTool));
        // Created after the drives are added; the assert checks that the drive list shows C: to F:
        // in that order.
        windows = std::make_unique<StartupWindows>();
        ASSERT_EQ(column(), QStringList({"C:", "D:", "E:", "F:"}));
    }

    void TearDown() override
    {
        // The handle globals outlive the windows; resetting them keeps a value left by one test
        // from satisfying the next test's checks.
        ScanProcessHandle = 0;
        DefragProcessHandle = 0;
    }

    // A check tool for the console: a header, a progress counter rewritten in
    // place, and exit code 3 (errors remain) for D:.
    static constexpr const char* ConsoleTool = "echo \"Kontrola svazku $1\"\n"
                                               "printf '10 procent\\r'; sleep 0.05; printf '100 procent\\r\\n'\n"
                                               "[ \"$1\" = D: ] && exit 3\n"
                                               "exit 0\n";

    // A windowless tool that notes its process id, records its arguments and
    // runs until the test releases it (or it gives up after 20 s, which it
    // notes), then ends with the given code.
    QString waitingTool(const QString& name, int exitCode = 0)
    {
        // %1 is the name, %2 the sandbox root, %3 the exit code. The loop polls every 0.05 s at
        // most 400 times, which is the 20 s limit. The .end line is reached only if the script
        // runs to its end, so a killed tool never writes it.
        return writeScript(name, QStringLiteral("echo $$ > '%2/%1.pid'\n"
                                                "echo \"%1 $*\" >> '%2/tools.log'\n"
                                                "n=0; while [ ! -e '%2/release' ] && [ $n -lt 400 ]; do "
                                                "sleep 0.05; n=$((n+1)); done\n"
                                                "[ -e '%2/release' ] || echo %1 >> '%2/gave-up'\n"
                                                "echo ended >> '%2/%1.end'\n"
                                                "exit %3\n")
                                     .arg(name, env.root())
                                     .arg(exitCode)
                                     .toUtf8());
    }

    QString writeScript(const QString& name, const QByteArray& body)
    {
        return testsupport::writeToolScript(env, name, body);
    }

    // Creating the empty file is enough, since tools only test that it exists. It is never
    // removed, so tools started later in the same test run straight through.
    void release() { QFile(env.root() + "/release").open(QIODevice::WriteOnly); }

    // Whether the waiting tool of that name ended on its own (after release()).
    bool toolEnded(const QString& name) const { return QFile::exists(env.root() + "/" + name + ".end"); }

    // Whether the process of the waiting tool of that name still runs (a
    // process that has ended but was not reaped yet runs no more).
    bool toolRuns(const QString& name) const
    {
        // No pid file yields an empty pid, and the early return below reports not running.
        QFile pidFile(env.root() + "/" + name + ".pid");
        const QByteArray pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed() : QByteArray();
        QFile stat("/proc/" + QString::fromLatin1(pid) + "/stat");
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray text = stat.readAll();
        // The state letter sits two characters after the last ')', which closes the command name;
        // e.g. "1234 (sh) S ..." has ')' at 8, so the state is at 10, 'S'. lastIndexOf copes with
        // names that contain ')'.
        const qsizetype state = text.lastIndexOf(')') + 2;
        // Zombie (Z) and dead (X) states count as ended, so an unreaped child does not keep a wait
        // going.
        return state < text.size() && text.at(state) != 'Z' && text.at(state) != 'X';
    }

    // Waits until the tool's process is gone; true when it ended on its own
    // (a tool that was ended never notes its end).
    bool waitUntilEnded(const QString& name) const
    {
        // The 20 s limit matches the tool's own give-up time; the tool name is printed on timeout.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !toolRuns(name); }, 20000)) << name.toStdString();
        return toolEnded(name);
    }

    QString toolsLog() const
    {
        QFile file(env.root() + "/tools.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QStringList column() const
    {
        // The first-column texts of the top-level items, i.e. the drive names as the list shows
        // them.
        QStringList texts;
        for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
            texts << MainForm->ListView->topLevelItem(i)->text(0);
        }
        return texts;
    }

    void select(const QStringList& drives)
    {
        for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
            // Sets every item, so earlier selections are cleared; an empty list deselects all.
            item->setSelected(drives.contains(item->text(0)));
        }
    }

    // Runs command while step() is called every 20 ms from the nested loops,
    // as a person acting during the run; step returns true once it is done.
    void runWhile(const std::function<void()>& command, const std::function<bool()>& step)
    {
        QTimer timer;
        bool done = false;
        // done stops step from being called again once it has returned true, since the timer keeps
        // firing until the command returns.
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            if (!done) {
                done = step();
            }
        });
        timer.start(20);
        // The command may block in nested event loops (wait dialog, console window); the timer is
        // on the same thread, so it still fires there.
        command();
        timer.stop();
        // A tool that gave up would have ended the run without the test's actions, so that run
        // would prove nothing.
        EXPECT_FALSE(QFile::exists(env.root() + "/gave-up")) << "the run ended only when a tool stopped waiting";
    }

    QByteArray registryBytes() const
    {
        // Raw bytes of the sandbox registry store, for checking that a failed write left it
        // unchanged.
        QFile file(env.prefix() + "/registry.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<platform::RegValue> bootExecute() const
    {
        // The multi-string value that the boot-time scheduling commands append to.
        return platform::regReadValue(RegRoot::LocalMachine, SessionManagerKey, "BootExecute");
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(ScanDefragRun, ConsoleCheckAsAUserRunsIt)
{
    MainForm->show();
    // E: is selected too, but the log shows no check for it: the console check only takes C: and
    // D:.
    select({"C:", "D:", "E:"});
    testsupport::MessageBoxScript boxes;
    // The scheduling question is answered yes; the resulting BootExecute entry for D:, the one
    // drive whose tool exits 3, is checked at the end.
    boxes.expect("Přejete si naplánovat kontrolou jednotek", platform::IDYES);
    QStringList log;
    bool mainDisabledMeanwhile = false;
    runWhile(
        [&] {
            MainForm->sbKontrolovat->click();
            QCoreApplication::processEvents();
        },
        [&] {
            if (!DosBox) {
                return false;
            }
            // Sampled on each tick while the console window exists, to prove the main form was
            // disabled during the run.
            mainDisabledMeanwhile = mainDisabledMeanwhile || !MainForm->isEnabled();
            const QStringList lines = DosBox->Lines();
            // The close button turns enabled only when the run is over; lines read earlier may be
            // incomplete.
            if (!DosBox->btnClose->isEnabled()) {
                return false;
            }
            log = lines;
            DosBox->btnClose->click();
            return true;
        });
    EXPECT_EQ(ScanProcessHandle, -4);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(mainDisabledMeanwhile);
    EXPECT_TRUE(MainForm->isEnabled());
    // DosBox is a guarded pointer, so it reads null once the closed window is gone.
    EXPECT_TRUE(DosBox.isNull());

    const QString text = log.join('\n');
    EXPECT_TRUE(log.startsWith("POZOR: Jednotky, které jsou využívány systémem nebo jiným procesem,"));
    EXPECT_EQ(log.count(SeparatorLine), 4);
    EXPECT_TRUE(text.contains("Kontrola jednotky C: (")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kontrola jednotky D: ("));
    EXPECT_FALSE(text.contains("Kontrola jednotky E:"));
    // The script rewrites its counter with '\r', so only the final "100 procent" survives per
    // drive: two lines for two drives, none with 10.
    EXPECT_EQ(log.count("100 procent"), 2);
    EXPECT_FALSE(log.contains("10 procent"));
    EXPECT_TRUE(
        text.contains("Kontrola svazku D:\n100 procent\n\n*** UPOZORNĚNÍ: Jednotka D: stále obsahuje chyby! ***\n\n"
                      "...hotovo (3)\n\n...kontrola jednotek byla naplánována"))
        << text.toStdString();
    // D:'s entry is appended after the default one.
    EXPECT_EQ(bootExecute()->multi, QStringList({"autocheck autochk *", "autocheck autochk /P \\??\\D:"}));
}

TEST_F(ScanDefragRun, PanelWithoutAFixedOrRemovableDriveStartsNothing)
{
    // A waiting tool would log any start, so the empty tools.log at the end proves nothing ran.
    env.setHostValue("Programs", "chkdsk.exe", waitingTool("chkdsk"));
    select({"E:", "F:"});
    for (const bool defrag : {false, true}) {
        SCOPED_TRACE(defrag ? "defragmentation" : "check");
        testsupport::MessageBoxScript boxes;
        boxes.expect("Není vybrána žádná místní nebo výměnná jednotka.");
        if (defrag) {
            MainForm->PanelClickDefrag();
        } else {
            MainForm->PanelClickScan();
        }
        EXPECT_EQ(boxes.pending(), 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption, "Chyba");
        // Unowned, unlike the start-failure box in AStartFailureShowsItsBox, which is owned by the
        // main form.
        EXPECT_EQ(boxes.shown()[0].owner, nullptr);
        EXPECT_EQ(boxes.shown()[0].flags, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_TRUE(
            boxes.shown()[0].text.contains("Kontrolovat a/nebo defragmentovat se mohou pouze místní a výměnné"));
        EXPECT_EQ(defrag ? DefragProcessHandle : ScanProcessHandle, -2);
    }
    EXPECT_TRUE(DosBox.isNull());
    EXPECT_EQ(toolsLog(), "");
}

TEST_F(ScanDefragRun, TheDoubleClickActionRunsThePanelCommands)
{
    select({"E:", "F:"});
    // Getting the same refusal for each setting shows that the double-click dispatches to the
    // matching panel command.
    for (const QString& action : {DoubleClickAction::Scan, DoubleClickAction::Defrag}) {
        SCOPED_TRACE(action.toStdString());
        settings().setText(Setting::DoubleClickAction, action);
        testsupport::MessageBoxScript boxes;
        boxes.expect("Není vybrána žádná místní nebo výměnná jednotka.");
        MainForm->ListBox1DblClick();
        // Only the handle global of the dispatched action is checked.
        EXPECT_EQ(action == DoubleClickAction::Scan ? ScanProcessHandle : DefragProcessHandle, -2);
    }
}

TEST_F(ScanDefragRun, AStartFailureShowsItsBox)
{
    select({"C:"});
    struct Case
    {
        const char* platform;
        std::function<void()> command;
        const char* text;
        bool scan;
    };
    const Case cases[] = {
        {"NT", [] { MainForm->RunScanNoParClick(); }, "Chyba při spouštění utility pro kontrolu disku.", true},
        {"NT", [] { MainForm->PanelClickDefrag(); }, "Chyba při spouštění utility pro defragmentaci disku.", false},
        {"Win32", [] { MainForm->PanelClickScan(); }, "Chyba při spouštění utility pro kontrolu disku.", true},
        {"Win32", [] { MainForm->FloppyADefragClick(); }, "Chyba při spouštění utility pro defragmentaci disku.",
         false},
        {"Win32s", [] { MainForm->ScanAllMClick(); }, "Chyba při spouštění utility pro kontrolu disku.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.text);
        // Platform is a plain field that persists between cases, so each case sets its own.
        MainForm->SystemInfo.Platform = QString::fromLatin1(c.platform);
        testsupport::MessageBoxScript boxes;
        boxes.expect(QString::fromUtf8(c.text));
        c.command();
        EXPECT_EQ(boxes.pending(), 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].owner, MainForm.data());
        EXPECT_EQ(boxes.shown()[0].caption, "Chyba");
        EXPECT_EQ(c.scan ? ScanProcessHandle : DefragProcessHandle, -1);
        EXPECT_FALSE(WaitDialog->isVisible());
    }
}

TEST_F(ScanDefragRun, AWaitDisablesOnlyItsOwnCommandsAndPassesTheCommandLine)
{
    MainForm->SystemInfo.Platform = "Win32";
    // scandskw.exe blocks until release(), so step can inspect the form while it waits.
    env.setHostValue("Programs", "scandskw.exe", waitingTool("scandskw"));
    // Creates CheckDriveKey so its Settings value can be read back at the end.
    ASSERT_TRUE(platform::regCreateKey(RegRoot::CurrentUser, CheckDriveKey));
    settings().setFlag(Setting::ScanPreviewOnly, true);
    // F: is a network drive and is left out of the command line logged below.
    select({"C:", "D:", "F:"});
    const QStringList scanCommands = {
        "sbKontrolovat",       "sbKontrolovat_Drobdown",    "mmKontrolovat", "mmKontrolovatVsechnyMistniJednotky",
        "mmKontrolovatFloppy", "mmSpustitScanBezParametru", "pmScan"};
    const QStringList otherCommands = {"sbDefragmentovat",
                                       "mmDefragmentovat",
                                       "mmDefragmentovatVsechnyMistniJednotky",
                                       "mmDefragmentovatFloppy",
                                       "mmSpustitDefragBezParametru",
                                       "pmDefrag",
                                       "tbScanDisk",
                                       "tbDefrag"};
    // A command's own state: a button counts as enabled when only the
    // disabled main window keeps it from being usable.
    const auto enabled = [](const QString& name) {
        QObject* object = MainForm->findChild<QObject*>(name);
        EXPECT_TRUE(object) << name.toStdString();
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            return widget->isEnabledTo(MainForm);
        }
        // Non-widget commands such as actions are read through their enabled property; a missing
        // object counts as disabled.
        return object && object->property("enabled").toBool();
    };
    bool checked = false;
    runWhile([] { MainForm->PanelClickScan(); },
             [&] {
                 // Waits until the dialog is up and the tool has logged its line, i.e. the tool is
                 // really running.
                 if (!WaitDialog->isVisible() || toolsLog().isEmpty()) {
                     return false;
                 }
                 EXPECT_GT(ScanProcessHandle, 0);
                 EXPECT_FALSE(MainForm->isEnabled());
                 for (const QString& name : scanCommands) {
                     EXPECT_FALSE(enabled(name)) << name.toStdString();
                 }
                 for (const QString& name : otherCommands) {
                     EXPECT_TRUE(enabled(name)) << name.toStdString();
                 }
                 // A second run asked for meanwhile is refused, not nested, and
                 // the user is told why.
                 testsupport::MessageBoxScript boxes;
                 boxes.expect("Nejprve musí skončit spuštěný nástroj", platform::IDOK);
                 MainForm->PanelClickDefrag();
                 // Exactly one box, the refusal; the defragmentation did not start.
                 EXPECT_EQ(boxes.shown().size(), 1);
                 checked = true;
                 // Released only after the checks, so the tool ends and PanelClickScan returns.
                 release();
                 return true;
             });
    ASSERT_TRUE(checked);
    EXPECT_EQ(toolsLog(), "scandskw C: D: /Preview /NonInteractive\n");
    EXPECT_EQ(ScanProcessHandle, 0);
    EXPECT_EQ(DefragProcessHandle, 0);
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_TRUE(MainForm->isEnabled());
    for (const QString& name : scanCommands + otherCommands) {
        EXPECT_TRUE(enabled(name)) << name.toStdString();
    }
    const auto autoFix = platform::regReadValue(RegRoot::CurrentUser, CheckDriveKey, "Settings");
    ASSERT_TRUE(autoFix);
    // With scanAutoFix left at its default, the stored value is four zero bytes.
    EXPECT_EQ(autoFix->binary, QByteArray(4, '\0'));
}

struct WaitCase
{
    // Used as the test's name suffix and by PrintTo.
    const char* name;
    int action;           // the wait dialog's choice
    bool force;           // CheckBox10
    const char* button;   // pressed during the wait, or nullptr
    bool closeProgram;    // the main window closes during the wait
    const char* recorded; // what the session recorder got
    // The step does not release the tool, so it must still be running after the wait ends.
    bool toolStillRuns;
};

// gtest calls this to print the parameter in failure messages instead of raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanDefragWait : public ScanDefragRun, public ::testing::WithParamInterface<WaitCase>
{};

TEST_P(ScanDefragWait, TheWaitDialogAndTheExitRequestAfterIt)
{
    const WaitCase& c = GetParam();
    // The expected command line shows NT defragmentation starting mmc, so mmc is made the waiting
    // tool.
    env.setHostValue("Programs", "mmc", waitingTool("mmc"));
    settings().setFlag(Setting::ForceAppTerminate, c.force);
    select({"C:"});
    bool acted = false;
    runWhile([] { MainForm->PanelClickDefrag(); },
             [&] {
                 if (!WaitDialog->isVisible() || toolsLog().isEmpty()) {
                     return false;
                 }
                 // No choice has been recorded before the test acts.
                 EXPECT_EQ(WaitDialog->WaitResult, 0);
                 WaitDialog->ComboBox1->setCurrentIndex(c.action);
                 if (c.button) {
                     WaitDialog->findChild<QPushButton*>(c.button)->click();
                 }
                 if (c.closeProgram) {
                     bool canClose = false;
                     MainForm->FormCloseQuery(canClose);
                     EXPECT_TRUE(canClose);
                 }
                 // The tool is released unless it should keep running or BitBtn2 is the button
                 // that ends it.
                 if (!c.toolStillRuns && QLatin1String(c.button ? c.button : "") != QLatin1String("BitBtn2")) {
                     release();
                 }
                 acted = true;
                 return true;
             });
    ASSERT_TRUE(acted);
    // Only a released tool reaches its end and writes the .end file.
    EXPECT_EQ(toolEnded("mmc"), !c.toolStillRuns && QLatin1String(c.button ? c.button : "") != "BitBtn2");
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_EQ(DefragProcessHandle, 0);
    // Set after the wait in every case, including those that request nothing.
    EXPECT_TRUE(MainForm->ExitForReal);
    // What the session recorder got: nothing, or the chosen action with "force" when CheckBox10 is
    // on.
    EXPECT_EQ(env.commandLog(), QString::fromLatin1(c.recorded));
    EXPECT_EQ(toolsLog(), "mmc C:\\WINDOWS\\system32\\dfrg.msc\n");
    // Lets tools left running finish, so the wait below can end.
    release();
    // A tool left running ends on its own; one that was ended never does.
    EXPECT_EQ(waitUntilEnded("mmc"), c.toolStillRuns || QLatin1String(c.button ? c.button : "") != "BitBtn2");
}

// Each row combines a combo index, the force flag, an optional button and a close request, with
// the recorder line and tool state that must result.
const WaitCase WaitCases[] = {
    {"NoActionAfterTheTool", 0, true, nullptr, false, "", false},
    {"LogOff", 1, false, nullptr, false, "logoff\n", false},
    {"ShutDown", 2, false, nullptr, false, "shutdown\n", false},
    {"RestartForced", 3, true, nullptr, false, "reboot force\n", false},
    {"StopWaitingLeavesTheToolAndRequestsNothing", 2, false, "BitBtn1", false, "", true},
    {"EndingTheToolRequestsNothing", 3, false, "BitBtn2", false, "", false},
    {"InTheBackgroundTheActionStillFollows", 2, true, "Button1", false, "shutdown force\n", false},
    {"ClosingTheProgramWhileTheToolRunsRequestsNothing", 2, false, nullptr, true, "", true},
};

// The fourth argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(Actions, ScanDefragWait, ::testing::ValuesIn(WaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(ScanDefragRun, WithoutWaitingTheToolRunsOnUnobserved)
{
    env.setHostValue("Programs", "mmc", waitingTool("mmc"));
    // Without waiting, PanelClickDefrag returns at once and leaves a live handle in the global.
    settings().setFlag(Setting::WaitForTools, false);
    select({"C:"});
    MainForm->PanelClickDefrag();
    EXPECT_GT(DefragProcessHandle, 0);
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_FALSE(MainForm->ExitForReal);
    release();
    // The test waits on the handle and closes it itself, since the form leaves it set.
    EXPECT_EQ(platform::waitForProcess(DefragProcessHandle, 10000), platform::WaitResult::Finished);
    platform::closeProcessHandle(DefragProcessHandle);
}

TEST_F(ScanDefragRun, FloppyCommandsRunOnDriveA)
{
    MainForm->SystemInfo.Platform = "Win32";
    env.setHostValue("Programs", "scandskw.exe", waitingTool("scandskw"));
    env.setHostValue("Programs", "defrag.exe", waitingTool("defrag"));
    settings().setFlag(Setting::ScanShowResults, false);
    // Released first, so both tools run straight through and each command returns without the test
    // acting.
    release();
    MainForm->FloppyAScanClick();
    MainForm->FloppyADefragClick();
    // The script echoes $*, which rejoins arguments with single spaces, so doubled spaces from the
    // builder do not show here.
    EXPECT_EQ(toolsLog(), "scandskw A: /Silent /NonInteractive\ndefrag A: /f /Concise /NoPrompt\n");
    EXPECT_EQ(ScanProcessHandle, 0);
    EXPECT_EQ(DefragProcessHandle, 0);
}

TEST_F(ScanDefragRun, UserToolsNamedInTheSettingsWindowRun)
{
    // The user's tools live on a drive of the Windows view and are named by their Windows paths.
    for (const QString& name : {QStringLiteral("check"), QStringLiteral("defrag")}) {
        // The script is copied onto the sandbox's C: drive and made owner-readable and executable,
        // so it can be named by a Windows path.
        QFile script(waitingTool(name));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        env.writeFile("C:\\Tools\\" + name, script.readAll());
        QFile::setPermissions(env.hostPath("C:\\Tools\\" + name), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    settings().setFlag(Setting::ScanUseInternal, false);
    settings().setText(Setting::ScanExternalPath, "C:\\Tools\\check");
    settings().setText(Setting::ScanExternalParams, "/n");
    settings().setText(Setting::ScanExternalParamsAll, "/all");
    // With letters on, the all-drives check names C:, the only fixed drive in the sandbox.
    settings().setFlag(Setting::ScanAddDriveLetters, true);
    settings().setFlag(Setting::DefragUseInternal, false);
    settings().setText(Setting::DefragExternalPath, "C:\\Tools\\defrag");
    settings().setText(Setting::DefragExternalParams, "-v");
    release();
    MainForm->ScanAllMClick();
    // Selected after the check, because ScanAllMClick does not use the selection.
    select({"D:"});
    MainForm->PanelClickDefrag();
    EXPECT_EQ(toolsLog(), "check C: /all /n\ndefrag D: -v\n");
}

TEST_F(ScanDefragRun, PlanCommandsScheduleTheBootTimeCheck)
{
    // Baseline, so each step below checks only what it appended.
    const QStringList defaults = bootExecute()->multi;
    {
        testsupport::MessageBoxScript boxes;
        // Answering no leaves BootExecute unchanged and shows no second box.
        boxes.expect("Naplánovat kontrolu u všech jednotek?", platform::IDNO);
        MainForm->planChkDskAll->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(bootExecute()->multi, defaults);
    }
    {
        testsupport::MessageBoxScript boxes;
        boxes.expect("Naplánovat kontrolu u všech jednotek?", platform::IDYES);
        boxes.expect("Kontrola jednotek byla úspěšně naplánována.");
        MainForm->pmKontrolovat_PlanAll->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().value(1).flags, platform::MB_OK | platform::MB_ICONINFORMATION);
        EXPECT_EQ(bootExecute()->multi, defaults + QStringList({"autocheck autochk /P *"}));
    }
    {
        // Only C: and D: are appended; E: is an optical drive.
        select({"C:", "E:", "D:"});
        testsupport::MessageBoxScript boxes;
        boxes.expect("Naplánovat kontrolu u vybraných jednotek?", platform::IDYES);
        boxes.expect("Kontrola jednotek byla úspěšně naplánována.");
        MainForm->mmPlanChkdskSelected->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(bootExecute()->multi,
                  defaults + QStringList({"autocheck autochk /P *",
                                          "autocheck autochk /P \\??\\C:", "autocheck autochk /P \\??\\D:"}));
    }
    // Snapshot that the failing steps below must leave unchanged.
    const QStringList scheduled = bootExecute()->multi;
    {
        // The question is still asked and answered yes, but no second box follows, since no
        // selected drive qualifies.
        select({"E:", "F:"});
        testsupport::MessageBoxScript boxes;
        boxes.expect("Naplánovat kontrolu u vybraných jednotek?", platform::IDYES);
        MainForm->pmKontrolovat_PlanSelectedClick();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    {
        // With nothing selected, no box is shown at all.
        select({});
        testsupport::MessageBoxScript boxes;
        MainForm->pmKontrolovat_PlanSelectedClick();
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    {
        // A read-only machine registry makes scheduling fail with the error box, captioned
        // "Chyba".
        env.setHostValue("Host", "RegistryMachineReadOnly", "1");
        select({"D:"});
        testsupport::MessageBoxScript boxes;
        boxes.expect("Naplánovat kontrolu u vybraných jednotek?", platform::IDYES);
        boxes.expect("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému.");
        MainForm->pmKontrolovat_PlanSelectedClick();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().value(1).caption, "Chyba");
    }
    EXPECT_EQ(bootExecute()->multi, scheduled);
    {
        // A full disk: the registry keeps every byte and the command says it failed.
        env.setHostValue("Host", "RegistryMachineReadOnly", "0");
        const QByteArray store = registryBytes();
        testsupport::MessageBoxScript boxes;
        boxes.expect("Naplánovat kontrolu u všech jednotek?", platform::IDYES);
        boxes.expect("Nepodařilo se naplánovat kontrolu jednotek při spuštění systému.");
        // Makes file writes fail after the given count during the command; -1 turns this off
        // before the checks so later writes work.
        platform::failFileWritesAfter(100);
        MainForm->pmKontrolovat_PlanAll->trigger();
        QCoreApplication::processEvents();
        platform::failFileWritesAfter(-1);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(registryBytes(), store);
    }
}

TEST_F(ScanDefragRun, TheCheckButtonsDropDownMenu)
{
    ASSERT_TRUE(MainForm->pmKontrolovat);
    QStringList captions;
    // Separators are skipped, so only the command captions are compared, in menu order.
    for (QAction* action : MainForm->pmKontrolovat->actions()) {
        if (!action->isSeparator()) {
            captions << action->text();
        }
    }
    EXPECT_EQ(captions, QStringList({"Kontrolovat vybrané jednotky", "Kontrolovat všechny jednotky",
                                     "Naplánovat kontrolu vybraných jednotek", "Naplánovat kontrolu všech jednotek"}));
    MainForm->show();
    // The drop-down button opens the menu; hiding it afterwards keeps it from lingering.
    MainForm->sbKontrolovat_Drobdown->click();
    EXPECT_TRUE(MainForm->pmKontrolovat->isVisible());
    MainForm->pmKontrolovat->hide();
}

} // namespace
