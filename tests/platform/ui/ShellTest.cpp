/*
 * Tests how shell calls turn drive paths into host files and addresses: shellTargetUrl,
 * shellExecute, startProgramOnPaths, htmlHelp, and the help control's registration and loader.
 * ShellExecuteScript records each desktop open request with its URL, target, parameters and show
 * command, and can be told to report failure. ArgumentRecorder logs each argument a launched
 * explorer receives as one bracketed line. Non-UTF-8 and colon names are created on disk by raw
 * bytes, so the checks can see every byte kept.
 */
#include "platform/Folders.h"
#include "platform/ProgramLaunch.h"
#include "platform/Registry.h"
#include "platform/ui/HtmlHelp.h"
#include "platform/ui/ShellExecute.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/ShellExecuteScript.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(ShellTest, TargetsMapToAddressesOrHostFiles)
{
    testsupport::TestEnv env;
    const QString c = env.root() + "/drives/C";
    struct Case
    {
        QString target;
        QString url; // "" when invalid
    };
    // URLs pass through unchanged; a C: path of either letter case becomes a file URL under the
    // env's drives/C folder; an unknown drive, a relative path or an empty string give no URL.
    const Case cases[] = {
        {"http://www.quorvelle.example/software/tamber.php", "http://www.quorvelle.example/software/tamber.php"},
        {"mailto:autor@quorvelle.example?subject=Quorvelle", "mailto:autor@quorvelle.example?subject=Quorvelle"},
        {"C:\\Program\\whatsnew.txt", QUrl::fromLocalFile(c + "/Program/whatsnew.txt").toString()},
        {"c:\\Temp\\a b#1.txt", QUrl::fromLocalFile(c + "/Temp/a b#1.txt").toString()},
        {"Q:\\x.txt", ""},
        {"relative.txt", ""},
        {"", ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.target.toStdString());
        const QUrl url = shellTargetUrl(t.target);
        // An invalid or empty URL is compared as an empty string.
        EXPECT_EQ(url.isValid() && !url.isEmpty() ? url.toString() : QString(), t.url);
    }
}

// A file whose name holds ":" or is not UTF-8 is opened as itself: its
// address keeps every byte of its host path.
TEST(ShellTest, OpensEveryHostNameExactly)
{
    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;
    const QByteArray c = QFile::encodeName(env.root() + "/drives/C");
    // Creates the two host files directly by their bytes, one with a colon and one with a
    // non-UTF-8 byte.
    for (const QByteArray& name : {QByteArray("x:victim.txt"), QByteArray("odd\xff.txt")}) {
        ASSERT_EQ(::close(::open((c + "/" + name).constData(), O_WRONLY | O_CREAT, 0644)), 0);
    }
    // In the drive path the host ':' is written U+F03A and byte 0xFF as U+F0FF; the U+FFFD
    // spelling names no existing file and is refused.
    ASSERT_TRUE(shellExecute(nullptr, "open", "C:\\x" + QString(QChar(0xF03A)) + "victim.txt"));
    ASSERT_TRUE(shellExecute(nullptr, "open", "C:\\odd" + QString(QChar(0xF0FF)) + ".txt"));
    EXPECT_FALSE(shellExecute(nullptr, "open", "C:\\odd" + QString(QChar(0xFFFD)) + ".txt"));
    ASSERT_EQ(desktop.requests().size(), 2);
    EXPECT_EQ(desktop.requests()[0].url, QUrl::fromLocalFile(QFile::decodeName(c) + "/x:victim.txt"));
    // Compared encoded, so the raw 0xFF byte shows as %FF instead of being lost in decoding.
    EXPECT_EQ(desktop.requests()[1].url.toEncoded(), "file://" + c + "/odd%FF.txt");
}

TEST(ShellTest, OpensExistingFilesAndAddressesOnly)
{
    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;
    env.writeFile("C:\\Program\\whatsnew.txt", "news");

    // Opening an existing file and an address with an empty verb succeed; a missing file, the
    // print verb and an unmapped drive fail without any request.
    EXPECT_TRUE(shellExecute(nullptr, "open", "C:\\Program\\whatsnew.txt"));
    EXPECT_TRUE(shellExecute(nullptr, "", "https://www.quorvelle.example/", {}, {}, SW_SHOWNORMAL));
    EXPECT_FALSE(shellExecute(nullptr, "open", "C:\\Program\\missing.txt"));
    EXPECT_FALSE(shellExecute(nullptr, "print", "C:\\Program\\whatsnew.txt"));
    EXPECT_FALSE(shellExecute(nullptr, "open", "Q:\\x.txt"));

    ASSERT_EQ(desktop.requests().size(), 2);
    EXPECT_EQ(desktop.requests()[0].url, QUrl::fromLocalFile(env.hostPath("C:\\Program\\whatsnew.txt")));
    EXPECT_EQ(desktop.requests()[1].url, QUrl("https://www.quorvelle.example/"));
    EXPECT_EQ(desktop.requests()[1].showCommand, SW_SHOWNORMAL);

    // When the desktop reports failure, shellExecute returns false as well.
    desktop.setAnswer(false);
    EXPECT_FALSE(shellExecute(nullptr, "open", "C:\\Program\\whatsnew.txt"));
}

TEST(ShellTest, ProgramsOnPathsGetEachPathAsOneHostArgument)
{
    testsupport::TestEnv env;
    testsupport::ArgumentRecorder explorer(env, "explorer");
    // The host folder's name holds '"', which the Windows view spells U+F022.
    const QString quote(QChar(0xF022));
    const QString folder = "C:\\Dir with " + quote + "quotes" + quote + " and blanks";
    env.makeFolder(folder);
    const QString c = env.root() + "/drives/C";

    // A folder whose name is not UTF-8 reaches the program by its bytes.
    const QByteArray oddHost = QFile::encodeName(c) + "/odd\xff";
    ASSERT_EQ(::mkdir(oddHost.constData(), 0777), 0);
    const QString odd = "C:\\odd" + QString(QChar(0xF0FF));

    // The bare C: becomes the drive's host root, the trailing backslash is dropped, the UNC path
    // passes through untouched and the odd folder arrives as its raw bytes.
    const ProcessHandle handle = startProgramOnPaths("explorer", {"C:", folder + "\\", "\\\\server\\share", odd});
    ASSERT_GT(handle, 0);
    EXPECT_EQ(waitForProcess(handle, 5000), WaitResult::Finished);
    closeProcessHandle(handle);
    EXPECT_EQ(explorer.logBytes(),
              QFile::encodeName("[" + c + "]\n[" + c + "/Dir with \"quotes\" and blanks]\n[\\\\server\\share]\n") +
                  "[" + oddHost + "]\n");

    // An unknown program gives -1 instead of a handle.
    EXPECT_EQ(startProgramOnPaths("no-such-program-here.exe", {"C:"}), -1);
}

TEST(ShellTest, HelpOpensTheHelpFileWithItsTopicWhenTheFileExists)
{
    testsupport::TestEnv env;
    testsupport::ShellExecuteScript desktop;

    // Without the help file no request is made.
    EXPECT_FALSE(htmlHelp(nullptr, "C:\\Program\\tamberly.chm::/konfigurace/defaults.htm", HH_DISPLAY_TOPIC, 0));
    EXPECT_TRUE(desktop.requests().isEmpty());

    env.writeFile("C:\\Program\\tamberly.chm", "help");
    // Command 0x0F is refused even though the file exists.
    EXPECT_FALSE(htmlHelp(nullptr, "C:\\Program\\tamberly.chm", 0x0F, 0));
    // The part after :: travels as parameters while the target is the file alone; a path without
    // :: gives empty parameters.
    EXPECT_TRUE(htmlHelp(nullptr, "C:\\Program\\tamberly.chm::/konfigurace/defaults.htm", HH_DISPLAY_TOPIC, 0));
    EXPECT_TRUE(htmlHelp(nullptr, "C:\\Program\\tamberly.chm", HH_DISPLAY_TOPIC, 0));
    ASSERT_EQ(desktop.requests().size(), 2);
    EXPECT_EQ(desktop.requests()[0].target, "C:\\Program\\tamberly.chm");
    EXPECT_EQ(desktop.requests()[0].parameters, "/konfigurace/defaults.htm");
    EXPECT_EQ(desktop.requests()[0].url, QUrl::fromLocalFile(env.hostPath("C:\\Program\\tamberly.chm")));
    EXPECT_EQ(desktop.requests()[1].parameters, "");
}

TEST(ShellTest, HelpControlRegistersOnceAndLoadsOnlyFromAnExistingFile)
{
    testsupport::TestEnv env;
    const QString key = QString::fromLatin1(kHtmlHelpControlKey);
    // Registration writes the key's default value under ClassesRoot, pointing at hhctrl.ocx in the
    // system directory, which must then exist in the env.
    ASSERT_TRUE(registerHtmlHelpControl());
    const auto value = regReadValue(RegRoot::ClassesRoot, key, QString());
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->text, systemDirectory() + "\\hhctrl.ocx");
    EXPECT_TRUE(env.exists(value->text));

    // A key the user pointed elsewhere is left alone.
    ASSERT_TRUE(regWriteValue(RegRoot::ClassesRoot, key, QString(), RegValue::string("C:\\Help\\other.ocx")));
    // Registering again reports success but keeps the value the user set.
    ASSERT_TRUE(registerHtmlHelpControl());
    EXPECT_EQ(regReadValue(RegRoot::ClassesRoot, key, QString())->text, "C:\\Help\\other.ocx");

    // A path to a file that does not exist loads nothing and gives module 0.
    EXPECT_EQ(loadHelpLibrary("C:\\Help\\other.ocx"), 0u);
    const HelpModule module = loadHelpLibrary(value->text);
    ASSERT_NE(module, 0u);
    // Both entry names resolve to htmlHelp itself; other names give null.
    EXPECT_EQ(helpLibraryProc(module, "HtmlHelpA"), &htmlHelp);
    EXPECT_EQ(helpLibraryProc(module, "HtmlHelpW"), &htmlHelp);
    EXPECT_EQ(helpLibraryProc(module, "DllMain"), nullptr);
    freeHelpLibrary(module);
    // Once freed, the module resolves no names.
    EXPECT_EQ(helpLibraryProc(module, "HtmlHelpA"), nullptr);
}

} // namespace
