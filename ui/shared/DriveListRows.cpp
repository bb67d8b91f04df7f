/*
 * Widget-free helpers for the drive list that turn a unit index into a divisor and suffix, a
 * drive's figures into display texts, and a selection command into a row's new state.
 * MakeDriveRowText reads a TDiskRecord and leaves all formatting to FormatDriveRow.
 */
#include "ui/shared/DriveListRows.h"

#include "core/DiskList.h"
#include "core/Format.h"
#include "platform/WinTypes.h"

DisplayUnit UnitByIndex(int unitIndex)
{
    switch (unitIndex) {
    case 0:
        return {1.0, "B"};
    case 2:
        return {1048576.0, "MB"};
    case 3:
        return {1073741824.0, "GB"};
    // Index 1 and every index outside 0, 2 and 3 land here, so kB is the fallback.
    default:
        return {1024.0, "kB"};
    }
}

int NormalizeUnitIndex(int storedValue)
{
    return storedValue >= 0 && storedValue <= 3 ? storedValue : 1;
}

DriveRowText FormatDriveRow(QChar letter, qint64 freeBytes, qint64 totalBytes, double divisor, bool showPercent)
{
    DriveRowText row;
    row.caption = QString(letter) + u':';
    // A negative free figure marks a drive that is not ready, so the row carries only the caption
    // and NotReadyText, with no percent.
    if (freeBytes < 0) {
        row.free = NotReadyText;
        return row;
    }
    // For example, 5368709120 free bytes with the GB divisor give 5.
    row.free = FormatFloat(QStringLiteral(",0"), static_cast<double>(static_cast<long double>(freeBytes) / divisor));
    // A total of 0 or -1 skips the percent and so never divides by zero. For example, 25 free
    // bytes of 100 give 25.
    if (showPercent && totalBytes > 0) {
        const long double percent = static_cast<long double>(freeBytes) / totalBytes * 100.0L;
        row.percent = FormatFloat(QStringLiteral("0 %"), static_cast<double>(percent));
    }
    return row;
}

DriveRowText MakeDriveRowText(TDiskRecord& record, double divisor, bool showPercent)
{
    const qint64 freeBytes = record.GetFreeSpace();
    // The size is read only when a ready drive needs a percent; otherwise -1 suppresses it.
    const qint64 totalBytes = freeBytes >= 0 && showPercent ? record.GetSize() : -1;
    return FormatDriveRow(record.GetLetter(), freeBytes, totalBytes, divisor, showPercent);
}

bool SelectedAfter(SelectCommand command, int driveType, bool wasSelected)
{
    switch (command) {
    case SelectCommand::All:
        return true;
    case SelectCommand::None:
        return false;
    case SelectCommand::Invert:
        return !wasSelected;
    case SelectCommand::Fixed:
        return driveType == platform::DriveFixed;
    case SelectCommand::Network:
        return driveType == platform::DriveRemote;
    case SelectCommand::CdRom:
        return driveType == platform::DriveCdRom;
    case SelectCommand::Removable:
        return driveType == platform::DriveRemovable;
    }
    // Reached only for a value outside the enumerators, and the selection then stays as it was.
    return wasSelected;
}
