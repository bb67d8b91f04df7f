// The file-save dialog over a scripted host picker, and files written whole
// or not at all.

#include "platform/AtomicFile.h"
#include "platform/WholeFileWriter.h"
#include "platform/ui/FileSavePicker.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/MessageBoxScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

TEST(FileSavePicker, OneNameFilterPerPairOfTheRequest)
{
    EXPECT_EQ(hostSaveNameFilters("Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv"),
              QStringList({"Soubor HTML (*.htm)", "Hodnoty oddělené čárkou (*.csv)"}));
}

TEST(FileSavePicker, AnswersAWindowsPathWithTheFilterAndAsksAgainForUnusableNames)
{
    testsupport::TestEnv env;
    env.makeFolder("C:\\Reports\\");
    testsupport::MessageBoxScript boxes;
    boxes.expect("neleží na žádné jednotce").expect("neexistuje");

    SaveFileRequest request;
    request.title = "Export do souboru";
    request.filter = "Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv";
    request.filterIndex = 2;
    request.fileName = "C:\\Reports\\minule.csv";
    QList<HostSaveQuestion> questions;
    QList<HostSaveChoice> choices = {
        {"/proc/report.csv", 1}, {env.hostPath("C:\\Chybí\\report.csv"), 1}, {env.hostPath("C:\\Reports\\nový"), 0}};
    const SaveFileAnswer answer = getSaveFileNameWith(request, [&](const HostSaveQuestion& question) {
        questions << question;
        return choices.takeFirst();
    });
    EXPECT_EQ(answer.fileName, "C:\\Reports\\nový");
    EXPECT_EQ(answer.filterIndex, 1);
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0].title, "Export do souboru");
    EXPECT_EQ(questions[0].startHostFolder, env.hostPath("C:\\Reports\\"));
    EXPECT_EQ(questions[0].startName, "minule.csv");
    EXPECT_EQ(questions[0].selectedFilter, 1);
    EXPECT_TRUE(questions[0].overwritePrompt);
    EXPECT_EQ(questions[1].startHostFolder, "/proc") << "asked again from the refused file's folder";
    EXPECT_EQ(questions[1].startName, "report.csv");
    EXPECT_EQ(questions[2].startHostFolder, "/proc") << "a missing folder is no place to start";

    const SaveFileAnswer cancelled = getSaveFileNameWith(request, [](const HostSaveQuestion&) {
        return HostSaveChoice{QString(), 0};
    });
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_EQ(cancelled.filterIndex, 2);
}

class WholeFileWriterTest : public ::testing::Test
{
protected:
    QStringList folder() const
    {
        return QDir(env.hostPath("C:\\Out\\")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    bool write(const QString& path, const QByteArray& bytes, bool commit)
    {
        WholeFileWriter file;
        if (!file.open(path)) {
            return false;
        }
        if (file.device().write(bytes) != bytes.size()) {
            return false;
        }
        return !commit || file.commit();
    }

    testsupport::TestEnv env;
};

TEST_F(WholeFileWriterTest, WritesWholeFilesOrLeavesTheOldOne)
{
    env.writeFile("C:\\Out\\a.txt", "old");
    EXPECT_TRUE(write("C:\\Out\\a.txt", "new text", true));
    EXPECT_EQ(env.readFile("C:\\Out\\a.txt"), "new text");

    // Not committed: the file keeps what it held and nothing is left beside it.
    EXPECT_TRUE(write("C:\\Out\\a.txt", "dropped", false));
    EXPECT_EQ(env.readFile("C:\\Out\\a.txt"), "new text");
    EXPECT_EQ(folder(), QStringList({"a.txt"}));

    // A full disk, in a small write kept in the buffer and in a large one.
    for (const qsizetype size : {qsizetype(10000), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(write("C:\\Out\\a.txt", QByteArray(size, 'x'), true));
    }
    EXPECT_EQ(env.readFile("C:\\Out\\a.txt"), "new text");
    EXPECT_EQ(folder(), QStringList({"a.txt"}));

    // Names that cannot be a file.
    env.makeFolder("C:\\Out\\sub\\");
    for (const char* path : {"C:\\Out\\sub", "C:\\Out\\", "C:\\Missing\\a.txt", "Q:\\a.txt", "a.txt"}) {
        SCOPED_TRACE(path);
        WholeFileWriter file;
        EXPECT_FALSE(file.open(path));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(folder(), QStringList({"a.txt"}));
}

class AtomicFileTest : public ::testing::Test
{
protected:
    void TearDown() override { failFileWritesAfter(-1); }

    QString path(const QString& name) const { return env.root() + "/out/" + name; }
    QStringList folder() const
    {
        return QDir(env.root() + "/out").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::TestEnv env;
};

TEST_F(AtomicFileTest, AWriteFailingAtAnyByteKeepsTheOldFile)
{
    QDir().mkpath(env.root() + "/out");
    ASSERT_TRUE(writeWholeFile(path("a.ini"), "old contents"));
    QByteArray data(150000, 'x');
    data[0] = 'n';
    // The first byte, inside the first buffer, at its end, in the last
    // block, and one byte short of the whole.
    for (const qint64 budget : {qint64(0), qint64(1), qint64(65535), qint64(65536), qint64(140000), qint64(149999)}) {
        SCOPED_TRACE(budget);
        failFileWritesAfter(budget);
        EXPECT_FALSE(writeWholeFile(path("a.ini"), data));
        {
            // Written in pieces; a dropped file leaves nothing behind.
            AtomicFile file(path("a.ini"));
            ASSERT_TRUE(file.create());
            failFileWritesAfter(budget);
            const bool written = file.write(data) == data.size() && file.write("more") == 4;
            EXPECT_FALSE(written && file.commit());
        }
        EXPECT_EQ(read(path("a.ini")), "old contents");
        EXPECT_EQ(folder(), QStringList{"a.ini"});
    }
    failFileWritesAfter(data.size());
    EXPECT_TRUE(writeWholeFile(path("a.ini"), data)) << "exactly enough room";
    EXPECT_EQ(read(path("a.ini")), data);
}

TEST_F(AtomicFileTest, KeepsTheModeAndWritesThroughALink)
{
    QDir().mkpath(env.root() + "/out");
    ASSERT_TRUE(writeWholeFile(path("kept.ini"), "1"));
    ASSERT_TRUE(QFile::setPermissions(path("kept.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(writeWholeFile(path("kept.ini"), "2"));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path("kept.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeWholeFile(path("new.ini"), "n"));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(path("new.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_TRUE(QFile::link(path("kept.ini"), path("link.ini")));
    ASSERT_TRUE(writeWholeFile(path("link.ini"), "3"));
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(read(path("kept.ini")), "3");
}

TEST_F(AtomicFileTest, AFullOrReadOnlyFileSystemKeepsTheOldFile)
{
    testsupport::SmallFileSystem small(env.root() + "/out", 64 * 1024);
    if (!small.skipReason().isEmpty()) {
        GTEST_SKIP() << small.skipReason().toStdString();
    }
    ASSERT_TRUE(writeWholeFile(path("a.ini"), "old contents"));
    ASSERT_TRUE(small.fill());
    EXPECT_FALSE(writeWholeFile(path("a.ini"), QByteArray(10, 'n')));
    EXPECT_FALSE(writeWholeFile(path("a.ini"), QByteArray(200000, 'n')));
    EXPECT_EQ(read(path("a.ini")), "old contents");
    EXPECT_EQ(folder(), (QStringList{".filler", "a.ini"}));

    ASSERT_TRUE(QFile::remove(path(".filler")));
    ASSERT_TRUE(small.remountReadOnly());
    EXPECT_FALSE(writeWholeFile(path("a.ini"), "new"));
    EXPECT_EQ(read(path("a.ini")), "old contents");
}

} // namespace
