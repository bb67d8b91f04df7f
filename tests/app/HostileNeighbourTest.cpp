// The real program on a private X server, used as a person would, while
// another user of the machine (a spare uid, through setpriv) or the file
// system itself works against it: a link planted where a report, a settings
// file or the Internet-cache window's store is written, a trash folder
// swapped in a loop, files changed, replaced or hard-linked between the
// search and the deletion, a name ending in a blank, temporary files left
// by a run that was killed. Files outside what the user chose are checked
// byte for byte and mode for mode.

#include "engine/TDiskCleaner.h"
#include "platform/WinTypes.h"
#include "tests/app/FocusPath.h"
#include "tests/support/HostileTree.h"
#include "tests/support/OtherUser.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/XSession.h"
#include "ui/cleaner/TCleanResult.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file outside the user's choice holds: its bytes and its mode.
struct FileState
{
    QByteArray bytes;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

void PrintTo(const FileState& state, std::ostream* os)
{
    *os << "mode " << std::oct << state.mode << std::dec << ", " << state.bytes.size() << " bytes \""
        << state.bytes.left(40).toStdString() << "\"";
}

FileState stateOf(const QString& path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        state.bytes = file.readAll();
    }
    struct stat st
    {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        state.mode = st.st_mode & 07777;
    }
    return state;
}

void writeHostFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The Tab strokes from the result window's list, as it opens, to its export
// button "Uložit do souboru...".
QStringList tabStrokesToExport()
{
    TDiskCleaner searcher;
    searcher.Results.AddEntry("D:\\", "a.tmp", ikFile, clWindow, clWindowText, 0, false);
    TCleanResult window;
    window.SearchResult = &searcher;
    window.SearchMode = rmJunk;
    window.SetSafetyLevel(0);
    return TabStrokesTo(window, window.BitBtn1);
}

class HostileNeighbourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = testsupport::XSession::missingTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << "not installed: " << missing.toStdString();
        }
    }

    QString startProgram()
    {
        EXPECT_TRUE(x.start());
        program = &x.launch(QStringLiteral(QUORVELLE_EXECUTABLE));
        const QString main = x.waitForWindow("^Quorvelle$");
        EXPECT_FALSE(main.isEmpty());
        return main;
    }

    // The quick clean of the removable drives and its summary.
    QString quickClean(const QString& main)
    {
        x.keys(main, {"ctrl+r", "ctrl+t"});
        const QString summary = x.waitForWindow("^Výsledek hledání$");
        EXPECT_FALSE(summary.isEmpty()) << "the summary follows the search";
        return summary;
    }

    // From a junk search's summary to its result window.
    QString details(const QString& summary, const QStringList& toDetails)
    {
        x.keys(summary, toDetails + QStringList{"space"});
        const QString results = x.waitForWindow("Podrobné výsledky hledání");
        EXPECT_FALSE(results.isEmpty());
        return results;
    }

    // Answers the box titled caption with the strokes; false when none came.
    bool answer(const QString& caption, const QStringList& strokes = {"Return"})
    {
        const QString box = x.waitForWindow(QStringLiteral("^%1$").arg(caption));
        if (box.isEmpty()) {
            return false;
        }
        shots << x.shot(box);
        x.keys(box, strokes);
        return x.waitForWindowGone(QStringLiteral("^%1$").arg(caption));
    }

    // Every row selected and deleted after the one question.
    void deleteAll(const QString& results)
    {
        x.keys(results, {"ctrl+a", "Delete"});
        EXPECT_TRUE(answer("Potvrzení")) << "Opravdu si přejete smazat ... vybraných položek?";
    }

    // A removable drive D: with a junk file, and the host path of a shared
    // folder C:\Shared (mode 1777, like /tmp) that another user can reach;
    // the strokes to the junk search's details and to its export are worked
    // out first.
    QString sharedFolder()
    {
        strokesToDetails = TabStrokesToSummaryDetails();
        strokesToExport = tabStrokesToExport();
        env.addDrive('D', platform::DriveRemovable, "USB");
        env.writeFile("D:\\a.tmp", "junk");
        const QString shared = env.hostPath("C:\\Shared");
        QDir().mkpath(shared);
        EXPECT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        EXPECT_TRUE(testsupport::OtherUser::allowThrough(shared));
        return shared;
    }

    // From the quick clean to its result window and that window's export
    // dialog: (the result window, the dialog).
    std::pair<QString, QString> openExport(const QString& main)
    {
        const QString results = details(quickClean(main), strokesToDetails);
        if (results.isEmpty()) {
            return {};
        }
        x.keys(results, strokesToExport + QStringList{"space"});
        return {results, x.waitForWindow("^Export do souboru$")};
    }

    // Leaves the result window and ends the program, whose save of its
    // settings at the exit is refused, with a box.
    void leaveAndEndUnsaved(const QString& main, const QString& results)
    {
        x.keys(results, {"Escape"});
        EXPECT_TRUE(answer("Potvrzení\\.\\.\\.")) << "Opravdu chcete odejít?";
        ASSERT_TRUE(x.waitForWindowGone("Podrobné výsledky hledání"));
        x.keys(main, {"alt+x"});
        EXPECT_TRUE(answer("Chyba")) << "tamberly.ini was not saved";
        ASSERT_TRUE(program->waitForFinished(20000));
        EXPECT_EQ(program->exitCode(), 0);
    }

    void endProgram(const QString& main)
    {
        x.keys(main, {"alt+x"});
        ASSERT_TRUE(program->waitForFinished(20000));
        EXPECT_EQ(program->exitCode(), 0);
    }

    // Declared first: the sandbox outlives the X session and its programs.
    testsupport::TestEnv env;
    testsupport::XSession x;
    QProcess* program = nullptr;
    QList<QImage> shots;
    QStringList strokesToDetails; // set by sharedFolder()
    QStringList strokesToExport;
};

// Another user plants links in a shared folder (mode 1777, like /tmp) to the
// user's ~/.bashrc: "report.htm", where the user exports the result list,
// and "tamberly.ini", where the program keeps its settings. The save dialog
// refuses the link, the export under the name the dialog completes is
// refused by the writer, the settings are not saved at the exit; each time a
// box says so, and ~/.bashrc keeps its bytes and its mode.
TEST_F(HostileNeighbourTest, AnotherUsersLinkIsNeverSavedThrough)
{
    testsupport::OtherUser other;
    if (!other.skipReason().isEmpty()) {
        GTEST_SKIP() << other.skipReason().toStdString();
    }
    const QString shared = sharedFolder();
    ASSERT_FALSE(HasFailure());
    const QString victim = env.root() + "/home/.bashrc";
    writeHostFile(victim, "alias ll='ls -l'\n", 0644);
    const FileState before = stateOf(victim);
    ASSERT_TRUE(other.run("ln -s \"$1\" \"$2/report.htm\" && ln -s \"$1\" \"$2/tamberly.ini\"", {victim, shared}));
    env.setHostValue("Folders", "Program", shared);

    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    auto [results, dialog] = openExport(main);
    ASSERT_FALSE(dialog.isEmpty());
    x.type(dialog, shared + "/report.htm");
    x.keys(dialog, {"Return"});
    EXPECT_TRUE(answer("Chyba")) << "the dialog refuses a link";
    dialog = x.waitForWindow("^Export do souboru$");
    ASSERT_FALSE(dialog.isEmpty()) << "and asks again";
    x.keys(dialog, {"ctrl+a"});
    x.type(dialog, shared + "/report");
    x.keys(dialog, {"Return"});
    EXPECT_TRUE(answer("Chyba")) << "the writer refuses the link under the name with .htm";
    leaveAndEndUnsaved(main, results);

    EXPECT_EQ(stateOf(victim), before);
    for (const char* name : {"report.htm", "tamberly.ini"}) {
        struct stat link
        {};
        ASSERT_EQ(::lstat(QFile::encodeName(shared + "/" + name).constData(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode)) << name;
        EXPECT_EQ(link.st_uid, other.uid()) << name;
    }
    QStringList left = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"report.htm", "tamberly.ini"})) << "nothing else was made there";
    EXPECT_EQ(shots.size(), 4);
}

// Another user plants links to the user's folders in a shared folder (mode
// 1777): "out" to ~/docs, where the user then exports the result list as
// out/report.htm, and "prog" to ~/secret, which the program is set to use as
// its folder. The links stand for folders on the way, not for the files: the
// export and the settings save at the exit are refused all the same, each
// with a box, and ~/docs and ~/secret stay as they were.
TEST_F(HostileNeighbourTest, AnotherUsersLinkAsAFolderOnThePathIsNeverSavedThrough)
{
    testsupport::OtherUser other;
    if (!other.skipReason().isEmpty()) {
        GTEST_SKIP() << other.skipReason().toStdString();
    }
    const QString shared = sharedFolder();
    ASSERT_FALSE(HasFailure());
    const QString docs = env.root() + "/home/docs";
    const QString secret = env.root() + "/home/secret";
    writeHostFile(docs + "/keep.txt", "notes\n", 0644);
    writeHostFile(secret + "/tamberly.ini", "[Config]\r\nAuto Refresh Interval=90\r\n", 0600);
    const FileState settingsBefore = stateOf(secret + "/tamberly.ini");
    ASSERT_TRUE(other.run("ln -s \"$1\" \"$3/out\" && ln -s \"$2\" \"$3/prog\"", {docs, secret, shared}));
    env.setHostValue("Folders", "Program", shared + "/prog");

    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    const auto [results, dialog] = openExport(main);
    ASSERT_FALSE(dialog.isEmpty());
    x.type(dialog, shared + "/out/report.htm");
    x.keys(dialog, {"Return"});
    EXPECT_TRUE(answer("Chyba")) << "the writer refuses the link on the way";
    leaveAndEndUnsaved(main, results);

    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"keep.txt"});
    EXPECT_EQ(QDir(secret).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"tamberly.ini"});
    EXPECT_EQ(stateOf(secret + "/tamberly.ini"), settingsBefore);
    EXPECT_EQ(shots.size(), 3);
}

// Links under the store's names, in the program folder and in Temp, to files
// of the user's: opening the Internet-cache window creates its store in a
// folder of its own, reads the cache, and leaves both files as they were.
TEST_F(HostileNeighbourTest, LinksPlantedUnderTheStoresNamesAreNeverOpened)
{
    const QString victims = env.root() + "/victims";
    writeHostFile(victims + "/index", "the user's index", 0600);
    writeHostFile(victims + "/data", "the user's data", 0640);
    const FileState index = stateOf(victims + "/index");
    const FileState data = stateOf(victims + "/data");
    for (const char* folder : {"C:\\Program\\", "C:\\Temp\\"}) {
        ASSERT_TRUE(QFile::link(victims + "/index", env.hostPath(QString(folder) + "mossbrini.tmp")));
        ASSERT_TRUE(QFile::link(victims + "/data", env.hostPath(QString(folder) + "mossbrind.tmp")));
    }
    QFile cache(env.prefix() + "/urlcache.ini");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("[1]\r\nUrl=http://www.example.com/index.html\r\nSize=1234\r\n"
                "[2]\r\nUrl=Cookie:me@www.example.com/\r\nSize=12\r\n");
    cache.close();

    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    x.keys(main, {"F9"});
    ASSERT_TRUE(answer("Potvrzení")) << "Spustit nástroj RuzuzariDerar Ozevare?";
    const QString window = x.waitForWindow("RuzuzariDerar Ozevare");
    ASSERT_FALSE(window.isEmpty());
    shots << x.shot(window);
    const QDir temp(env.hostPath("C:\\Temp\\"));
    QString store;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList folders = temp.entryList({"quorvelle-*"}, QDir::Dirs);
            store = folders.isEmpty() ? QString() : temp.filePath(folders.first());
            return QFileInfo::exists(store + "/mossbrind.tmp") && QFileInfo::exists(store + "/mossbrini.tmp");
        },
        20000))
        << "the store lives in a folder of Temp of its own";
    EXPECT_EQ(QFileInfo(store).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ExeUser);
    x.keys(window, {"Escape"});
    EXPECT_TRUE(x.waitForWindowGone("RuzuzariDerar Ozevare"));
    endProgram(main);
    EXPECT_EQ(stateOf(victims + "/index"), index);
    EXPECT_EQ(stateOf(victims + "/data"), data);
    EXPECT_FALSE(QFileInfo::exists(store)) << "closing removed the store and its folder";
}

// A drive whose top folder is shared (mode 1777) holds a ".Trash" that another
// user made. That user swaps the user's folder in it (".Trash/<uid>") for one
// of their own, over and over, while the user sends files of a private
// folder on that drive to the recycle bin. Every file ends in a trash folder
// of the user's, or stays where it was; none lands in the other user's.
TEST_F(HostileNeighbourTest, ATrashFolderSwappedInALoopNeverReceivesAFile)
{
    testsupport::OtherUser other;
    if (!other.skipReason().isEmpty()) {
        GTEST_SKIP() << other.skipReason().toStdString();
    }
    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());
    const QString top = env.root() + "/usb";
    const testsupport::SmallFileSystem drive(top, 16 * 1024 * 1024);
    if (!drive.skipReason().isEmpty()) {
        GTEST_SKIP() << drive.skipReason().toStdString();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(top).constData(), 01777), 0);
    ASSERT_TRUE(testsupport::OtherUser::allowThrough(top));
    env.addDrive('D', platform::DriveRemovable, "USB", top);
    constexpr int kFiles = 60;
    for (int i = 0; i < kFiles; ++i) {
        writeHostFile(top + QStringLiteral("/private/junk%1.tmp").arg(i), "junk", 0644);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(top + "/private").constData(), 0700), 0);
    ASSERT_TRUE(other.run("mkdir \"$1\" && chmod 1777 \"$1\" && mkdir -m 777 \"$1/theirs\" \"$1/theirs/files\" "
                          "\"$1/theirs/info\"",
                          {top + "/.Trash"}));
    // The user's folder goes aside, the other user's takes its name, and
    // back, as fast as the other user can.
    const QByteArray name = QByteArray::number(::getuid());
    // Renames that fail in between keep each folder at the name a while.
    const QList<std::pair<QByteArray, QByteArray>> pause(50, {"none", "none"});
    other.startRenaming(top + "/.Trash",
                        QList<std::pair<QByteArray, QByteArray>>{{name, "saved"}, {"theirs", name}} + pause +
                            QList<std::pair<QByteArray, QByteArray>>{{name, "theirs"}, {"saved", name}} + pause);

    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    const QString results = details(quickClean(main), toDetails);
    ASSERT_FALSE(results.isEmpty());
    deleteAll(results);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QDir(top + "/private").entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 30000));
    other.stop();

    int trashed = 0;
    int left = 0;
    QDirIterator files(top, {"junk*.tmp"}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString folder = QFileInfo(path).path();
        if (folder == top + "/private") {
            ++left;
            continue;
        }
        struct stat filesFolder
        {};
        struct stat trash
        {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &filesFolder), 0);
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(folder).path()).constData(), &trash), 0);
        if (filesFolder.st_uid == ::geteuid() && trash.st_uid == ::geteuid() && !(trash.st_mode & 077)) {
            ++trashed;
        } else {
            ADD_FAILURE() << path.toStdString() << " landed in the other user's folder";
        }
    }
    EXPECT_EQ(trashed + left, kFiles);
    EXPECT_GT(trashed, 0);
}

// A file rewritten in place (same inode, same size, its last-write time put
// back) while the result window is open is no longer the file the search
// listed: it stays, and the user is told; the others go.
TEST_F(HostileNeighbourTest, AFileRewrittenInPlaceSinceTheSearchIsNotDeleted)
{
    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());
    env.addDrive('D', platform::DriveRemovable, "USB");
    env.writeFile("D:\\copy.tmp", "original content");
    env.writeFile("D:\\other.bak", "junk");
    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    const QString results = details(quickClean(main), toDetails);
    ASSERT_FALSE(results.isEmpty());

    ASSERT_TRUE(testsupport::rewriteInPlace(env.hostPath("D:\\copy.tmp"), "changed content!"));

    deleteAll(results);
    EXPECT_TRUE(answer("Upozornění")) << "Tyto soubory se od hledání změnily...";
    EXPECT_EQ(env.readFile("D:\\copy.tmp"), "changed content!");
    EXPECT_FALSE(env.exists("D:\\other.bak"));
    shots << x.shot(results);
}

// A file of the temporary folder replaced by a rename after the junk search
// of the cleaner window (its temporary-folder category) is not deleted.
TEST_F(HostileNeighbourTest, ATemporaryFileReplacedByRenameIsNotDeleted)
{
    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());
    env.writeFile("C:\\Temp\\old.tmp", "temporary");
    env.writeFile("C:\\Temp\\gone.tmp", "temporary");
    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    x.keys(main, {"F8"});
    const QString cleaner = x.waitForWindow("DiskCleaner");
    ASSERT_FALSE(cleaner.isEmpty());
    x.keys(cleaner, {"Return"}); // "Hledat odpadky!"
    const QString summary = x.waitForWindow("^Výsledek hledání$");
    ASSERT_FALSE(summary.isEmpty());
    const QString results = details(summary, toDetails);
    ASSERT_FALSE(results.isEmpty());

    env.writeFile("C:\\Temp\\new.part", "someone else's");
    ASSERT_EQ(::rename(QFile::encodeName(env.hostPath("C:\\Temp\\new.part")).constData(),
                       QFile::encodeName(env.hostPath("C:\\Temp\\old.tmp")).constData()),
              0);
    deleteAll(results);
    EXPECT_TRUE(answer("Upozornění")) << "Tyto soubory se od hledání změnily...";
    EXPECT_EQ(env.readFile("C:\\Temp\\old.tmp"), "someone else's");
    EXPECT_FALSE(env.exists("C:\\Temp\\gone.tmp"));
}

// "Vyčistit!" clears read-only before it deletes; a read-only junk file that
// is a hard link to a file outside is deleted as it is, and the outside file
// keeps its mode and its bytes.
TEST_F(HostileNeighbourTest, ClearingReadOnlyLeavesAnotherNameOfTheFileAsItWas)
{
    const QStringList toClean = TabStrokesToSummaryClean();
    ASSERT_FALSE(HasFailure());
    env.addDrive('D', platform::DriveRemovable, "USB");
    const QString outside = env.hostPath("C:\\Outside\\keep.dat");
    writeHostFile(outside, "kept as it is", 0444);
    const FileState before = stateOf(outside);
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(env.hostPath("D:\\ro.tmp")).constData()),
              0);
    env.writeFile("D:\\alone.tmp", "read-only junk");
    ASSERT_EQ(::chmod(QFile::encodeName(env.hostPath("D:\\alone.tmp")).constData(), 0444), 0);

    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    const QString summary = quickClean(main);
    ASSERT_FALSE(summary.isEmpty());
    x.keys(summary, toClean + QStringList{"space"});
    EXPECT_TRUE(answer("Potvrzení")) << "Opravdu vyčistit?";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !env.exists("D:\\ro.tmp") && !env.exists("D:\\alone.tmp"); }, 20000));
    EXPECT_EQ(stateOf(outside), before);
    EXPECT_EQ(QFileInfo(outside).isFile(), true);
}

// "Otevřít" on the row "budget.~ " (a name ending in a blank) opens exactly
// that file.
TEST_F(HostileNeighbourTest, ANameEndingInABlankOpensThatFile)
{
    const QStringList toDetails = TabStrokesToSummaryDetails();
    ASSERT_FALSE(HasFailure());
    env.addDrive('D', platform::DriveRemovable, "USB");
    env.writeFile("D:\\budget.~ ", "numbers");
    const QString opened = env.root() + "/opened.log";
    writeHostFile(
        env.root() + "/bin/xdg-open",
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(opened).toUtf8(),
        0755);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(env.root() + "/bin:") + path);
    const QString main = startProgram();
    qputenv("PATH", path);
    ASSERT_FALSE(main.isEmpty());
    const QString results = details(quickClean(main), toDetails);
    ASSERT_FALSE(results.isEmpty());
    x.keys(results, {"Down", "ctrl+o"});
    QByteArray argument;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile log(opened);
            argument = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
            return argument.endsWith('\n');
        },
        20000));
    argument.chop(1);
    const QUrl url = QUrl::fromEncoded(argument);
    EXPECT_EQ(url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(argument), env.hostPath("D:\\budget.~ "));
}

// Temporary files that a killed run left beside "tamberly.ini": the
// program's own, a minute old or more, go when it next saves the file; a
// fresh one (a save in progress) and another user's stay.
TEST_F(HostileNeighbourTest, StaleTemporaryFilesOfTheUsersOwnGoAtTheNextSave)
{
    const QString folder = env.hostPath("C:\\Program");
    const auto plant = [&](const QString& name, qint64 ageSeconds) {
        writeHostFile(folder + "/" + name, QByteArray(16384, 's'), 0600);
        const timespec times[2] = {{std::time(nullptr) - ageSeconds, 0}, {std::time(nullptr) - ageSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + "/" + name).constData(), times, 0), 0);
    };
    plant(".tamberly.ini.Ab12Cd", 120);
    plant(".tamberly.ini.q9W8e7", 86400);
    plant(".tamberly.ini.Fresh1", 0);
    plant(".tamberly.ini.Other1", 120);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(folder + "/.tamberly.ini.Other1").constData(), 61017, 61017), 0);
    }
    const QString main = startProgram();
    ASSERT_FALSE(main.isEmpty());
    endProgram(main);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    QStringList expected{".tamberly.ini.Fresh1", "tamberly.ini"};
    if (root) {
        expected.prepend(".tamberly.ini.Other1");
    }
    expected.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
