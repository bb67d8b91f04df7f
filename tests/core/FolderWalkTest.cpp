// The folder walks of Tools: FolderList, sizes and mask deletion.

#include "core/Tools.h"

#include "platform/FileDevice.h"
#include "platform/Files.h"
#include "platform/FolderTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {

constexpr qint64 GB = 1024LL * 1024 * 1024;

// A file of the given size whose blocks are never written (sparse).
void makeSparse(const testsupport::TestEnv& env, const QString& windowsPath, qint64 size)
{
    env.writeFile(windowsPath);
    QFile file(env.hostPath(windowsPath));
    ASSERT_TRUE(file.resize(size)) << windowsPath.toStdString();
}

void makeLink(const QString& targetHost, const QString& linkHost)
{
    ASSERT_TRUE(QFile::link(targetHost, linkHost)) << linkHost.toStdString();
}

} // namespace

TEST(FolderWalk, FileSize64IsSixtyFourBit)
{
    testsupport::TestEnv env;
    makeSparse(env, "C:\\Big\\five.bin", 5 * GB);
    EXPECT_EQ(GetFileSize64("C:\\Big\\five.bin"), 5 * GB);
    EXPECT_EQ(GetFileSize64("C:\\Big\\missing.bin"), 0);
    EXPECT_EQ(GetFileSize64("C:\\Nowhere\\x"), 0);
}

TEST(FolderWalk, FolderSizeAboveFourGigabytes)
{
    testsupport::TestEnv env;
    makeSparse(env, "C:\\Big\\a.bin", 3 * GB);
    makeSparse(env, "C:\\Big\\sub\\b.bin", 3 * GB);
    env.writeFile("C:\\Big\\sub\\deeper\\.hidden", "12345");
    env.writeFile("C:\\Big\\sub\\deeper\\locked.txt", "1234567890");
    platform::setFileAttributes("C:\\Big\\sub\\deeper\\locked.txt", platform::faReadOnly);

    EXPECT_EQ(GetFolderSize("C:\\Big\\", true), 6 * GB + 15);
    QStringList walked = FolderList;
    walked.sort();
    EXPECT_EQ(walked, QStringList({"C:\\Big\\", "C:\\Big\\sub\\", "C:\\Big\\sub\\deeper\\"}));
    EXPECT_EQ(FolderList.first(), "C:\\Big\\");

    // A second walk starts from an empty list.
    EXPECT_EQ(GetFolderSize("C:\\Big\\sub\\", false), 3 * GB);
    EXPECT_EQ(FolderList, QStringList({"C:\\Big\\sub\\"}));
    EXPECT_EQ(GetFolderSize("C:\\Big\\sub\\deeper\\", true), 15);
    EXPECT_EQ(FolderList, QStringList({"C:\\Big\\sub\\deeper\\"}));
}

TEST(FolderWalk, EachFolderBeforeItsSubfolders)
{
    testsupport::TestEnv env;
    for (const char* folder : {"C:\\T\\a\\x\\", "C:\\T\\a\\y\\deep\\", "C:\\T\\b\\", "C:\\T\\c\\z\\"}) {
        env.makeFolder(folder);
    }
    FolderList = QStringList{"earlier"};
    CollectFolders("C:\\T\\");
    ASSERT_EQ(FolderList.size(), 9);
    EXPECT_EQ(FolderList[0], "earlier"); // CollectFolders appends
    EXPECT_EQ(FolderList[1], "C:\\T\\");
    // Depth first: every folder comes after its parent, and a subtree is contiguous.
    for (qsizetype i = 2; i < FolderList.size(); ++i) {
        const QString parent = FolderList[i].left(FolderList[i].lastIndexOf('\\', -2) + 1);
        const qsizetype at = FolderList.indexOf(parent);
        ASSERT_GE(at, 1) << FolderList[i].toStdString();
        for (qsizetype j = at + 1; j < i; ++j) {
            EXPECT_TRUE(FolderList[j].startsWith(parent)) << FolderList[i].toStdString();
        }
    }
}

TEST(FolderWalk, CollectFoldersKeepsTheHostWorkingDirectory)
{
    testsupport::TestEnv env;
    env.makeFolder("C:\\W\\sub\\");
    const QString hostCwd = QDir::currentPath();
    platform::setCurrentDirectory("C:\\Temp\\");
    FolderList.clear();
    CollectFolders("C:\\W\\");
    EXPECT_EQ(FolderList, QStringList({"C:\\W\\", "C:\\W\\sub\\"}));
    EXPECT_EQ(QDir::currentPath(), hostCwd);
    // The Windows view's current folder ends on the drive's root.
    EXPECT_EQ(platform::currentDirectory(), "C:\\");
}

TEST(FolderWalk, DeleteFolderFilesDeepestFirstKeepsTheStartAndGoesOnAfterAFailure)
{
    testsupport::TestEnv env;
    const QStringList files = {"C:\\Cache\\f1.tmp",          "C:\\Cache\\a\\f2.tmp", "C:\\Cache\\a\\b\\f3.tmp",
                               "C:\\Cache\\a\\b\\c\\f4.tmp", "C:\\Cache\\d\\f5",     "C:\\Cache\\d\\.f6"};
    for (const QString& f : files) {
        env.writeFile(f, "data");
    }
    env.writeFile("C:\\Cache\\a\\locked.tmp", "keep");
    ASSERT_TRUE(platform::setFileAttributes("C:\\Cache\\a\\locked.tmp", platform::faReadOnly));

    EXPECT_FALSE(DeleteFolderFiles("C:\\Cache\\*.*", true, true));
    for (const QString& f : files) {
        EXPECT_FALSE(env.exists(f)) << f.toStdString();
    }
    EXPECT_TRUE(env.exists("C:\\Cache\\a\\locked.tmp"));
    EXPECT_TRUE(env.exists("C:\\Cache\\"));        // the starting folder stays
    EXPECT_TRUE(env.exists("C:\\Cache\\a\\"));     // still holds the read-only file
    EXPECT_FALSE(env.exists("C:\\Cache\\a\\b\\")); // removable only after c, below it
    EXPECT_FALSE(env.exists("C:\\Cache\\d\\"));
}

TEST(FolderWalk, DeleteFolderFilesByMaskWithoutRecursion)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\M\\x.tmp", "1");
    env.writeFile("C:\\M\\Y.TMP", "2");
    env.writeFile("C:\\M\\y.txt", "3");
    env.writeFile("C:\\M\\sub\\z.tmp", "4");
    EXPECT_TRUE(DeleteFolderFiles("C:\\M\\*.tmp", false, true));
    EXPECT_FALSE(env.exists("C:\\M\\x.tmp"));
    EXPECT_FALSE(env.exists("C:\\M\\Y.TMP"));
    EXPECT_TRUE(env.exists("C:\\M\\y.txt"));
    EXPECT_TRUE(env.exists("C:\\M\\sub\\z.tmp"));
    EXPECT_EQ(FolderList, QStringList({"C:\\M\\"}));
    // A missing folder has nothing to delete.
    EXPECT_TRUE(DeleteFolderFiles("C:\\Missing\\*.*", true, true));
}

// A folder named without a drive is never resolved against a current folder.
TEST(FolderWalk, RelativeOrEmptyRootsAreSkipped)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Temp\\victim.txt", "x");
    env.writeFile("C:\\Temp\\sub\\victim.txt", "x");
    platform::setCurrentDirectory("C:\\Temp\\");
    for (const QString& mask : {QString("*.*"), QString("sub\\*.*"), QString("\\*.*")}) {
        SCOPED_TRACE(mask.toStdString());
        EXPECT_TRUE(DeleteFolderFiles(mask, true, true));
        EXPECT_TRUE(FolderList.isEmpty());
    }
    EXPECT_EQ(GetFolderSize("", true), 0);
    EXPECT_EQ(GetFolderSize("sub\\", false), 0);
    EXPECT_TRUE(env.exists("C:\\Temp\\victim.txt"));
    EXPECT_TRUE(env.exists("C:\\Temp\\sub\\victim.txt"));
}

TEST(FolderWalk, SymbolicLinksAreNeverFollowed)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Tree\\one.txt", QByteArray(100, 'a'));
    env.writeFile("C:\\Tree\\a\\two.txt", QByteArray(200, 'b'));
    env.writeFile("C:\\Outside\\precious.txt", QByteArray(1000, 'c'));
    env.writeFile("C:\\Outside\\inner\\precious.txt", QByteArray(1000, 'd'));
    makeLink(env.hostPath("C:\\Tree"), env.hostPath("C:\\Tree\\a\\loop"));    // a loop back to the top
    makeLink(env.hostPath("C:\\Tree\\a"), env.hostPath("C:\\Tree\\a\\self")); // a loop onto itself
    makeLink(env.hostPath("C:\\Outside"), env.hostPath("C:\\Tree\\out"));     // out of the tree
    makeLink(env.hostPath("C:\\Outside\\precious.txt"), env.hostPath("C:\\Tree\\filelink"));

    const qint64 size = GetFolderSize("C:\\Tree\\", true);
    EXPECT_GE(size, 300);
    EXPECT_LT(size, 1000); // only the entries of the tree itself (a link counts as itself)
    EXPECT_EQ(FolderList, QStringList({"C:\\Tree\\", "C:\\Tree\\a\\"}));

    DeleteFolderFiles("C:\\Tree\\*.*", true, true);
    EXPECT_FALSE(env.exists("C:\\Tree\\one.txt"));
    EXPECT_FALSE(env.exists("C:\\Tree\\a\\two.txt"));
    EXPECT_FALSE(env.exists("C:\\Tree\\filelink")); // the link itself goes, not its target
    EXPECT_TRUE(env.exists("C:\\Outside\\precious.txt"));
    EXPECT_TRUE(env.exists("C:\\Outside\\inner\\precious.txt"));
    EXPECT_TRUE(env.exists("C:\\Tree\\"));
}

// /dev holds mounts of other file systems on this kind of host (/dev/shm,
// /dev/pts): a walk of it must list none of them.
TEST(FolderWalk, WalksStayOnTheirDevice)
{
    testsupport::TestEnv env;
    env.addDrive('D', 3, {}, "/dev");
    const std::optional<quint64> rootDevice = platform::fileDevice("D:\\");
    ASSERT_TRUE(rootDevice);
    QStringList mounted;
    QStringList sameDevice;
    for (const QString& name : QDir("/dev").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const std::optional<quint64> device = platform::fileDevice("D:\\" + name);
        if (device) {
            (*device == *rootDevice ? sameDevice : mounted) << "D:\\" + name + "\\";
        }
    }
    if (mounted.isEmpty()) {
        GTEST_SKIP() << "no file system is mounted below /dev here";
    }
    FolderList.clear();
    CollectFolders("D:\\");
    for (const QString& folder : mounted) {
        EXPECT_FALSE(FolderList.contains(folder)) << folder.toStdString();
    }
    for (const QString& folder : sameDevice) {
        EXPECT_TRUE(FolderList.contains(folder)) << folder.toStdString();
    }
}

namespace {

// Holds a walk's thread where a folder has been listed, as a drive that stops
// answering below its root holds it, until released.
class HeldFolder
{
public:
    explicit HeldFolder(const QString& hostPath)
    {
        platform::setRaceHook([this, hostPath](platform::RacePoint point, const QString& path) {
            if (point != platform::RacePoint::FolderListed || path != hostPath) {
                return;
            }
            std::unique_lock lock(m_mutex);
            m_reached = true;
            m_changed.wait(lock, [this] { return m_released; });
        });
    }
    ~HeldFolder()
    {
        release();
        platform::setRaceHook(nullptr);
    }
    bool reached()
    {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_released = false;
};

} // namespace

// A deletion whose drive stops answering below the folder: the caller keeps
// processing its events, gives the deletion up after the drive time-out
// (false: not every match deleted) and nothing is deleted after that.
TEST(FolderWalk, ADeletionWhoseFolderStopsAnsweringIsGivenUpAfterTheDriveTimeOut)
{
    testsupport::TestEnv env;
    env.setHostValue("Host", "DriveTimeout", "300");
    env.writeFile("C:\\Del\\a.tmp", "a");
    env.writeFile("C:\\Del\\Stuck\\b.tmp", "b");
    env.writeFile("C:\\Del\\Stuck\\deep\\c.tmp", "c");
    HeldFolder held(env.hostPath("C:\\Del\\Stuck"));
    int eventsWhileHeld = 0;
    QTimer events;
    QObject::connect(&events, &QTimer::timeout, &events, [&] {
        if (held.reached()) {
            ++eventsWhileHeld;
        }
    });
    events.start(0);
    EXPECT_FALSE(DeleteFolderFiles("C:\\Del\\*.tmp", true, false));
    EXPECT_TRUE(held.reached());
    EXPECT_GT(eventsWhileHeld, 0);
    held.release();
    // Given up: the files it had not deleted yet stay.
    EXPECT_TRUE(env.exists("C:\\Del\\a.tmp"));
    EXPECT_TRUE(env.exists("C:\\Del\\Stuck\\b.tmp"));
}
