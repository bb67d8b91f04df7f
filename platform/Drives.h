#pragma once

// Drives of the Windows view: type, readiness, space and volume data.
//
// Every query that touches the file system runs with a time-out, so a dead
// network mount reads as "not ready" instead of freezing the caller.
//
// host.ini [Drive X] may override a drive's Type (0..6), Label, Serial (hex),
// FileSystem and MaxComponentLength.

#include <QString>
#include <QtGlobal>

namespace platform {

// Type of a root path "X:\" (see DriveType). 1 when the letter is not mapped,
// when a letter taken from the mount table has lost its mount, or when its
// host folder does not exist and host.ini gives no type (a drive with a type
// override and no folder is a drive without media: present, not ready).
int driveType(const QString& root);

struct DiskSpace
{
    qint64 freeBytesAvailable = -1; // free space available to the user
    qint64 totalBytes = -1;
    qint64 totalFreeBytes = -1;
};

// False (and lastError() ErrorNotReady) when the drive is not mapped, its
// folder is missing, or the query failed or timed out.
bool diskSpace(const QString& root, DiskSpace& space);

struct VolumeInfo
{
    QString label;
    quint32 serialNumber = 0;
    quint32 maxComponentLength = 0;
    quint32 fileSystemFlags = 0;
    QString fileSystemName;
};

bool volumeInformation(const QString& root, VolumeInfo& info);

// Stores the label in host.ini's override for the drive (a real relabel
// needs privileges this program does not have).
bool setVolumeLabel(const QString& root, const QString& label);

// Bit n set for each mapped drive, bit 2 = C:.
quint32 logicalDrives();

// The time-out of a single drive query, in milliseconds ([Host] DriveTimeout,
// default 2000).
int driveQueryTimeoutMs();

} // namespace platform
