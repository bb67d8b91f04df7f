#include "platform/Trash.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace platform;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A tmpfs mounted for the length of a test, so that a drive lies on a device
// of its own. Needs the right to mount; tests skip without it.
class ScratchMount
{
public:
    explicit ScratchMount(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("quorvelle-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16m") == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

class TrashTest : public ::testing::Test
{
protected:
    QString homeTrash() const { return env.root() + "/home/.local/share/Trash"; }

    testsupport::TestEnv env;
};

TEST_F(TrashTest, RoundTripThroughTheHomeTrash)
{
    env.writeFile("C:\\Temp\\a.txt", "12345");
    env.writeFile("C:\\Temp\\Složka s mezerou\\b.bin", "abc");
    env.writeFile("C:\\Temp\\Složka s mezerou\\deeper\\c.bin", "defg");
    // A link inside a trashed folder counts as the link, and emptying the
    // trash removes the link, never what it points to.
    env.writeFile("C:\\Keep\\target.bin", QByteArray(10000, 'x'));
    ASSERT_EQ(::symlink(QFile::encodeName(env.hostPath("C:\\Keep")).constData(),
                        QFile::encodeName(env.hostPath("C:\\Temp\\Složka s mezerou\\link")).constData()),
              0);
    const qint64 linkSize = QFile::encodeName(env.hostPath("C:\\Keep")).size();

    ASSERT_TRUE(moveToTrash("C:\\Temp\\a.txt"));
    ASSERT_TRUE(moveToTrash("C:\\Temp\\Složka s mezerou\\"));
    EXPECT_FALSE(env.exists("C:\\Temp\\a.txt"));
    EXPECT_FALSE(env.exists("C:\\Temp\\Složka s mezerou"));

    // A second file of the same name gets a name of its own.
    env.writeFile("C:\\Temp\\a.txt", "xy");
    ASSERT_TRUE(moveToTrash("C:\\Temp\\a.txt"));

    const QStringList files = entries(homeTrash() + "/files");
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    EXPECT_TRUE(files.contains("a.txt"));
    EXPECT_TRUE(files.contains("Složka s mezerou"));
    QStringList infos = entries(homeTrash() + "/info");
    ASSERT_EQ(infos.size(), 3);
    for (const QString& name : files) {
        EXPECT_TRUE(infos.contains(name + ".trashinfo")) << name.toStdString();
    }

    const QString info = readText(homeTrash() + "/info/Složka s mezerou.trashinfo");
    const QString encodedPath =
        QString::fromLatin1(QFile::encodeName(env.hostPath("C:\\Temp\\Složka s mezerou")).toPercentEncoding("/"));
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + encodedPath + "\n")) << info.toStdString();
    EXPECT_TRUE(encodedPath.contains("Slo%C5%BEka%20s%20mezerou"));
    EXPECT_TRUE(
        QRegularExpression("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$").match(info).hasMatch())
        << info.toStdString();

    TrashInfo query;
    ASSERT_TRUE(queryTrash(query));
    EXPECT_EQ(query.count, 3);
    EXPECT_EQ(query.size, 5 + 3 + 4 + linkSize + 2);

    ASSERT_TRUE(emptyTrash());
    EXPECT_TRUE(entries(homeTrash() + "/files").isEmpty());
    EXPECT_TRUE(entries(homeTrash() + "/info").isEmpty());
    EXPECT_EQ(env.readFile("C:\\Keep\\target.bin").size(), 10000);
    ASSERT_TRUE(queryTrash(query));
    EXPECT_EQ(query.count, 0);
    EXPECT_EQ(query.size, 0);
}

TEST_F(TrashTest, FailedMoveLeavesEverythingInPlace)
{
    EXPECT_FALSE(moveToTrash("C:\\Temp\\missing.txt"));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    EXPECT_FALSE(moveToTrash("Q:\\unmapped.txt"));

    // A drive's root is never moved away.
    EXPECT_FALSE(moveToTrash("C:\\"));
    EXPECT_TRUE(QFileInfo(env.root() + "/drives/C/Temp").isDir());

    // The trash lies inside the folder, so the rename fails after the info
    // file was written: the info file goes again, the folder stays whole.
    env.addDrive('H', 3, {}, env.root() + "/home");
    env.writeFile("H:\\.local\\keep.txt", "keep");
    EXPECT_FALSE(moveToTrash("H:\\.local"));
    EXPECT_EQ(env.readFile("H:\\.local\\keep.txt"), "keep");
    EXPECT_TRUE(entries(homeTrash() + "/info").isEmpty());
    EXPECT_TRUE(entries(homeTrash() + "/files").isEmpty());
}

TEST_F(TrashTest, FilesOfAnotherDeviceGoToItsTopFolder)
{
    const QString top = env.root() + "/mnt";
    ScratchMount mount(top);
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    env.addDrive('T', 2, {}, top);
    env.writeFile("T:\\sub\\x.txt", "1234");
    const QString uid = QString::number(::getuid());

    ASSERT_TRUE(moveToTrash("T:\\sub\\x.txt"));
    const QString ownTrash = top + "/.Trash-" + uid;
    EXPECT_EQ(entries(ownTrash + "/files"), QStringList{"x.txt"});
    EXPECT_EQ(QFileInfo(ownTrash).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                     QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The path is kept relative to the top folder.
    EXPECT_TRUE(readText(ownTrash + "/info/x.txt.trashinfo").contains("\nPath=sub/x.txt\n"));
    EXPECT_FALSE(QFileInfo::exists(homeTrash() + "/files/x.txt"));

    // An administrator's sticky ".Trash" takes precedence.
    QDir().mkpath(top + "/.Trash");
    ASSERT_EQ(::chmod(QFile::encodeName(top + "/.Trash").constData(), 01777), 0);
    env.writeFile("T:\\y.txt", "56");
    ASSERT_TRUE(moveToTrash("T:\\y.txt"));
    EXPECT_EQ(entries(top + "/.Trash/" + uid + "/files"), QStringList{"y.txt"});

    // Queries and emptying cover the drive's trash folders and the home trash.
    env.writeFile("C:\\z.txt", "7");
    ASSERT_TRUE(moveToTrash("C:\\z.txt"));
    TrashInfo query;
    ASSERT_TRUE(queryTrash(query));
    EXPECT_EQ(query.count, 3);
    EXPECT_EQ(query.size, 4 + 2 + 1);
    ASSERT_TRUE(emptyTrash());
    ASSERT_TRUE(queryTrash(query));
    EXPECT_EQ(query.count, 0);
    EXPECT_TRUE(entries(ownTrash + "/info").isEmpty());
}

// A trash folder is used only when it passes its checks on its own handle:
// ".Trash/$uid" that is a link or another user's, or writable by others,
// falls back to ".Trash-$uid"; when that fails too the file stays. Nothing
// lands in, or is emptied from, a folder that failed.
TEST_F(TrashTest, TrashFoldersThatFailTheirChecksAreNeitherFilledNorEmptied)
{
    const QString top = env.root() + "/mnt";
    ScratchMount mount(top);
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    ASSERT_EQ(::chmod(QFile::encodeName(top).constData(), 01777), 0);
    env.addDrive('T', 2, {}, top);
    const QString uid = QString::number(::getuid());
    const QString mine = top + "/.Trash/" + uid;
    const QString fallback = top + "/.Trash-" + uid;
    QDir().mkpath(top + "/.Trash");
    ASSERT_EQ(::chmod(QFile::encodeName(top + "/.Trash").constData(), 01777), 0);
    QDir().mkpath(top + "/elsewhere/files");
    QDir().mkpath(top + "/elsewhere/info");
    ASSERT_TRUE(QFile::link(top + "/elsewhere", mine));

    env.writeFile("T:\\a.txt", "a");
    ASSERT_TRUE(moveToTrash("T:\\a.txt"));
    EXPECT_TRUE(entries(top + "/elsewhere/files").isEmpty()) << "a link is no trash folder";
    EXPECT_EQ(entries(fallback + "/files"), QStringList{"a.txt"});

    // Writable by others: the same. And with the fallback unusable too, the
    // file stays where it was.
    ASSERT_TRUE(QFile::remove(mine));
    QDir().mkpath(mine + "/files");
    QDir().mkpath(mine + "/info");
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0777), 0);
    env.writeFile("T:\\b.txt", "b");
    EXPECT_FALSE(moveToTrash("T:\\b.txt"));
    EXPECT_EQ(env.readFile("T:\\b.txt"), "b");
    EXPECT_TRUE(entries(mine + "/files").isEmpty());
    EXPECT_EQ(entries(fallback + "/files"), QStringList{"a.txt"});
    env.writeFile("T:\\.Trash\\" + uid + "\\files\\theirs.txt", "planted");
    TrashInfo query;
    ASSERT_TRUE(queryTrash(query));
    EXPECT_EQ(query.count, 0) << "neither folder passes its checks now";
    ASSERT_TRUE(emptyTrash());
    EXPECT_EQ(entries(mine + "/files"), QStringList{"theirs.txt"});
    EXPECT_EQ(entries(fallback + "/files"), QStringList{"a.txt"});

    if (::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another user needs root";
    }
    // Another user's folder in the user's place.
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0700), 0);
    ASSERT_TRUE(moveToTrash("T:\\b.txt"));
    EXPECT_EQ(entries(mine + "/files"), QStringList{"theirs.txt"});
    EXPECT_EQ(entries(fallback + "/files"), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(TrashTest, EmptyingReportsWhatRemains)
{
    env.writeFile("C:\\Temp\\held\\inner.txt", "x");
    env.writeFile("C:\\Temp\\free.txt", "y");
    ASSERT_TRUE(moveToTrash("C:\\Temp\\held"));
    ASSERT_TRUE(moveToTrash("C:\\Temp\\free.txt"));
    // A mount inside a trashed folder can neither be entered nor removed.
    const QString inner = homeTrash() + "/files/held/mounted";
    ScratchMount mount(inner);
    if (!mount.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    QFile marker(inner + "/on-the-mount.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    EXPECT_FALSE(emptyTrash());
    EXPECT_TRUE(QFileInfo::exists(inner + "/on-the-mount.txt"));
    EXPECT_FALSE(QFileInfo::exists(homeTrash() + "/files/held/inner.txt"));
    EXPECT_FALSE(QFileInfo::exists(homeTrash() + "/files/free.txt"));
    // The entry that stayed keeps its description.
    EXPECT_EQ(entries(homeTrash() + "/info"), QStringList{"held.trashinfo"});
}

} // namespace
