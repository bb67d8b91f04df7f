// A drive that stops answering in the middle of a walk or of a deletion,
// through the windows a user runs: the folder statistics, the junk search of
// the cleaner window and the quick clean, the deletion of the result window
// and of the quick clean. The window keeps processing its events while the
// folder hangs, the work on that drive ends as not ready after the drive
// time-out, and "Přerušit" ends it at once. A walk's drive is held either by
// the walker's hanging seam or, as root, by a real FUSE drive whose server
// stops answering below its root; a deletion's only by the FUSE drive.

#include "core/Settings.h"
#include "engine/TDiskCleaner.h"
#include "platform/Paths.h"
#include "platform/TreeWalker.h"
#include "platform/WinTypes.h"
#include "tests/support/FuseServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"
#include "tests/support/ui/ModalDialogs.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/cleaner/TCleanResult.h"
#include "ui/cleaner/TDiskClean.h"
#include "ui/cleaner/TDiskCleanResults.h"
#include "ui/info/TDiskInfo.h"
#include "ui/main/StartupWindows.h"
#include "ui/main/TMainForm.h"
#include "ui/shared/StatusBarPanels.h"
#include "ui/shared/TInfoBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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
        env.addDrive('G');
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

// The FUSE drive answers everything until the test stalls a path of its
// choosing (once the search is over, when its files are deleted); drive G:
// holds a junk file of its own.
class StalledDeletionTest : public StalledDriveTest
{
protected:
    void SetUp() override
    {
        StalledDriveTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        server->release();
        env.writeFile("G:\\g.tmp", QByteArray(40, 'g'));
        settings().setColour(Setting::ColorNonDeletedBg, NotDeleted);
        QObject::connect(&events, &QTimer::timeout, &events, [this] {
            if (server->stalledRequests() > 0 && InfoBox && InfoBox->isVisible()) {
                ++eventsWhileDeleting;
            }
        });
    }

    // The cleaner window's junk search over F:\Data\ and G:\, its details
    // opened from the summary; deleting is called with the result window,
    // whose rows are then compared with the rows it had before.
    void deleteInTheResultWindow(const std::function<void(TCleanResult*)>& deleting)
    {
        MainForm->DiskCleanerMClick();
        QCoreApplication::processEvents();
        TDiskClean* cleaner = DiskClean;
        ASSERT_TRUE(cleaner);
        for (const char* folder : {"F:\\Data\\", "G:\\"}) {
            auto* path = new QListWidgetItem(folder, cleaner->PathSelector);
            path->setFlags(path->flags() | Qt::ItemIsUserCheckable);
            path->setCheckState(Qt::Checked);
        }
        whenModal<TDiskCleanResults>(
            [](TDiskCleanResults* summary) { QTest::mouseClick(summary->BitBtn3, Qt::LeftButton); });
        bool shown = false;
        whenModal<TCleanResult>([&](TCleanResult* window) {
            shown = true;
            window->pmVyberVsechny->trigger();
            // For good: the test's drive has no recycle bin.
            if (window->cbMazatDoKose->isChecked()) {
                clickOn(window->cbMazatDoKose);
            }
            EXPECT_FALSE(window->cbMazatDoKose->isChecked());
            const TFileInfo& rows = window->SearchResult->Results;
            for (int i = 0; i < rows.Count(); ++i) {
                before << rows.Items(i)->GetFullName();
            }
            server->stallAt("/Data/Stuck");
            deleting(window);
            for (int i = 0; i < rows.Count(); ++i) {
                after << rows.Items(i)->GetFullName();
                marked << (rows.Items(i)->BkColor == NotDeleted);
            }
            MessageBoxScript leave;
            leave.expect("Opravdu chcete odejít?", platform::IDYES);
            QTest::keyClick(window, Qt::Key_Escape);
        });
        QTest::mouseClick(cleaner->BitBtn4, Qt::LeftButton);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(before.contains("F:\\Data\\Stuck\\s.tmp"));
    }

    // The cleaner window's junk search over F:\\Data\\ with the category
    // line checked, which the box names by stageText while it is read: the
    // summary's lines, and whether events came while the drive hung there.
    QStringList searchWithCategory(const QString& line, const QString& stageText, bool& answeredWhileHanging)
    {
        int events = 0;
        const QMetaObject::Connection counting = QObject::connect(&this->events, &QTimer::timeout, &this->events, [&] {
            if (server->stalledRequests() > 0 && InfoBox && InfoBox->isVisible() &&
                InfoBox->Label1->text() == stageText) {
                ++events;
            }
        });
        MainForm->DiskCleanerMClick();
        QCoreApplication::processEvents();
        TDiskClean* cleaner = DiskClean;
        QStringList lines;
        if (!cleaner) {
            ADD_FAILURE() << "no cleaner window";
            QObject::disconnect(counting);
            return lines;
        }
        const QList<QListWidgetItem*> found = cleaner->TrashGroupSelector->findItems(line, Qt::MatchExactly);
        if (found.size() != 1) {
            ADD_FAILURE() << "no line " << line.toStdString();
            QObject::disconnect(counting);
            return lines;
        }
        found.first()->setCheckState(Qt::Checked);
        auto* path = new QListWidgetItem("F:\\Data\\", cleaner->PathSelector);
        path->setFlags(path->flags() | Qt::ItemIsUserCheckable);
        path->setCheckState(Qt::Checked);
        whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
            for (int i = 0; i < summary->lvResults->topLevelItemCount(); ++i) {
                lines << summary->lvResults->topLevelItem(i)->text(0);
            }
            QTest::keyClick(summary, Qt::Key_Escape);
        });
        QTest::mouseClick(cleaner->BitBtn4, Qt::LeftButton);
        EXPECT_GT(server->stalledRequests(), 0);
        EXPECT_TRUE(cleaner->Idle);
        answeredWhileHanging = events > 0;
        QObject::disconnect(counting);
        return lines;
    }

    // The rows of F: from the one that hangs on.
    QStringList fromTheStall() const
    {
        return before.mid(before.indexOf("F:\\Data\\Stuck\\s.tmp")).filter(QRegularExpression("^F:"));
    }

    static void clickOn(QWidget* button)
    {
        QWidget* top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    }

    // Deletes in the result window while the drive holds the removal of
    // F:\Data\Stuck\s.tmp, then lets it be done.
    void deleteWithALateRemoval(bool prerusit);

    static constexpr TColor NotDeleted = 0x00FFFF;
    QStringList before;
    QStringList after;
    QList<bool> marked;
    int eventsWhileDeleting = 0;
};

TEST_P(StalledDeletionTest, TheResultWindowKeepsTheRowsOfTheDriveThatStallsAndDeletesTheOthers)
{
    deleteInTheResultWindow([&](TCleanResult* window) {
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat", platform::IDYES);
        clickOn(window->Button3);
        EXPECT_EQ(boxes.pending(), 0);
    });
    EXPECT_GT(eventsWhileDeleting, 0);
    // The rows of F: before the one that hung are deleted, and G:'s; the
    // rest of F: stays, marked as not deleted, its files untouched.
    EXPECT_EQ(after, fromTheStall());
    EXPECT_EQ(marked, QList<bool>(after.size(), true));
    EXPECT_FALSE(env.exists("G:\\g.tmp"));
    EXPECT_FALSE(server->has("/Data/a.tmp"));
    EXPECT_TRUE(server->has("/Data/Stuck/s.tmp"));
    EXPECT_TRUE(server->has("/Data/Zed/z.tmp"));
}

// With a time-out far beyond the test's own, only "Přerušit" can end the
// deletion while the folder hangs: the rows not reached stay as they were.
TEST_P(StalledDeletionTest, PrerusitEndsTheDeletionWhileTheFolderHangs)
{
    setTimeOut(3600 * 1000);
    deleteInTheResultWindow([&](TCleanResult* window) {
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat", platform::IDYES);
        abortWhileHanging(boxes);
        clickOn(window->Button3);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_FALSE(InfoBox->isVisible());
    });
    for (const QString& row : fromTheStall()) {
        EXPECT_TRUE(after.contains(row)) << row.toStdString();
    }
    EXPECT_FALSE(marked.contains(true));
    EXPECT_TRUE(server->has("/Data/Stuck/s.tmp"));
    EXPECT_TRUE(server->has("/Data/Zed/z.tmp"));
}

// The drive stops answering while it removes s.tmp: the deletion gives the
// row up after the time-out (or "Přerušit"), and the row stays. When the
// drive answers later and the removal is done after all, the row leaves the
// list and the window's totals follow: nothing reads "not deleted" while its
// file is gone.
void StalledDeletionTest::deleteWithALateRemoval(bool prerusit)
{
    bool whileOut = false;
    bool late = false;
    deleteInTheResultWindow([&](TCleanResult* window) {
        server->release();
        server->stallRemovalsIn("/Data/Stuck");
        MessageBoxScript boxes;
        boxes.expect("Opravdu si přejete smazat", platform::IDYES);
        if (prerusit) {
            abortWhileHanging(boxes);
        }
        clickOn(window->Button3);
        EXPECT_EQ(boxes.pending(), 0);
        const TFileInfo& rows = window->SearchResult->Results;
        const auto rowOfStuck = [&]() -> const TFileInfoItem* {
            for (int i = 0; i < rows.Count(); ++i) {
                if (rows.Items(i)->GetFullName() == "F:\\Data\\Stuck\\s.tmp") {
                    return rows.Items(i);
                }
            }
            return nullptr;
        };
        // Given up while its removal is out: the row is still there.
        whileOut = server->heldRemovals() == 1 && rowOfStuck() != nullptr;
        const QString totalsBefore = window->StatusBar1->panelText(2);
        server->release();
        late = QTest::qWaitFor([&] { return rowOfStuck() == nullptr; }, 20000);
        EXPECT_FALSE(server->has("/Data/Stuck/s.tmp"));
        EXPECT_NE(window->StatusBar1->panelText(2), totalsBefore);
        EXPECT_EQ(window->StatusBar1->panelText(2), TotalItemsText(rows));
    });
    EXPECT_TRUE(whileOut);
    EXPECT_TRUE(late);
    EXPECT_FALSE(after.contains("F:\\Data\\Stuck\\s.tmp"));
    // The rows not reached stay, their files untouched.
    EXPECT_TRUE(after.contains("F:\\Data\\Zed\\z.tmp"));
    EXPECT_TRUE(server->has("/Data/Zed/z.tmp"));
}

TEST_P(StalledDeletionTest, ARemovalTheDriveCompletesAfterTheTimeOutTakesItsRowAway)
{
    deleteWithALateRemoval(false);
}

TEST_P(StalledDeletionTest, ARemovalTheDriveCompletesAfterPrerusitTakesItsRowAway)
{
    setTimeOut(3600 * 1000);
    deleteWithALateRemoval(true);
}

TEST_P(StalledDeletionTest, TheQuickCleanCleansTheOtherDrivesAndLeavesTheOneThatStalls)
{
    for (int i = 0; i < MainForm->ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = MainForm->ListView->topLevelItem(i);
        item->setSelected(item->text(0) == "F:" || item->text(0) == "G:");
    }
    bool cleaning = false;
    whenModal<TDiskCleanResults>([&](TDiskCleanResults* summary) {
        server->stallAt("/Data/Stuck");
        MessageBoxScript boxes;
        boxes.expect("Opravdu vyčistit?", platform::IDYES);
        QTest::mouseClick(summary->BitBtn2, Qt::LeftButton);
        cleaning = boxes.pending() == 0;
    });
    QTest::mouseClick(MainForm->sbVycistit, Qt::LeftButton);
    ASSERT_TRUE(cleaning);
    EXPECT_GT(eventsWhileDeleting, 0);
    EXPECT_FALSE(env.exists("G:\\g.tmp"));
    EXPECT_FALSE(server->has("/Data/a.tmp"));
    EXPECT_TRUE(server->has("/Data/Stuck/s.tmp"));
    EXPECT_TRUE(server->has("/Data/Zed/z.tmp"));
    EXPECT_EQ(MainForm->QuickCleaner, nullptr);
}

// The recycle bins are asked drive by drive: the bin of the drive that does
// not answer is left out after the time-out, and the search goes on.
TEST_P(StalledDeletionTest, TheJunkSearchLeavesOutTheRecycleBinOfTheDriveThatStalls)
{
    server->addFolder("/.Trash-0/files");
    server->stallAt("/.Trash-0");
    bool answered = false;
    const QStringList lines = searchWithCategory(SpecialGroupNames[gidTrashBins],
                                                 QStringLiteral("Získávám obsah odpadkových košů..."), answered);
    EXPECT_TRUE(answered);
    // The summary came, with the junk of F:\\Data\\ and the bins that answered.
    EXPECT_TRUE(lines.contains(SpecialGroupNames[gidTrashBins])) << lines.join(", ").toStdString();
}

// Firefox's folders on the drive: its profile list answers, the profile's
// folder does not. The profile counts as empty after the time-out, and the
// search goes on.
TEST_P(StalledDeletionTest, TheJunkSearchGoesOnWhenTheFirefoxProfileStalls)
{
    env.setHostValue("Folders", "AppData", env.hostPath("F:\\AppData"));
    server->addFile("/AppData/Mozilla/Firefox/profiles.ini",
                    QByteArray("[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
                               "Path=Profiles/abc.default\n"));
    server->addFile("/AppData/Mozilla/Firefox/Profiles/abc.default/cookies.sqlite", 1000);
    server->stallAt("/AppData/Mozilla/Firefox/Profiles/abc.default");
    bool answered = false;
    const QStringList lines = searchWithCategory(SpecialGroupNames[gidFF],
                                                 QStringLiteral("Načítám informace prohlížeče Firefox..."), answered);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(lines.contains(SpecialGroupNames[gidFF])) << lines.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fuse, StalledDeletionTest, ::testing::Values(Stall::Fuse),
                         [](const ::testing::TestParamInfo<Stall>&) { return std::string("fuse"); });

INSTANTIATE_TEST_SUITE_P(SeamAndFuse, StalledDriveTest, ::testing::Values(Stall::Seam, Stall::Fuse),
                         [](const ::testing::TestParamInfo<Stall>& info) {
                             return info.param == Stall::Seam ? std::string("seam") : std::string("fuse");
                         });

} // namespace
