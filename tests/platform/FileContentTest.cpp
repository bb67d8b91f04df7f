// Reading a listed file by its folder's handle: what is refused without
// waiting (a FIFO, a device, a link, a folder, another file in its place),
// the stamp of the open handle, a change seen while reading, and the hook's
// points.

#include "platform/FileContent.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace platform;

namespace {

class FileContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.writeFile("C:\\data\\file.bin", "content");
        folder = resolver.open("C:\\data\\");
        ASSERT_TRUE(folder.isOpen());
    }

    void TearDown() override { setContentHook(nullptr); }

    QByteArray host(const char* name) const
    {
        return QFile::encodeName(QDir::cleanPath(env.hostPath("C:\\data") + "/" + name));
    }

    FolderIdentity identityOf(const char* name) const
    {
        struct stat st
        {};
        EXPECT_EQ(::lstat(host(name).constData(), &st), 0);
        return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
    }

    testsupport::TestEnv env;
    FolderResolver resolver;
    OpenFolder folder;
};

} // namespace

TEST_F(FileContentTest, OpensOnlyTheRegularFileTheWalkListed)
{
    const FolderIdentity listed = identityOf("file.bin");
    ASSERT_EQ(::symlink("file.bin", host("link.bin").constData()), 0);
    ASSERT_EQ(::mkfifo(host("pipe").constData(), 0600), 0); // no writer: a plain open would wait for one
    ASSERT_EQ(::mkdir(host("folder").constData(), 0700), 0);
    env.writeFile("C:\\data\\other.bin", "content");
    const struct
    {
        const char* name;
        FolderIdentity expected;
        bool opens;
    } cases[] = {
        {"file.bin", {}, true},  {"file.bin", listed, true}, {"other.bin", listed, false}, {"missing.bin", {}, false},
        {"link.bin", {}, false}, {"pipe", {}, false},        {"folder", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFile file;
        EXPECT_EQ(file.open(folder, QString::fromLatin1(c.name), c.expected), c.opens);
        EXPECT_EQ(file.isOpen(), c.opens);
    }

    // A device, as a file swapped in for a listed one could be.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(host("device").constData(), S_IFCHR | 0600, makedev(1, 3)), 0); // /dev/null
        ContentFile file;
        EXPECT_FALSE(file.open(folder, "device"));
    }
}

TEST_F(FileContentTest, KeepsTheStampOfTheOpenAndSeesAChangeWhileReading)
{
    ContentFile file;
    ASSERT_TRUE(file.open(folder, "file.bin"));
    struct stat st
    {};
    ASSERT_EQ(::stat(host("file.bin").constData(), &st), 0);
    EXPECT_EQ(file.stamp().size, 7);
    EXPECT_EQ(file.stamp().lastWriteNs, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    EXPECT_EQ(file.stamp().changeNs, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);

    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, sizeof buffer, 0), 7);
    EXPECT_EQ(QByteArray(buffer, 7), "content");
    EXPECT_EQ(file.read(buffer, 3, 4), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "ent");
    EXPECT_TRUE(file.unchanged());

    // Rewritten in place, same size, with a time of its own.
    const int fd = ::open(host("file.bin").constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "CONTENT", 7, 0), 7);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    EXPECT_FALSE(file.unchanged());
}

TEST_F(FileContentTest, TheHookSeesTheOpenAndEveryRead)
{
    QStringList points;
    setContentHook([&](ContentPoint point, const QString& hostPath) {
        points << QString(point == ContentPoint::BeforeOpen ? "open " : "read ") + hostPath;
    });
    ContentFile file;
    ASSERT_TRUE(file.open(folder, "file.bin"));
    char buffer[4];
    file.read(buffer, 4, 0);
    file.read(buffer, 4, 4);
    const QString path = QFile::decodeName(host("file.bin"));
    EXPECT_EQ(points, QStringList({"open " + path, "read " + path, "read " + path}));
}
