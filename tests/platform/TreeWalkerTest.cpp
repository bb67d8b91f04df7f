// The walker against the sequential walk of FolderTree on the same trees:
// the same folders in the same order, the same files with the same data;
// and a folder that does not answer gives up its tree after the drive
// time-out while the caller keeps running.

#include "platform/TreeWalker.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/Wildcard.h"
#include "tests/support/FuseServer.h"
#include "tests/support/HostileTree.h"
#include "tests/support/JunkNames.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Renders every compared field, so two walks agree on a file only if its name, attributes, size,
// both times, device:inode and link flag all match.
QString describe(const FindData& data)
{
    return QStringLiteral("file %1 attributes %2 size %3 written %4 changed %5 id %6:%7 link %8")
        .arg(data.name)
        .arg(data.attributes)
        .arg(data.size)
        .arg(data.lastWriteNs)
        .arg(data.changeNs)
        .arg(data.device)
        .arg(data.inode)
        .arg(data.isSymLink);
}

// Folders are compared by path and by device:inode identity.
QString describe(const QString& path, const FolderIdentity& identity)
{
    return QStringLiteral("folder %1 id %2:%3").arg(path).arg(identity.device).arg(identity.inode);
}

// Folder paths end with a separator, e.g. D:\T\.hidden\, so one character is chopped before taking
// the last name.
QString lastName(const QString& folderPath)
{
    return extractFileName(folderPath.chopped(1));
}

// What a walk reads: every file, the files a mask takes, or every file
// without the folders whose names begin with ".".
struct Reading
{
    const char* what;
    QString mask;
    bool skipDotFolders = false;
};

// The reference walk: walkTree goes through each start in turn, recording each folder it enters,
// the files the mask takes, and an end line with the start's status.
QStringList sequentialWalk(const QStringList& starts, const Reading& reading)
{
    QStringList out;
    const WildcardMask mask(reading.mask);
    for (const QString& start : starts) {
        WalkCallbacks callbacks;
        callbacks.enter = [&](const OpenFolder& folder, int depth) {
            // depth > 0 keeps the start folder even when its own name begins with a dot.
            if (reading.skipDotFolders && depth > 0 && lastName(folder.path()).startsWith(QLatin1Char('.'))) {
                return false;
            }
            out << describe(folder.path(), folder.identity());
            return true;
        };
        callbacks.file = [&](const OpenFolder&, const FindData& data) {
            if (reading.mask.isEmpty() || mask.matches(data.name)) {
                out << describe(data);
            }
        };
        // Every start gets an end line, even one that doesn't exist, so the two walks must also
        // agree on statuses.
        const WalkStatus status = walkTree(start, callbacks);
        out << QStringLiteral("end %1 %2").arg(start).arg(int(status));
    }
    return out;
}

// The same reading through TreeWalker, which takes all starts at once; its output has the same
// shape, so the two lists can be compared as they are.
QStringList parallelWalk(const QStringList& starts, const Reading& reading)
{
    WalkOptions options;
    if (!reading.mask.isEmpty()) {
        const WildcardMask mask(reading.mask);
        // select receives a folder's names and sets wanted, one entry per name, for the files to
        // keep. The mask is captured by value because the lambda outlives this block.
        options.select = [mask](WalkedFolder&, const std::vector<QString>& names, std::vector<char>& wanted) {
            for (size_t i = 0; i < names.size(); ++i) {
                wanted[i] = mask.matches(names[i]) ? 1 : 0;
            }
        };
    }
    if (reading.skipDotFolders) {
        options.enter = [](const QString& name, int) { return !name.startsWith(QLatin1Char('.')); };
    }
    TreeWalker walker(starts, options);
    QStringList out;
    // Index of the start whose folders are arriving; -1 before the first folder.
    int root = -1;
    // Writes the end line of the start just finished, with the walker's status for it.
    const auto endRoot = [&] {
        if (root >= 0) {
            out << QStringLiteral("end %1 %2").arg(starts[root]).arg(int(walker.rootStatus(root)));
        }
    };
    WalkedFolder folder;
    while (walker.next(folder)) {
        // The comparison needs folders grouped by start in start order, so a change of root closes
        // the previous start.
        if (folder.root != root) {
            endRoot();
            root = folder.root;
        }
        if (folder.status != WalkStatus::Complete) {
            continue; // the sequential walk's status tells the same
        }
        out << describe(folder.path, folder.identity);
        for (const FindData& data : folder.files) {
            out << describe(data);
        }
    }
    // Closes the last start once next has returned false.
    endRoot();
    return out;
}

class TreeWalkerTest : public ::testing::Test
{
public: // the fixtures' makers below reach the sandbox
    // Drive D holds every tree built in these tests.
    void SetUp() override { env.addDrive('D'); }
    QString host(const QString& windowsPath) const { return env.hostPath(windowsPath); }

    void expectSameWalks(const QStringList& starts)
    {
        // *.t?p takes the .tmp files but not .txt ones, so the mask reading differs from the full
        // one.
        const Reading readings[] = {
            {"every file", {}, false},
            {"the files of a mask", QStringLiteral("*.t?p"), false},
            {"no folder whose name begins with a dot", {}, true},
        };
        for (const Reading& reading : readings) {
            SCOPED_TRACE(reading.what);
            const QStringList expected = sequentialWalk(starts, reading);
            // At least one line beyond the end lines, so two empty walks can't pass as equal.
            ASSERT_GT(expected.size(), starts.size());
            EXPECT_EQ(parallelWalk(starts, reading), expected);
        }
    }

    testsupport::TestEnv env;
};

TEST_F(TreeWalkerTest, GivesTheFoldersAndFilesOfTheSequentialWalk)
{
    const struct
    {
        const char* tree;
        std::function<void(TreeWalkerTest&)> make;
        QStringList starts;
    } cases[] = {
        {"names of every kind",
         [](TreeWalkerTest& t) {
             t.env.makeFolder("D:\\T");
             testsupport::makeJunkNames(QFile::encodeName(t.host("D:\\T")));
         },
         {"D:\\T"}},
        {"links, a hard link, a pipe and dot folders",
         [](TreeWalkerTest& t) {
             t.env.writeFile("D:\\T\\dir\\a.tmp", "aa");
             t.env.writeFile("D:\\T\\.hidden\\h.tmp", "h");
             t.env.writeFile("D:\\T\\.hidden\\more\\m.txt", "mmm");
             t.env.writeFile("D:\\T\\.profile", "p");
             const QString tree = t.host("D:\\T");
             ASSERT_TRUE(QFile::link(tree + "/dir", tree + "/linkdir"));
             ASSERT_TRUE(QFile::link(tree + "/dir/a.tmp", tree + "/linkfile.tmp"));
             ASSERT_TRUE(QFile::link(tree + "/missing", tree + "/dangling.tmp"));
             // dir/loop points back at the tree, so a walk that followed links would never end.
             ASSERT_TRUE(QFile::link(tree, tree + "/dir/loop"));
             // The hard link shares a.tmp's inode, so both entries show the same id.
             ASSERT_EQ(::link(QFile::encodeName(tree + "/dir/a.tmp").constData(),
                              QFile::encodeName(tree + "/hard.tmp").constData()),
                       0);
             // A FIFO: opening it for reading would block.
             ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/pipe.tmp").constData(), 0600), 0);
         },
         {"D:\\T"}},
        {"a mount point in the mount table",
         [](TreeWalkerTest& t) {
             t.env.writeFile("D:\\T\\own.tmp", "1");
             t.env.writeFile("D:\\T\\net\\remote.tmp", "22");
             QFile table(t.env.root() + "/mounts");
             ASSERT_TRUE(table.open(QIODevice::WriteOnly));
             // The table names D:\T\net as an nfs4 mount, but the folder isn't really mounted, so
             // anything the walks do differently there comes from the table alone.
             table.write(("server:/export " + t.host("D:\\T\\net") + " nfs4 rw 0 0\n").toUtf8());
             table.close();
             t.env.setHostValue("Host", "MountTable", t.env.root() + "/mounts");
         },
         {"D:\\T"}},
        {"a tree deeper than PATH_MAX",
         [](TreeWalkerTest& t) {
             t.env.makeFolder("D:\\T");
             ASSERT_TRUE(testsupport::makeDeepTree(t.host("D:\\T"), 250, 20, "junk.tmp"));
         },
         {"D:\\T"}},
        {"a wide tree from several starts, one missing and one nested",
         [](TreeWalkerTest& t) {
             // 60 folders, each with 3 subfolders of one file plus a top file: 180 + 60 = 240
             // files.
             for (int i = 0; i < 60; ++i) {
                 for (int j = 0; j < 3; ++j) {
                     t.env.writeFile(QStringLiteral("D:\\T\\f%1\\g%2\\x%3.tmp").arg(i).arg(j).arg(i * j),
                                     QByteArray(j + 1, 'w'));
                 }
                 t.env.writeFile(QStringLiteral("D:\\T\\f%1\\top%1.tmp").arg(i), "t");
             }
         },
         {"D:\\T", "D:\\Missing", "D:\\T\\f7\\", "D:\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        // Each case clears drive D first, so its tree doesn't mix with the one before.
        QDir(host("D:\\")).removeRecursively();
        QDir().mkpath(host("D:\\"));
        c.make(*this);
        expectSameWalks(c.starts);
    }
}

// A folder and a file bind-mounted into the tree belong to other trees:
// neither walk looks at them, and nothing of the outside folder is read.
TEST_F(TreeWalkerTest, BindMountsInsideTheTreeAreLeftOutAsByTheSequentialWalk)
{
    if (!testsupport::BindMount::canMount()) {
        GTEST_SKIP() << "bind mounts need root";
    }
    env.writeFile("D:\\T\\own.tmp", "1");
    env.makeFolder("D:\\T\\bound");
    env.writeFile("D:\\T\\covered.tmp", "2");
    env.writeFile("C:\\Outside\\secret.tmp", "333");
    env.writeFile("C:\\Outside\\deeper\\more.tmp", "4444");
    const testsupport::BindMount folder(host("C:\\Outside"), host("D:\\T\\bound"));
    const testsupport::BindMount file(host("C:\\Outside\\secret.tmp"), host("D:\\T\\covered.tmp"));
    ASSERT_TRUE(folder.isMounted());
    ASSERT_TRUE(file.isMounted());
    expectSameWalks({"D:\\T"});
    // A direct check on the parallel walk, since two equal walks would also pass if both read the
    // outside tree.
    const QString walked = parallelWalk({"D:\\T"}, {"every file", {}, false}).join('\n');
    EXPECT_TRUE(walked.contains("own.tmp"));
    EXPECT_FALSE(walked.contains("secret.tmp"));
    EXPECT_FALSE(walked.contains("more.tmp"));
    EXPECT_FALSE(walked.contains("covered.tmp")); // the file of another mount stands there
}

// The walk of a tree whose folder does not answer: the folders before it
// come in order, the caller's waiting keeps running, and after the drive
// time-out that tree is given up as not ready and the next start is walked.
TEST_F(TreeWalkerTest, AFolderThatHangsGivesUpItsTreeAfterTheDriveTimeOut)
{
    for (const char* file :
         {"D:\\T\\a\\1.tmp", "D:\\T\\b\\2.tmp", "D:\\T\\b\\inner\\3.tmp", "D:\\T\\c\\4.tmp", "D:\\U\\5.tmp"}) {
        env.writeFile(file, "x");
    }
    const QStringList sequential = sequentialWalk({"D:\\T"}, {"every file", {}, false});
    // Index of the hung folder's own line; the dots in the pattern stand in for the separators.
    const qsizetype hungAt = sequential.indexOf(QRegularExpression(QStringLiteral("folder D:.T.b. .*")));
    ASSERT_GT(hungAt, 0);

    // In this test time moves only through clock.advance.
    MockClock clock;
    const ScopedClock useClock(clock);
    const QString hung = host("D:\\T\\b");
    std::atomic<bool> reached{false};
    // Makes the walk hang on D:\T\b alone and records that it got there; reached is atomic because
    // the hook runs on the walker's thread.
    setFolderHangHook([&](const QString& hostPath) {
        if (hostPath != hung) {
            return false;
        }
        reached = true;
        return true;
    });
    QStringList delivered;
    int waits = 0;
    {
        // The walker is destroyed inside this block while the folder still hangs, before the hook
        // is cleared.
        TreeWalker walker({"D:\\T", "D:\\U"}, {});
        WalkedFolder folder;
        // Called while next waits. Once the hang is reached, it advances a full drive time-out so
        // that the walker gives up the tree; returning true keeps the walk going.
        const auto waiting = [&] {
            ++waits;
            if (reached) {
                clock.advance(driveQueryTimeoutMs()); // the drive time-out passes while the folder hangs
            }
            return true;
        };
        while (walker.next(folder, waiting)) {
            delivered << describe(folder.path, folder.identity);
        }
        // T is given up as NotReady, and U is still walked to its end.
        EXPECT_EQ(walker.rootStatus(0), WalkStatus::NotReady);
        EXPECT_EQ(walker.rootStatus(1), WalkStatus::Complete);
    }
    setFolderHangHook(nullptr); // lets the hung thread go
    EXPECT_TRUE(reached);
    EXPECT_GT(waits, 0);
    QStringList before;
    // Only folder lines count, since delivered holds no file lines.
    for (qsizetype i = 0; i < hungAt; ++i) {
        if (sequential[i].startsWith("folder ")) {
            before << sequential[i];
        }
    }
    // The extra line is U's folder, which has to come last.
    ASSERT_GE(delivered.size(), before.size() + 1);
    EXPECT_EQ(delivered.mid(0, before.size()), before);
    EXPECT_TRUE(delivered.last().startsWith("folder D:\\U\\ "));
    // Nothing at or below the hung folder gets delivered.
    EXPECT_FALSE(delivered.join('\n').contains("D:\\T\\b\\"));
}

// The same on a real drive whose server stops answering below its root
// (root only): the thread that asked stays in the kernel, the caller does not.
TEST_F(TreeWalkerTest, AFuseDriveThatStallsBelowItsRootIsGivenUpAfterTheDriveTimeOut)
{
    if (!testsupport::FuseServer::canMount()) {
        GTEST_SKIP() << "a FUSE drive needs root and /dev/fuse";
    }
    const QString mountPoint = env.root() + "/fuse";
    QDir().mkpath(mountPoint);
    testsupport::FuseServer server(mountPoint);
    ASSERT_TRUE(server.isMounted());
    server.addFile("/a/1.tmp", 5);
    server.addFile("/stall/2.tmp", 7);
    server.addFile("/z/3.tmp", 9);
    env.addDrive('F', DriveFixed, "FUSE", mountPoint);
    // One read before the stall shows the server answers: the 5 bytes come back as abcde.
    QFile content(mountPoint + "/a/1.tmp");
    ASSERT_TRUE(content.open(QIODevice::ReadOnly));
    EXPECT_EQ(content.readAll(), QByteArray("abcde"));
    content.close();
    // From here on, requests under /stall get no answer.
    server.stallAt("/stall");

    MockClock clock;
    const ScopedClock useClock(clock);
    QStringList delivered;
    int waits = 0;
    {
        // F stalls below its root, and D is a second start that still has to complete.
        TreeWalker walker({"F:\\", "D:\\"}, {});
        WalkedFolder folder;
        const auto waiting = [&] {
            ++waits;
            // Time advances only once a request is actually stuck in the server.
            if (server.stalledRequests() > 0) {
                clock.advance(driveQueryTimeoutMs());
            }
            return true;
        };
        while (walker.next(folder, waiting)) {
            QString files;
            for (const FindData& data : folder.files) {
                files += QStringLiteral(" %1=%2").arg(data.name).arg(data.size);
            }
            delivered << folder.path + files;
        }
        EXPECT_EQ(walker.rootStatus(0), WalkStatus::NotReady);
        EXPECT_EQ(walker.rootStatus(1), WalkStatus::Complete);
    }
    EXPECT_GT(server.stalledRequests(), 0);
    EXPECT_GT(waits, 0);
    // The server lists in the order the tree was made: a, stall, z.
    EXPECT_EQ(delivered, (QStringList{"F:\\", "F:\\a\\ 1.tmp=5", "D:\\"}));
}

// A stop from the caller's waiting ends the walk at once, also while a
// folder hangs, and the walker's end does not wait for the hung thread.
TEST_F(TreeWalkerTest, AStopWhileAFolderHangsEndsTheWalk)
{
    env.writeFile("D:\\T\\a\\1.tmp", "x");
    const QString hung = host("D:\\T\\a");
    std::atomic<bool> reached{false};
    // Hangs D:\T\a alone; once set, reached stays true.
    setFolderHangHook([&](const QString& hostPath) {
        reached = reached || hostPath == hung;
        return hostPath == hung;
    });
    QStringList delivered;
    {
        TreeWalker walker({"D:\\T"}, {});
        WalkedFolder folder;
        // The waiting returns false once the hang is reached, which asks the walker to stop.
        while (walker.next(folder, [&] { return !reached; })) {
            delivered << folder.path;
        }
        EXPECT_EQ(walker.rootStatus(0), WalkStatus::Stopped);
    }
    setFolderHangHook(nullptr);
    // Only the start folder comes out; the hung folder a never does.
    EXPECT_EQ(delivered, QStringList{"D:\\T\\"});
}

} // namespace
