/*
 * Loads and saves the main window's position and panel options through a TIniFile. Read and Write
 * each hand the file the same process-wide baseline before touching any key, so a save is measured
 * against the snapshot the last read or save took. Defaults in Read match the struct's initial
 * values. The free-space unit is passed through NormalizeUnitIndex before it reaches the field.
 */
#include "ui/main/MainPanelSettings.h"

#include "core/IniFiles.h"
#include "ui/shared/DriveListRows.h"

namespace {
const QString Screen = QStringLiteral("Screen");
const QString Panel = QStringLiteral("Panel");

// What the file held when the main window last read or saved these keys: a
// save writes what changed in this run, so another running copy's changes stay.
IniBaseline& panelBaseline()
{
    // A function-local static: it is made on first use and is the one object every Read and Write
    // in the process shares.
    static IniBaseline baseline;
    return baseline;
}
} // namespace

void MainPanelSettings::Read(const TIniFile& ini)
{
    ini.Track(panelBaseline());
    Xposit = ini.ReadInteger(Screen, QStringLiteral("Xposit"), 100);
    Yposit = ini.ReadInteger(Screen, QStringLiteral("Yposit"), 100);
    ListViewHotTrack = ini.ReadBool(Panel, QStringLiteral("ListView HotTrack"), false);
    ShowPercents = ini.ReadBool(Panel, QStringLiteral("Show percents"), true);
    FlatButtons = ini.ReadBool(Panel, QStringLiteral("Flat buttons"), false);
    // The default 1 goes through NormalizeUnitIndex like a stored value, so a missing key and an
    // out-of-range number both end as an index the list can use.
    ShowFreeSpaceIn = NormalizeUnitIndex(ini.ReadInteger(Panel, QStringLiteral("Show Free Space In"), 1));
    ShowSpeedBar = ini.ReadBool(Panel, QStringLiteral("Show SpeedBar"), true);
    ShowStatusBar = ini.ReadBool(Panel, QStringLiteral("Show Status Bar"), true);
    AlwaysOnTop = ini.ReadBool(Panel, QStringLiteral("Always On Top"), false);
    AutoRefreshEnabled = ini.ReadBool(Panel, QStringLiteral("Auto Refresh Enabled"), true);
}

void MainPanelSettings::Write(TIniFile& ini) const
{
    // Track is called before the first write, just as Read calls it before the first read, so both
    // directions use the same baseline.
    ini.Track(panelBaseline());
    ini.WriteInteger(Screen, QStringLiteral("Xposit"), Xposit);
    ini.WriteInteger(Screen, QStringLiteral("Yposit"), Yposit);
    ini.WriteInteger(Panel, QStringLiteral("Show Free Space In"), ShowFreeSpaceIn);
    ini.WriteBool(Panel, QStringLiteral("Show Status Bar"), ShowStatusBar);
    ini.WriteBool(Panel, QStringLiteral("Show percents"), ShowPercents);
    ini.WriteBool(Panel, QStringLiteral("ListView HotTrack"), ListViewHotTrack);
    ini.WriteBool(Panel, QStringLiteral("Always On Top"), AlwaysOnTop);
    ini.WriteBool(Panel, QStringLiteral("Auto Refresh Enabled"), AutoRefreshEnabled);
    ini.WriteBool(Panel, QStringLiteral("Show SpeedBar"), ShowSpeedBar);
    ini.WriteBool(Panel, QStringLiteral("Flat buttons"), FlatButtons);
}
