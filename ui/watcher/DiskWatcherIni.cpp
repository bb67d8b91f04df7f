/*
 * Moves the disk watcher's settings between an ini file and the drive list. The common values live
 * in one section, and each drive's watch flag and threshold live in a section named after its
 * drive number. Both functions first attach the same process-wide baseline to the ini object they
 * are given, so the values read become what a later save goes by. Reading pushes every value
 * through the list's and the records' setters, with a default for each missing key. Writing
 * mirrors the same keys.
 */
#include "ui/watcher/DiskWatcherIni.h"

#include "core/DiskList.h"
#include "core/IniFiles.h"

#include <algorithm>

namespace {

const QString Global = QStringLiteral("Global");

// A threshold is a share of the drive's capacity: 0 to 100 %.
int readThreshold(const TIniFile& ini, const QString& section)
{
    // A missing key gives 10. A stored 150 reads as 100 and -5 as 0, so the value always fits the
    // window's 0 to 100 slider.
    return std::clamp(ini.ReadInteger(section, QStringLiteral("WatchLowValue"), 10), 0, 100);
}

// What the file held when the watcher's settings were last read or saved: a
// save writes what the user changed, so that another running copy's changes stay.
IniBaseline& watcherBaseline()
{
    // This is a function-local static: one baseline per process, created on first use and shared
    // by reads and writes.
    static IniBaseline baseline;
    return baseline;
}

QString diskSection(const TDiskRecord& record)
{
    // Drive number 3 gives section "Disk3". The section follows the drive number, not the drive's
    // position in the list, so a drive keeps its settings when the list order changes.
    return QStringLiteral("Disk") + QString::number(record.DriveNumber);
}

} // namespace

void ReadDiskWatcherSettings(const TIniFile& ini, TDiskList& list)
{
    // The baseline is attached before any read, so the values read here become the baseline.
    ini.Track(watcherBaseline());
    // The default 4 is an index into the check intervals, not a number of minutes.
    list.SetIntervalIndex(ini.ReadInteger(Global, QStringLiteral("DiskWatchInterval"), 4));
    list.SetGlobalWatchSettings(ini.ReadBool(Global, QStringLiteral("GlobalWatchSettings"), true));
    list.SetWatchLow(ini.ReadBool(Global, QStringLiteral("WatchLow"), false));
    list.SetWatchLowValue(readThreshold(ini, Global));
    list.SetUseStandardChannel(ini.ReadBool(Global, QStringLiteral("Use standard channel"), true));
    list.SetChannel(ini.ReadString(Global, QStringLiteral("Channel"), QStringLiteral("Tressilon")));
    list.SetWarnToForeground(ini.ReadBool(Global, QStringLiteral("Warn to foreground"), false));
    list.SetWarnPopupBalloon(ini.ReadBool(Global, QStringLiteral("Warn popup balloon"), true));
    list.SetWarnSendMessage(ini.ReadBool(Global, QStringLiteral("Warn send message"), false));
    list.SetWarnSendTo(ini.ReadString(Global, QStringLiteral("Warn send to"), QString()));
    // Only drives in the list are read. A drive whose section is missing gets watching off and 10
    // %.
    for (int i = 0; i < list.Count(); ++i) {
        TDiskRecord* record = list.GetItem(i);
        const QString section = diskSection(*record);
        record->SetWatchLow(ini.ReadBool(section, QStringLiteral("WatchLow"), false));
        record->SetWatchLowValue(readThreshold(ini, section));
    }
}

void WriteDiskWatcherSettings(TIniFile& ini, TDiskList& list)
{
    // Each function attaches the baseline to the ini object it receives, so a write works even
    // with an object that no read went through.
    ini.Track(watcherBaseline());
    ini.WriteInteger(Global, QStringLiteral("DiskWatchInterval"), list.IntervalIndex());
    ini.WriteBool(Global, QStringLiteral("GlobalWatchSettings"), list.GlobalWatchSettings());
    ini.WriteBool(Global, QStringLiteral("WatchLow"), list.WatchLow());
    // The threshold is written as held, without the clamp that readThreshold applies on reading.
    ini.WriteInteger(Global, QStringLiteral("WatchLowValue"), list.WatchLowValue());
    ini.WriteBool(Global, QStringLiteral("Use standard channel"), list.UseStandardChannel());
    ini.WriteString(Global, QStringLiteral("Channel"), list.Channel());
    ini.WriteBool(Global, QStringLiteral("Warn to foreground"), list.WarnToForeground());
    ini.WriteBool(Global, QStringLiteral("Warn popup balloon"), list.WarnPopupBalloon());
    ini.WriteBool(Global, QStringLiteral("Warn send message"), list.WarnSendMessage());
    ini.WriteString(Global, QStringLiteral("Warn send to"), list.WarnSendTo());
    for (int i = 0; i < list.Count(); ++i) {
        TDiskRecord* record = list.GetItem(i);
        const QString section = diskSection(*record);
        // Per-drive values are taken straight from the record's fields, while reading sets them
        // through the record's setters.
        ini.WriteBool(section, QStringLiteral("WatchLow"), record->WatchLow);
        ini.WriteInteger(section, QStringLiteral("WatchLowValue"), record->WatchLowValue);
    }
}
