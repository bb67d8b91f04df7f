// The quick clean of the real program, used as a person would: on a private
// X server the keyboard selects the removable drives, starts "Vyčistit",
// and answers the summary and the result window; the files on the drive
// show what happened. The key strokes that reach the summary's buttons are
// worked out first on the same window in this process.

#include "platform/Paths.h"
#include "platform/Trash.h"
#include "platform/WinTypes.h"
#include "tests/app/FocusPath.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class QuickCleanRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "not installed: " << missing.toStdString();
        }
        env.addDrive('D', platform::DriveRemovable, "USB");
        for (const char* junk : {"D:\\a.tmp", "D:\\Old\\b.bak", "D:\\Old\\Deeper\\c.old"}) {
            env.writeFile(junk, QByteArray(1000, 'j'));
        }
        for (const char* kept :
             {"D:\\notes.txt", "D:\\Old\\build.log", "C:\\Temp\\elsewhere.tmp", "C:\\Temp\\victim.bak"}) {
            env.writeFile(kept, "keep");
        }
        // Junk whose host names no Windows name holds as they are, in a folder
        // whose own name is no UTF-8, beside a link "x:" that leads out of
        // the drive to a file of the name after the colon.
        const QByteArray odd = platform::toHostBytes("D:\\") + "/odd\xff:";
        ASSERT_EQ(::mkdir(odd.constData(), 0777), 0);
        for (const QByteArray& name : {QByteArray("junk\xfe.tmp"), QByteArray("x:victim.bak")}) {
            oddJunk << odd + '/' + name;
            const int fd = ::open(oddJunk.last().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "junk", 4), 4);
            ::close(fd);
        }
        ASSERT_EQ(::symlink(platform::toHostBytes("C:\\Temp").constData(), (odd + "/x:").constData()), 0);
    }

    bool oddJunkLeft() const
    {
        return std::any_of(oddJunk.begin(), oddJunk.end(),
                           [](const QByteArray& path) { return ::access(path.constData(), F_OK) == 0; });
    }

    // Starts the program and the quick clean of the removable drives.
    QString startQuickClean()
    {
        EXPECT_TRUE(x.start());
        x.launch(QStringLiteral(QUORVELLE_EXECUTABLE));
        const QString main = x.waitForWindow("^Quorvelle$");
        EXPECT_FALSE(main.isEmpty());
        x.keys(main, {"ctrl+r", "ctrl+t"});
        const QString summary = x.waitForWindow("^Výsledek hledání$");
        EXPECT_FALSE(summary.isEmpty()) << "the summary follows the search";
        return summary;
    }

    void expectUntouched()
    {
        for (const char* kept :
             {"D:\\notes.txt", "D:\\Old\\build.log", "C:\\Temp\\elsewhere.tmp", "C:\\Temp\\victim.bak"}) {
            EXPECT_TRUE(env.exists(kept)) << kept;
        }
        EXPECT_FALSE(oddJunkLeft());
    }

    testsupport::TestEnv env;
    QList<QByteArray> oddJunk;
    testsupport::XSession x;
};

TEST_F(QuickCleanRunTest, CleanEverythingFromTheSummary)
{
    const QStringList toClean = TabStrokesToSummaryClean();
    ASSERT_FALSE(HasFailure());
    // What is in the trash is the recycle bin's, never junk: the trash at the
    // drive's root and the home trash, both on the drive that is cleaned.
    qputenv("XDG_DATA_HOME", QFile::encodeName(env.hostPath("D:\\share")));
    const QStringList trashed = {"D:\\.Trash-" + QString::number(::getuid()) + "\\files\\old.tmp",
                                 "D:\\share\\Trash\\files\\~lock.tmp", "D:\\share\\Trash\\files\\x.bak"};
    for (const QString& file : trashed) {
        env.writeFile(file, "trashed");
        const QString info = QString(file).replace("\\files\\", "\\info\\") + ".trashinfo";
        env.writeFile(info, "[Trash Info]\nPath=/somewhere\nDeletionDate=2026-01-01T00:00:00\n");
    }
    const QString summary = startQuickClean();
    ASSERT_FALSE(summary.isEmpty());
    x.keys(summary, toClean + QStringList{"space"});
    const QString question = x.waitForWindow("^Potvrzení$");
    ASSERT_FALSE(question.isEmpty()) << "Opravdu vyčistit?";
    x.keys(question, {"Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.exists("D:\\a.tmp") && !oddJunkLeft(); }, 20000));
    EXPECT_TRUE(x.waitForWindowGone("^Výsledek hledání$"));
    EXPECT_FALSE(env.exists("D:\\Old\\b.bak"));
    EXPECT_FALSE(env.exists("D:\\Old\\Deeper\\c.old"));
    expectUntouched();
    for (const QString& file : trashed) {
        EXPECT_EQ(env.readFile(file), "trashed") << file.toStdString();
    }
    platform::TrashInfo trash;
    platform::queryTrash(trash);
    EXPECT_EQ(trash.count, trashed.size());
}

TEST_F(QuickCleanRunTest, DetailsDeleteTheSelectedFilesToTheRecycleBin)
{
    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());
    const QString summary = startQuickClean();
    ASSERT_FALSE(summary.isEmpty());
    x.keys(summary, toDetails + QStringList{"space"});
    const QString results = x.waitForWindow("Podrobné výsledky hledání");
    ASSERT_FALSE(results.isEmpty());
    // Everything selected, deleted after one question, to the recycle bin.
    // The strokes are typed at once, as a fast typist's queue up: the Delete
    // reaches the window while the selection is going, and waits for it.
    x.keys(results, {"ctrl+a", "Delete"}, 0);
    const QString question = x.waitForWindow("^Potvrzení$");
    ASSERT_FALSE(question.isEmpty()) << "Opravdu si přejete smazat 5 vybraných položek?";
    x.keys(question, {"Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.exists("D:\\Old\\Deeper\\c.old") && !oddJunkLeft(); }, 20000));
    EXPECT_FALSE(env.exists("D:\\a.tmp"));
    EXPECT_FALSE(env.exists("D:\\Old\\b.bak"));
    expectUntouched();
    platform::TrashInfo trash;
    platform::queryTrash(trash);
    EXPECT_EQ(trash.count, 5);

    // An empty list closes without a question.
    x.keys(results, {"Escape"});
    EXPECT_TRUE(x.waitForWindowGone("Podrobné výsledky hledání"));
}

} // namespace
