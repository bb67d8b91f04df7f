/*
 * Drives the drive-details window TDetails through the real main window in a sandboxed
 * environment. It covers the drive page with its sizes, pie and previous/next stepping, drives
 * that are not ready, and the totals page over chosen drive kinds. It also covers relabelling,
 * following the drive list when it changes, the tools page, window ownership and help.
 * StartupWindows builds the windows that the globals MainForm, Details, DiskInfo and DiskWatcher
 * point to. Drive sizes are pinned in the drive list's caches with reading-time refresh turned
 * off, so the texts do not depend on the host. Dialogs and message boxes are answered by scripts,
 * zero-delay timers or whenModal.
 */
#include "ui/info/TDetails.h"

#include "core/DiskList.h"
#include "core/Settings.h"
#include "engine/TDiskCleaner.h"
#include "platform/Drives.h"
#include "platform/Folders.h"
#include "platform/WinTypes.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "tests/support/ui/ShellExecuteScript.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/info/TChangeLabelName.h"
#include "ui/info/TDiskInfo.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/hh.h"
#include "ui/watcher/TDiskWatcher.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform;

namespace {

// "_" stands for the no-break space that groups thousands in Czech.
QString grouped(QString text)
{
    return text.replace('_', QChar(0x00A0));
}

class TDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // E is added before the windows are built, so the main window's list starts with C and E.
        env.addDrive('E', DriveFixed, "DATA");
        env.setHostValue("Drive C", "MaxComponentLength", "255");
        env.setHostValue("Drive E", "MaxComponentLength", "254");
        // The windows are made last, after the sandbox is set up, and are destroyed before it.
        windows = std::make_unique<StartupWindows>();
    }

    TDiskList& list() const { return *MainForm->DiskList; }

    // Fixed sizes for the drives, so that the texts do not depend on the host.
    void setSpace(QChar letter, qint64 size, qint64 free)
    {
        // With refresh on read off, reading a drive no longer replaces the cached sizes set below.
        list().SetRefreshOnRead(false);
        // Drive numbers count from A = 1, so 'C' is 3. IndexOfDrive turns that number into a list
        // row.
        const int index = list().IndexOfDrive(letter.unicode() - 'A' + 1);
        ASSERT_GE(index, 0) << QString(letter).toStdString();
        list().GetItem(index)->SizeCache = size;
        list().GetItem(index)->FreeCache = free;
    }

    int indexOf(QChar letter) const { return list().IndexOfDrive(letter.unicode() - 'A' + 1); }

    // The main window's refresh command: the drive list is read again.
    void refreshDrives() { MainForm->ToolbarButton975Click(); }

    TDetails* open(int index)
    {
        // ShowDriveDetails creates or reuses the details window and sets the global Details, which
        // is returned.
        MainForm->ShowDriveDetails(index);
        return Details;
    }

    // The shares the pie's "Obsazeno" and "Volno" stand for (a slice left out stands for 0).
    static std::pair<double, double> pie(const QPieSeries* series)
    {
        // Each share is read from the slice's "percent" property. Any slice labelled other than
        // "Obsazeno" or "Volno" fails the test.
        std::pair<double, double> shares;
        for (const QPieSlice* slice : series->slices()) {
            const double share = slice->property("percent").toDouble();
            if (slice->label() == "Obsazeno") {
                shares.first = share;
            } else if (slice->label() == "Volno") {
                shares.second = share;
            } else {
                ADD_FAILURE() << "slice " << slice->label().toStdString();
            }
        }
        EXPECT_GE(series->count(), 1);
        return shares;
    }

    // A pie of no data: one grey disc that claims no share.
    static bool greyPie(const QPieSeries* series)
    {
        // A grey disc is one slice with an empty label whose red, green and blue parts are equal.
        if (series->count() != 1) {
            return false;
        }
        const QColor colour = series->slices().first()->color();
        return series->slices().first()->label().isEmpty() && colour.red() == colour.green() &&
               colour.green() == colour.blue();
    }

    // What a pie looks like: the pixels of its used (blue) and free
    // (fuchsia) space, its height, and the pixels inside its disc that are of
    // neither colour (a seam).
    struct Drawn
    {
        int used = 0;
        int free = 0;
        int height = 0;
        int seam = 0;
    };
    // A pixel counts as a colour when its summed RGB distance from pure blue or fuchsia is below
    // 60, which lets anti-aliased shades count. The bounding box of such pixels is the disc. The
    // seam count looks only within 0.9 of the radius, so the blended rim is left out.
    static Drawn drawn(QWidget* view)
    {
        const QImage image = view->grab().toImage();
        const auto near = [](QColor c, int r, int g, int b) {
            return std::abs(c.red() - r) + std::abs(c.green() - g) + std::abs(c.blue() - b) < 60;
        };
        Drawn result;
        QRect disc;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool used = near(c, 0, 0, 255);
                const bool free = near(c, 255, 0, 255);
                result.used += used ? 1 : 0;
                result.free += free ? 1 : 0;
                if (used || free) {
                    disc |= QRect(x, y, 1, 1);
                }
            }
        }
        result.height = disc.height();
        const QPointF centre = QRectF(disc).center();
        const double inner = disc.height() / 2.0 * 0.9;
        for (int y = disc.top(); y <= disc.bottom(); ++y) {
            for (int x = disc.left(); x <= disc.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::hypot(x - centre.x(), y - centre.y()) < inner && !near(c, 0, 0, 255) &&
                    !near(c, 255, 0, 255)) {
                    ++result.seam;
                }
            }
        }
        return result;
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(TDetailsTest, DrivePageShowsTheDrivesDataAndStepsThroughTheList)
{
    // C has 80023715840 bytes with 20005928960 free, so 60017786880 are used: 75 % used and 25 %
    // free. 80023715840 / 1048576 ≈ 76316.6 MB. E, full of free space, shows 0 %.
    setSpace('C', 80023715840LL, 20005928960LL);
    setSpace('E', 1000, 1000);
    TDetails* details = open(0);
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->PageControl1->currentWidget(), details->TabSheet1);
    EXPECT_EQ(details->windowTitle(), QString("Podrobnosti jednotky - [C:]"));
    EXPECT_EQ(details->Label5->text(), QString("C: (místní), NTFS"));
    EXPECT_EQ(details->edJmenovka->text(), QString("SYSTEM"));
    EXPECT_TRUE(details->btnChangeLabel->isEnabled());
    EXPECT_EQ(details->Label27->text(), QString("1A2B3C4D"));
    EXPECT_EQ(details->Label43->text(), QString("Ano"));
    EXPECT_EQ(details->lbDiskSize1->text(), grouped("80_023_715_840 B"));
    EXPECT_EQ(details->lbDiskUsed1->text(), grouped("60_017_786_880 B"));
    EXPECT_EQ(details->lbDiskFree1->text(), grouped("20_005_928_960 B"));
    EXPECT_EQ(details->lbDiskSize2->text(), grouped("76_316,6  MB"));
    EXPECT_EQ(details->Label22->text(), QString("75 %"));
    EXPECT_EQ(details->Label23->text(), QString("25 %"));
    EXPECT_EQ(pie(details->chFreeSpaceSeries), std::make_pair(75.0, 25.0));
    EXPECT_TRUE(details->CheckBox1->isEnabled());
    // The check box switches the second column to GB: 80023715840 / 1073741824 ≈ 74.53, shown as
    // "74,5", and the free space ≈ 18.63, shown as "18,6".
    details->CheckBox1->click();
    EXPECT_EQ(details->lbDiskSize2->text(), QString("74,5  GB"));
    EXPECT_EQ(details->lbDiskFree2->text(), QString("18,6  GB"));

    // The first drive has no previous one, the last no next one.
    EXPECT_FALSE(details->BitBtn4->isEnabled());
    EXPECT_TRUE(details->BitBtn5->isEnabled());
    details->BitBtn5->click();
    EXPECT_EQ(details->DiskIndex, 1);
    EXPECT_EQ(details->windowTitle(), QString("Podrobnosti jednotky - [E:]"));
    EXPECT_EQ(details->Label43->text(), QString("Ne"));
    EXPECT_EQ(details->Label22->text(), QString("0 %"));
    EXPECT_TRUE(details->BitBtn4->isEnabled());
    EXPECT_FALSE(details->BitBtn5->isEnabled());
    // ChangeDisk(1) on the last drive leaves DiskIndex at 1.
    details->ChangeDisk(1);
    EXPECT_EQ(details->DiskIndex, 1);
    details->BitBtn4->click();
    EXPECT_EQ(details->DiskIndex, 0);
}

TEST_F(TDetailsTest, ADriveThatIsNotReadyShowsDashesAndCannotBeRelabelled)
{
    // An empty CD drive (present, no medium) and one with a medium.
    env.addDrive('F', DriveCdRom);
    // Removing F's folder leaves a CD drive with no medium. refreshDrives then reads the list
    // again so F and G appear.
    ASSERT_TRUE(QDir(env.hostPath("F:\\")).removeRecursively());
    env.addDrive('G', DriveCdRom, "DISC");
    refreshDrives();
    TDetails* details = open(indexOf('F'));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->Label5->text(), QString("F: (CD/DVD), "));
    EXPECT_EQ(details->edJmenovka->text(), QString("{jednotka není připravena}"));
    EXPECT_FALSE(details->btnChangeLabel->isEnabled());
    EXPECT_FALSE(details->CheckBox1->isEnabled());
    EXPECT_TRUE(details->Label27->text().isEmpty());
    EXPECT_TRUE(details->Label43->text().isEmpty());
    for (const QLabel* label : {details->lbDiskSize1, details->lbDiskFree1, details->lbDiskUsed1, details->lbDiskSize2,
                                details->lbDiskFree2, details->lbDiskUsed2, details->Label22, details->Label23}) {
        EXPECT_EQ(label->text(), QString("---")) << label->objectName().toStdString();
    }
    EXPECT_TRUE(greyPie(details->chFreeSpaceSeries)) << "no pie of free space";

    // G has a medium, so its label shows. The relabel button stays off for a CD drive, while the
    // unit check box is on.
    details->SetDiskIndex(indexOf('G'));
    EXPECT_EQ(details->edJmenovka->text(), QString("DISC"));
    EXPECT_FALSE(details->btnChangeLabel->isEnabled());
    EXPECT_TRUE(details->CheckBox1->isEnabled());
}

// The pie fills its page, some seven lines of the font high. A drive
// 1 % full still shows its sliver of used space; an empty one is a whole
// disc of free space without a seam.
TEST_F(TDetailsTest, ThePieIsSizedByTheFontAndShowsASmallShare)
{
    // 1000000 bytes with 990000 free leave 10000 used, exactly 1 %.
    setSpace('C', 1000000, 990000);
    setSpace('E', 1000, 1000);
    TDetails* details = open(0);
    ASSERT_TRUE(details);
    // The pie is drawn only once the window is exposed; before that the grab would be empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
    EXPECT_EQ(details->Label22->text(), QString("1 %"));
    EXPECT_EQ(pie(details->chFreeSpaceSeries), std::make_pair(1.0, 99.0));
    const int line = details->TabSheet1->fontMetrics().height();
    Drawn pie = drawn(details->chFreeSpace);
    EXPECT_GE(pie.height, 6 * line);
    const QSize room = details->chFreeSpace->size();
    EXPECT_GE(pie.height, 0.85 * std::min(room.width(), room.height())) << "the pie fills its room";
    // The used pixels must be more than 1/100 of all coloured pixels, so a 1 % share is drawn at
    // least that large.
    EXPECT_GT(pie.used, (pie.used + pie.free) / 100) << "the used sliver shows";

    QTest::mouseClick(details->BitBtn5, Qt::LeftButton);
    ASSERT_EQ(details->windowTitle(), QString("Podrobnosti jednotky - [E:]"));
    // An empty drive gives a pie of one free slice, so no slice boundary can cut through the disc.
    EXPECT_EQ(details->chFreeSpaceSeries->count(), 1);
    pie = drawn(details->chFreeSpace);
    EXPECT_EQ(pie.used, 0);
    EXPECT_GT(pie.free, 0);
    EXPECT_EQ(pie.seam, 0) << "a whole disc";
}

TEST_F(TDetailsTest, TotalsCountTheDrivesOfTheChosenKinds)
{
    // F is an empty CD drive, M a RAM disk, N a network drive and R a removable one. After
    // refreshDrives they are all in the list, so setSpace can find their rows.
    env.addDrive('F', DriveCdRom);
    ASSERT_TRUE(QDir(env.hostPath("F:\\")).removeRecursively());
    env.addDrive('M', DriveRamDisk);
    env.addDrive('N', DriveRemote);
    env.addDrive('R', DriveRemovable);
    refreshDrives();
    setSpace('C', 1000, 400);
    setSpace('E', 3000, 1000);
    setSpace('M', 100, 50);
    setSpace('N', 2000, 0);
    setSpace('R', 500, 500);
    TDetails* details = open(0);
    ASSERT_TRUE(details);

    struct Case
    {
        const char* name;
        bool onlySelected, fixed, removable, remote, cdrom;
        QList<QChar> selected;
        QString heading;
        QStringList bytes; // size, used, free
        QStringList percents;
    };
    // Fixed drives: 1000+3000 = 4000 bytes, 400+1000 = 1400 free, 2600 used = 65 %. All kinds
    // leave out the RAM disk M: 1000+3000+2000+500 = 6500 bytes with 1900 free, 4600 used ≈ 70.8
    // %, shown as 71 %. The empty F is named in the heading but adds no bytes. With only selected
    // rows, E and M give 3100 bytes and 1050 free, 2050 used ≈ 66.1 %.
    const Case cases[] = {
        {"fixed",
         false,
         true,
         false,
         false,
         false,
         {},
         "Souhrnné informace (C:,E:)",
         {grouped("4_000 B"), grouped("2_600 B"), grouped("1_400 B")},
         {"65 %", "35 %"}},
        {"no kind",
         false,
         false,
         false,
         false,
         false,
         {},
         "Souhrnné informace (žádné jednotky)",
         {"N/A", "N/A", "N/A"},
         {"", ""}},
        {"empty CD drive",
         false,
         false,
         false,
         false,
         true,
         {},
         "Souhrnné informace (F:)",
         {"N/A", "N/A", "N/A"},
         {"", ""}},
        {"all kinds",
         false,
         true,
         true,
         true,
         true,
         {},
         "Souhrnné informace (C:,E:,F:,N:,R:)",
         {grouped("6_500 B"), grouped("4_600 B"), grouped("1_900 B")},
         {"71 %", "29 %"}},
        {"selected rows",
         true,
         true,
         false,
         false,
         false,
         {'E', 'M'},
         "Souhrnné informace (E:,M:)",
         {grouped("3_100 B"), grouped("2_050 B"), grouped("1_050 B")},
         {"66 %", "34 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setFlag(Setting::CountOnlySelected, c.onlySelected);
        settings().setFlag(Setting::CountFixed, c.fixed);
        settings().setFlag(Setting::CountRemovable, c.removable);
        settings().setFlag(Setting::CountNetwork, c.remote);
        settings().setFlag(Setting::CountCdRom, c.cdrom);
        // NoSelClick clears the selection before each case so earlier selections do not carry
        // over.
        MainForm->NoSelClick();
        for (QChar letter : c.selected) {
            MainForm->ListView->topLevelItem(indexOf(letter))->setSelected(true);
        }
        // The page is filled each time it is shown.
        details->PageControl1->setCurrentWidget(details->TabSheet1);
        details->PageControl1->setCurrentWidget(details->TabSheet2);
        EXPECT_EQ(details->Label25->text(), c.heading);
        EXPECT_EQ((QStringList{details->lbTotalDiskSize1->text(), details->lbTotalDiskUsed1->text(),
                               details->lbTotalDiskFree1->text()}),
                  c.bytes);
        EXPECT_EQ((QStringList{details->Label21->text(), details->Label24->text()}), c.percents);
        if (c.bytes.first() == "N/A") {
            EXPECT_TRUE(details->lbTotalDiskSize2->text().isEmpty());
            EXPECT_TRUE(greyPie(details->chTotalsSeries)) << "no pie of used space";
        } else {
            // Sums of a few thousand bytes round to "0,0 MB".
            EXPECT_EQ(details->lbTotalDiskSize2->text(), QString("0,0 MB"));
        }
        // Local, network, CD/DVD, removable and their sum; a RAM disk is no kind.
        EXPECT_EQ((QStringList{details->Label33->text(), details->Label34->text(), details->Label35->text(),
                               details->Label36->text(), details->Label39->text()}),
                  (QStringList{"2", "1", "1", "1", "5"}));
    }
}

TEST_F(TDetailsTest, LabelChangeStoresTheNewLabelOrReportsTheRefusal)
{
    // The mouse rests on the drive's row: the status bar names its label.
    MainForm->show();
    // The status bar's second panel names the drive under the mouse, which lets the test check
    // later that it follows the label change.
    QTreeWidget* rows = MainForm->ListView;
    const QPoint row = rows->visualItemRect(rows->topLevelItem(indexOf('E'))).center();
    QTest::mouseMove(MainForm->windowHandle(), rows->viewport()->mapTo(MainForm, row));
    ASSERT_EQ(MainForm->StatusBar1->panelText(1), QString("E: DATA (místní)"));
    TDetails* details = open(indexOf('E'));
    ASSERT_TRUE(details);
    // Answers the label dialog as a user would; the text it opened with.
    QString shownText;
    QString selectedText;
    // Clicking the relabel button blocks in the dialog's own event loop. The zero-delay timer
    // therefore runs inside that loop, where it finds the active modal dialog, records the text it
    // opened with, enters the new text and presses OK or Storno.
    const auto answer = [&](const QString& text, bool ok) {
        QTimer::singleShot(0, [&, text, ok] {
            auto* dialog = qobject_cast<TChangeLabelName*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QString("Změnit jmenovku disku"));
            shownText = dialog->leJmenovka->text();
            selectedText = dialog->leJmenovka->selectedText();
            dialog->leJmenovka->setText(text);
            (ok ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        });
    };

    answer("ARCHIV", true);
    details->btnChangeLabel->click();
    // The dialog opens with the current label, fully selected.
    EXPECT_EQ(shownText, QString("DATA"));
    EXPECT_EQ(selectedText, QString("DATA"));
    // A confirmed change appears in the edit box, the drive list, the status bar and the volume
    // itself.
    EXPECT_EQ(details->edJmenovka->text(), QString("ARCHIV"));
    EXPECT_EQ(list().GetItem(indexOf('E'))->VolumeLabel, QString("ARCHIV"));
    EXPECT_EQ(MainForm->StatusBar1->panelText(1), QString("E: ARCHIV (místní)")) << "the status bar follows at once";
    VolumeInfo info;
    ASSERT_TRUE(volumeInformation("E:\\", info));
    EXPECT_EQ(info.label, QString("ARCHIV"));

    // "Storno" changes nothing.
    answer("JINAK", false);
    // BitBtn2 is Storno: neither the edit box nor the volume label changes.
    details->btnChangeLabel->click();
    EXPECT_EQ(details->edJmenovka->text(), QString("ARCHIV"));
    ASSERT_TRUE(volumeInformation("E:\\", info));
    EXPECT_EQ(info.label, QString("ARCHIV"));

    // The drive went away while the window showed it: the change is refused
    // and the stored label stays.
    ASSERT_TRUE(QDir(env.hostPath("E:\\")).removeRecursively());
    // With E's folder removed, the change fails. The script expects exactly one error box with
    // that text. The list keeps "ARCHIV", and the edit box switches to the not-ready text.
    testsupport::MessageBoxScript boxes;
    boxes.expect("Nelze změnit jmenovku disku, přístup byl zamítnut.");
    answer("ZTRACENO", true);
    details->btnChangeLabel->click();
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, QString("Chyba"));
    EXPECT_EQ(list().GetItem(indexOf('E'))->VolumeLabel, QString("ARCHIV"));
    EXPECT_EQ(details->edJmenovka->text(), QString("{jednotka není připravena}"));
}

TEST_F(TDetailsTest, TheWindowFollowsItsDriveWhenTheListChanges)
{
    TDetails* details = open(indexOf('E'));
    ASSERT_TRUE(details);
    ASSERT_EQ(details->DiskIndex, 1);
    env.addDrive('D', DriveFixed, "NEW");
    refreshDrives();
    // D sorts before E, so E moves from row 1 to row 2. The window keeps showing E, which is still
    // last, so the next button stays off.
    EXPECT_EQ(details->DiskIndex, 2);
    EXPECT_EQ(details->windowTitle(), QString("Podrobnosti jednotky - [E:]"));
    EXPECT_FALSE(details->BitBtn5->isEnabled());

    // The drive is gone: its neighbour shows.
    env.removeDrive('E');
    // With E removed, DiskIndex stays 1, which is now D.
    refreshDrives();
    EXPECT_EQ(details->DiskIndex, 1);
    EXPECT_EQ(details->windowTitle(), QString("Podrobnosti jednotky - [D:]"));
}

TEST_F(TDetailsTest, ToolsPageNamesTheDriveAndLaunchesTheTools)
{
    // Records the arguments each time the explorer program is started, so the test can check which
    // folder was opened.
    testsupport::ArgumentRecorder explorer(env, "explorer");
    TDetails* details = open(indexOf('E'));
    ASSERT_TRUE(details);
    details->PageControl1->setCurrentWidget(details->TabSheet3);
    EXPECT_EQ(details->lbVycistit->text(), QString("Vyčistit E:"));
    EXPECT_EQ(details->lbAnalyzovat->text(), QString("Analyzovat E:"));
    EXPECT_EQ(details->lbHlidat->text(), QString("Hlídat místo na E:"));

    // A folder on E gives the analysis window's tree something under the drive root.
    env.makeFolder("E:\\Folder");
    // The analyse button opens the disk-info window with E's root selected in its tree.
    details->btnLaunchAnalyzovatJednotku->click();
    ASSERT_TRUE(DiskInfo);
    EXPECT_EQ(DiskInfo->SelectedTreePath(), QString("E:\\"));

    details->Button1->click();
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log(), "[" + env.hostPath("E:\\") + "]\n");

    details->btnLaunchHlidatJednotku->click();
    ASSERT_TRUE(DiskWatcher);
    EXPECT_TRUE(DiskWatcher->isVisible());
    // The watch button opens the watcher with E's row selected.
    EXPECT_EQ(DiskWatcher->SelectedIndex(), indexOf('E'));
}

TEST_F(TDetailsTest, CleanButtonRunsTheQuickCleanOfItsDriveUnlessACleanerRuns)
{
    env.writeFile("E:\\Old\\a.tmp", QByteArray(100, 'x'));
    env.writeFile("C:\\keep.tmp", QByteArray(10, 'x'));
    TDetails* details = open(indexOf('E'));
    ASSERT_TRUE(details);

    // A cleaner already running: its warning, owned by this window, and nothing else.
    TDiskCleaner running;
    // While QuickCleaner is set, the clean button must only warn, with this window as the owner,
    // and delete nothing. The scoped script ends before the pointer is cleared.
    MainForm->QuickCleaner = &running;
    {
        testsupport::MessageBoxScript boxes;
        boxes.expect("Nástroj DiskCleaner již běží");
        details->btnLaunchVycistitJednotku->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].owner, details);
    }
    MainForm->QuickCleaner = nullptr;
    EXPECT_TRUE(env.exists("E:\\Old\\a.tmp"));

    // Otherwise the quick clean of this drive alone: its summary, then the clean.
    testsupport::whenModal<TDiskCleanResults>([](TDiskCleanResults* summary) {
        // The summary window is answered by clicking BitBtn2 and then confirming the question with
        // IDYES. Only E's temporary file goes, and C's stays.
        testsupport::MessageBoxScript boxes;
        boxes.expect("Opravdu vyčistit?", platform::IDYES);
        summary->BitBtn2->click();
    });
    details->btnLaunchVycistitJednotku->click();
    EXPECT_FALSE(env.exists("E:\\Old\\a.tmp"));
    EXPECT_TRUE(env.exists("C:\\keep.tmp"));
}

TEST_F(TDetailsTest, MainWindowCommandsOpenOneWindowThatFreesItselfWhenClosed)
{
    MainForm->NoSelClick();
    // Row 1 is selected, so the details command opens the window on E.
    MainForm->ListView->topLevelItem(1)->setSelected(true);
    MainForm->mmPodrobnosti->trigger();
    QPointer<TDetails> details = Details.data();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->DiskIndex, 1);

    // The tray's details menu finds the drive by number, in the same window;
    // with the details showing, the main window is left as it is.
    MainForm->hide();
    // The tray passes drive number 3, that is C, so the same window moves to row 0 and the hidden
    // main window stays hidden.
    MainForm->SysTrayRightClickDetailsClick(3);
    EXPECT_EQ(Details.data(), details.data());
    EXPECT_EQ(details->DiskIndex, 0);
    EXPECT_FALSE(MainForm->isVisible());

    // Escape closes the window, and it frees itself. The QPointer and the global both become null
    // within two seconds.
    QTest::keyClick(details, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details.isNull(); }, 2000));
    EXPECT_TRUE(Details.isNull());
}

TEST_F(TDetailsTest, HelpButtonsShowTheTopicsOfTheirWindows)
{
    testsupport::ShellExecuteScript desktop;
    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // Help is set up before the buttons are pressed and shut down at the end. Each button asks the
    // desktop to open the help file in the program folder, with its window's topic page as the
    // parameter.
    hhInitialization();
    open(0)->BitBtn2->click();
    // An empty path still opens the disk-info window, so its help button can be pressed as the
    // second request.
    MainForm->LaunchDazovoRuzi(QString());
    ASSERT_TRUE(DiskInfo);
    DiskInfo->btnHelp->click();
    ASSERT_EQ(desktop.requests().size(), 2);
    EXPECT_EQ(desktop.requests()[0].target, platform::programFolder() + "tamberly.chm");
    EXPECT_EQ(desktop.requests()[0].parameters, QString("/podrobnosti/index.htm"));
    EXPECT_EQ(desktop.requests()[1].parameters, QString("/dazovoruzi/index.htm"));
    hhFinalization();
}

} // namespace
