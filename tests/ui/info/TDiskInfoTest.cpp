#include "ui/info/TDiskInfo.h"

#include "platform/WinTypes.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/MessageBoxScript.h"
#include "tests/support/TestEnv.h"
#include "ui/info/DiskInfoListModel.h"
#include "ui/info/TDetails.h"
#include "ui/main/MultiRowTabBar.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TConfig.h"
#include "ui/main/TMainForm.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// "_" stands for the no-break space that groups thousands in Czech.
QString grouped(QString text)
{
    return text.replace('_', QChar(0x00A0));
}

// The window with a hook after every directory entry of its walks, where the
// test acts as a user would while a scan runs.
class HookedDiskInfo : public TDiskInfo
{
public:
    using TDiskInfo::TDiskInfo;
    std::function<void()> afterEntry;

protected:
    void PumpAfterEntry() override
    {
        TDiskInfo::PumpAfterEntry();
        if (afterEntry) {
            afterEntry();
        }
    }
};

class TDiskInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('T', platform::DriveFixed, "DATA");
        windows = std::make_unique<StartupWindows>();
    }

    void file(const QString& path, int size) { env.writeFile(path, QByteArray(size, 'x')); }

    // T:\Data: three subfolders of different sizes and file counts, files of
    // three kinds in the folder itself.
    void makeFixture()
    {
        file("T:\\Data\\readme.txt", 100);
        file("T:\\Data\\notes", 50);
        file("T:\\Data\\Small\\a.txt", 1000);
        for (int i = 0; i < 3; ++i) {
            file(QStringLiteral("T:\\Data\\Medium\\m%1.jpg").arg(i), 3000);
        }
        file("T:\\Data\\Large\\big.iso", 20000);
        env.makeFolder("T:\\Data\\Large\\Inner\\Deeper");
    }

    static bool idle(const TDiskInfo* window) { return window && window->StopStamp == -1.0; }

    // Waits until the window's run has ended.
    static void waitIdle(TDiskInfo* window)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(window) && !window->trTreeChange->isActive(); }, 5000));
    }

    static QStringList listRows(const TDiskInfo* window)
    {
        QStringList rows;
        for (const ViewRow& row : window->ListModel->Rows()) {
            rows << row.Caption + " = " + row.Text;
        }
        return rows;
    }

    static QStringList slices(const TDiskInfo* window)
    {
        QStringList out;
        for (const QPieSlice* slice : window->ChartSeries->slices()) {
            out << slice->property("caption").toString();
        }
        return out;
    }

    // Clicks a tab of the view selector as a user would.
    static void clickTab(TDiskInfo* window, int tab)
    {
        QTest::mouseClick(window->tcVyberZobrazeniTabs, Qt::LeftButton, Qt::NoModifier,
                          window->tcVyberZobrazeniTabs->TabRect(tab).center());
    }

    // Declared first: the sandbox outlives the windows.
    testsupport::TestEnv env;
    std::unique_ptr<StartupWindows> windows;
};

TEST_F(TDiskInfoTest, LaunchScansTheFolderAndShowsItsViews)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    ASSERT_TRUE(DiskInfo);
    TDiskInfo* window = DiskInfo;
    EXPECT_EQ(window->windowTitle(), QString("Quorvelle - [DazovoRuzi]"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), QString("0,0 MB; 5 složek; 7 souborů."));
    EXPECT_EQ(listRows(window), (QStringList{"Large = 0,0 MB", "Medium = 0,0 MB", "Small = 0,0 MB"}));
    EXPECT_TRUE(window->plRightControls->isVisible());
    EXPECT_FALSE(window->ProgressBar->isVisible());
    EXPECT_FALSE(window->btnPrerusit->isEnabled());

    // Bytes: whole numbers, the list largest first, one slice per subfolder.
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("30_150 B; 5 složek; 7 souborů."));
    EXPECT_EQ(listRows(window),
              (QStringList{grouped("Large = 20_000 B"), grouped("Medium = 9_000 B"), grouped("Small = 1_000 B")}));
    EXPECT_EQ(slices(window), (QStringList{"Large", "Medium", "Small"}));

    // The type views come from the stored results: the disk is not read again.
    env.writeFile("T:\\Data\\added.txt", QByteArray(5000, 'x'));
    clickTab(window, tabTypeSize);
    waitIdle(window);
    EXPECT_EQ(window->Chart->chart()->title(), QString("Typy souborů, jejich celková velikost (vč.kořene)"));
    EXPECT_EQ(window->ListModel->headerData(0, Qt::Horizontal).toString(), QString("Typ / přípona souboru"));
    EXPECT_EQ(listRows(window), (QStringList{grouped(".iso = 20_000 B"), grouped(".jpg = 9_000 B"),
                                             grouped(".txt = 1_100 B"), "{bez přípony} = 50 B"}));
    clickTab(window, tabTypeCount);
    waitIdle(window);
    // Equal counts keep the order in which the walk met them.
    const QStringList counts = listRows(window);
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts.mid(0, 2), (QStringList{".jpg = 3", ".txt = 2"}));
    EXPECT_TRUE(counts.mid(2).contains(".iso = 1"));
    EXPECT_TRUE(counts.mid(2).contains("{bez přípony} = 1"));
    clickTab(window, tabFolderFolders);
    waitIdle(window);
    EXPECT_EQ(listRows(window), (QStringList{"Large = 2", "Medium = 0", "Small = 0"}));
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("30_150 B; 5 složek; 7 souborů."));

    // "Aktualizovat" reads the disk again.
    window->btnRefresh->click();
    waitIdle(window);
    EXPECT_EQ(window->lbRootInfo2->text(), grouped("35_150 B; 5 složek; 8 souborů."));

    // "Obnovit" of the tree reads it again and keeps its folder without a scan.
    env.makeFolder("T:\\Data\\Added");
    window->pmRefresh->trigger();
    EXPECT_EQ(window->SelectedTreePath(), QString("T:\\Data"));
    EXPECT_FALSE(window->trTreeChange->isActive());
    EXPECT_TRUE(window->TreeModel->IndexOfPath("T:\\Data\\Added").isValid());
    EXPECT_EQ(listRows(window).size(), 3);

    const QWidget* chartPage = window->pgDisplayMode->currentWidget();
    window->btnSwitchMode->click();
    EXPECT_NE(window->pgDisplayMode->currentWidget(), chartPage);
    window->btnSwitchMode->click();
    EXPECT_EQ(window->pgDisplayMode->currentWidget(), chartPage);
}

TEST_F(TDiskInfoTest, ThePieMergesTheSmallestSubfoldersIntoOneSlice)
{
    for (int i = 1; i <= 25; ++i) {
        file(QStringLiteral("T:\\Many\\F%1\\f.bin").arg(i, 2, 10, QLatin1Char('0')), i * 10);
    }
    Config->seDazovoRuziPieParts->setValue(10);
    Config->rbDazovoRuziTextoveRozhrani->setChecked(true);
    MainForm->LaunchDazovoRuzi("T:\\Many");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    // The settings chose the list as the first view.
    EXPECT_EQ(window->pgDisplayMode->currentWidget(), window->tsh2Podrobne);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_EQ(window->ListModel->Rows().size(), 25u);
    const QStringList pie = slices(window);
    ASSERT_EQ(pie.size(), 10);
    EXPECT_EQ(pie.first(), QString("F17"));
    EXPECT_EQ(pie.last(), QString("Ostatní"));
    EXPECT_EQ(window->ChartSeries->slices().last()->value(), 1360.0);
}

TEST_F(TDiskInfoTest, TabsCannotChangeWhileAScanRuns)
{
    makeFixture();
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    testsupport::MessageBoxScript boxes;
    boxes.expect("Při načítání dat nelze měnit záložky.");
    bool clicked = false;
    window->afterEntry = [&] {
        if (!clicked) {
            clicked = true;
            clickTab(window, tabTypeCount);
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    EXPECT_EQ(boxes.pending(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, QString("Upozornění..."));
    EXPECT_EQ(window->CurrentTab(), tabFolderSize);
    EXPECT_EQ(listRows(window).size(), 3);
}

TEST_F(TDiskInfoTest, AbortShowsNothingUntilTheNextScan)
{
    makeFixture();
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    bool aborted = false;
    window->afterEntry = [&] {
        if (!aborted && window->btnPrerusit->isEnabled()) {
            aborted = true;
            window->btnPrerusit->click();
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    ASSERT_TRUE(aborted);
    EXPECT_TRUE(window->ScanAborted);
    EXPECT_TRUE(listRows(window).isEmpty());
    EXPECT_TRUE(window->lbRootInfo2->text().isEmpty());

    // Tab and unit changes keep the views empty.
    clickTab(window, tabTypeSize);
    window->cbDividerSelector->setCurrentIndex(0);
    waitIdle(window);
    EXPECT_TRUE(listRows(window).isEmpty());
    EXPECT_TRUE(window->lbRootInfo2->text().isEmpty());

    window->btnRefresh->click();
    waitIdle(window);
    EXPECT_EQ(listRows(window).size(), 4);
    EXPECT_FALSE(window->lbRootInfo2->text().isEmpty());
}

TEST_F(TDiskInfoTest, ASecondFolderChosenDuringAScanIsScannedNext)
{
    makeFixture();
    file("T:\\Other\\Only\\o.txt", 10);
    auto* window = new HookedDiskInfo(MainForm);
    DiskInfo = window;
    bool chosen = false;
    window->afterEntry = [&] {
        if (!chosen && window->DirInfo->Count() == 0 && window->StopStamp > 1.0) {
            chosen = true;
            window->SetTreePath("T:\\Other");
            // The tree reports the change after its delay.
            QTest::qWait(20);
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    waitIdle(window);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(window->DirInfo->Count(), 2);
    EXPECT_EQ(window->DirInfo->Items(0)->Path, QString("T:\\Other"));
    EXPECT_EQ(listRows(window), (QStringList{"Only = 0,0 MB"}));
    EXPECT_TRUE(window->PendingPath.isEmpty());
}

TEST_F(TDiskInfoTest, ClosingDuringAScanStopsItAndThenClosesTheWindow)
{
    makeFixture();
    file("T:\\Other\\o.txt", 10);
    QPointer<HookedDiskInfo> window = new HookedDiskInfo(MainForm);
    DiskInfo = window.data();
    bool refused = false;
    int entries = 0;
    window->afterEntry = [&] {
        if (++entries == 3) {
            // A folder chosen in the same run is not scanned by a closing window.
            window->SetTreePath("T:\\Other");
            QTest::qWait(20);
            refused = !window->close();
        }
    };
    window->show();
    window->SetTreePath("T:\\Data");
    // No message box appears: any would fail the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(DiskInfo.isNull());
    // The walk ended at the next entry, and no scan of T:\Other followed.
    EXPECT_EQ(entries, 3);
}

TEST_F(TDiskInfoTest, ClosingWhenIdleFreesTheWindow)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    QPointer<TDiskInfo> window = DiskInfo.data();
    waitIdle(window);
    window->btnClose->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_TRUE(DiskInfo.isNull());

    // The next launch makes a new window.
    MainForm->LaunchDazovoRuzi("T:\\Data\\Large");
    ASSERT_TRUE(DiskInfo);
    waitIdle(DiskInfo);
    EXPECT_EQ(DiskInfo->DirInfo->Items(0)->Path, QString("T:\\Data\\Large"));
}

TEST_F(TDiskInfoTest, WithoutAChosenFolderNothingIsScannedUntilTheUserPicksOne)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi(QString());
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->ShellTreeView->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->trTreeChange->isActive()) << "taking the focus chose no folder";
    EXPECT_TRUE(idle(window));
    EXPECT_EQ(window->lbRootInfo2->text(), QString());

    // A click on the drive the tree marked as current scans it.
    const QModelIndex current = window->ShellTreeView->currentIndex();
    ASSERT_TRUE(current.isValid());
    QTest::mouseClick(window->ShellTreeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->ShellTreeView->visualRect(current).center());
    waitIdle(window);
    EXPECT_EQ(window->SelectedTreePath(), FolderTreeModel::PathOf(current));
    EXPECT_FALSE(window->lbRootInfo2->text().isEmpty());
}

TEST_F(TDiskInfoTest, RowsOpenTheirFolderOnlyInTheFolderViews)
{
    makeFixture();
    testsupport::ArgumentRecorder explorer(env, "explorer");
    MainForm->LaunchDazovoRuzi("T:\\Data");
    TDiskInfo* window = DiskInfo;
    waitIdle(window);
    window->btnSwitchMode->click();
    ASSERT_EQ(window->pgDisplayMode->currentWidget(), window->tsh2Podrobne);
    const QString data = env.hostPath("T:\\Data");

    // No row selected: the tree's folder; the tree's menu opens it too.
    window->pmLV_Prochazet->trigger();
    ASSERT_TRUE(explorer.waitForLines(1));
    EXPECT_EQ(explorer.log(), "[" + data + "]\n");
    window->pmExplore->trigger();
    ASSERT_TRUE(explorer.waitForLines(2));
    EXPECT_EQ(explorer.log(), "[" + data + "]\n[" + data + "]\n");

    const QRect first = window->lvDazovoRuzi->visualRect(window->ListModel->index(0, 0));
    QTest::mouseClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    ASSERT_TRUE(explorer.waitForLines(3));
    EXPECT_TRUE(explorer.log().endsWith("[" + data + "/Large]\n"));
    EXPECT_EQ(window->lvDazovoRuzi->contextMenuPolicy(), Qt::CustomContextMenu);

    clickTab(window, tabTypeSize);
    waitIdle(window);
    EXPECT_EQ(window->lvDazovoRuzi->contextMenuPolicy(), Qt::NoContextMenu);
    QTest::mouseClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(window->lvDazovoRuzi->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_FALSE(explorer.waitForLines(4, 300));
}

TEST_F(TDiskInfoTest, TheMainWindowsCloseClosesTheInfoWindows)
{
    makeFixture();
    MainForm->LaunchDazovoRuzi("T:\\Data");
    MainForm->ShowDriveDetails(0);
    ASSERT_TRUE(DiskInfo);
    ASSERT_TRUE(Details);
    waitIdle(DiskInfo);
    MainForm->FormClose();
    ASSERT_TRUE(QTest::qWaitFor([] { return DiskInfo.isNull() && Details.isNull(); }, 2000));
}

} // namespace
