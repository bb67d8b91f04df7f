// A drive that stops answering in the middle of a walk, through the windows a
// user runs: the folder statistics, the junk search of the cleaner window and
// the quick clean. The window keeps processing its events while the folder
// hangs, the walk of that drive ends as not ready after the drive time-out,
// and "Přerušit" ends it at once. The drive is held either by the walker's
// hanging seam or, as root, by a real FUSE drive whose server stops
// answering below its root.

#include "engine/TDiskCleaner.h"
#include "platform/Paths.h"
#include "platform/TreeWalker.h"
#include "platform/WinTypes.h"
#include "tests/support/FuseServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/info/TDiskInfo.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/TInfoBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using testsupport::MessageBoxScript;
using testsupport::whenModal;

namespace {

enum class Stall { Seam, Fuse };

const char* const kAbortQuestion = "Opravdu si přejete přerušit prováděnou akci ?";

class StalledDriveTest : public ::testing::TestWithParam<Stall>
{
protected:
    // Drive F: holds F:\Data with a junk file, the folder Stuck that stops
    // answering (with junk of its own), and Zed.
    void SetUp() override
    {
        QString root;
        if (GetParam() == Stall::Fuse) {
            if (!testsupport::FuseServer::canMount()) {
                GTEST_SKIP() << "a FUSE drive needs root and /dev/fuse";
            }
            root = env.root() + "/fuse";
            QDir().mkpath(root);
            server = std::make_unique<testsupport::FuseServer>(root);
            ASSERT_TRUE(server->isMounted());
            server->addFile("/Data/a.tmp", 10);
            server->addFile("/Data/Stuck/s.tmp", 20);
            server->addFile("/Data/Zed/z.tmp", 30);
            server->stallAt("/Data/Stuck");
        }
        env.addDrive('F', platform::DriveFixed, "STALL", root);
        if (GetParam() == Stall::Seam) {
            env.writeFile("F:\\Data\\a.tmp", QByteArray(10, 'a'));
            env.writeFile("F:\\Data\\Stuck\\s.tmp", QByteArray(20, 's'));
            env.writeFile("F:\\Data\\Zed\\z.tmp", QByteArray(30, 'z'));
            const QString stuck = env.hostPath("F:\\Data\\Stuck");
            platform::setFolderHangHook([this, stuck](const QString& hostPath) {
                if (hostPath != stuck) {
                    return false;
                }
                seamReached = true;
                return true;
            });
        }
        setTimeOut(400);
        windows = std::make_unique<StartupWindows>();
        // Runs while the window's thread processes events: counted while
        // the walk waits for the folder (the search still walks its folders,
        // the statistics window still scans).
        QObject::connect(&events, &QTimer::timeout, &events, [this] {
            const bool walking = (InfoBox && InfoBox->isVisible() &&
                                  InfoBox->Label1->text() == QStringLiteral("Procházím adresáře...")) ||
                                 (DiskInfo && DiskInfo->StopStamp > 0.0);
            if (hanging() && walking) {
                ++eventsWhileHanging;
            }
        });
        events.start(0);
    }

    void TearDown() override
    {
        events.stop();
        platform::setFolderHangHook(nullptr);
        if (server) {
            server->release();
        }
        if (DiskClean) {
            DiskClean->Idle = true;
            delete DiskClean.data();
        }
        windows.reset();
        server.reset();
    }

    bool hanging() const { return GetParam() == Stall::Seam ? seamReached.load() : server->stalledRequests() > 0; }
    void setTimeOut(int ms) { env.setHostValue("Host", "DriveTimeout", QString::number(ms)); }

    // Presses "Přerušit" of the progress box, and confirms, once the drive hangs.
    void abortWhileHanging(MessageBoxScript& boxes)
    {
        boxes.expect(kAbortQuestion, platform::IDYES);
        QObject::connect(&events, &QTimer::timeout, &events, [this] {
            if (!pressed && hanging() && InfoBox->isVisible() && InfoBox->Button1->isEnabled()) {
                pressed = true;
                QTest::mouseClick(InfoBox->Button1, Qt::LeftButton);
            }
        });
    }

    testsupport::TestEnv env;
    std::unique_ptr<testsupport::FuseServer> server;
    std::unique_ptr<StartupWindows> windows;
    std::atomic<bool> seamReached{false};
    QTimer events;
    int eventsWhileHanging = 0;
    bool pressed = false;
};

TEST_P(StalledDriveTest, FolderStatisticsShowNothingAfterTheTimeOutAndKeepAnswering)
{
    MainForm->LaunchDazovoRuzi("F:\\Data");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StopStamp == -1.0 && hanging(); }, 20000));
    EXPECT_GT(eventsWhileHanging, 0);
    // The scan ended as not ready: nothing is shown, the window is idle.
    EXPECT_EQ(window->lbRootInfo2->text(), QString());
    EXPECT_TRUE(window->btnRefresh->isVisible());
}

TEST_P(StalledDriveTest, TheJunkSearchGoesOnWithoutTheFolderAndKeepsAnswering)
{
    MainForm->DiskCleanerMClick();
    QCoreApplication::processEvents();
    TDiskClean* cleaner = DiskClean;
    ASSERT_TRUE(cleaner);
    auto* path = new QListWidgetItem("F:\\Data\\", cleaner->PathSelector);
    path->setFlags(path->flags() | Qt::ItemIsUserCheckable);
    path->setCheckState(Qt::Checked);
    int found = -1;
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        found = summary->lvResults->topLevelItem(0)->text(2).toInt();
        QTest::keyClick(summary, Qt::Key_Escape);
    });
    QTest::mouseClick(cleaner->BitBtn4, Qt::LeftButton);
    EXPECT_TRUE(hanging());
    EXPECT_GT(eventsWhileHanging, 0);
    // F:\Data\a.tmp was found; nothing of the folder that hung.
    EXPECT_GE(found, 1);
    EXPECT_FALSE(cleaner->TrashCleaner->Stopped);
    EXPECT_TRUE(cleaner->Idle);
}

TEST_P(StalledDriveTest, TheQuickCleanShowsItsSummaryAndKeepsAnswering)
{
    for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
        item->setSelected(item->text(0) == "F:");
    }
    bool summaryShown = false;
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        summaryShown = true;
        QTest::keyClick(summary, Qt::Key_Escape);
    });
    QTest::mouseClick(MainForm->sbVycistit, Qt::LeftButton);
    EXPECT_TRUE(summaryShown);
    EXPECT_TRUE(hanging());
    EXPECT_GT(eventsWhileHanging, 0);
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
}

// With a time-out far beyond the test's own, only "Přerušit" can end the
// search while the folder hangs.
TEST_P(StalledDriveTest, PrerusitEndsTheQuickCleanWhileTheFolderHangs)
{
    setTimeOut(3600 * 1000);
    for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
        item->setSelected(item->text(0) == "F:");
    }
    MessageBoxScript boxes;
    abortWhileHanging(boxes);
    const testsupport::ModalGuard<TDiskCleanResults> noSummary;
    QTest::mouseClick(MainForm->sbVycistit, Qt::LeftButton);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_FALSE(InfoBox->isVisible());
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
}

TEST_P(StalledDriveTest, PrerusitEndsTheFolderStatisticsWhileTheFolderHangs)
{
    setTimeOut(3600 * 1000);
    MainForm->LaunchDazovoRuzi("F:\\Data");
    TDiskInfo* window = DiskInfo;
    ASSERT_TRUE(window);
    bool aborted = false;
    QObject::connect(&events, &QTimer::timeout, &events, [&] {
        if (!aborted && hanging() && window->btnPrerusit->isEnabled()) {
            aborted = true;
            QTest::mouseClick(window->btnPrerusit, Qt::LeftButton);
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return aborted && window->StopStamp == -1.0; }, 60000));
    EXPECT_TRUE(window->ScanAborted);
    EXPECT_EQ(window->lbRootInfo2->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(SeamAndFuse, StalledDriveTest, ::testing::Values(Stall::Seam, Stall::Fuse),
                         [](const ::testing::TestParamInfo<Stall>& info) {
                             return info.param == Stall::Seam ? std::string("seam") : std::string("fuse");
                         });

} // namespace
