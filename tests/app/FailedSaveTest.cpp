// The real program on a private X server with no room for its settings: a
// file-size limit (RLIMIT_FSIZE, which holds even for root) or, as root, a
// small full or read-only file system mounted over the program folder. The settings
// window's OK and the exit each say in a box that "tamberly.ini" was not
// saved, the program still ends, and the file keeps every byte. A host.ini
// whose program folder lies outside every drive is named in one box at
// start, and the program goes on.

#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

enum class NoRoom { FileSizeLimit, FullFileSystem, ReadOnlyFileSystem };

class FailedSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString() << " not installed";
        }
    }

    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Answers the box titled caption with Return; false when none came.
    bool answerBox(const QString& caption)
    {
        const QString box = x.waitForWindow(QStringLiteral("^%1$").arg(caption));
        if (box.isEmpty()) {
            return false;
        }
        shots << x.shot(box);
        x.keys(box, {"Return"});
        return x.waitForWindowGone(QStringLiteral("^%1$").arg(caption));
    }

    // Declared first: the sandbox outlives the X session and its programs.
    testsupport::TestEnv env;
    testsupport::XSession x;
    QList<QImage> shots;
};

class NoRoomTest : public FailedSaveTest, public ::testing::WithParamInterface<NoRoom>
{};

TEST_P(NoRoomTest, SettingsOkAndTheExitSayItAndKeepTheFile)
{
    const QString folder = QFileInfo(env.programFile("tamberly.ini")).path();
    std::unique_ptr<testsupport::SmallFileSystem> small;
    if (GetParam() != NoRoom::FileSizeLimit) {
        small = std::make_unique<testsupport::SmallFileSystem>(folder, 256 * 1024);
        if (!small->skipReason().isEmpty()) {
            GTEST_SKIP() << small->skipReason().toStdString();
        }
    }
    // More than the 512 bytes the limit allows, and a line that is no UTF-8.
    QByteArray settings = "; written by hand\r\n[Config]\r\nDefaultPath=C:\\Dokumenty\\\r\n";
    settings += "; star\xFD koment\xE1\xF8 ve Windows-1250\r\n[Notes]\r\n";
    for (int i = 0; i < 20; ++i) {
        settings += "Note" + QByteArray::number(i) + "=" + QByteArray(40, 'n') + "\r\n";
    }
    env.writeFile("C:\\Program\\tamberly.ini", settings);
    if (GetParam() == NoRoom::FullFileSystem) {
        ASSERT_TRUE(small->fill());
    } else if (GetParam() == NoRoom::ReadOnlyFileSystem) {
        ASSERT_TRUE(small->remountReadOnly());
    }

    ASSERT_TRUE(x.start());
    QProcess& program =
        GetParam() != NoRoom::FileSizeLimit
            ? x.launch(QStringLiteral(QUORVELLE_EXECUTABLE))
            : x.launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -f 1; exec \"$0\""),
                                                   QStringLiteral(QUORVELLE_EXECUTABLE)});
    const QString window = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(window.isEmpty());

    x.keys(window, {"F4"});
    const QString options = x.waitForWindow("Možnosti");
    ASSERT_FALSE(options.isEmpty());
    x.keys(options, {"Return"});
    EXPECT_TRUE(answerBox(QStringLiteral("Chyba"))) << "OK in the settings window";
    EXPECT_TRUE(x.waitForWindowGone("Možnosti"));
    EXPECT_EQ(read(env.programFile("tamberly.ini")), settings);

    x.keys(window, {"alt+x"});
    EXPECT_TRUE(answerBox(QStringLiteral("Chyba"))) << "the exit";
    ASSERT_TRUE(program.waitForFinished(20000)) << "a failed save does not keep the program open";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(read(env.programFile("tamberly.ini")), settings);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeAll(".filler");
    EXPECT_EQ(left, QStringList{"tamberly.ini"}) << "no temporary file stays";
    ASSERT_EQ(shots.size(), 2);
    EXPECT_FALSE(shots.front().isNull());
}

INSTANTIATE_TEST_SUITE_P(FailedSave, NoRoomTest,
                         ::testing::Values(NoRoom::FileSizeLimit, NoRoom::FullFileSystem, NoRoom::ReadOnlyFileSystem),
                         [](const ::testing::TestParamInfo<NoRoom>& info) {
                             switch (info.param) {
                             case NoRoom::FileSizeLimit:
                                 return "FileSizeLimit";
                             case NoRoom::FullFileSystem:
                                 return "FullFileSystem";
                             default:
                                 return "ReadOnlyFileSystem";
                             }
                         });

TEST_F(FailedSaveTest, AProgramFolderOutsideTheDrivesIsNamedAtStart)
{
    const QString outside = env.root() + "/outside";
    env.setHostValue("Folders", "Program", outside);
    ASSERT_TRUE(x.start());
    QProcess& program = x.launch(QStringLiteral(QUORVELLE_EXECUTABLE));
    EXPECT_TRUE(answerBox(QStringLiteral("Upozornění")));
    const QString window = x.waitForWindow("^Quorvelle$");
    ASSERT_FALSE(window.isEmpty()) << "the program goes on";
    x.keys(window, {"alt+x"});
    EXPECT_TRUE(answerBox(QStringLiteral("Chyba"))) << "the settings had nowhere to go";
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(outside + "/tamberly.ini"));
}

} // namespace
