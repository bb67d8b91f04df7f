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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

using namespace platform;

namespace {

TEST(FileSavePicker, OneNameFilterPerPairOfTheRequest)
{
    // Each label|mask pair yields one filter named by its label as written; the mask half of the
    // pair does not appear in the result.
    EXPECT_EQ(hostSaveNameFilters("Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv"),
              QStringList({"Soubor HTML (*.htm)", "Hodnoty oddělené čárkou (*.csv)"}));
}

TEST(FileSavePicker, AnswersAWindowsPathWithTheFilterAndAsksAgainForUnusableNames)
{
    testsupport::TestEnv env;
    env.makeFolder("C:\\Reports\\");
    env.writeFile("C:\\Reports\\staré.csv", "old");
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\Reports\\staré.csv"), env.hostPath("C:\\Reports\\odkaz.csv")));
    testsupport::MessageBoxScript boxes;
    // The boxes come in the order of the choices below: a path outside every drive, a missing
    // folder, a symlink, then the replace question for the existing file, answered IDNO and then
    // IDYES.
    boxes.expect("neleží na žádné jednotce")
        .expect("neexistuje")
        .expect("je symbolický odkaz")
        .expect("Soubor C:\\Reports\\staré.csv již existuje.", IDNO)
        .expect("Soubor C:\\Reports\\staré.csv již existuje.", IDYES);

    SaveFileRequest request;
    request.title = "Export do souboru";
    request.filter = "Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv";
    // filterIndex counts from 1, while the host picker's selectedFilter and a choice's second
    // member count from 0. The 2 here becomes 1 in the first question, and choice index 1 comes
    // back as filterIndex 2.
    request.filterIndex = 2;
    request.fileName = "C:\\Reports\\minule.csv";
    QList<HostSaveQuestion> questions;
    // The fifth choice is accepted, so the sixth is never taken and exactly five questions are
    // asked.
    QList<HostSaveChoice> choices = {{"/proc/report.csv", 1},
                                     {env.hostPath("C:\\Chybí\\report.csv"), 1},
                                     {env.hostPath("C:\\Reports\\odkaz.csv"), 1},
                                     {env.hostPath("C:\\Reports\\staré.csv"), 1},
                                     {env.hostPath("C:\\Reports\\staré.csv"), 1},
                                     {env.hostPath("C:\\Reports\\nový"), 0}};
    const SaveFileAnswer answer = getSaveFileNameWith(request, [&](const HostSaveQuestion& question) {
        questions << question;
        return choices.takeFirst();
    });
    EXPECT_EQ(answer.fileName, "C:\\Reports\\staré.csv") << "replaced once the question was answered Yes";
    EXPECT_EQ(answer.filterIndex, 2);
    ASSERT_EQ(questions.size(), 5);
    EXPECT_EQ(questions[0].title, "Export do souboru");
    EXPECT_EQ(questions[0].startHostFolder, env.hostPath("C:\\Reports\\"));
    EXPECT_EQ(questions[0].startName, "minule.csv");
    EXPECT_EQ(questions[0].selectedFilter, 1);
    EXPECT_EQ(questions[1].startHostFolder, "/proc") << "asked again from the refused file's folder";
    EXPECT_EQ(questions[1].startName, "report.csv");
    EXPECT_EQ(questions[2].startHostFolder, "/proc") << "a missing folder is no place to start";
    EXPECT_EQ(questions[3].startName, "odkaz.csv") << "a link is refused before any question";
    EXPECT_EQ(questions[4].startName, "staré.csv") << "No to replacing asks for another name";
    EXPECT_EQ(boxes.pending(), 0);

    // An empty path from the host means cancel; the answer still carries the request's filter
    // index.
    const SaveFileAnswer cancelled = getSaveFileNameWith(request, [](const HostSaveQuestion&) {
        return HostSaveChoice{QString(), 0};
    });
    EXPECT_TRUE(cancelled.cancelled());
    EXPECT_EQ(cancelled.filterIndex, 2);
}

// folder() lists C:\Out including hidden files, so any temporary file left beside the target shows
// up. write() reports false on a failed open or a short write, and commits only when asked.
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
        // The limit object lives for one loop pass; 4096 bytes is below both sizes, so each write
        // must report failure.
        const testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(write("C:\\Out\\a.txt", QByteArray(size, 'x'), true));
    }
    EXPECT_EQ(env.readFile("C:\\Out\\a.txt"), "new text");
    EXPECT_EQ(folder(), QStringList({"a.txt"}));

    // Names that cannot be a file.
    env.makeFolder("C:\\Out\\sub\\");
    // The paths are a folder, a path ending in a backslash, a missing folder, a Q: drive path and
    // a bare relative name. Open fails for each, and commit on a writer never opened fails too.
    for (const char* path : {"C:\\Out\\sub", "C:\\Out\\", "C:\\Missing\\a.txt", "Q:\\a.txt", "a.txt"}) {
        SCOPED_TRACE(path);
        WholeFileWriter file;
        EXPECT_FALSE(file.open(path));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(folder(), QStringList({"a.txt"}));
}

// TearDown lifts the write limit so a test that fails midway does not leave it on for the next;
// paths here are host paths under env.root()/out rather than Windows paths.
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
            // The limit is armed again after create(), so the piecewise write meets the same
            // budget as writeWholeFile did.
            failFileWritesAfter(budget);
            const bool written = file.write(data) == data.size() && file.write("more") == 4;
            // Short-circuiting means commit runs only after both writes were complete; with budget
            // 149999 the first write already comes up short.
            EXPECT_FALSE(written && file.commit());
        }
        EXPECT_EQ(read(path("a.ini")), "old contents");
        EXPECT_EQ(folder(), QStringList{"a.ini"});
    }
    // A budget of exactly 150000, the data size, lets the whole file through: the limit counts
    // bytes and allows that many.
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
    // The 0640 set on the old file survives the rewrite.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(writeWholeFile(path("new.ini"), "n"));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(path("new.ini")).constData(), &st), 0);
    // A new file gets 0666 masked by umask 022, which is 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_TRUE(QFile::link(path("kept.ini"), path("link.ini")));
    // Writing through the link updates the target kept.ini and leaves link.ini a symlink.
    ASSERT_TRUE(writeWholeFile(path("link.ini"), "3"));
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(read(path("kept.ini")), "3");

    // A file another user left writable for all, as in a group folder: the
    // user's new file gets the user's own mode, not that one.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    ASSERT_TRUE(writeWholeFile(path("planted.ini"), "theirs"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("planted.ini")).constData(), 0666), 0);
    // The planted file is 0666 and owned by a uid other than the test's. After the save it has
    // 0644 from the umask and the test's own uid, so the old file's mode was not copied.
    ASSERT_EQ(::chown(QFile::encodeName(path("planted.ini")).constData(), 61017, 61017), 0);
    const mode_t before = ::umask(022);
    ASSERT_TRUE(writeWholeFile(path("planted.ini"), "mine"));
    ::umask(before);
    ASSERT_EQ(::stat(QFile::encodeName(path("planted.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// Which links a save follows: the program's own files through the user's own
// links in folders nobody else may write; a file chosen in a save dialog
// through none at its name. A link standing for a folder on the way is held
// to the same rule, whichever the file.
TEST_F(AtomicFileTest, FollowsOnlyTheUsersOwnLinksInItsOwnFolders)
{
    QDir().mkpath(env.root() + "/out/shared");
    QDir().mkpath(env.root() + "/out/real");
    // out is 0700, while shared is 01777, writable by all with the sticky bit. The links below
    // reach victim.txt and real from both kinds of folder: directly, by a chain, and through a
    // folder link.
    ASSERT_TRUE(QFile::setPermissions(env.root() + "/out", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    ASSERT_TRUE(writeWholeFile(path("victim.txt"), "victim"));
    ASSERT_TRUE(writeWholeFile(path("real/x.ini"), "x"));
    ASSERT_TRUE(QFile::link(path("victim.txt"), path("own.ini")));
    ASSERT_TRUE(QFile::link("own.ini", path("chain.ini")));
    ASSERT_TRUE(QFile::link("../victim.txt", path("shared/own.ini")));
    ASSERT_TRUE(QFile::link(path("nowhere/x.ini"), path("dangling.ini")));
    ASSERT_TRUE(QFile::link("real", path("dir")));
    ASSERT_TRUE(QFile::link("../real", path("shared/dir")));
    ASSERT_TRUE(QFile::link("shared/dir", path("via-shared")));
    // written is whether the save went through, and refused is what refusedLink() reports
    // afterwards; dangling.ini fails without a refusal because its target folder does not exist.
    struct Case
    {
        const char* name;
        AtomicFile::Links links;
        bool written;
        bool refused;
        const char* reaches; // the file the link leads to
    };
    const Case cases[] = {
        {"own.ini", AtomicFile::Links::KeepOwn, true, false, "victim.txt"},
        {"chain.ini", AtomicFile::Links::KeepOwn, true, false, "victim.txt"},
        {"own.ini", AtomicFile::Links::Refuse, false, true, "victim.txt"},
        {"shared/own.ini", AtomicFile::Links::KeepOwn, false, true, "victim.txt"}, // in a folder others may write
        {"dangling.ini", AtomicFile::Links::KeepOwn, false, false, "victim.txt"},  // its folder is not there
        {"dir/x.ini", AtomicFile::Links::KeepOwn, true, false, "real/x.ini"},
        {"dir/x.ini", AtomicFile::Links::Refuse, true, false, "real/x.ini"}, // on the way, not at the name
        {"shared/dir/x.ini", AtomicFile::Links::KeepOwn, false, true, "real/x.ini"},
        {"shared/dir/x.ini", AtomicFile::Links::Refuse, false, true, "real/x.ini"},
        {"via-shared/x.ini", AtomicFile::Links::KeepOwn, false, true, "real/x.ini"}, // a link's own path is judged too
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == AtomicFile::Links::Refuse ? " (refuse)" : ""));
        // Each round writes different text, so a match in reaches cannot come from an earlier
        // round.
        const QByteArray text = "round " + QByteArray::number(++round);
        const QByteArray before = read(path(c.reaches));
        AtomicFile file(path(c.name), c.links);
        const bool written = file.create() && file.write(text) == text.size() && file.commit();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(read(path(c.reaches)), c.written ? text : before);
        EXPECT_EQ(file.refusedLink(), c.refused);
    }
    for (const char* link : {"own.ini", "chain.ini", "shared/own.ini", "dir", "shared/dir", "via-shared"}) {
        EXPECT_TRUE(QFileInfo(path(link)).isSymLink()) << link << ": the link stays a link";
    }

    // Another user's link, in the user's own folder, is never followed, at
    // the name or on the way.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    ASSERT_TRUE(QFile::link(path("victim.txt"), path("theirs.ini")));
    // lchown changes the owner of the link itself, not of victim.txt or real.
    ASSERT_EQ(::lchown(QFile::encodeName(path("theirs.ini")).constData(), 61017, 61017), 0);
    ASSERT_TRUE(QFile::link(path("real"), path("theirs")));
    ASSERT_EQ(::lchown(QFile::encodeName(path("theirs")).constData(), 61017, 61017), 0);
    for (const auto& [name, reaches] :
         {std::pair{"theirs.ini", "victim.txt"}, std::pair{"theirs/x.ini", "real/x.ini"}}) {
        SCOPED_TRACE(name);
        const QByteArray before = read(path(reaches));
        AtomicFile file(path(name));
        // Both are refused already at create(), at the name and on the way, with no link rule
        // given to the constructor.
        EXPECT_FALSE(file.create());
        EXPECT_TRUE(file.refusedLink());
        EXPECT_EQ(read(path(reaches)), before);
    }
}

// Temporary files that a run ended by kill -9 left: the program's own, old
// ones go at the next save of that file; anything else stays.
TEST_F(AtomicFileTest, ASaveRemovesItsOwnStaleTemporaryFiles)
{
    QDir().mkpath(env.root() + "/out");
    ASSERT_TRUE(writeWholeFile(path("a.ini"), "old"));
    // plant writes a file and sets both its access and modification times ageSeconds in the past
    // with utimensat.
    const auto plant = [&](const QString& name, qint64 ageSeconds) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left over");
        file.close();
        const timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), times, 0), 0);
    };
    plant(".a.ini.Xy12Ab", 120);
    plant(".a.ini.Q9w8E7", 3600);
    plant(".a.ini.fresh1", 5);   // a save in progress
    plant(".b.ini.Zz99Zz", 120); // another file's, removed when that one is saved
    plant(".a.ini.short", 120);
    plant(".a.ini.Hard11", 120);
    ASSERT_TRUE(QFile::link(path(".a.ini.Hard11"), path("elsewhere"))); // a symbolic link to it is no second name
    ASSERT_EQ(::link(QFile::encodeName(path(".a.ini.Hard11")).constData(),
                     QFile::encodeName(path("second-name")).constData()),
              0);
    ASSERT_TRUE(writeWholeFile(path("a.ini"), "new"));
    QStringList left = folder();
    left.sort();
    // Only .a.ini.Xy12Ab and .a.ini.Q9w8E7, 120 and 3600 seconds old, go. .a.ini.fresh1 at 5
    // seconds is too young, and .a.ini.short has a five-character suffix where the removed ones
    // have six. .a.ini.Hard11 has a second hard link, and .b.ini.Zz99Zz belongs to b.ini.
    EXPECT_EQ(left, (QStringList{".a.ini.Hard11", ".a.ini.fresh1", ".a.ini.short", ".b.ini.Zz99Zz", "a.ini",
                                 "elsewhere", "second-name"}));
    EXPECT_EQ(read(path("a.ini")), "new");
}

TEST_F(AtomicFileTest, AFullOrReadOnlyFileSystemKeepsTheOldFile)
{
    // A 64 KiB file system is mounted on out; when the environment cannot provide one, the test is
    // skipped with the given reason.
    testsupport::SmallFileSystem small(env.root() + "/out", 64 * 1024);
    if (!small.skipReason().isEmpty()) {
        GTEST_SKIP() << small.skipReason().toStdString();
    }
    ASSERT_TRUE(writeWholeFile(path("a.ini"), "old contents"));
    ASSERT_TRUE(small.fill());
    EXPECT_FALSE(writeWholeFile(path("a.ini"), QByteArray(10, 'n')));
    // Both a small write and one larger than the whole file system fail.
    EXPECT_FALSE(writeWholeFile(path("a.ini"), QByteArray(200000, 'n')));
    EXPECT_EQ(read(path("a.ini")), "old contents");
    // Beside the .filler file, only a.ini remains, so neither failed save left a temporary file.
    EXPECT_EQ(folder(), (QStringList{".filler", "a.ini"}));

    ASSERT_TRUE(QFile::remove(path(".filler")));
    // With the filler removed there is space again, so the failure on the read-only mount is not a
    // full disk.
    ASSERT_TRUE(small.remountReadOnly());
    EXPECT_FALSE(writeWholeFile(path("a.ini"), "new"));
    EXPECT_EQ(read(path("a.ini")), "old contents");
}

} // namespace
