/*
 * Tests the folder and host-information layer in a TestEnv sandbox. Folder calls return Windows
 * paths for the temp, Windows, system, program and special folders, and values under [Folders]
 * change them. hostIniProblems builds a Czech report with one paragraph for each bad entry.
 * computerName and platformId come from [Host], and UntypedFile does block reads and writes. Every
 * test makes its own TestEnv, and a value set with setHostValue is seen by the next call that
 * reads it.
 */
#include "platform/Folders.h"
#include "platform/Host.h"
#include "platform/UntypedFile.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

TEST(Folders, SystemAndSpecialFoldersAsWindowsPaths)
{
    testsupport::TestEnv env;
    // These are the defaults a fresh TestEnv maps into drive C.
    EXPECT_EQ(tempPath(), "C:\\Temp\\");
    EXPECT_EQ(windowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(systemDirectory(), "C:\\WINDOWS\\system32");
    EXPECT_EQ(programFolder(), "C:\\Program\\");
    EXPECT_EQ(specialFolder(CsidlHistory), "C:\\Users\\test\\History");
    EXPECT_EQ(specialFolder(CsidlInternetCache), "C:\\Users\\test\\Temporary Internet Files");
    EXPECT_EQ(specialFolder(CsidlAppData), "C:\\Users\\test\\AppData\\Roaming");
    EXPECT_EQ(specialFolder(CsidlSystem), "C:\\WINDOWS\\system32");
    // An id that names no folder gives an empty string rather than a path.
    EXPECT_EQ(specialFolder(0x7F), "");
    EXPECT_EQ(namedFolder("Cookies"), "C:\\Users\\test\\Cookies");
    EXPECT_EQ(namedFolder("NoSuchFolder"), "");

    // The Windows, system and program folders are made when missing.
    const QString c = env.root() + "/drives/C";
    env.setHostValue("Folders", "Windows", c + "/NewWin");
    env.setHostValue("Folders", "System", c + "/NewWin/sys");
    env.setHostValue("Folders", "Program", c + "/Apps/Quorvelle");
    EXPECT_EQ(systemDirectory(), "C:\\NewWin\\sys");
    EXPECT_TRUE(QFileInfo(c + "/NewWin/sys").isDir());
    EXPECT_EQ(programFolder(), "C:\\Apps\\Quorvelle\\");
    EXPECT_TRUE(QFileInfo(c + "/Apps/Quorvelle").isDir());

    // A folder the drive map cannot show is no folder of the Windows view.
    env.setHostValue("Folders", "History", env.root() + "/outside");
    EXPECT_EQ(specialFolder(CsidlHistory), "");

    // The executable lies outside the sandbox's drives: it shows in the program folder.
    EXPECT_EQ(programFile(), "C:\\Apps\\Quorvelle\\" + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST(Folders, HostIniProblemsNameTheEntryAndWhatToDo)
{
    testsupport::TestEnv env;
    // A fresh sandbox has no problems, which gives an empty text.
    EXPECT_EQ(hostIniProblems(), "");

    const QString outside = env.root() + "/outside";
    // One path lies outside every drive and one is relative. Each gets its own paragraph with a
    // hint to fix the path, so that hint appears twice and one blank CR separates the paragraphs.
    env.setHostValue("Folders", "Program", outside);
    env.setHostValue("Folders", "History", "relative/history");
    const QString text = hostIniProblems();
    EXPECT_TRUE(text.contains("Položka Program=" + outside + " v části [Folders]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Nastavení programu se proto nenačte ani neuloží."));
    EXPECT_TRUE(text.contains("Položka History=relative/history"));
    EXPECT_EQ(text.count("Opravte cestu"), 2);
    EXPECT_EQ(text.count("\r\r"), 1) << "one box, one paragraph per entry";

    // Once the Program key is removed and Host reloads, the report names the missing entry instead
    // of a bad path.
    ASSERT_TRUE(Host::removeKey("Folders", "Program"));
    Host::reload();
    EXPECT_TRUE(hostIniProblems().contains("chybí položka Program"));
}

TEST(Folders, ComputerNameAndPlatform)
{
    testsupport::TestEnv env;
    EXPECT_EQ(computerName(), "TESTPC");
    env.setHostValue("Host", "ComputerName", "kancelář-2");
    // The name is upper-cased, Czech letters included.
    EXPECT_EQ(computerName(), "KANCELÁŘ-2");
    env.setHostValue("Host", "ComputerName", "stanice-v-kancelari-" + QString(480, 'x'));
    // The name is cut to 15 characters: "STANICE-V-KANCE" is exactly 15.
    EXPECT_EQ(computerName(), "STANICE-V-KANCE") << "cut to what the network carries";
    env.setHostValue("Host", "ComputerName", "");
    // An empty setting falls back to the host's machine name. Only the part before the first dot
    // is used, cut to 15 characters and upper-cased.
    const QString host = QSysInfo::machineHostName().section('.', 0, 0).left(15).toUpper();
    EXPECT_EQ(computerName(), host);

    struct Case
    {
        QString value;
        int id;
    };
    // "Win32s" gives 0, and "win32" and "1" give 1, so the match ignores case. Every other value,
    // the empty one included, gives 2.
    const Case cases[] = {{"Win32s", 0}, {"win32", 1}, {"NT", 2}, {"", 2}, {"1", 1}, {"something", 2}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.value.toStdString());
        env.setHostValue("Host", "Platform", t.value);
        EXPECT_EQ(platformId(), t.id);
    }
}

TEST(UntypedFileTest, BlockReadsAndWrites)
{
    testsupport::TestEnv env;
    UntypedFile file;
    // Neither Read nor ReadWrite creates a missing file.
    EXPECT_FALSE(file.open("C:\\Temp\\missing.bin", UntypedFile::Mode::Read));
    EXPECT_EQ(lastError(), ErrorFileNotFound);
    EXPECT_FALSE(file.open("C:\\Temp\\missing.bin", UntypedFile::Mode::ReadWrite));
    EXPECT_FALSE(env.exists("C:\\Temp\\missing.bin"));
    EXPECT_FALSE(file.open("C:\\nowhere\\x.bin", UntypedFile::Mode::Create));
    EXPECT_EQ(lastError(), ErrorPathNotFound);
    // A folder cannot be opened as a file, and the failed open leaves the object closed.
    EXPECT_FALSE(file.open("C:\\Temp", UntypedFile::Mode::Read));
    EXPECT_FALSE(file.isOpen());

    ASSERT_TRUE(file.open("C:\\Temp\\data.bin", UntypedFile::Mode::Create));
    EXPECT_EQ(file.write("hello world", 11), 11);
    EXPECT_EQ(env.readFile("C:\\Temp\\data.bin"), "hello world"); // written through at once
    ASSERT_TRUE(file.seek(6));
    char buffer[16] = {};
    // Reading from offset 6 returns the 5 bytes left of 11 even though the buffer holds 16, and
    // leaves the position at the end.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(QByteArray(buffer, 5), "world");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.size(), 11);
    file.close();
    // Reading a closed file reports -1, not 0.
    EXPECT_EQ(file.read(buffer, 1), -1);

    ASSERT_TRUE(file.open("C:\\Temp\\data.bin", UntypedFile::Mode::ReadWrite));
    // ReadWrite opens at position 0 without truncating, so "J" overwrites the first byte and the
    // rest stays.
    EXPECT_EQ(file.write("J", 1), 1);
    EXPECT_EQ(file.position(), 1);
    file.close();
    EXPECT_EQ(env.readFile("C:\\Temp\\data.bin"), "Jello world");
    // Create makes a new file only: a name that holds a file or a link
    // already is never opened, nor what the link leads to.
    ASSERT_TRUE(QFile::link(env.hostPath("C:\\Temp\\data.bin"), env.hostPath("C:\\Temp\\link.bin")));
    EXPECT_FALSE(file.open("C:\\Temp\\data.bin", UntypedFile::Mode::Create));
    EXPECT_FALSE(file.open("C:\\Temp\\link.bin", UntypedFile::Mode::Create));
    EXPECT_EQ(env.readFile("C:\\Temp\\data.bin"), "Jello world");
    ASSERT_TRUE(file.open("C:\\Temp\\new.bin", UntypedFile::Mode::Create));
    EXPECT_EQ(file.size(), 0);
    // A created file gets read and write for its owner and nothing for group or others.
    EXPECT_EQ(QFileInfo(env.hostPath("C:\\Temp\\new.bin")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    file.closeAndDelete();
    EXPECT_FALSE(env.exists("C:\\Temp\\new.bin"));
    // A file that took the name of a created one meanwhile stays.
    ASSERT_TRUE(file.open("C:\\Temp\\new.bin", UntypedFile::Mode::Create));
    // Another file is renamed over new.bin while the handle is still open. closeAndDelete then
    // leaves that file in place, so it removes only the file it created itself.
    ASSERT_EQ(std::rename(QFile::encodeName(env.hostPath("C:\\Temp\\data.bin")).constData(),
                          QFile::encodeName(env.hostPath("C:\\Temp\\new.bin")).constData()),
              0);
    file.closeAndDelete();
    EXPECT_EQ(env.readFile("C:\\Temp\\new.bin"), "Jello world");
}
