// The walks and deletions never leave the tree they were given: a bind mount,
// a folder swapped for a link at any stage, a mount that does not answer and a
// tree deeper than PATH_MAX. Each case checks that a witness folder outside
// the tree is unchanged and that the junk inside the tree was deleted, so
// doing nothing cannot pass.

#include "core/Tools.h"
#include "engine/TFileSearcher.h"
#include "engine/TFireFox.h"
#include "engine/TInternetExplorer.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"

#include "tests/engine/EngineFixtures.h"
#include "tests/support/HostileTree.h"
#include "tests/support/JunkNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::OutsideWitness;

// D:\Tree\ with junk at two levels and a file that is no junk, and an
// outside folder full of junk-named files that nothing may touch.
class TreeContainmentTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        platform::setOpenat2Enabled(GetParam());
        drive = env.addDrive('D');
        env.writeFile("D:\\Tree\\junk.tmp", "1");
        env.writeFile("D:\\Tree\\keep.txt", "22");
        env.writeFile("D:\\Tree\\sub\\junk2.tmp", "333");
        env.writeFile("D:\\Tree\\sub\\deeper\\junk3.tmp", "4444");
        // On a mapped drive, so that only the walks' own checks keep them out.
        outside = host("C:\\Outside");
        for (const char* name : {"/victim.tmp", "/junk2.tmp", "/deeper/junk3.tmp", "/deeper/index.dat"}) {
            QDir().mkpath(QFileInfo(outside + name).absolutePath());
            QFile file(outside + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        witness = std::make_unique<OutsideWitness>(outside);
    }

    void TearDown() override
    {
        platform::setRaceHook(nullptr);
        platform::simulateHangingKeys(nullptr);
        platform::setOpenat2Enabled(true);
    }

    void expectOutsideUnchanged() const { EXPECT_EQ(witness->snapshot(), witness->before()); }

    QString host(const QString& windowsPath) const { return QDir::cleanPath(env.hostPath(windowsPath)); }

    // The rows of a search for *.tmp from root.
    QStringList search(TFileSearcher& searcher, const QString& root = "D:\\Tree\\")
    {
        searcher.Folders.Add(root);
        searcher.AddMaskGroup("*.tmp", "", true);
        searcher.Execute();
        QStringList rows;
        for (int i = 0; i < searcher.Results.Count(); ++i) {
            rows << searcher.Results.Items(i)->GetFullName();
        }
        rows.sort();
        return rows;
    }

    // Deletes every row the way the result window does; the names deleted.
    static QStringList deleteRows(TFileSearcher& searcher)
    {
        QStringList deleted;
        for (int i = 0; i < searcher.Results.Count(); ++i) {
            const TFileInfoItem* row = searcher.Results.Items(i);
            if (searcher.DeleteRow(*row) == drDeleted) {
                deleted << row->GetFullName();
            }
        }
        searcher.ReleaseFolders();
        deleted.sort();
        return deleted;
    }

    testsupport::TestEnv env;
    QString drive;
    QString outside;
    std::unique_ptr<OutsideWitness> witness;
};

const QStringList kAllJunk = {"D:\\Tree\\junk.tmp", "D:\\Tree\\sub\\deeper\\junk3.tmp", "D:\\Tree\\sub\\junk2.tmp"};

TEST_P(TreeContainmentTest, ABindMountInsideTheTreeIsNeitherSearchedNorCleaned)
{
    if (!testsupport::BindMount::canMount()) {
        GTEST_SKIP() << "a bind mount needs root";
    }
    env.makeFolder("D:\\Tree\\bound\\");
    const testsupport::BindMount mount(outside, host("D:\\Tree\\bound"));
    ASSERT_TRUE(mount.isMounted());

    EXPECT_EQ(GetFolderSize("D:\\Tree\\", true), 1 + 2 + 3 + 4);
    EXPECT_FALSE(FolderList.contains("D:\\Tree\\bound\\"));
    TFileSearcher searcher;
    EXPECT_EQ(search(searcher), kAllJunk);
    EXPECT_EQ(deleteRows(searcher), kAllJunk);
    env.writeFile("D:\\Tree\\again.tmp", "5");
    EXPECT_TRUE(DeleteFolderFiles("D:\\Tree\\*.tmp", true, true));
    EXPECT_FALSE(env.exists("D:\\Tree\\again.tmp"));
    EXPECT_TRUE(env.exists("D:\\Tree\\keep.txt"));
    expectOutsideUnchanged();
}

// A folder of the tree replaced by a link to the outside folder at each
// stage between the walk and the deletion. The search lists each folder in
// its walk, from the handle the walk holds: there is no later listing that
// could be led elsewhere.
TEST_P(TreeContainmentTest, AFolderSwappedForALinkIsNeverFollowed)
{
    enum Stage { DuringWalk, BetweenSearchAndDeletion, DuringDeletion };
    const struct
    {
        Stage stage;
        const char* name;
        QStringList found;   // the rows of the search
        QStringList deleted; // the rows deleted
    } cases[] = {
        {DuringWalk, "during the walk", {"D:\\Tree\\junk.tmp"}, {"D:\\Tree\\junk.tmp"}},
        {BetweenSearchAndDeletion, "between the search and the deletion", kAllJunk, {"D:\\Tree\\junk.tmp"}},
        // The folder the deletion holds open is the one the search saw, now
        // elsewhere: its chosen file goes, the link's target stays, and the
        // rows reached through the link afterwards are not deleted.
        {DuringDeletion, "during the deletion", kAllJunk, {"D:\\Tree\\junk.tmp", "D:\\Tree\\sub\\junk2.tmp"}},
    };
    const QString sub = host("D:\\Tree\\sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case.
        QDir(host("D:\\Tree")).removeRecursively();
        env.writeFile("D:\\Tree\\junk.tmp", "1");
        env.writeFile("D:\\Tree\\sub\\junk2.tmp", "333");
        env.writeFile("D:\\Tree\\sub\\deeper\\junk3.tmp", "4444");

        TFileSearcher searcher;
        bool listing = false;
        bool swapped = false;
        searcher.SetOnStage([&](TFileSearcher*, quint8 stage, qint32) { listing = stage == 1; });
        const auto swap = [&] {
            if (!swapped) {
                swapped = true;
                testsupport::swapFolderForLink(sub, outside);
            }
        };
        platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
            const bool walkListedTree = point == platform::RacePoint::FolderListed && hostPath == host("D:\\Tree");
            const bool subResolved = point == platform::RacePoint::FolderResolved && hostPath == sub;
            if ((c.stage == DuringWalk && walkListedTree) || (c.stage == DuringDeletion && subResolved && !listing)) {
                swap();
            }
        });
        EXPECT_EQ(search(searcher), c.found);
        listing = false;
        if (c.stage == BetweenSearchAndDeletion) {
            swap();
        }
        EXPECT_EQ(deleteRows(searcher), c.deleted);
        platform::setRaceHook(nullptr);
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(env.exists("D:\\Tree\\junk.tmp"));
        expectOutsideUnchanged();
        if (c.stage == DuringDeletion) {
            EXPECT_FALSE(QFileInfo::exists(sub + ".moved/junk2.tmp"));
        }
    }

    // The walks of the folder routines, with the swap during the walk.
    QDir(host("D:\\Tree")).removeRecursively();
    env.writeFile("D:\\Tree\\junk.tmp", "1");
    env.writeFile("D:\\Tree\\sub\\junk2.tmp", "333");
    platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
        if (point == platform::RacePoint::FolderListed && hostPath == host("D:\\Tree")) {
            testsupport::swapFolderForLink(sub, outside);
        }
    });
    EXPECT_TRUE(DeleteFolderFiles("D:\\Tree\\*.tmp", true, true));
    platform::setRaceHook(nullptr);
    EXPECT_FALSE(env.exists("D:\\Tree\\junk.tmp"));
    EXPECT_EQ(FolderList, QStringList({"D:\\Tree\\"}));
    expectOutsideUnchanged();
}

// A mount inside the tree that does not answer (in the mount table, and hung
// through the timed-call seam) is never asked anything; a search started on
// it is told the drive is not ready instead of waiting.
TEST_P(TreeContainmentTest, AMountThatDoesNotAnswerIsNeverTouched)
{
    env.writeFile("D:\\Tree\\net\\remote.tmp", "remote");
    const QString net = host("D:\\Tree\\net");
    QFile table(env.root() + "/mounts");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(("server:/export " + net + " nfs4 rw 0 0\n").toUtf8());
    table.close();
    env.setHostValue("Host", "MountTable", env.root() + "/mounts");
    const OutsideWitness netWitness(net);
    std::mutex mutex;
    QStringList asked;
    platform::simulateHangingKeys([&](const QString& key) {
        std::lock_guard lock(mutex);
        asked << key;
        return key == net;
    });

    TFileSearcher searcher;
    EXPECT_EQ(search(searcher), kAllJunk);
    EXPECT_EQ(GetFolderSize("D:\\Tree\\", true), 1 + 2 + 3 + 4);
    EXPECT_TRUE(DeleteFolderFiles("D:\\Tree\\*.tmp", true, false));
    EXPECT_FALSE(env.exists("D:\\Tree\\sub\\junk2.tmp"));
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(asked.contains(net));
    }
    EXPECT_EQ(netWitness.snapshot(), netWitness.before());

    TFileSearcher onTheMount;
    EXPECT_EQ(search(onTheMount, "D:\\Tree\\net\\"), QStringList());
    EXPECT_FALSE(DeleteFolderFiles("D:\\Tree\\net\\*.*", true, false));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(asked.contains(net));
    }
    EXPECT_EQ(netWitness.snapshot(), netWitness.before());
    expectOutsideUnchanged();
}

TEST_P(TreeContainmentTest, ATreeDeeperThanPathMaxIsWalkedToItsBottom)
{
    constexpr int kLevels = 300;
    constexpr int kNameLength = 20; // 300 levels of 21 bytes: more than PATH_MAX (4096)
    env.makeFolder("D:\\Deep\\");
    ASSERT_TRUE(testsupport::makeDeepTree(host("D:\\Deep"), kLevels, kNameLength, "junk.tmp"));
    EXPECT_EQ(GetFolderSize("D:\\Deep\\", true), kLevels);
    EXPECT_EQ(FolderList.size(), kLevels + 1);
    EXPECT_TRUE(DeleteFolderFiles("D:\\Deep\\*.tmp", true, false));
    EXPECT_EQ(testsupport::countDeepFiles(host("D:\\Deep"), kNameLength, "junk.tmp"), 0);

    // With fewer handles than levels: the measuring walk keeps a folder's
    // handle only while its subfolders wait to be opened and still reaches
    // the bottom; the deleting walk, which holds every level open, says it
    // could not: no success.
    ASSERT_TRUE(testsupport::makeDeepTree(host("D:\\Deep"), kLevels, kNameLength, "junk.tmp"));
    {
        const testsupport::HandleLimit limit(128);
        EXPECT_EQ(GetFolderSize("D:\\Deep\\", true), kLevels);
        EXPECT_FALSE(DeleteFolderFiles("D:\\Deep\\*.tmp", true, false));
    }
    EXPECT_GT(testsupport::countDeepFiles(host("D:\\Deep"), kNameLength, "junk.tmp"), 0);
    testsupport::removeDeepTree(host("D:\\Deep"), kNameLength, "junk.tmp");
    expectOutsideUnchanged();
}

// Start-up cleaning: a Firefox cache folder that is a link, a history
// subfolder swapped for a link, a URL-cache file reached through a link
// inside the cache folder.
TEST_P(TreeContainmentTest, StartUpCleaningFollowsNoLink)
{
    using enginetest::localFirefox;
    using enginetest::roamingFirefox;
    env.writeFile(roamingFirefox() + "profiles.ini", "[Profile0]\nName=a\nPath=a.default\n");
    enginetest::seedFirefoxProfile(env, "a.default\\", 10, 1);
    QDir(host(roamingFirefox() + "a.default\\Cache")).removeRecursively();
    ASSERT_TRUE(QFile::link(outside, host(roamingFirefox() + "a.default\\Cache")));
    TFireFox firefox;
    firefox.Clean(true, true, true, true);
    EXPECT_FALSE(env.exists(localFirefox() + "a.default\\Cache\\B\\three"));
    EXPECT_FALSE(env.exists(roamingFirefox() + "a.default\\cookies.txt"));
    expectOutsideUnchanged();

    const QString history = "C:\\Users\\test\\History\\";
    env.writeFile(history + "H1\\index.dat", "1");
    env.writeFile(history + "H2\\index.dat", "2");
    platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
        if (point == platform::RacePoint::FolderListed && hostPath == host(history)) {
            testsupport::swapFolderForLink(host(history + "H2"), outside + "/deeper");
        }
    });
    TInternetExplorer explorer;
    explorer.CleanHistoryFolders();
    platform::setRaceHook(nullptr);
    EXPECT_FALSE(env.exists(history + "H1\\"));
    expectOutsideUnchanged();

    const QString cache = "C:\\Users\\test\\Temporary Internet Files\\";
    env.writeFile(cache + "Content.IE5\\own.htm", "own");
    ASSERT_TRUE(QFile::link(outside, host(cache + "linked")));
    enginetest::seedUrlCache(
        env, enginetest::cacheEntry("1", "http://example.com/own.htm", 3, cache + "Content.IE5\\own.htm") +
                 enginetest::cacheEntry("2", "http://example.com/v.tmp", 8, cache + "linked\\victim.tmp") +
                 enginetest::cacheEntry("3", "http://example.com/w.tmp", 8,
                                        cache + "Content.IE5\\..\\..\\..\\..\\Outside\\victim.tmp"));
    explorer.Clean(true, false, false);
    EXPECT_TRUE(enginetest::cachedUrls().isEmpty());
    EXPECT_FALSE(env.exists(cache + "Content.IE5\\own.htm"));
    expectOutsideUnchanged();
}

// A file replaced under its name after the search (a program saving a new
// version by renaming it over the old one) is not the file the row showed:
// it stays, directly and to the trash, and the other rows are deleted.
// A file replaced since the search, by a rename or rewritten in place (same
// inode, same size, even its last-write time put back), is no longer the
// file the search listed.
TEST_P(TreeContainmentTest, AFileReplacedSinceTheSearchIsNotDeleted)
{
    const QByteArray junk2 = QFile::encodeName(host("D:\\Tree\\sub\\junk2.tmp"));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"replaced by a rename",
         [&] {
             env.writeFile("D:\\Tree\\new.part", "new");
             ASSERT_EQ(::rename(QFile::encodeName(host("D:\\Tree\\new.part")).constData(), junk2.constData()), 0);
         }},
        {"rewritten in place", [&] { ASSERT_TRUE(testsupport::rewriteInPlace(QFile::decodeName(junk2), "new")); }},
    };
    for (const auto& [change, make] : changes) {
        for (const bool toTrash : {false, true}) {
            SCOPED_TRACE(change);
            SCOPED_TRACE(toTrash ? "to the trash" : "deleted");
            env.writeFile("D:\\Tree\\junk.tmp", "1");
            env.writeFile("D:\\Tree\\sub\\junk2.tmp", "333");
            env.writeFile("D:\\Tree\\sub\\deeper\\junk3.tmp", "4444");
            TFileSearcher searcher;
            searcher.SetUseRecycleBin(toTrash);
            ASSERT_EQ(search(searcher).size(), 3);
            make();
            EXPECT_EQ(deleteRows(searcher), QStringList({"D:\\Tree\\junk.tmp", "D:\\Tree\\sub\\deeper\\junk3.tmp"}));
            EXPECT_EQ(env.readFile("D:\\Tree\\sub\\junk2.tmp"), "new");
        }
    }
    expectOutsideUnchanged();
}

// A file put in the listed file's place at the last moment, after the
// deletion checked the entry and before it took the name away, is never
// deleted: what the deletion takes is checked again, the replacement goes
// back under its name and the row reads not deleted. Every deletion path:
// one row, the rows of a window or a quick clean, and read-only files.
TEST_P(TreeContainmentTest, AFileSwappedInBetweenTheCheckAndTheRemovalStays)
{
    const QString junk2 = host("D:\\Tree\\sub\\junk2.tmp");
    for (const bool manyRows : {false, true}) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(manyRows ? "DeleteRows" : "DeleteRow");
            SCOPED_TRACE(readOnly ? "read-only, reset" : "writable");
            env.writeFile("D:\\Tree\\junk.tmp", "1");
            env.writeFile("D:\\Tree\\sub\\junk2.tmp", "333");
            env.writeFile("D:\\Tree\\sub\\deeper\\junk3.tmp", "4444");
            if (readOnly) {
                ASSERT_EQ(::chmod(QFile::encodeName(junk2).constData(), 0444), 0);
            }
            TFileSearcher searcher;
            searcher.SetResetAttributes(readOnly);
            ASSERT_EQ(search(searcher).size(), 3);
            int swaps = 0;
            platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
                if (point == platform::RacePoint::FileChecked && hostPath == junk2 && swaps++ == 0) {
                    env.writeFile("D:\\Tree\\sub\\new.part", "new");
                    ASSERT_EQ(::rename(QFile::encodeName(host("D:\\Tree\\sub\\new.part")).constData(),
                                       QFile::encodeName(junk2).constData()),
                              0);
                }
            });
            std::vector<TDeleteResult> results;
            if (manyRows) {
                std::vector<const TFileInfoItem*> rows;
                for (int i = 0; i < searcher.Results.Count(); ++i) {
                    rows.push_back(searcher.Results.Items(i));
                }
                results = searcher.DeleteRows(rows, [](int, qint64) { return true; });
            } else {
                for (int i = 0; i < searcher.Results.Count(); ++i) {
                    results.push_back(searcher.DeleteRow(*searcher.Results.Items(i)));
                }
            }
            platform::setRaceHook(nullptr);
            searcher.ReleaseFolders();
            EXPECT_EQ(swaps, 1);
            std::map<QString, TDeleteResult> byName;
            for (size_t i = 0; i < results.size(); ++i) {
                byName[searcher.Results.Items(int(i))->GetFullName()] = results[i];
            }
            EXPECT_EQ(byName, (std::map<QString, TDeleteResult>{{"D:\\Tree\\junk.tmp", drDeleted},
                                                                {"D:\\Tree\\sub\\deeper\\junk3.tmp", drDeleted},
                                                                {"D:\\Tree\\sub\\junk2.tmp", drChanged}}));
            EXPECT_EQ(env.readFile("D:\\Tree\\sub\\junk2.tmp"), "new");
            // Nothing is left under a name of the deletion's own.
            EXPECT_EQ(QDir(host("D:\\Tree\\sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({"deeper", "junk2.tmp"}));
        }
    }
    expectOutsideUnchanged();
}

// When what the deletion took turns out to be another file and its name has
// been taken again meanwhile, neither is removed: the one taken stays beside
// the name, under a name that tells what it is.
TEST_P(TreeContainmentTest, AFileTakenByMistakeWhoseNameIsTakenAgainIsKeptBesideIt)
{
    const QString junk2 = host("D:\\Tree\\sub\\junk2.tmp");
    TFileSearcher searcher;
    ASSERT_EQ(search(searcher).size(), 3);
    const auto renameOver = [&](const QByteArray& content) {
        env.writeFile("D:\\Tree\\sub\\new.part", content);
        ASSERT_EQ(::rename(QFile::encodeName(host("D:\\Tree\\sub\\new.part")).constData(),
                           QFile::encodeName(junk2).constData()),
                  0);
    };
    platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
        if (hostPath == junk2 && point == platform::RacePoint::FileChecked) {
            renameOver("second");
        } else if (hostPath == junk2 && point == platform::RacePoint::NameTaken) {
            renameOver("third");
        }
    });
    std::vector<TDeleteResult> results;
    for (int i = 0; i < searcher.Results.Count(); ++i) {
        results.push_back(searcher.DeleteRow(*searcher.Results.Items(i)));
    }
    platform::setRaceHook(nullptr);
    searcher.ReleaseFolders();
    EXPECT_EQ(results, (std::vector<TDeleteResult>{drDeleted, drChanged, drDeleted}));
    EXPECT_EQ(env.readFile("D:\\Tree\\sub\\junk2.tmp"), "third");
    EXPECT_EQ(env.readFile("D:\\Tree\\sub\\junk2.tmp.quorvelle-kept"), "second");
    EXPECT_EQ(QDir(host("D:\\Tree\\sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"deeper", "junk2.tmp", "junk2.tmp.quorvelle-kept"}));
    expectOutsideUnchanged();
}

// A drive that stops answering while one file is being deleted: the deletion
// gives the drive up after the time-out and the row reads not ready, but the
// call still out may remove the file when the drive answers; the searcher
// then says so, once.
TEST_P(TreeContainmentTest, ARemovalGivenUpOnItsDriveIsReportedWhenItComesBack)
{
    env.setHostValue("Host", "DriveTimeout", "300");
    const QString junk2 = host("D:\\Tree\\sub\\junk2.tmp");
    std::mutex mutex;
    std::condition_variable answer;
    bool answered = false;
    platform::setRaceHook([&](platform::RacePoint point, const QString& hostPath) {
        if (point == platform::RacePoint::FileChecked && hostPath == junk2) {
            std::unique_lock lock(mutex);
            answer.wait(lock, [&] { return answered; });
        }
    });
    TFileSearcher searcher;
    ASSERT_EQ(search(searcher).size(), 3);
    std::vector<const TFileInfoItem*> rows;
    for (int i = 0; i < searcher.Results.Count(); ++i) {
        rows.push_back(searcher.Results.Items(i));
    }
    const std::vector<TDeleteResult> results = searcher.DeleteRows(rows, [](int, qint64) { return true; });
    // junk.tmp went before, junk3.tmp was not reached.
    EXPECT_EQ(results, (std::vector<TDeleteResult>{drDeleted, drNotReady, drNotReady}));
    EXPECT_EQ(rows[1]->GetFullName(), "D:\\Tree\\sub\\junk2.tmp");
    EXPECT_TRUE(searcher.HasLateDeletions());
    EXPECT_TRUE(searcher.TakeLateDeletions().empty());
    {
        std::lock_guard lock(mutex);
        answered = true;
    }
    answer.notify_all();
    std::vector<TFileSearcher::LateDeletion> late;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        late = searcher.TakeLateDeletions();
        return !late.empty();
    }));
    platform::setRaceHook(nullptr);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].FileName, "D:\\Tree\\sub\\junk2.tmp");
    EXPECT_EQ(late[0].FileIno, rows[1]->FileIno);
    EXPECT_EQ(late[0].Result, drDeleted);
    EXPECT_FALSE(env.exists("D:\\Tree\\sub\\junk2.tmp"));
    EXPECT_TRUE(env.exists("D:\\Tree\\sub\\deeper\\junk3.tmp"));
    EXPECT_FALSE(searcher.HasLateDeletions());
    expectOutsideUnchanged();
}

// A writer that saves each file's new version by renaming it over the file
// as soon as the file before it has gone races the deletion of all of them:
// every new version survives.
TEST_P(TreeContainmentTest, NewVersionsRenamedOverTheFilesWhileTheyAreDeletedAllSurvive)
{
    constexpr int kFiles = 1500;
    const QString folder = host("D:\\Race");
    QDir().mkpath(folder);
    const auto name = [&](int i) { return QFile::encodeName(folder + QString("/f%1.tmp").arg(i, 5, 10, QChar('0'))); };
    for (int i = 0; i < kFiles; ++i) {
        QFile file(QFile::decodeName(name(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    TFileSearcher searcher;
    ASSERT_EQ(search(searcher, "D:\\Race\\").size(), kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray part = name(i) + ".part";
        QFile file(QFile::decodeName(part));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
    }
    std::vector<ino_t> oldInodes;
    for (int i = 0; i < kFiles; ++i) {
        struct stat st
        {};
        ASSERT_EQ(::stat(name(i).constData(), &st), 0);
        oldInodes.push_back(st.st_ino);
    }
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i < kFiles && !done; ++i) {
            struct stat st
            {};
            // As soon as the file before it has gone (or the deletion is over).
            while (!done && ::stat(name(i - 1).constData(), &st) == 0 && st.st_ino == oldInodes[size_t(i - 1)]) {
            }
            ::rename((name(i) + ".part").constData(), name(i).constData());
        }
    });
    std::vector<const TFileInfoItem*> rows;
    for (int i = 0; i < searcher.Results.Count(); ++i) {
        rows.push_back(searcher.Results.Items(i));
    }
    const std::vector<TDeleteResult> results = searcher.DeleteRows(rows, [](int, qint64) { return true; });
    done = true;
    writer.join();
    int renamed = 0;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        struct stat st
        {};
        const bool partLeft = ::stat((name(i) + ".part").constData(), &st) == 0;
        renamed += partLeft ? 0 : 1;
        if (!partLeft) {
            EXPECT_EQ(env.readFile(QString("D:\\Race\\f%1.tmp").arg(i, 5, 10, QChar('0'))), "new");
        }
    }
    EXPECT_GT(renamed, 0);
    // Each row reads deleted, changed (the new version was there when it
    // came) or not found; nothing is left under a name of the deletion's.
    QDir race(folder);
    for (const TDeleteResult result : results) {
        EXPECT_TRUE(result == drDeleted || result == drChanged || result == drNotFound) << int(result);
    }
    EXPECT_GT(std::count(results.begin(), results.end(), drDeleted), 0);
    EXPECT_TRUE(race.entryList({".quorvelle-*"}, QDir::Files | QDir::Hidden).isEmpty());
    expectOutsideUnchanged();
}

// Clearing read-only before a deletion never changes another name's file: a
// read-only junk file that is a hard link to a file outside goes as it is.
TEST_P(TreeContainmentTest, AReadOnlyHardLinkGoesWithoutChangingItsOtherName)
{
    const QByteArray outsideFile = QFile::encodeName(outside + "/victim.tmp");
    const QByteArray link = QFile::encodeName(host("D:\\Tree\\hard.tmp"));
    ASSERT_EQ(::chmod(outsideFile.constData(), 0444), 0);
    ASSERT_EQ(::link(outsideFile.constData(), link.constData()), 0);
    env.writeFile("D:\\Tree\\alone.tmp", "alone");
    ASSERT_EQ(::chmod(QFile::encodeName(host("D:\\Tree\\alone.tmp")).constData(), 0444), 0);
    TFileSearcher searcher;
    searcher.SetResetAttributes(true);
    ASSERT_EQ(search(searcher).size(), 5);
    EXPECT_EQ(deleteRows(searcher), QStringList({"D:\\Tree\\alone.tmp", "D:\\Tree\\hard.tmp", "D:\\Tree\\junk.tmp",
                                                 "D:\\Tree\\sub\\deeper\\junk3.tmp", "D:\\Tree\\sub\\junk2.tmp"}));
    struct stat st
    {};
    ASSERT_EQ(::stat(outsideFile.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_nlink, 1u);
    ASSERT_EQ(::chmod(outsideFile.constData(), 0644), 0); // the witness compares contents only
    expectOutsideUnchanged();
}

// A mount point whose name is no UTF-8 is known from the mount table by its
// bytes like any other: never entered nor looked at.
TEST_P(TreeContainmentTest, AMountPointOfAnyHostNameIsNeverEntered)
{
    const QByteArray net = QFile::encodeName(host("D:\\Tree")) + "/net\xff";
    ASSERT_EQ(::mkdir(net.constData(), 0777), 0);
    const int fd = ::open((net + "/remote.tmp").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QFile table(env.root() + "/mounts");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("server:/export " + net + " nfs4 rw 0 0\n");
    table.close();
    env.setHostValue("Host", "MountTable", env.root() + "/mounts");

    TFileSearcher searcher;
    EXPECT_EQ(search(searcher), kAllJunk);
    EXPECT_EQ(GetFolderSize("D:\\Tree\\", true), 1 + 2 + 3 + 4);
    EXPECT_TRUE(DeleteFolderFiles("D:\\Tree\\*.tmp", true, false));
    EXPECT_FALSE(env.exists("D:\\Tree\\sub\\junk2.tmp"));
    EXPECT_EQ(::access((net + "/remote.tmp").constData(), F_OK), 0);
    expectOutsideUnchanged();
}

// A link above the start folder is the way to it, on a kernel with openat2
// and without: the walk, the search and the deletion of its rows go where
// the link leads, and still never through a link below the start.
TEST_P(TreeContainmentTest, AStartFolderBelowALinkIsWalkedAndCleaned)
{
    ASSERT_TRUE(QFile::link(host("D:\\Tree"), host("C:\\Via")));
    ASSERT_TRUE(QFile::link(outside, host("D:\\Tree\\sub\\out")));
    EXPECT_EQ(GetFolderSize("C:\\Via\\sub\\", true), 3 + 4);
    TFileSearcher searcher;
    const QStringList junk = {"C:\\Via\\sub\\deeper\\junk3.tmp", "C:\\Via\\sub\\junk2.tmp"};
    EXPECT_EQ(search(searcher, "C:\\Via\\sub\\"), junk);
    EXPECT_EQ(deleteRows(searcher), junk);
    EXPECT_FALSE(env.exists("D:\\Tree\\sub\\junk2.tmp"));
    expectOutsideUnchanged();
}

// A profile folder (or a folder above it inside the Firefox folders) that is
// a link leads out of the Firefox folders: nothing through it is measured or
// cleaned, while a profile that is really there is.
TEST_P(TreeContainmentTest, AFirefoxProfileReachedThroughALinkIsNotCleaned)
{
    using enginetest::localFirefox;
    using enginetest::roamingFirefox;
    const QString elsewhere = host("C:\\Elsewhere");
    for (const char* name : {"/a/Cache/one", "/a/cookies.txt", "/a/history.dat", "/a/formhistory.dat"}) {
        QDir().mkpath(QFileInfo(elsewhere + name).absolutePath());
        QFile file(elsewhere + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    const OutsideWitness elsewhereWitness(elsewhere);
    // a.default is a link, Profiles (above b) is one, c.default is really there.
    env.writeFile(roamingFirefox() + "profiles.ini", "[Profile0]\nName=a\nPath=a.default\n[Profile1]\nName=b\nPath="
                                                     "Profiles\\a\n[Profile2]\nName=c\nPath=c.default\n");
    enginetest::seedFirefoxProfile(env, "a.default\\", 10, 1);
    enginetest::seedFirefoxProfile(env, "c.default\\", 10, 1);
    QDir(host(roamingFirefox() + "a.default")).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere + "/a", host(roamingFirefox() + "a.default")));
    ASSERT_TRUE(QFile::link(elsewhere, host(roamingFirefox() + "Profiles")));

    TFireFox firefox;
    // Measured as cleaned: c.default's 20 + 10 bytes of cache and three
    // 1-byte files, a.default's local cache of 10 bytes; nothing of elsewhere.
    EXPECT_EQ(firefox.GetTotalSize(), 20 + 10 + 3 + 10);
    firefox.Clean(true, true, true, true);
    EXPECT_EQ(elsewhereWitness.snapshot(), elsewhereWitness.before());
    EXPECT_FALSE(env.exists(roamingFirefox() + "c.default\\cookies.txt"));
    EXPECT_FALSE(env.exists(roamingFirefox() + "c.default\\Cache\\two"));
    EXPECT_FALSE(env.exists(localFirefox() + "a.default\\Cache\\B\\three"));
    expectOutsideUnchanged();
}

// A drive whose host root is written with a trailing "/" and holds
// characters outside ASCII: its folders, including ones whose own names
// hold bytes that are not UTF-8, are walked, searched, measured and cleaned
// (to the trash and directly) like any other.
TEST_P(TreeContainmentTest, ADriveWithAnOddHostRootIsWalkedAndCleanedExactly)
{
    const QString root = env.root() + QStringLiteral("/Disk \u00FA\u010D/");
    env.addDrive('E', 3, {}, root);
    const QByteArray hostRoot = QFile::encodeName(QDir::cleanPath(root));
    std::vector<testsupport::JunkFile> files[2];
    const QByteArray folders[2] = {hostRoot + "/trash\xff", hostRoot + "/gone\xfe:"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(::mkdir(folders[i].constData(), 0777), 0);
        files[i] = testsupport::makeJunkNames(folders[i]);
    }
    const testsupport::FindTotals totals = testsupport::findTotals(hostRoot);
    EXPECT_EQ(GetFolderSize("E:\\", true), totals.size);
    EXPECT_EQ(FolderList.size(), totals.folders + 1);

    for (int i = 0; i < 2; ++i) {
        const bool toTrash = i == 0;
        SCOPED_TRACE(toTrash ? "to the trash" : "deleted");
        TFileSearcher searcher;
        searcher.SetUseRecycleBin(toTrash);
        searcher.Folders.Add(platform::hostBytesToWindowsPath(folders[i]));
        searcher.AddMaskGroup("*.tmp;*.dat", "", true);
        searcher.Execute();
        ASSERT_EQ(searcher.Results.Count(), int(files[i].size()));
        while (searcher.Results.Count() > 0) {
            const QByteArray host = platform::toHostBytes(searcher.Results.Items(0)->GetFullName());
            ASSERT_EQ(searcher.DeleteItem(0), drDeleted) << host.toHex().toStdString();
            EXPECT_FALSE(testsupport::hostEntryExists(host));
        }
        for (const testsupport::JunkFile& file : files[i]) {
            EXPECT_FALSE(testsupport::hostEntryExists(file.hostPath)) << file.hostPath.toHex().toStdString();
        }
    }
    EXPECT_EQ(testsupport::findTotals(hostRoot).files, 0);
    expectOutsideUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Openat2AndWithout, TreeContainmentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("openat2") : std::string("componentWise");
                         });

} // namespace
