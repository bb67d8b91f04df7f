/*
 * Exercises the TDiskWatcher settings window as a user would, through WatcherFixture's main
 * window. It covers opening, common versus per-drive settings, the space panel and its colours,
 * the warning boxes, the dialogs, and saving or undoing. Edits on the settings page go straight
 * into the fixture's TDiskList, while the warning boxes reach it only on OK or a test send. Only
 * OK writes pellwick.ini; closing keeps memory as it is, and Storno or Escape go back to the file.
 * Modal dialogs are driven through onModal, message boxes through MessageBoxScript and the help
 * call through ShellExecuteScript.
 */
#include "core/IniFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/ui/NotifyIcon.h"
#include "tests/support/MailslotReceiver.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "tests/ui/watcher/WatcherFixture.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TCommaLineEditor.h"
#include "ui/shared/TmpTrayIcon.h"
#include "ui/shared/hh.h"
#include "ui/watcher/DiskWatcherIni.h"
#include "ui/watcher/DiskWatcherTexts.h"
#include "ui/watcher/TDiskWatchMsgSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace platform;

namespace {

// Panel colours: red for a drive below its threshold, green otherwise.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

class TDiskWatcherTest : public WatcherFixture
{
protected:
    // Opens the watcher from the main window on the given row of its list.
    TDiskWatcher& open(int row = -1)
    {
        // Clearing the selection first makes a row of -1 open the window on the first drive.
        MainForm->NoSelClick();
        if (row >= 0) {
            MainForm->ListView->topLevelItem(row)->setSelected(true);
        }
        // If the window is already open, the same command moves it to the chosen drive instead of
        // opening a second one.
        MainForm->QuorvetMClick();
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // that return void.
        EXPECT_TRUE(DiskWatcher && DiskWatcher->isVisible());
        return *DiskWatcher;
    }

    // The label's own colour (a disabled label paints greyed whatever it is).
    static QColor colorOf(const QLabel* label)
    {
        return label->palette().color(QPalette::Active, QPalette::WindowText);
    }

    // Runs action against the next modal window of type T once it shows.
    template <typename T>
    static void onModal(std::function<void(T&)> action)
    {
        // The zero-delay timer is queued before the click that opens the dialog. It fires inside
        // the dialog's own event loop once that loop is running.
        QTimer::singleShot(0, [action] {
            T* window = qobject_cast<T*>(QApplication::activeModalWidget());
            // If another window, or none, is modal, the failure is reported and the action
            // skipped.
            if (!window) {
                ADD_FAILURE() << "the expected window did not show";
                return;
            }
            action(*window);
        });
    }

    // Scripted answers for message boxes: a test lists the boxes it expects, with their replies,
    // and can read back what was shown.
    testsupport::MessageBoxScript boxes;
};

TEST(WatcherTexts, IntervalWordsAndNumbers)
{
    // Indexes into WatchIntervals. The words take the Czech plural forms: minuta after 1, minuty
    // after 2 to 4, minut from 5, and likewise hodina, hodiny, hodin.
    const std::pair<int, const char*> intervals[] = {
        {0, "1 minuta"}, {1, "3 minuty"},  {2, "5 minut"},  {6, "30 minut"},  {8, "1 hodina"},
        {9, "2 hodiny"}, {11, "4 hodiny"}, {12, "5 hodin"}, {18, "12 hodin"}, {19, "24 hodin"},
    };
    for (const auto& [index, text] : intervals) {
        EXPECT_EQ(WatchIntervalText(WatchIntervals[static_cast<size_t>(index)]), text) << index;
    }
    EXPECT_EQ(WatcherMegabytes(1048576), "1,00 MB");
    // 1234567890 / 1048576 = 1177.3756 MB. It shows as two decimals after a comma, with a no-break
    // space between the thousands.
    EXPECT_EQ(WatcherMegabytes(1234567890), "1\u00A0177,38 MB");
    EXPECT_EQ(WatcherPercentText(15), "15 % (z kapacity jednotky)");
    // 10 % of 1000001 is 100000.1 bytes.
    EXPECT_EQ(WatchedSpace(1000001, 10), 100000) << "truncated to whole bytes";
    // A size of -1 gives no watched space rather than a negative one.
    EXPECT_EQ(WatchedSpace(-1, 50), 0);
}

TEST_F(TDiskWatcherTest, OpensOnTheSelectedDriveOrTheFirstAndRestsTheTimerWhileShown)
{
    writeSettings("[Global]\r\nWatchLow=1\r\nWatchLowValue=0\r\n");
    start();
    ASSERT_TRUE(list().Timer()->isActive());
    TDiskWatcher& watcher = open(1);
    EXPECT_EQ(watcher.windowTitle(), "Quorvelle - [DiskWatcher]");
    ASSERT_EQ(watcher.clbDiskList->count(), 2);
    EXPECT_EQ(watcher.clbDiskList->item(0)->text(), "C: (SYSTEM)");
    EXPECT_EQ(watcher.clbDiskList->item(1)->text(), "D: (USB)");
    EXPECT_EQ(watcher.SelectedIndex(), 1);
    EXPECT_EQ(watcher.clbDiskList->currentRow(), 1);
    EXPECT_EQ(watcher.lbSelectedName->text(), "D: (USB)");
    EXPECT_EQ(watcher.lbSelectedType->text(), "výměnná");
    // The capacity shown is the list's cached size, put through the same formatting.
    EXPECT_EQ(watcher.lbSelectedKapacita->text(), WatcherMegabytes(list().GetItem(1)->SizeCache));
    EXPECT_EQ(watcher.PageControl1->currentWidget(), watcher.tsNastaveni);
    // Opening stops the timer and turns RefreshOnRead off; closing turns both back on.
    EXPECT_FALSE(list().Timer()->isActive());
    EXPECT_FALSE(list().RefreshOnRead());
    EXPECT_EQ(watcher.lbDiskWatcherActive->text(), "DiskWatcher je aktivní");
    EXPECT_TRUE(watcher.lbDiskWatcherActive->isEnabled());

    // An index past the end of the list falls back to the first drive.
    watcher.SelectDisk(99);
    EXPECT_EQ(watcher.SelectedIndex(), 0);
    EXPECT_EQ(watcher.clbDiskList->currentRow(), 0);
    watcher.SelectDisk(1);
    MainForm->NoSelClick();
    MainForm->QuorvetMClick(); // no row selected in the main window
    // It is the same window, moved to the first drive.
    EXPECT_EQ(DiskWatcher.data(), &watcher) << "one watcher window";
    EXPECT_EQ(watcher.SelectedIndex(), 0);

    // The close box keeps the edits in memory, writes nothing and re-arms.
    watcher.tbPercents->setValue(40);
    watcher.close();
    flushDeletes();
    EXPECT_FALSE(DiskWatcher);
    EXPECT_EQ(list().WatchLowValue(), 40);
    EXPECT_TRUE(list().Timer()->isActive());
    EXPECT_TRUE(list().RefreshOnRead());
    // No 40 appears anywhere in the file, so the new threshold was not written.
    EXPECT_FALSE(settingsFile().contains("40"));
}

TEST_F(TDiskWatcherTest, TheTrayItemShowsTheProgramFirstAndTheProgramsEndClosesTheWatcher)
{
    start();
    MainForm->hide();
    MainForm->NoSelClick();
    MainForm->ListView->topLevelItem(1)->setSelected(true);
    // The tray menu item also brings the hidden main window back and opens on the row selected
    // there.
    MainForm->pmDiskWatcher->trigger();
    EXPECT_TRUE(MainForm->isVisible());
    ASSERT_TRUE(DiskWatcher && DiskWatcher->isVisible());
    EXPECT_EQ(DiskWatcher->SelectedIndex(), 1);

    DiskWatcher->tbPercents->setValue(45);
    // Ending the program closes the watcher window on the way.
    MainForm->Konec1Click();
    flushDeletes();
    EXPECT_FALSE(DiskWatcher);
    EXPECT_EQ(list().WatchLowValue(), 45) << "closing keeps the edits for this run without saving them";
    EXPECT_FALSE(settingsFile().contains("45"));
}

TEST_F(TDiskWatcherTest, CommonSettingsServeEveryDriveAndPerDriveSettingsEachOne)
{
    // The common threshold is 20. Only C: has its own settings: watched, at 7.
    writeSettings("[Global]\r\nWatchLowValue=20\r\n[Disk3]\r\nWatchLow=1\r\nWatchLowValue=7\r\n");
    start();
    TDiskWatcher& watcher = open(1);
    EXPECT_TRUE(watcher.rbKonfigurovatSpolecne->isChecked());
    EXPECT_EQ(watcher.lbNazevJednotky->text(), "Společné nastavení");
    EXPECT_EQ(watcher.tbPercents->value(), 20);
    EXPECT_FALSE(watcher.cbWatchEnabled->isChecked());
    // The global WatchLow is off by default, so the slider is disabled and the panel shows {N/A}.
    EXPECT_FALSE(watcher.tbPercents->isEnabled()) << "a drive that is not watched has no threshold to set";
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), "{N/A}");
    EXPECT_EQ(watcher.lbSelectedRezervaMB->text(), "{N/A}");
    EXPECT_EQ(watcher.lbDiskWatcherActive->text(), "DiskWatcher není aktivní");
    EXPECT_FALSE(watcher.lbDiskWatcherActive->isEnabled());

    watcher.cbWatchEnabled->setChecked(true);
    watcher.tbPercents->setValue(35);
    // The check box and the slider write into the list at once, here into the common settings.
    EXPECT_TRUE(list().WatchLow());
    EXPECT_EQ(list().WatchLowValue(), 35);
    EXPECT_EQ(watcher.lbPercents->text(), "35 % (z kapacity jednotky)");
    EXPECT_EQ(watcher.lbDiskWatcherActive->text(), "DiskWatcher je aktivní");
    watcher.clbDiskList->setCurrentRow(0);
    // In common mode every drive shows the same values.
    EXPECT_EQ(watcher.tbPercents->value(), 35) << "C: shows the common threshold";
    EXPECT_TRUE(watcher.cbWatchEnabled->isChecked());

    watcher.rbKonfigurovatZvlast->setChecked(true);
    EXPECT_FALSE(list().GlobalWatchSettings());
    EXPECT_EQ(watcher.lbNazevJednotky->text(), "Nastavení pro C: (SYSTEM)");
    // Per-drive mode shows the row's own values: C:'s 7 from the file, and D:'s read default of
    // 10, unwatched.
    EXPECT_EQ(watcher.tbPercents->value(), 7) << "C:'s own threshold";
    EXPECT_TRUE(watcher.cbWatchEnabled->isChecked());
    watcher.clbDiskList->setCurrentRow(1);
    EXPECT_EQ(watcher.lbNazevJednotky->text(), "Nastavení pro D: (USB)");
    EXPECT_FALSE(watcher.cbWatchEnabled->isChecked());
    EXPECT_EQ(watcher.tbPercents->value(), 10);
    watcher.cbWatchEnabled->setChecked(true);
    watcher.tbPercents->setValue(55);
    EXPECT_EQ(list().GetItem(1)->WatchLowValue, 55);
    EXPECT_EQ(list().GetItem(0)->WatchLowValue, 7);
    // In per-drive mode an edit touches only the selected drive.
    EXPECT_EQ(list().WatchLowValue(), 35) << "the common threshold is left alone";

    watcher.rbKonfigurovatSpolecne->setChecked(true);
    EXPECT_TRUE(list().GlobalWatchSettings());
    EXPECT_EQ(watcher.lbNazevJednotky->text(), "Společné nastavení");
    // Back in common mode the common 35 returns, untouched by the per-drive edits.
    EXPECT_EQ(watcher.tbPercents->value(), 35);
}

TEST_F(TDiskWatcherTest, ADriveChosenFromOutsideShowsItsOwnSettings)
{
    // Per-drive mode, with only D: watched, at 50 %.
    writeSettings("[Global]\r\nGlobalWatchSettings=0\r\n[Disk4]\r\nWatchLow=1\r\nWatchLowValue=50\r\n");
    start();
    TDiskWatcher& watcher = open(1);
    ASSERT_TRUE(watcher.cbWatchEnabled->isChecked());
    ASSERT_EQ(watcher.tbPercents->value(), 50);

    // The main window's command (or a warning) puts the open window on C:.
    MainForm->NoSelClick();
    MainForm->QuorvetMClick();
    // The open window moves to C: and shows C:'s own unwatched settings, with nothing carried over
    // from D:.
    EXPECT_EQ(watcher.lbNazevJednotky->text(), "Nastavení pro C: (SYSTEM)");
    EXPECT_FALSE(watcher.cbWatchEnabled->isChecked());
    EXPECT_EQ(watcher.tbPercents->value(), 10);
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), "{N/A}");
    // Moving the selection writes nothing into either drive.
    EXPECT_FALSE(list().GetItem(0)->WatchLow);
    EXPECT_TRUE(list().GetItem(1)->WatchLow);
    EXPECT_EQ(list().GetItem(1)->WatchLowValue, 50);
}

TEST_F(TDiskWatcherTest, ThePanelShowsTheWatchedSpaceAndTheReserve)
{
    // Adds a CD/DVD drive E:, which becomes row 2.
    env.addDrive('E', DriveCdRom, "DVD");
    writeSettings("[Global]\r\nWatchLow=1\r\nWatchLowValue=0\r\n");
    start();
    TDiskWatcher& watcher = open(0);

    // 0 %: nothing is watched away, the reserve is the free space, never low.
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), "0,00 MB");
    EXPECT_EQ(watcher.lbSelectedRezervaMB->text(), watcher.lbSelectedVolneMisto->text());
    EXPECT_EQ(colorOf(watcher.lbHlidaneMisto), kGreen);
    EXPECT_EQ(colorOf(watcher.lbSelectedRezervaMB), kGreen);

    // 100 %: the drive is below its threshold, the reserve is negative.
    watcher.tbPercents->setValue(100);
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), WatcherMegabytes(watcher.SelectedSize()));
    // At 100 % the watched space is the whole size, so the reserve, free minus size, goes
    // negative.
    EXPECT_EQ(watcher.lbSelectedRezervaMB->text(), WatcherMegabytes(watcher.SelectedFree() - watcher.SelectedSize()));
    EXPECT_TRUE(watcher.lbSelectedRezervaMB->text().startsWith("-"));
    // A drive below its threshold turns these labels red.
    EXPECT_EQ(colorOf(watcher.lbHlidaneMisto), kRed);
    EXPECT_EQ(colorOf(watcher.lbSelectedHlidaneMisto), kRed);

    // Not watched: the values go, the colour stays.
    watcher.cbWatchEnabled->setChecked(false);
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), "{N/A}");
    EXPECT_EQ(colorOf(watcher.lbHlidaneMisto), kRed);
    // The reserve label is greyed along with the values.
    EXPECT_FALSE(watcher.lbRezervaMB->isEnabled());

    // A CD/DVD drive cannot be watched, whatever the common switch says.
    watcher.cbWatchEnabled->setChecked(true);
    watcher.clbDiskList->setCurrentRow(2);
    EXPECT_EQ(watcher.lbSelectedType->text(), "CD/DVD");
    // The check box keeps showing the common switch's state but cannot be changed on this drive.
    EXPECT_TRUE(watcher.cbWatchEnabled->isChecked());
    EXPECT_FALSE(watcher.cbWatchEnabled->isEnabled());
    EXPECT_FALSE(watcher.tbPercents->isEnabled());
    EXPECT_EQ(watcher.lbSelectedHlidaneMisto->text(), "{N/A}");

    // A watched drive that is not ready counts as low.
    makeDriveDNotReady();
    // The toolbar button re-reads the drives, so D: now shows as not ready.
    MainForm->ToolbarButton975Click();
    watcher.clbDiskList->setCurrentRow(1);
    // A drive that is not ready reports -1 free bytes.
    EXPECT_EQ(watcher.SelectedFree(), -1);
    EXPECT_EQ(colorOf(watcher.lbHlidaneMisto), kRed);

    // Its line, selected, stays readable: white on red, never red on the
    // selection's blue.
    const QImage drawn = watcher.clbDiskList->viewport()->grab().toImage();
    const QRect line = watcher.clbDiskList->visualItemRect(watcher.clbDiskList->item(1));
    const QColor highlight = watcher.clbDiskList->palette().color(QPalette::Highlight);
    int red = 0;
    int white = 0;
    int onHighlight = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (int x = line.left(); x <= line.right(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red += c == QColor(255, 0, 0) ? 1 : 0;
            white += c == QColor(255, 255, 255) ? 1 : 0;
            onHighlight += c == highlight ? 1 : 0;
        }
    }
    // More than half the row must be pure red, some pixels pure white for the text, and none in
    // the palette's highlight colour.
    EXPECT_GT(red, line.width() * line.height() / 2) << "the red is the background";
    EXPECT_GT(white, 10) << "the text is white";
    EXPECT_EQ(onHighlight, 0);
}

TEST_F(TDiskWatcherTest, TheSelectedDriveIsFoundAgainAfterARefresh)
{
    // Adds a fixed drive E:, which becomes row 2 after C: and D:.
    env.addDrive('E', DriveFixed, "DATA");
    start();
    TDiskWatcher& watcher = open(2);
    watcher.rbKonfigurovatZvlast->setChecked(true);
    ASSERT_EQ(watcher.lbSelectedName->text(), "E: (DATA)");

    // Removing D: moves E: from row 2 to row 1, and the selection has to follow it there.
    env.removeDrive('D');
    MainForm->ToolbarButton975Click();
    ASSERT_EQ(watcher.clbDiskList->count(), 2);
    EXPECT_EQ(watcher.SelectedIndex(), 1);
    EXPECT_EQ(watcher.clbDiskList->currentRow(), 1);
    EXPECT_EQ(watcher.lbSelectedName->text(), "E: (DATA)");
    watcher.cbWatchEnabled->setChecked(true);
    watcher.tbPercents->setValue(66);
    EXPECT_EQ(list().GetItem(1)->WatchLowValue, 66) << "the edit reaches E:";
    // C: keeps the read default of 10.
    EXPECT_EQ(list().GetItem(0)->WatchLowValue, 10);

    // A selected drive that goes leaves the first drive selected.
    env.removeDrive('E');
    // The main window's timer handler re-reads the drives as the toolbar button does, and the
    // selection has to cope there too.
    MainForm->trObnovaInformaciTimer();
    EXPECT_EQ(watcher.SelectedIndex(), 0);
    EXPECT_EQ(watcher.lbSelectedName->text(), "C: (SYSTEM)");

    // With no drive at all the window shows an empty list.
    env.removeDrive('C');
    MainForm->ToolbarButton975Click();
    EXPECT_EQ(watcher.clbDiskList->count(), 0);
    EXPECT_EQ(watcher.lbSelectedName->text(), "");
    EXPECT_FALSE(watcher.cbWatchEnabled->isEnabled());
    // These edits and SelectDisk(0) run with no drive listed; the test only needs them to return.
    watcher.cbWatchEnabled->setChecked(false);
    watcher.tbPercents->setValue(3);
    watcher.SelectDisk(0);
}

TEST_F(TDiskWatcherTest, IntervalAndWarningBoxesFollowTheList)
{
    // Interval index 8, no balloon, and messages to PC1 and PC2.
    writeSettings("[Global]\r\nDiskWatchInterval=8\r\nWarn popup balloon=0\r\nWarn send message=1\r\n"
                  "Warn send to=PC1;PC2\r\n");
    start();
    TDiskWatcher& watcher = open();
    EXPECT_FALSE(watcher.cbWarnToForeground->isChecked());
    EXPECT_FALSE(watcher.cbWarnPopupBalloon->isChecked());
    EXPECT_FALSE(watcher.btnBalloonTest->isEnabled());
    EXPECT_TRUE(watcher.cbZaslatZpravu->isChecked());
    EXPECT_EQ(watcher.edAdresat->text(), "PC1;PC2");

    watcher.PageControl1->setCurrentWidget(watcher.tsUpozorneni);
    EXPECT_EQ(watcher.tbInterval->value(), 8);
    EXPECT_EQ(watcher.lbInterval->text(), "1 hodina");
    EXPECT_TRUE(watcher.edAdresat->isEnabled());
    // 9 gives 2 hours, 120 minutes. The timer takes the new period but stays stopped while the
    // window is open.
    watcher.tbInterval->setValue(9);
    EXPECT_EQ(list().IntervalIndex(), 9);
    EXPECT_EQ(list().Timer()->interval(), 120 * 60000);
    EXPECT_FALSE(list().Timer()->isActive());
    EXPECT_EQ(watcher.lbInterval->text(), "2 hodiny");

    watcher.cbZaslatZpravu->setChecked(false);
    // Unchecking the message box disables the recipients field, its label, the editor button, and
    // the test-send and options buttons.
    for (QWidget* control :
         std::initializer_list<QWidget*>{watcher.edAdresat, watcher.edAdresatLabel, watcher.btnAdresatEditor,
                                         watcher.btnSendTestMsg, watcher.btnMoreMsgOptions}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    watcher.cbWarnPopupBalloon->setChecked(true);
    EXPECT_TRUE(watcher.btnBalloonTest->isEnabled());

    // The recipients' editor writes back only on OK.
    watcher.cbZaslatZpravu->setChecked(true);
    // In TCommaLineEditor BitBtn1 is OK. The editor starts from the field's text.
    onModal<TCommaLineEditor>([](TCommaLineEditor& editor) {
        EXPECT_EQ(editor.CommaLine, "PC1;PC2");
        editor.ListBox1->addItem("PC3");
        editor.BitBtn1->click();
    });
    watcher.btnAdresatEditor->click();
    EXPECT_EQ(watcher.edAdresat->text(), "PC1;PC2;PC3");
    // BitBtn2 is Storno: the cleared list is dropped, and the field keeps PC1;PC2;PC3.
    onModal<TCommaLineEditor>([](TCommaLineEditor& editor) {
        editor.ListBox1->clear();
        editor.BitBtn2->click();
    });
    watcher.btnAdresatEditor->click();
    EXPECT_EQ(watcher.edAdresat->text(), "PC1;PC2;PC3");
    EXPECT_EQ(list().WarnSendTo(), "PC1;PC2") << "the warning boxes reach the list only on OK or a test";
}

TEST_F(TDiskWatcherTest, OkSavesEverythingAndStornoTakesItBack)
{
    // [Disk9] belongs to no listed drive, and saving has to keep it.
    writeSettings("[Global]\r\nWatchLowValue=20\r\n[Disk9]\r\nWatchLow=1\r\nWatchLowValue=44\r\n");
    start();
    TDiskWatcher& watcher = open(1);
    watcher.rbKonfigurovatZvlast->setChecked(true);
    watcher.cbWatchEnabled->setChecked(true);
    watcher.tbPercents->setValue(25);
    watcher.PageControl1->setCurrentWidget(watcher.tsUpozorneni);
    // Index 2 is 5 minutes.
    watcher.tbInterval->setValue(2);
    watcher.cbWarnToForeground->setChecked(true);
    watcher.cbZaslatZpravu->setChecked(true);
    watcher.edAdresat->setText("PC1");
    // On the watcher window BitBtn2 is OK, BitBtn3 is Storno and BitBtn1 is Help.
    watcher.BitBtn2->click();
    flushDeletes();
    EXPECT_FALSE(DiskWatcher);
    // Saving re-arms the timer at the new interval.
    EXPECT_TRUE(list().Timer()->isActive());
    EXPECT_EQ(list().Timer()->interval(), 5 * 60000);
    EXPECT_EQ(MainForm->StatusBar1->panelText(0), "DW");

    // What the file holds reads back into a list of its own.
    {
        // A second list read from the saved file shows what was written, apart from what is in
        // memory.
        TDiskList other;
        other.Refresh(true);
        ReadDiskWatcherSettings(*OpenProgramIni("pellwick.ini"), other);
        EXPECT_FALSE(other.GlobalWatchSettings());
        EXPECT_EQ(other.IntervalIndex(), 2);
        EXPECT_TRUE(other.WarnToForeground());
        EXPECT_TRUE(other.WarnSendMessage());
        EXPECT_EQ(other.WarnSendTo(), "PC1");
        // The common threshold stays 20; only D:'s own setting changed.
        EXPECT_EQ(other.WatchLowValue(), 20);
        EXPECT_TRUE(other.GetItem(1)->WatchLow);
        EXPECT_EQ(other.GetItem(1)->WatchLowValue, 25);
        EXPECT_FALSE(other.GetItem(0)->WatchLow);
    }
    EXPECT_TRUE(settingsFile().contains("[Disk9]")) << "an absent drive keeps its section";

    // Storno (and Escape) undo every edit since the last save.
    TDiskWatcher& again = open(1);
    // The window opens in the per-drive mode that was saved.
    EXPECT_TRUE(again.rbKonfigurovatZvlast->isChecked());
    again.tbPercents->setValue(90);
    again.rbKonfigurovatSpolecne->setChecked(true);
    // A snapshot, to show that the undo writes nothing.
    const QByteArray saved = settingsFile();
    QTest::keyClick(&again, Qt::Key_Escape);
    flushDeletes();
    EXPECT_FALSE(DiskWatcher);
    // Escape brings back per-drive mode and D:'s 25 from the last save, dropping the 90 and the
    // common switch.
    EXPECT_FALSE(list().GlobalWatchSettings());
    EXPECT_EQ(list().GetItem(1)->WatchLowValue, 25);
    EXPECT_EQ(settingsFile(), saved);
}

TEST_F(TDiskWatcherTest, AFailedSaveIsReported)
{
    // A folder sitting in the file's place makes the save fail.
    env.makeFolder("C:\\Program\\pellwick.ini");
    start();
    TDiskWatcher& watcher = open();
    watcher.tbPercents->setValue(30);
    // The error box must show and is answered OK; its caption is checked below.
    boxes.expect("se nepodařilo uložit", IDOK);
    watcher.BitBtn2->click();
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().caption, "Chyba");
    EXPECT_EQ(list().WatchLowValue(), 30) << "the settings stay for this run";
}

TEST_F(TDiskWatcherTest, OnAFullDiskOkSaysSoAndTheFileKeepsEveryByte)
{
    // The old file includes a comment line, which must survive too.
    const QByteArray old = "[Global]\r\nWatchLow=1\r\nWatchLowValue=20\r\n; poznámka\r\n";
    env.writeFile("C:\\Program\\pellwick.ini", old);
    start();
    TDiskWatcher& watcher = open();
    watcher.tbPercents->setValue(30);
    boxes.expect("se nepodařilo uložit", IDOK);
    // From here file writes fail after 40. -1 lifts this right after the click, so the checks
    // below and later tests write normally.
    platform::failFileWritesAfter(40);
    watcher.BitBtn2->click();
    platform::failFileWritesAfter(-1);
    EXPECT_EQ(boxes.pending(), 0);
    // The failed save leaves the old file exactly as it was, comment line included.
    EXPECT_EQ(settingsFile(), old);
}

TEST_F(TDiskWatcherTest, ChannelDialogWritesOnOkAndStornoRestoresTheChannelFromTheFile)
{
    start();
    TDiskWatcher& watcher = open();
    ASSERT_TRUE(list().UseStandardChannel());
    watcher.PageControl1->setCurrentWidget(watcher.tsUpozorneni);
    watcher.cbZaslatZpravu->setChecked(true);

    // In the channel dialog BitBtn1 is OK and BitBtn2 is Storno. The channel name can be edited
    // only with a custom channel.
    onModal<TDiskWatchMsgSettings>([](TDiskWatchMsgSettings& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Další možnosoti odesílání zpráv");
        EXPECT_TRUE(dialog.rbStandardKanal->isChecked());
        EXPECT_EQ(dialog.edKanalName->text(), "Tressilon");
        EXPECT_FALSE(dialog.edKanalName->isEnabled());
        dialog.rbCustomKanal->setChecked(true);
        EXPECT_TRUE(dialog.edKanalName->isEnabled());
        dialog.edKanalName->setText("Novy");
        dialog.BitBtn2->click();
    });
    watcher.btnMoreMsgOptions->click();
    EXPECT_TRUE(list().UseStandardChannel()) << "Storno of the dialog changes nothing";

    onModal<TDiskWatchMsgSettings>([](TDiskWatchMsgSettings& dialog) {
        dialog.rbCustomKanal->setChecked(true);
        dialog.edKanalName->setText("Novy");
        dialog.BitBtn1->click();
    });
    watcher.btnMoreMsgOptions->click();
    EXPECT_FALSE(list().UseStandardChannel());
    EXPECT_EQ(list().Channel(), "Novy");

    // The watcher's Storno reads the channel back from the file. Nothing was saved there, so the
    // standard channel Tressilon returns.
    watcher.BitBtn3->click();
    EXPECT_TRUE(list().UseStandardChannel());
    EXPECT_EQ(list().Channel(), "Tressilon");
}

TEST_F(TDiskWatcherTest, TestMessageAppliesTheBoxesAndCountsTheRecipients)
{
    testsupport::MailslotReceiver receiver(env);
    testsupport::LoopbackResolver resolver({"PC1"});
    start();
    TDiskWatcher& watcher = open();
    watcher.PageControl1->setCurrentWidget(watcher.tsUpozorneni);
    watcher.cbZaslatZpravu->setChecked(true);

    // Answering No to the confirmation leaves the list's warning settings as they were.
    boxes.expect("Pokračovat?", IDNO);
    watcher.btnSendTestMsg->click();
    EXPECT_FALSE(list().WarnSendMessage()) << "No changes nothing";

    // Yes copies the boxes into the list and sends. With the recipients field empty, nothing goes
    // out and both counts are 0.
    boxes.expect("DiskWatcher nyní odešle testovací zprávu", IDYES)
        .expect("DiskWatcher odeslal testovací zprávu s tímto výsledkem:\n\nÚspěšných adresátů: 0\n"
                "Chybných adresátů: 0");
    watcher.btnSendTestMsg->click();
    EXPECT_TRUE(list().WarnSendMessage());
    EXPECT_EQ(boxes.pending(), 0);

    watcher.edAdresat->setText("PC1;UNKNOWN");
    // PC1 resolves and UNKNOWN does not, so there is one of each.
    boxes.expect("Pokračovat?", IDYES).expect("Úspěšných adresátů: 1\nChybných adresátů: 1");
    watcher.btnSendTestMsg->click();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(boxes.shown().last().caption, "Informace");
    EXPECT_EQ(list().WarnSendTo(), "PC1;UNKNOWN");
    const std::optional<testsupport::MailslotDatagram> d = receiver.next();
    ASSERT_TRUE(d);
    // The test text arrives as the last field, one byte per character, ending in NUL.
    EXPECT_TRUE(d->message.endsWith(QByteArray("Testovac\xED zpr\xE1va", 16) + '\0'));
    EXPECT_FALSE(settingsFile().contains("UNKNOWN")) << "the test does not save";
}

TEST_F(TDiskWatcherTest, BalloonTestShowsAnInformationBalloonThatEndsItself)
{
    // BalloonTimeoutMin of 50 lets the test balloon end well within the 5-second waits below.
    env.setHostValue("Host", "BalloonTimeoutMin", "50");
    start();
    TDiskWatcher& watcher = open();
    watcher.PageControl1->setCurrentWidget(watcher.tsUpozorneni);
    watcher.btnBalloonTest->click();
    TmpTrayIcon* icon = MainForm->tiDiskWatcher;
    EXPECT_TRUE(icon->Active());
    EXPECT_EQ(icon->Shell().balloonTitle(), "Quorvelle - [DiskWatcher]");
    EXPECT_EQ(icon->Shell().balloonText(), "Testovací zpráva nástroje DiskWatcher.");
    // Icon flag 1, against 2 for a real warning, and no tooltip.
    EXPECT_EQ(icon->Shell().balloonIconFlags(), 1u);
    EXPECT_EQ(icon->Shell().tip(), "");
    icon->Shell().deliver(WM_LBUTTONUP); // no handler for the icon

    // The icon removes itself once the balloon times out, and its time-out handler is cleared
    // afterwards. The watcher window stays open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->Active(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !icon->OnBalloonTimeout; }, 5000));
    EXPECT_TRUE(DiskWatcher && DiskWatcher->isVisible());
}

TEST_F(TDiskWatcherTest, HelpShowsTheWatcherTopic)
{
    testsupport::ShellExecuteScript desktop;
    // The help file must be in the program folder before hhInitialization, which runs before
    // start().
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    hhInitialization();
    start();
    open().BitBtn1->click();
    ASSERT_EQ(desktop.requests().size(), 1);
    EXPECT_EQ(desktop.requests()[0].target, platform::programFolder() + "tamberly.chm");
    // The help file is the target, and the topic path is passed as its parameter.
    EXPECT_EQ(desktop.requests()[0].parameters, "/pellin/index.htm");
    // Help is ended here, so later tests start without it.
    hhFinalization();
}

} // namespace
