/*
 * Checks MainPanelSettings against a sandboxed ini file. Read fills every field from the Panel
 * section or from its default, Write puts every key out in a fixed order and keeps other sections,
 * and units outside the known range read back as kilobytes. Each test builds its own TestEnv, so
 * files written in one test never reach the next.
 */
#include "ui/main/MainPanelSettings.h"

#include "core/IniFiles.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(MainPanelSettings, MissingFileGivesTheDefaults)
{
    testsupport::TestEnv env;
    MainPanelSettings settings;
    // Fields are set away from their defaults first, proving that Read overwrites them even when
    // the file is missing.
    settings.Xposit = 1;
    settings.ShowPercents = false;
    settings.ShowFreeSpaceIn = 3;
    settings.Read(*OpenProgramIni("tamberly.ini"));
    EXPECT_EQ(settings.Xposit, 100);
    EXPECT_EQ(settings.Yposit, 100);
    EXPECT_EQ(settings.ShowPercents, true);
    EXPECT_EQ(settings.ShowFreeSpaceIn, 1);
    EXPECT_EQ(settings.ShowSpeedBar, true);
    EXPECT_EQ(settings.ShowStatusBar, true);
    EXPECT_EQ(settings.AutoRefreshEnabled, true);
    EXPECT_EQ(settings.ListViewHotTrack, false);
    EXPECT_EQ(settings.FlatButtons, false);
    EXPECT_EQ(settings.AlwaysOnTop, false);
}

TEST(MainPanelSettings, WritesEveryKeyInOrderAndReadsThemBack)
{
    testsupport::TestEnv env;
    // The Config section is written beforehand to show that Write keeps it. UpdateFile saves the
    // changes, and the inner block drops the handle before the file is read back as text.
    env.writeFile("C:\\Program\\tamberly.ini", "[Config]\r\nConfirm close=1\r\n");
    MainPanelSettings written;
    written.Xposit = -20;
    written.Yposit = 640;
    written.ListViewHotTrack = true;
    written.ShowPercents = false;
    written.FlatButtons = true;
    written.ShowFreeSpaceIn = 3;
    written.ShowSpeedBar = false;
    written.ShowStatusBar = false;
    written.AlwaysOnTop = true;
    written.AutoRefreshEnabled = false;
    {
        const auto ini = OpenProgramIni("tamberly.ini");
        written.Write(*ini);
        ASSERT_TRUE(ini->UpdateFile());
    }
    const QString text = QString::fromUtf8(env.readFile("C:\\Program\\tamberly.ini"));
    EXPECT_TRUE(text.contains("Confirm close=1")) << "other sections stay";
    const char* const order[] = {
        "Xposit=-20",          "Yposit=640",      "Show Free Space In=3",   "Show Status Bar=0", "Show percents=0",
        "ListView HotTrack=1", "Always On Top=1", "Auto Refresh Enabled=0", "Show SpeedBar=0",   "Flat buttons=1"};
    // Each key must appear after the one before it; a missing key yields -1 and fails the
    // comparison.
    qsizetype last = -1;
    for (const char* key : order) {
        const qsizetype at = text.indexOf(QString::fromUtf8(key));
        EXPECT_GT(at, last) << key;
        last = at;
    }

    MainPanelSettings read;
    read.Read(*OpenProgramIni("tamberly.ini"));
    EXPECT_EQ(read.Xposit, -20);
    EXPECT_EQ(read.Yposit, 640);
    EXPECT_TRUE(read.ListViewHotTrack);
    EXPECT_FALSE(read.ShowPercents);
    EXPECT_TRUE(read.FlatButtons);
    EXPECT_EQ(read.ShowFreeSpaceIn, 3);
    EXPECT_FALSE(read.ShowSpeedBar);
    EXPECT_FALSE(read.ShowStatusBar);
    EXPECT_TRUE(read.AlwaysOnTop);
    EXPECT_FALSE(read.AutoRefreshEnabled);
}

TEST(MainPanelSettings, UnknownUnitReadsAsKilobytes)
{
    testsupport::TestEnv env;
    // "7" lies past the last unit, "-1" is negative and "abc" is not a number; each must read as
    // 1.
    for (const char* stored : {"7", "-1", "abc"}) {
        SCOPED_TRACE(stored);
        env.writeFile("C:\\Program\\tamberly.ini", QByteArray("[Panel]\r\nShow Free Space In=") + stored + "\r\n");
        MainPanelSettings settings;
        settings.Read(*OpenProgramIni("tamberly.ini"));
        EXPECT_EQ(settings.ShowFreeSpaceIn, 1);
    }
}

} // namespace
