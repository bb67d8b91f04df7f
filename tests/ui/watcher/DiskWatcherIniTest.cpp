/*
 * Drives ReadDiskWatcherSettings and WriteDiskWatcherSettings against pellwick.ini in the program
 * folder of a test environment, where C: is item 0 and the added removable D: is item 1. Reading
 * fills a TDiskList with the global watcher options and each drive's [DiskN] section, clamping
 * out-of-range values. Writing keeps the sections of drives that are not in the list.
 */
#include "ui/watcher/DiskWatcherIni.h"

#include "core/DiskList.h"
#include "core/IniFiles.h"
#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class DiskWatcherIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.addDrive('D', platform::DriveRemovable);
        // The list has to hold its drives before a read, because the per-drive sections are
        // applied to the items it already has.
        list.Refresh(true);
    }

    // Each call opens a fresh ini object, so a file the test has just rewritten is read anew.
    void read() { ReadDiskWatcherSettings(*OpenProgramIni("pellwick.ini"), list); }

    testsupport::TestEnv env;
    TDiskList list;
};

TEST_F(DiskWatcherIniTest, MissingFileGivesTheWatcherDefaults)
{
    read();
    // With no file the interval index is 4, which the watcher runs as 15 minutes.
    EXPECT_EQ(list.IntervalIndex(), 4);
    EXPECT_TRUE(list.GlobalWatchSettings());
    EXPECT_FALSE(list.WatchLow());
    EXPECT_EQ(list.WatchLowValue(), 10);
    EXPECT_TRUE(list.UseStandardChannel());
    EXPECT_EQ(list.Channel(), "Tressilon");
    EXPECT_FALSE(list.WarnToForeground());
    EXPECT_TRUE(list.WarnPopupBalloon());
    EXPECT_FALSE(list.WarnSendMessage());
    EXPECT_EQ(list.WarnSendTo(), "");
    EXPECT_FALSE(list.AnyWatchEnabled());
    EXPECT_EQ(list.GetItem(1)->WatchLowValue, 10) << "a drive's threshold default in the file is 10";
}

TEST_F(DiskWatcherIniTest, ReadsGlobalAndPerDriveSectionsAndClampsTheIntervalAndThresholds)
{
    // Section numbers follow the drive letter: [Disk3] is C: and [Disk4] is D:. [Disk9] belongs to
    // no listed drive, so reading changes nothing for it.
    env.writeFile("C:\\Program\\pellwick.ini", "[Global]\r\nDiskWatchInterval=25\r\nGlobalWatchSettings=0\r\n"
                                               "Channel=Ops\r\nWarn send to=PC1;PC2\r\n"
                                               "[Disk4]\r\nWatchLow=1\r\nWatchLowValue=33\r\n"
                                               "[Disk9]\r\nWatchLow=1\r\n");
    read();
    // 25 lies past the last interval index, so it is clamped down to 19.
    EXPECT_EQ(list.IntervalIndex(), 19);
    EXPECT_FALSE(list.GlobalWatchSettings());
    EXPECT_EQ(list.Channel(), "Ops");
    EXPECT_EQ(list.WarnSendTo(), "PC1;PC2");
    EXPECT_FALSE(list.GetItem(0)->WatchLow);
    EXPECT_TRUE(list.GetItem(1)->WatchLow);
    EXPECT_EQ(list.GetItem(1)->WatchLowValue, 33);
    // One watched drive is enough for AnyWatchEnabled, even with the global WatchLow left at its
    // default of off.
    EXPECT_TRUE(list.AnyWatchEnabled());

    // A threshold is a share of the capacity: 500 % or -5 % would warn at
    // every check or never.
    env.writeFile("C:\\Program\\pellwick.ini", "[Global]\r\nWatchLowValue=500\r\n[Disk3]\r\nWatchLowValue=-5\r\n");
    read();
    // The global 500 is clamped to the top of 0..100, and C:'s -5 to the bottom.
    EXPECT_EQ(list.WatchLowValue(), 100);
    EXPECT_EQ(list.GetItem(0)->WatchLowValue, 0);
}

TEST_F(DiskWatcherIniTest, WritingKeepsTheSectionsOfAbsentDrives)
{
    env.writeFile("C:\\Program\\pellwick.ini", "[Disk9]\r\nWatchLow=1\r\nWatchLowValue=44\r\n");
    list.SetWatchLow(true);
    list.GetItem(1)->SetWatchLowValue(12);
    {
        const auto ini = OpenProgramIni("pellwick.ini");
        WriteDiskWatcherSettings(*ini, list);
        // UpdateFile writes the edits to disk. The inner scope ends that ini object before a new
        // one reads the file back.
        ASSERT_TRUE(ini->UpdateFile());
    }
    const auto ini = OpenProgramIni("pellwick.ini");
    EXPECT_TRUE(ini->ReadBool("Global", "WatchLow", false));
    EXPECT_EQ(ini->ReadInteger("Disk4", "WatchLowValue", 0), 12);
    // C: was never read or edited, so its in-memory threshold of 5 is written, not the file
    // default of 10.
    EXPECT_EQ(ini->ReadInteger("Disk3", "WatchLowValue", 0), 5);
    // The [Disk9] section that was already in the file survives the rewrite, though no listed
    // drive owns it.
    EXPECT_EQ(ini->ReadInteger("Disk9", "WatchLowValue", 0), 44);
}

} // namespace
