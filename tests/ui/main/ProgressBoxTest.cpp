/*
 * Tests the modal progress box InfoBox and the wait dialog WaitDialog against the main window and
 * the configuration window that StartupWindows creates. Each test shows a box, mostly through
 * ShowInfo, and then reads its labels, bar, abort flag and the enabled state of the other windows.
 * The boxes are global windows shared by every test, so TearDown hides them. WaitDialogTest also
 * zeroes the two global process handles before the base teardown, so each test starts from the
 * same state. Message boxes are answered by a MessageBoxScript, so no test waits on a real dialog.
 */
#include "ui/shared/TInfoBox.h"

#include "core/Settings.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TConfig.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/FindFolderAnimation.h"
#include "ui/shared/TWaitDialog.h"
#include "ui/shared/TaskWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProgressBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built first, because the next lines show windows through MainForm and Config.
        windows = std::make_unique<StartupWindows>();
        // Both windows are shown so the tests can watch ShowInfo disable them and hide re-enable
        // them.
        MainForm->show();
        Config->show();
    }
    void TearDown() override
    {
        // The box is hidden before Config, so the windows it disabled are given back first.
        InfoBox->hide();
        Config->hide();
    }

    // Shows a box owned by MainForm with both text lines, a bar up to max and every flag true;
    // passing -1 as max keeps the current maximum.
    void show(int max = 100)
    {
        InfoBox->ShowInfo(MainForm, "Hledám", "Řádek 1", "Řádek 2", true, max, true, true, true);
    }

    // Declared before windows, so it is destroyed after them, since members are destroyed in
    // reverse order.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(ProgressBoxTest, ShowInfoFillsTheBoxAndDisablesTheOtherWindowsUntilItHides)
{
    // Before any ShowInfo the box has its default title.
    EXPECT_EQ(InfoBox->windowTitle(), "InfoBox");
    show(50);
    EXPECT_TRUE(InfoBox->isVisible());
    EXPECT_EQ(InfoBox->windowTitle(), "Hledám");
    EXPECT_EQ(InfoBox->Label1->text(), "Řádek 1");
    EXPECT_EQ(InfoBox->Label2->text(), "Řádek 2");
    EXPECT_EQ(InfoBox->Progress->maximum(), 50);
    // ShowInfo starts the bar at zero.
    EXPECT_EQ(InfoBox->GetProgressPosition(), 0);
    EXPECT_EQ(InfoBox->Caller, MainForm.data());
    EXPECT_FALSE(MainForm->isEnabled());
    EXPECT_FALSE(Config->isEnabled());
    EXPECT_TRUE(InfoBox->isEnabled());

    InfoBox->hide();
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_TRUE(Config->isEnabled());

    // Only what was enabled when the box came up is enabled again.
    Config->setEnabled(false);
    // Config was disabled before this showing, so hide must leave it disabled; the test then
    // restores it for the fixture.
    show();
    InfoBox->hide();
    EXPECT_FALSE(Config->isEnabled());
    Config->setEnabled(true);
}

// A TaskWindowHandOver scope lets a box hide and show again without enabling the windows in
// between; the event filter counts EnabledChange events to show there is no extra toggle.
TEST_F(ProgressBoxTest, AHandOverKeepsTheWindowsDisabledFromOneBoxToTheNext)
{
    // Every enabling or disabling of the main window, which would repaint it.
    int changes = 0;
    // Counts the EnabledChange events MainForm receives.
    struct Counter : QObject
    {
        int* changes;
        explicit Counter(int* c) : changes(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *changes += event->type() == QEvent::EnabledChange ? 1 : 0;
            // Returning false passes every event on, so the window behaves as it would without the
            // filter.
            return false;
        }
    } counter(&changes);
    MainForm->installEventFilter(&counter);

    show();
    ASSERT_FALSE(MainForm->isEnabled());
    // One change so far: the disabling done by show.
    ASSERT_EQ(changes, 1);
    {
        const TaskWindowHandOver handOver;
        InfoBox->hide();
        // Inside the hand-over, hide does not re-enable the window.
        EXPECT_FALSE(MainForm->isEnabled());
        InfoBox->show();
        EXPECT_FALSE(MainForm->isEnabled());
    }
    EXPECT_FALSE(MainForm->isEnabled()) << "the box that showed holds the windows";
    // Still one change, because the hand-over ended with a box showing and never enabled the
    // windows.
    EXPECT_EQ(changes, 1);
    InfoBox->hide();
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_TRUE(Config->isEnabled());
    // The second change is the enabling done by the final hide.
    EXPECT_EQ(changes, 2);

    // Windows no box took over are enabled when the hand-over ends.
    show();
    {
        // This time no box shows again inside the scope, so the end of the hand-over does the
        // enabling.
        const TaskWindowHandOver handOver;
        InfoBox->hide();
        EXPECT_FALSE(MainForm->isEnabled());
    }
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_TRUE(Config->isEnabled());
    // The filter is removed before counter, a stack object, goes out of scope.
    MainForm->removeEventFilter(&counter);
}

// With every flag false the bar, the abort button and the animation start hidden or disabled, and
// each setter switches its part back on.
TEST_F(ProgressBoxTest, VisibilityOptions)
{
    InfoBox->ShowInfo(MainForm, "x", "a", "b", false, 10, false, false, false);
    EXPECT_FALSE(InfoBox->Progress->isVisibleTo(InfoBox));
    EXPECT_FALSE(InfoBox->Button1->isEnabled());
    EXPECT_FALSE(InfoBox->Animate->isVisibleTo(InfoBox));
    InfoBox->SetText2Visible(false);
    EXPECT_FALSE(InfoBox->Label2->isVisibleTo(InfoBox));
    InfoBox->SetProgressVisible(true);
    InfoBox->SetAbortEnabled(true);
    InfoBox->SetAnimationVisible(true);
    InfoBox->SetText1("nový");
    InfoBox->SetText2("C:\\Temp\\");
    EXPECT_TRUE(InfoBox->Progress->isVisibleTo(InfoBox));
    EXPECT_TRUE(InfoBox->Button1->isEnabled());
    EXPECT_TRUE(InfoBox->Animate->isVisibleTo(InfoBox));
    EXPECT_TRUE(InfoBox->Animate->isActive());
    EXPECT_EQ(InfoBox->Label1->text(), "nový");
    EXPECT_EQ(InfoBox->Label2->text(), "C:\\Temp\\");
    // The second line's font metrics give the path a nonzero width.
    EXPECT_GT(InfoBox->GetText2Canvas().horizontalAdvance("C:\\Temp\\"), 0);
}

// SetProgressPosition ignores values above the maximum, while SetProgressMax ignores -1 and pulls
// the position down to a smaller maximum.
TEST_F(ProgressBoxTest, PositionAndMaximumRules)
{
    show(100);
    InfoBox->SetProgressPosition(40);
    InfoBox->SetProgressPosition(101);
    EXPECT_EQ(InfoBox->GetProgressPosition(), 40) << "above the maximum leaves the bar";
    InfoBox->SetProgressPosition(100);
    EXPECT_EQ(InfoBox->GetProgressPosition(), 100) << "equal to the maximum fills it";
    InfoBox->SetProgressMax(-1);
    EXPECT_EQ(InfoBox->Progress->maximum(), 100);
    // Lowering the maximum from 100 to 30 pulls the position of 100 down to 30.
    InfoBox->SetProgressMax(30);
    EXPECT_EQ(InfoBox->GetProgressPosition(), 30);

    // ShowInfo with -1 keeps the maximum and still resets the position.
    show(-1);
    EXPECT_EQ(InfoBox->Progress->maximum(), 30);
    EXPECT_EQ(InfoBox->GetProgressPosition(), 0);
}

// The abort button asks a yes/no question owned by the box; only yes sets Aborted, and a later no
// does not clear it.
TEST_F(ProgressBoxTest, AbortAsksFirstAndNoNeverClearsTheFlag)
{
    show();
    testsupport::MessageBoxScript boxes;
    // The first confirmation is answered no.
    boxes.expect("Opravdu si přejete přerušit prováděnou akci ?", platform::IDNO);
    InfoBox->Button1->click();
    EXPECT_FALSE(InfoBox->Aborted);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, "Potvrzení");
    EXPECT_EQ(boxes.shown()[0].owner, InfoBox.data());
    EXPECT_EQ(boxes.shown()[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);

    boxes.expect("přerušit", platform::IDYES);
    InfoBox->Button1->click();
    EXPECT_TRUE(InfoBox->Aborted);
    EXPECT_TRUE(InfoBox->isVisible()) << "the box stays up";
    EXPECT_TRUE(InfoBox->Button1->isEnabled());

    boxes.expect("přerušit", platform::IDNO);
    InfoBox->Button1->click();
    EXPECT_TRUE(InfoBox->Aborted);

    // A second ShowInfo while showing keeps the flag; a new showing clears it.
    show();
    // ShowInfo on a box that is already visible keeps Aborted set.
    EXPECT_TRUE(InfoBox->Aborted);
    InfoBox->hide();
    // One hide re-enables the main window, so the second ShowInfo did not disable the windows a
    // second time.
    EXPECT_TRUE(MainForm->isEnabled()) << "no second window list was taken";
    show();
    // A fresh showing after the hide clears Aborted.
    EXPECT_FALSE(InfoBox->Aborted);
}

// A tray icon is a window the window manager never sees; a click on it
// goes through the window system while the box shows, and it answers.
TEST_F(ProgressBoxTest, TheTrayIconsTakeClicksWhileTheBoxShows)
{
    // A frameless top-level window that bypasses the window manager and counts its mouse presses.
    struct TrayIcon : QWidget
    {
        TrayIcon() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint) {}
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        int presses = 0;
    } icon;
    // The window is placed away from the other windows and waited on until exposed, so the click
    // reaches a mapped window.
    icon.setGeometry(900, 700, 24, 24);
    icon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));
    show();
    EXPECT_FALSE(MainForm->isEnabled());
    // The click goes to the icon's window handle while the box has the main window disabled.
    QTest::mouseClick(icon.windowHandle(), Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_EQ(icon.presses, 1) << "the tray icon took the click";
    InfoBox->hide();
}

TEST_F(ProgressBoxTest, TheUserCannotCloseTheBox)
{
    show();
    // close() refuses, and Escape does not hide the box either.
    EXPECT_FALSE(InfoBox->close());
    QTest::keyClick(InfoBox, Qt::Key_Escape);
    EXPECT_TRUE(InfoBox->isVisible());
}

// Adds teardown for the wait dialog and for the global process handles it acts on.
class WaitDialogTest : public ProgressBoxTest
{
protected:
    void TearDown() override
    {
        WaitDialog->hide();
        // Zeroing the handles keeps a later test from acting on processes started here.
        ScanProcessHandle = 0;
        DefragProcessHandle = 0;
        ProgressBoxTest::TearDown();
    }
};

// Showing the dialog picks the combo index from the DefaultWaitAction setting and resets
// WaitResult; Button1 minimizes the program and keeps the dialog's state; BitBtn1 ends the wait
// with -1.
TEST_F(WaitDialogTest, ShowsTheDefaultActionAndDisablesTheMainWindow)
{
    EXPECT_EQ(WaitDialog->windowTitle(), "Quorvelle - čeká se na konec");
    ASSERT_EQ(WaitDialog->ComboBox1->count(), 4);
    EXPECT_EQ(WaitDialog->ComboBox1->itemText(3), "Restartovat Windows");
    settings().setNumber(Setting::DefaultWaitAction, 2);
    // The stale WaitResult of 5 and combo index of 0 let the test see show override both.
    WaitDialog->WaitResult = 5;
    WaitDialog->ComboBox1->setCurrentIndex(0);
    WaitDialog->show();
    EXPECT_EQ(WaitDialog->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(WaitDialog->WaitResult, 0);
    EXPECT_FALSE(MainForm->isEnabled());

    WaitDialog->Button1->click(); // "Na pozadí"
    EXPECT_EQ(WaitDialog->WaitResult, 0);
    EXPECT_FALSE(MainForm->StopWaiting);
    EXPECT_TRUE(MainForm->Minimized);
    EXPECT_FALSE(WaitDialog->isVisible()) << "the dialog goes with the program";
    // Restoring the main form brings the dialog back, and it still keeps MainForm disabled.
    MainForm->RestoreMainForm();
    EXPECT_TRUE(WaitDialog->isVisible()) << "and comes back with it";
    EXPECT_EQ(WaitDialog->ComboBox1->currentIndex(), 2) << "in the state it had";
    EXPECT_FALSE(MainForm->isEnabled());

    WaitDialog->BitBtn1->click(); // "Přerušit čekání"
    EXPECT_EQ(WaitDialog->WaitResult, -1);
    EXPECT_TRUE(MainForm->StopWaiting);
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_TRUE(MainForm->isEnabled());
}

// Closing by close() or by Escape counts as stopping the wait: WaitResult becomes -1 and
// StopWaiting is set.
TEST_F(WaitDialogTest, ClosingTheDialogStopsWaiting)
{
    WaitDialog->show();
    EXPECT_TRUE(WaitDialog->close());
    EXPECT_EQ(WaitDialog->WaitResult, -1);
    EXPECT_TRUE(MainForm->StopWaiting);
    EXPECT_TRUE(MainForm->isEnabled());

    // Cleared so the Escape path can be seen setting it again.
    MainForm->StopWaiting = false;
    WaitDialog->show();
    QTest::keyClick(WaitDialog, Qt::Key_Escape);
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_TRUE(MainForm->StopWaiting);
}

// BitBtn2 ends the waited tool; of the two handles only the one still running is ended, and the
// finished one keeps exit code 0.
TEST_F(WaitDialogTest, EndingTheToolTerminatesOnlyTheRunningProcess)
{
    // A long-running process goes into the defrag handle and an already finished one into the scan
    // handle.
    const platform::ProcessHandle tool = platform::startProcess("sleep 30");
    ASSERT_GT(tool, 0);
    const platform::ProcessHandle ended = platform::startProcess("true");
    ASSERT_GT(ended, 0);
    // Waiting up to 5000 ms ensures the scan handle refers to a finished process before the dialog
    // acts.
    ASSERT_EQ(platform::waitForProcess(ended, 5000), platform::WaitResult::Finished);
    ScanProcessHandle = ended;
    DefragProcessHandle = tool;
    WaitDialog->show();
    WaitDialog->BitBtn2->click();
    EXPECT_EQ(WaitDialog->WaitResult, -1);
    EXPECT_TRUE(MainForm->StopWaiting);
    EXPECT_FALSE(WaitDialog->isVisible());
    EXPECT_EQ(platform::waitForProcess(tool, 5000), platform::WaitResult::Finished);
    // Starts at 99 so that only a successful read can produce 0.
    quint32 exitCode = 99;
    EXPECT_TRUE(platform::processExitCode(ended, exitCode));
    EXPECT_EQ(exitCode, 0u) << "the finished run keeps its own exit code";
    // Both handles are closed here, because TearDown only zeroes the global variables.
    platform::closeProcessHandle(tool);
    platform::closeProcessHandle(ended);
}

} // namespace
