// The shell, drive and system routines of Tools over the test sandbox.

#include "core/Tools.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Session.h"
#include "platform/ShellDialogs.h"
#include "platform/Trash.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// FixedDrivesList writes each fixed drive as its letter, a colon and a space, so the three fixed
// drives give "C: E: Z: " with a trailing space. The removable, remote and CD-ROM drives are left
// out. When no fixed drive is left, the result is the empty string, not a lone space.
TEST(ShellRoutines, FixedDrivesListOverMappedDrives)
{
    testsupport::TestEnv env;
    EXPECT_EQ(FixedDrivesList(), "C: ");
    env.addDrive('E', platform::DriveFixed);
    env.addDrive('D', platform::DriveRemovable);
    env.addDrive('F', platform::DriveRemote);
    env.addDrive('G', platform::DriveCdRom);
    env.addDrive('Z', platform::DriveFixed);
    EXPECT_EQ(FixedDrivesList(), "C: E: Z: ");
    env.removeDrive('C');
    env.removeDrive('E');
    env.removeDrive('Z');
    EXPECT_EQ(FixedDrivesList(), "");
}

// DeleteToRecycleBin returns true only after the file is gone from its folder and the trash holds
// it as one item of its 5 bytes. A file that does not exist gives false.
TEST(ShellRoutines, DeleteToRecycleBinOnlyWhenTheFileReachedTheTrash)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Temp\\old.log", "12345");
    ASSERT_TRUE(DeleteToRecycleBin("C:\\Temp\\old.log"));
    EXPECT_FALSE(env.exists("C:\\Temp\\old.log"));
    platform::TrashInfo info;
    ASSERT_TRUE(platform::queryTrash(info));
    EXPECT_EQ(info.count, 1);
    EXPECT_EQ(info.size, 5);

    EXPECT_FALSE(DeleteToRecycleBin("C:\\Temp\\missing.log"));

    // A trash that cannot take the file: the move fails and the file stays.
    env.writeFile("C:\\Temp\\kept.log", "abc");
    // The sandbox trash folder is replaced by a plain file of the same name, so nothing can be
    // moved into it. The routine must then report false and leave the file in place with its
    // contents, instead of deleting it outright.
    const QString trash = env.root() + "/home/.local/share/Trash";
    ASSERT_TRUE(QDir(trash).removeRecursively());
    QFile blocker(trash);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the trash folder should be
    blocker.close();
    EXPECT_FALSE(DeleteToRecycleBin("C:\\Temp\\kept.log"));
    EXPECT_EQ(env.readFile("C:\\Temp\\kept.log"), "abc");
}

TEST(ShellRoutines, ShutdownWindowsRunsTheSessionCommand)
{
    testsupport::TestEnv env;
    // Shutdown is checked only through the sandbox command log: a reboot request must report
    // success and record a command that contains "reboot".
    EXPECT_TRUE(ShutdownWindows(platform::EwxReboot));
    EXPECT_TRUE(env.commandLog().contains("reboot"));
}

TEST(ShellRoutines, FoldersAndNamesOfTheSystem)
{
    testsupport::TestEnv env;
    // The temporary folder comes back with a trailing backslash, while shell and special folders
    // do not. An unknown shell folder name gives the empty string.
    EXPECT_EQ(GetTempFolder(), "C:\\Temp\\");
    EXPECT_EQ(ReadShellFolder("History"), "C:\\Users\\test\\History");
    EXPECT_EQ(ReadShellFolder("No Such Folder"), "");
    EXPECT_EQ(GetSpecialFolder(platform::CsidlAppData), "C:\\Users\\test\\AppData\\Roaming");
    EXPECT_EQ(GetComputerNameStr(), "TESTPC");
}

TEST(ShellRoutines, BrowseForFolderAsksTheShell)
{
    // The handler answers only for this exact title and flag value 1; any other call gets the
    // empty string, the same as a cancelled dialog.
    platform::setBrowseForFolderHandler([](const QString& title, unsigned flags) {
        return title == "Vyberte složku" && flags == 1 ? QString("C:\\Data\\") : QString();
    });
    EXPECT_EQ(BrowseForFolder("Vyberte složku", 1), "C:\\Data\\");
    EXPECT_EQ(BrowseForFolder("Jiná", 1), "");
    // Clearing the handler leaves no shell to ask, so BrowseForFolder returns the empty string
    // even for the title that worked before.
    platform::setBrowseForFolderHandler({});
    EXPECT_EQ(BrowseForFolder("Vyberte složku", 1), ""); // no shell: cancelled
}

TEST(ShellRoutines, GetFileDateTimeAtTwoSecondResolution)
{
    testsupport::TestEnv env;
    env.writeFile("C:\\Temp\\dated.txt", "x");
    // The odd second is there on purpose: 10:20:31 must read back as 10:20:30, rounded down to a
    // two-second step.
    const QDateTime written(QDate(2021, 6, 15), QTime(10, 20, 31));
    QFile file(env.hostPath("C:\\Temp\\dated.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_DOUBLE_EQ(GetFileDateTime("C:\\Temp\\dated.txt"),
                     toTDateTime(QDateTime(QDate(2021, 6, 15), QTime(10, 20, 30))));
    EXPECT_EQ(GetFileDateTime("C:\\Temp\\missing.txt"), -1.0);

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // 1975 falls before the range a file date can hold, so the routine returns -1 exactly as it
    // does for a missing file.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(1975, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(GetFileDateTime("C:\\Temp\\dated.txt"), -1.0); // not representable as a file date
}

TEST(ShellRoutines, RunHiddenProgram)
{
    testsupport::TestEnv env;
    // A program that cannot be found gives -1. CloseProgramHandles follows each run so that no
    // handle is carried into the next step.
    EXPECT_EQ(RunHiddenProgram("no-such-program-anywhere.exe"), -1);
    CloseProgramHandles();

    // The host value maps check.exe to a shell command that exits with 3. The trailing "C:" is an
    // argument after the program name. Exit code 3 shows that the mapped command is the one that
    // ran.
    env.setHostValue("Programs", "check.exe", "/bin/sh -c \"exit 3\"");
    const platform::ProcessHandle handle = RunHiddenProgram("check.exe C:");
    ASSERT_GT(handle, 0);
    ASSERT_EQ(platform::waitForProcess(handle, 10000), platform::WaitResult::Finished);
    quint32 code = 0;
    ASSERT_TRUE(platform::processExitCode(handle, code));
    EXPECT_EQ(code, 3u);
    CloseProgramHandles();
}
