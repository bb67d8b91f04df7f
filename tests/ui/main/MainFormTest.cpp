/*
 * Exercises the main drive-list window under gtest in a sandboxed environment. Each test adds or
 * removes fake drives and writes ini text in the sandbox, then builds the windows with start(). It
 * then inspects MainForm's list rows, its DiskList records, menu actions, timers and the ini file
 * it writes. The fixture's helpers read the visible tree columns and selection, compare that
 * selection with the flags kept in the DiskList records, and click rows at their on-screen
 * rectangles. Tests that send mouse or key input show and activate the window first.
 */
#include "ui/main/TMainForm.h"

#include "core/IniFiles.h"
#include "core/Settings.h"
#include "platform/WinTypes.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TConfig.h"
#include "ui/shared/DriveListRows.h"
#include "ui/shared/MainWindow.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared fixture: SetUp gives each test a removable drive D, so a plain start lists exactly C: and
// D:.
class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override { env.addDrive('D', platform::DriveRemovable, "USB"); }

    // Creating StartupWindows is what makes MainForm exist. Tests therefore set up drives and ini
    // files before calling it, since creation reads them, and reset windows to tear everything
    // down before a second start.
    void start() { windows = std::make_unique<StartupWindows>(); }

    // Writes raw ini text, CRLF line ends included, into the settings file in the program folder
    // that start() reads and a real close writes.
    void writeSettings(const QByteArray& text) { env.writeFile("C:\\Program\\tamberly.ini", text); }

    QTreeWidget* list() const { return MainForm->ListView; }

    // Column texts of the top-level rows from top to bottom: column 0 holds the letter with a
    // colon, 1 the free space and 2 the percentage.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            texts << list()->topLevelItem(i)->text(c);
        }
        return texts;
    }

    // Letters of the rows the tree view marks as selected, which is the visible selection as
    // opposed to the DiskList flags.
    QStringList selectedDrives() const
    {
        QStringList drives;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->isSelected()) {
                drives << list()->topLevelItem(i)->text(0);
            }
        }
        return drives;
    }

    // Selection as kept in the DiskList records, formatted like column 0 ('D' becomes "D:") so it
    // compares directly with selectedDrives().
    QStringList recordsSelected() const
    {
        QStringList drives;
        for (int i = 0; i < MainForm->DiskList->Count(); ++i) {
            if (MainForm->DiskList->GetItem(i)->Selected) {
                drives << QString(MainForm->DiskList->GetItem(i)->GetLetter()) + ":";
            }
        }
        return drives;
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks the centre of the row's visual rectangle on the viewport, so the row must already
        // be laid out; with Ctrl held the click adds to the selection instead of replacing it.
        const QRect rect = list()->visualItemRect(list()->topLevelItem(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    // Parses numbers grouped with no-break spaces: "1 234" with U+00A0 between the groups becomes
    // 1234, while any other stray character makes toLongLong return 0.
    static qint64 number(const QString& text)
    {
        QString digits = text;
        digits.remove(QChar(0x00A0));
        return digits.toLongLong();
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

// With no ini file the unit defaults to kB (RadioButton2) and percentages are on, so every
// free-space cell parses to a positive number and every percent cell ends in " %" and is
// right-aligned.
TEST_F(MainFormTest, ShowsEveryDriveWithItsFreeSpaceInKilobytesAndPercent)
{
    start();
    EXPECT_EQ(MainForm->windowTitle(), "Quorvelle");
    EXPECT_EQ(column(0), QStringList({"C:", "D:"}));
    EXPECT_TRUE(MainForm->RadioButton2->isChecked());
    EXPECT_TRUE(MainForm->CheckBox1->isChecked());
    for (const QString& free : column(1)) {
        EXPECT_GT(number(free), 0) << free.toStdString();
    }
    for (const QString& percent : column(2)) {
        EXPECT_TRUE(percent.endsWith(" %")) << percent.toStdString();
    }
    EXPECT_EQ(list()->topLevelItem(0)->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);

    // A fresh start selects the first drive (the settings window's creation).
    EXPECT_EQ(selectedDrives(), QStringList({"C:"}));
    // The DiskList records agree with the visible selection from the first moment.
    EXPECT_EQ(recordsSelected(), QStringList({"C:"}));
}

// The tool windows reach the main window through MainWindow: the one that
// exists, its drive list and the selection of its rows, and nothing once it
// is gone.
TEST_F(MainFormTest, ToolWindowsReachTheMainWindowOnlyWhileItExists)
{
    // Before start() no main window exists, so the accessor returns null.
    EXPECT_EQ(mainWindow(), nullptr);
    start();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(mainWindow()->mainWidget(), MainForm.data());
    EXPECT_EQ(mainDiskList(), MainForm->DiskList.get());

    clickRow(1);
    EXPECT_EQ(selectedDrives(), QStringList({"D:"}));
    // isDriveRowSelected answers by row index; index 2 is one past the two rows and yields false
    // rather than failing.
    EXPECT_FALSE(mainWindow()->isDriveRowSelected(0));
    EXPECT_TRUE(mainWindow()->isDriveRowSelected(1));
    EXPECT_FALSE(mainWindow()->isDriveRowSelected(2));

    // Destroying the windows must also clear what mainWindow() and mainDiskList() return.
    windows.reset();
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(mainDiskList(), nullptr);
}

// RadioButton1 switches the list to bytes and RadioButton4 to gigabytes (divisor 2^30), and each
// click rebuilds column 1 at once. The byte figure divided by 1024 must match the kB figure within
// 1% plus one: 2048000 bytes gives 2000, which must lie within 21 of the kB value.
TEST_F(MainFormTest, UnitAndPercentSwitchesRebuildTheList)
{
    start();
    const qint64 kilobytes = number(column(1)[0]);
    MainForm->RadioButton1->click();
    const qint64 bytes = number(column(1)[0]);
    EXPECT_NEAR(static_cast<double>(bytes) / 1024.0, static_cast<double>(kilobytes), kilobytes * 0.01 + 1);
    EXPECT_EQ(MainForm->GetUnitSuffix(), "B");
    MainForm->RadioButton4->click();
    // For the same drive a gigabyte figure is smaller than its kB figure; a drive under one
    // gigabyte shows 0, which is still less.
    EXPECT_LT(number(column(1)[0]), kilobytes);
    EXPECT_EQ(MainForm->GetUnitDivisor(), 1073741824.0);

    MainForm->CheckBox1->click();
    // Unchecking CheckBox1 blanks the percent cell of both rows while the column stays; checking
    // it again restores the " %" texts.
    EXPECT_EQ(column(2), QStringList({"", ""}));
    MainForm->CheckBox1->click();
    EXPECT_TRUE(column(2)[1].endsWith(" %"));
}

TEST_F(MainFormTest, NotReadyDriveShowsTheTextAndNoPercent)
{
    // E is a CD-ROM whose folder is deleted after start, so the next refresh finds it not ready.
    env.addDrive('E', platform::DriveCdRom);
    start();
    QDir(env.root() + "/drives/E").removeRecursively();
    // The refresh action rereads the drives; E keeps its row, with the not-ready text in place of
    // the free space and an empty percent cell.
    MainForm->mmObnovitInformace->trigger();
    ASSERT_EQ(column(0), QStringList({"C:", "D:", "E:"}));
    EXPECT_EQ(column(1)[2], "Jednotka není připravena");
    EXPECT_EQ(column(2)[2], "");
}

// The selection follows drive letters, not row indexes: once E sorts between D and F, rows 1 and 3
// are selected instead of the old rows 1 and 2.
TEST_F(MainFormTest, SelectionSurvivesRefreshesWhenANewDriveSortsBeforeIt)
{
    env.addDrive('F', platform::DriveRemote);
    start();
    MainForm->show();
    MainForm->activateWindow();
    // Mouse clicks and key presses reach the list only once the window is shown and active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    clickRow(1);
    clickRow(2, Qt::ControlModifier);
    ASSERT_EQ(selectedDrives(), QStringList({"D:", "F:"}));
    EXPECT_EQ(recordsSelected(), QStringList({"D:", "F:"}));

    env.addDrive('E', platform::DriveRemovable);
    // F5 refreshes the list just as the menu action does.
    QTest::keyClick(MainForm, Qt::Key_F5);
    EXPECT_EQ(column(0), QStringList({"C:", "D:", "E:", "F:"}));
    EXPECT_EQ(selectedDrives(), QStringList({"D:", "F:"}));

    // The timer refreshes the same way.
    env.removeDrive('D');
    // A 10 ms interval lets the timer refresh well within the 3-second wait; removing D drops both
    // its row and its selection, so only F stays selected.
    MainForm->trObnovaInformaci->setInterval(10);
    MainForm->trObnovaInformaci->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(0) == QStringList({"C:", "E:", "F:"}); }, 3000));
    EXPECT_EQ(selectedDrives(), QStringList({"F:"}));
    EXPECT_EQ(recordsSelected(), QStringList({"F:"}));
}

// Each select-by-type command replaces the whole selection with the drives of one type. D is
// removed and re-added as a CD-ROM because SetUp made it removable, giving one drive per type: C,
// D, E and G.
TEST_F(MainFormTest, SelectionCommandsSelectByTypeAndReplaceTheSelection)
{
    env.removeDrive('D');
    env.addDrive('D', platform::DriveCdRom);
    env.addDrive('E', platform::DriveRemote);
    env.addDrive('G', platform::DriveRemovable);
    start();
    MainForm->SelAllClick();
    EXPECT_EQ(recordsSelected(), QStringList({"C:", "D:", "E:", "G:"}));
    MainForm->mmSelHDDs->trigger();
    EXPECT_EQ(recordsSelected(), QStringList({"C:"}));
    // Inverting flips every record, so from C alone the other three become selected.
    MainForm->InvertSelClick();
    EXPECT_EQ(recordsSelected(), QStringList({"D:", "E:", "G:"}));
    MainForm->SelNetworksClick();
    EXPECT_EQ(recordsSelected(), QStringList({"E:"}));
    MainForm->SelCDROMsClick();
    // Checks the tree view here, showing that the commands update the visible rows as well as the
    // records.
    EXPECT_EQ(selectedDrives(), QStringList({"D:"}));
    MainForm->SelRemovablesClick();
    EXPECT_EQ(recordsSelected(), QStringList({"G:"}));
    MainForm->NoSelClick();
    EXPECT_EQ(recordsSelected(), QStringList());
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    // Ctrl+A selects all four drives, and Ctrl+M then leaves only C, the same result mmSelHDDs
    // gave above.
    QTest::keyClick(MainForm, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(recordsSelected().size(), 4);
    QTest::keyClick(MainForm, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(recordsSelected(), QStringList({"C:"}));
}

TEST_F(MainFormTest, AutomaticRefreshFollowsItsMenuItem)
{
    // The interval is stored in seconds: 7 becomes a 7000 ms timer that is running right after
    // start.
    writeSettings("[Config]\r\nAuto Refresh Interval=7\r\n");
    start();
    EXPECT_TRUE(MainForm->mmAutoRefresh->isChecked());
    EXPECT_TRUE(MainForm->trObnovaInformaci->isActive());
    EXPECT_EQ(MainForm->trObnovaInformaci->interval(), 7000);
    // Unchecking the menu item stops the timer. Konec1 then closes the window, and that close
    // writes the disabled state to the Panel section.
    MainForm->mmAutoRefresh->trigger();
    EXPECT_FALSE(MainForm->mmAutoRefresh->isChecked());
    EXPECT_FALSE(MainForm->trObnovaInformaci->isActive());
    MainForm->Konec1->trigger();
    EXPECT_FALSE(MainForm->isVisible());
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_FALSE(ini->ReadBool("Panel", "Auto Refresh Enabled", true));
}

// The first start, with defaults, records the full heights and the list's position. The second
// start reads an ini that hides both bars and flips every other panel flag.
TEST_F(MainFormTest, RestoresItsSettingsAtCreation)
{
    start();
    const int fullHeight = MainForm->height();
    const int fullClient = MainForm->ClientHeight();
    const int listTop = MainForm->ListView->y();
    windows.reset();

    writeSettings("[Screen]\r\nXposit=250\r\nYposit=60\r\n[Panel]\r\nShow Free Space In=7\r\nShow SpeedBar=0\r\n"
                  "Show Status Bar=0\r\nShow percents=0\r\nFlat buttons=1\r\nListView HotTrack=1\r\n"
                  "Always On Top=1\r\nAuto Refresh Enabled=0\r\n");
    start();
    EXPECT_EQ(MainForm->pos(), QPoint(250, 60));
    EXPECT_TRUE(MainForm->RadioButton2->isChecked()) << "7 reads as kB";
    EXPECT_FALSE(MainForm->ToolBar1->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->mmPanelNastroju->isChecked());
    EXPECT_FALSE(MainForm->StatusBar1->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->mmStavovyRadek->isChecked());
    // The tool bar's 30 pixels and the status bar's 22, in the font's units.
    const int toolBar = MainForm->SpeedBarHeight();
    const int statusBar = MainForm->StatusBarHeight();
    EXPECT_GE(toolBar, 30);
    EXPECT_GE(statusBar, 22);
    // Hiding both bars shrinks the client area and the window by their heights. The list moves up
    // by the tool bar's height alone, since the status bar lies below it.
    EXPECT_EQ(MainForm->ClientHeight(), fullClient - toolBar - statusBar);
    EXPECT_EQ(MainForm->height(), fullHeight - toolBar - statusBar);
    EXPECT_EQ(MainForm->ListView->y(), listTop - toolBar);
    // "Show percents=0" blanks column 2 for both rows.
    EXPECT_EQ(column(2), QStringList({"", ""}));
    EXPECT_TRUE(MainForm->mmFlatButtons->isChecked());
    EXPECT_TRUE(MainForm->sbObnovit->autoRaise());
    EXPECT_TRUE(MainForm->mmListViewHotTrack->isChecked());
    EXPECT_TRUE(MainForm->ListView->property("hotTrack").toBool());
    EXPECT_TRUE(MainForm->mmAlwaysOnTop->isChecked());
    // Always on top is applied as Qt's stay-on-top window flag.
    EXPECT_TRUE(MainForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(MainForm->mmAutoRefresh->isChecked());
    EXPECT_FALSE(MainForm->trObnovaInformaci->isActive());

    // The switches toggle back to the full window.
    MainForm->mmPanelNastroju->trigger();
    MainForm->mmStavovyRadek->trigger();
    // With both bars shown again the window regains exactly its default height.
    EXPECT_EQ(MainForm->height(), fullHeight);
    EXPECT_EQ(MainForm->ListView->y(), listTop);
    EXPECT_TRUE(MainForm->ToolBar1->isVisibleTo(MainForm));
}

// Settings changed after start are written when the window closes. The unit index stored is one
// less than the radio button's number, so RadioButton3 is stored as 2, just as the default
// RadioButton2 corresponds to 1.
TEST_F(MainFormTest, CloseWritesScreenAndPanelAndTheNextStartRestoresThem)
{
    start();
    MainForm->move(321, 123);
    MainForm->RadioButton3->click();
    MainForm->CheckBox1->click();
    MainForm->mmFlatButtons->trigger();
    MainForm->mmPanelNastroju->trigger();
    EXPECT_TRUE(MainForm->close());
    const auto ini = OpenProgramIni("tamberly.ini");
    EXPECT_EQ(ini->ReadInteger("Screen", "Xposit", 0), 321);
    EXPECT_EQ(ini->ReadInteger("Screen", "Yposit", 0), 123);
    EXPECT_EQ(ini->ReadInteger("Panel", "Show Free Space In", 0), 2);
    EXPECT_FALSE(ini->ReadBool("Panel", "Show percents", true));
    EXPECT_TRUE(ini->ReadBool("Panel", "Flat buttons", false));
    EXPECT_FALSE(ini->ReadBool("Panel", "Show SpeedBar", true));
    // The status bar was not touched, so it is stored as shown.
    EXPECT_TRUE(ini->ReadBool("Panel", "Show Status Bar", false));
    // A close that succeeds also sets StopWaiting and stops both timers.
    EXPECT_TRUE(MainForm->StopWaiting);
    EXPECT_FALSE(MainForm->trHodiny->isActive());
    EXPECT_FALSE(MainForm->trObnovaInformaci->isActive());

    // The second start reads back the same file, so the new position, unit and hidden tool bar
    // reappear.
    windows.reset();
    start();
    EXPECT_EQ(MainForm->pos(), QPoint(321, 123));
    EXPECT_TRUE(MainForm->RadioButton3->isChecked());
    EXPECT_FALSE(MainForm->CheckBox1->isChecked());
    EXPECT_FALSE(MainForm->ToolBar1->isVisibleTo(MainForm));
}

// While the info box is showing, close is refused and the window stays visible; once the box is
// hidden, close succeeds.
TEST_F(MainFormTest, CloseIsRefusedWhileTheProgressBoxShows)
{
    start();
    MainForm->show();
    InfoBox->ShowInfo(MainForm, "Práce", "a", "b", true, 10, true, true, true);
    EXPECT_FALSE(MainForm->close());
    EXPECT_TRUE(MainForm->isVisible());
    InfoBox->hide();
    EXPECT_TRUE(MainForm->close());
}

// With "Close minimizes" set and the tray move off, close returns false and minimizes instead.
// Konec1Click is the real exit, and only it writes the Panel section.
TEST_F(MainFormTest, CloseMinimizesWhenSoConfiguredUnlessTheMainMenuExits)
{
    writeSettings("[Config]\r\nClose minimizes=1\r\nMove to System Tray When Minimized=0\r\n");
    start();
    MainForm->show();
    EXPECT_FALSE(MainForm->close());
    EXPECT_TRUE(MainForm->Minimized);
    EXPECT_TRUE(MainForm->isMinimized());
    EXPECT_FALSE(OpenProgramIni("tamberly.ini")->SectionExists("Panel")) << "a minimize writes nothing";

    // RestoreMainForm clears both the Minimized field and the window's minimized state.
    MainForm->RestoreMainForm();
    EXPECT_FALSE(MainForm->Minimized);
    EXPECT_FALSE(MainForm->isMinimized());
    MainForm->Konec1Click();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_TRUE(OpenProgramIni("tamberly.ini")->SectionExists("Panel"));
}

// With "Confirm close" set, close asks a Yes/No question with No as the default button: IDNO keeps
// the window and IDYES lets the close go ahead. MessageBoxScript records each box shown and
// answers it with the scripted result.
TEST_F(MainFormTest, ConfirmCloseAsksAndNoKeepsTheProgram)
{
    writeSettings("[Config]\r\nConfirm close=1\r\n");
    start();
    MainForm->show();
    {
        // The block ends this script before the second one is set up for the IDYES answer.
        testsupport::MessageBoxScript boxes;
        boxes.expect("Opravdu ukončit Quorvelle?", platform::IDNO);
        EXPECT_FALSE(MainForm->close());
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].caption, "Potvrzení");
        EXPECT_EQ(boxes.shown()[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    }
    EXPECT_TRUE(MainForm->isVisible());
    testsupport::MessageBoxScript boxes;
    boxes.expect("Opravdu ukončit Quorvelle?", platform::IDYES);
    EXPECT_TRUE(MainForm->close());
}

// Answering No to the exit from Konec1 leaves ExitForReal false, so a later close goes down the
// minimize path instead of the exit path.
TEST_F(MainFormTest, AnExitAnsweredNoLeavesTheCloseBoxMinimizing)
{
    writeSettings("[Config]\r\nConfirm close=1\r\nClose minimizes=1\r\nMove to System Tray When Minimized=0\r\n");
    start();
    MainForm->show();
    {
        testsupport::MessageBoxScript boxes;
        boxes.expect("Opravdu ukončit Quorvelle?", platform::IDNO);
        MainForm->Konec1->trigger();
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->ExitForReal);
    // The title bar's close minimizes without asking.
    testsupport::MessageBoxScript none;
    EXPECT_FALSE(MainForm->close());
    EXPECT_TRUE(MainForm->Minimized);
    EXPECT_TRUE(none.shown().isEmpty());
}

// MakeVisibles sets the taskbar entry and the tray icon from ShowIn and the minimized state: 0
// gives the taskbar only, 1 the tray only and 2 both. When the window is minimized with
// TrayWhenMinimized set, the taskbar entry gives way to the tray; without that flag, ShowIn 0
// keeps the taskbar entry.
TEST_F(MainFormTest, TaskbarAndTrayFollowTheSettings)
{
    start();
    const struct
    {
        int showIn; // RadioButton9, RadioButton10, RadioButton11
        bool trayOnMinimize;
        bool minimized;
        bool taskbar;
        bool tray;
    } cases[] = {
        {0, true, false, true, false}, {1, true, false, false, true}, {2, true, false, true, true},
        {0, true, true, false, true},  {0, false, true, true, false},
    };
    for (const auto& c : cases) {
        // Labels each failure with the case's ShowIn value and whether it is minimized.
        SCOPED_TRACE(std::to_string(c.showIn) + (c.minimized ? " minimized" : ""));
        settings().setNumber(Setting::ShowIn, c.showIn);
        settings().setFlag(Setting::TrayWhenMinimized, c.trayOnMinimize);
        MainForm->Minimized = c.minimized;
        MainForm->MakeVisibles();
        EXPECT_EQ(MainForm->ApplicationWindowShown(), c.taskbar);
        EXPECT_EQ(MainForm->TrayIconActive(), c.tray);
    }
}

// Without watcher settings the first status panel is empty, DiskList's timer is idle and its
// interval index is 4. With WatchLow=1 the panel reads "DW" and the timer runs, and
// DiskWatchInterval=2 gives a 5-minute interval.
TEST_F(MainFormTest, WatcherSettingsArmTheTimerAndMarkTheStatusBar)
{
    start();
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), "");
    EXPECT_FALSE(MainForm->DiskList->Timer()->isActive());
    EXPECT_EQ(MainForm->DiskList->IntervalIndex(), 4);
    windows.reset();

    // The watcher settings live in a second ini file in the program folder, apart from the panel's
    // file.
    env.writeFile("C:\\Program\\pellwick.ini", "[Global]\r\nWatchLow=1\r\nWatchLowValue=0\r\nDiskWatchInterval=2\r\n");
    start();
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), "DW");
    EXPECT_TRUE(MainForm->DiskList->Timer()->isActive());
    EXPECT_EQ(MainForm->DiskList->Timer()->interval(), 5 * 60000);
}

// The clock ticks every second; the wait lets the first tick fill panel 2 with a time containing a
// colon.
TEST_F(MainFormTest, ClockShowsTheTimeOnceTheSettingsWindowExists)
{
    start();
    EXPECT_TRUE(MainForm->trHodiny->isActive());
    EXPECT_EQ(MainForm->trHodiny->interval(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm->StatusBar1->panelText(2).isEmpty(); }, 3000));
    EXPECT_TRUE(MainForm->StatusBar1->panelText(2).contains(':'));
}

// The values come from the sandbox, and every folder path ends in a backslash.
TEST_F(MainFormTest, SystemInformationAndFolders)
{
    start();
    EXPECT_EQ(MainForm->SystemInfo.Platform, "NT");
    EXPECT_EQ(MainForm->SystemInfo.WindowsFolder, "C:\\WINDOWS\\");
    EXPECT_EQ(MainForm->SystemInfo.SystemFolder, "C:\\WINDOWS\\system32\\");
    EXPECT_EQ(MainForm->ProgramPath, "C:\\Program\\");
    EXPECT_EQ(MainForm->TempPath, "C:\\Temp\\");
}

// After start the main window stays hidden until WMRestoreInstance shows it, not minimized.
TEST_F(MainFormTest, RestoreInstanceShowsAHiddenMainWindow)
{
    start();
    ASSERT_FALSE(MainForm->isVisible());
    MainForm->WMRestoreInstance();
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(MainForm->isMinimized());
}

} // namespace
