#pragma once

// What the main window's tray icon shows, without the widgets: the free-space
// tip and the captions of the drive-details tray menu.

#include <QChar>
#include <QList>
#include <QString>

class TDiskList;

// Which drive types the tray texts include (the settings window's
// "SystrayQuickInfo Fixed", "... Removable", "... Remote"). CD/DVD drives
// are never included.
struct TrayDriveFilter
{
    bool Fixed = true;
    bool Removable = false;
    bool Remote = false;

    bool Any() const { return Fixed || Removable || Remote; }
    bool Includes(int driveType) const;
};

// One drive as the tray texts need it.
struct TrayDrive
{
    int DriveNumber = 0; // 3 = C:
    QChar Letter;
    QString VolumeLabel;
    int DriveType = 0;
    qint64 FreeBytes = -1; // -1: not ready
    qint64 TotalBytes = -1;
};

// The drives of the list that pass the filter, in list order, each read once.
QList<TrayDrive> TrayDrives(TDiskList& list, const TrayDriveFilter& filter);

// Bytes divided by the unit divisor, as ",0 " followed by the suffix
// ("12 345 MB"); "Jednotka není připravena" for a drive that is not ready.
QString TraySizeText(qint64 bytes, double divisor, const QString& suffix);

// One line per drive ("C: 12 345 MB"), joined by line feeds; "{žádné
// jednotky}" without drives.
QString TrayFreeSpaceText(const QList<TrayDrive>& drives, double divisor, const QString& suffix);

// "C: (SYSTEM)" + tab + "12 345 MB z 40 000 MB"; a drive that is not ready
// shows "Jednotka není připravena" after the tab.
QString TrayDetailsCaption(const TrayDrive& drive, double divisor, const QString& suffix);

// The tip when no free-space summary is wanted.
inline const QString TrayProductTitle = QStringLiteral("Quorvelle - volné místo na discích");
