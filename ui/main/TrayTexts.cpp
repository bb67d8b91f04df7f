/*
 * Turns the disk list into the tray icon's texts. TrayDrives filters the drives by type and reads
 * each one's free and total space into TrayDrive values, and the text functions format those
 * values with a divisor and unit suffix chosen by the caller. A negative byte count marks a drive
 * that is not ready and prints NotReadyText instead of a size.
 */
#include "ui/main/TrayTexts.h"

#include "core/DiskList.h"
#include "core/Format.h"
#include "ui/shared/DriveListRows.h"

bool TrayDriveFilter::Includes(int driveType) const
{
    // Any drive type other than these three is excluded, whatever the filter holds.
    return (driveType == 3 && Fixed) || (driveType == 2 && Removable) || (driveType == 4 && Remote);
}

QList<TrayDrive> TrayDrives(TDiskList& list, const TrayDriveFilter& filter)
{
    QList<TrayDrive> drives;
    for (int i = 0; i < list.Count(); ++i) {
        TDiskRecord* record = list.GetItem(i);
        const int type = record->GetDriveType();
        if (!filter.Includes(type)) {
            continue;
        }
        TrayDrive drive;
        drive.DriveNumber = record->DriveNumber;
        drive.Letter = record->GetLetter();
        drive.VolumeLabel = record->VolumeLabel;
        drive.DriveType = type;
        drive.FreeBytes = record->GetFreeSpace();
        // When free space cannot be read, the size is not asked for, so both counts mark the drive
        // not ready.
        drive.TotalBytes = drive.FreeBytes < 0 ? -1 : record->GetSize();
        drives.append(drive);
    }
    return drives;
}

QString TraySizeText(qint64 bytes, double divisor, const QString& suffix)
{
    if (bytes < 0) {
        return NotReadyText;
    }
    // For example, 5 368 709 120 bytes with divisor 1 048 576 gives 5120, which is formatted by
    // ",0 " with the suffix appended.
    return FormatFloat(QStringLiteral(",0 "), static_cast<double>(bytes) / divisor) + suffix;
}

QString TrayFreeSpaceText(const QList<TrayDrive>& drives, double divisor, const QString& suffix)
{
    if (drives.isEmpty()) {
        return QStringLiteral("{žádné jednotky}");
    }
    QStringList lines;
    for (const TrayDrive& drive : drives) {
        lines << QString(drive.Letter) + QStringLiteral(": ") + TraySizeText(drive.FreeBytes, divisor, suffix);
    }
    return lines.join(QLatin1Char('\n'));
}

QString TrayDetailsCaption(const TrayDrive& drive, double divisor, const QString& suffix)
{
    const QString head = QString(drive.Letter) + QStringLiteral(": (") + drive.VolumeLabel + QStringLiteral(")\t");
    // Either count being negative is enough for the not-ready text.
    if (drive.FreeBytes < 0 || drive.TotalBytes < 0) {
        return head + NotReadyText;
    }
    return head + TraySizeText(drive.FreeBytes, divisor, suffix) + QStringLiteral(" z ") +
           TraySizeText(drive.TotalBytes, divisor, suffix);
}
