#pragma once

// The host's mount table and what the drive map and the drive queries read
// from it. Internal to platform/.
//
// The table is /proc/self/mounts, or the file that host.ini [Host] MountTable
// names (a test seam: a fake table whose mount points are test folders).

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct MountEntry
{
    QString device;     // "/dev/sda1", "server:/export", "tmpfs"
    QString mountPoint; // absolute host folder
    QString type;       // "ext4", "nfs4", "iso9660", ...
    QString options;
    QByteArray hostMountPoint{}; // mountPoint as the host's bytes, exact for any name
};

// Parses the text of a mount table (fstab format; "\040" style escapes in
// the fields are decoded).
QList<MountEntry> parseMountTable(const QByteArray& text);

// The current mount table, re-read at most about once a second (at once when
// host.ini changed).
QList<MountEntry> currentMounts();

// The mount table read now, uncached: the configured table and, when that is
// a test's file, the host's own as well (for the walks' mount checks).
QList<MountEntry> mountsNow();

// The mount that holds a host path: the entry with the longest mount point
// that contains it; the last such entry when a point is mounted over.
std::optional<MountEntry> mountHolding(const QList<MountEntry>& mounts, const QString& hostPath);

// True when a mount stands for a drive of its own in the drive map: a block
// device, network or optical file system whose mount point is not "/" and not
// under /proc, /sys, /dev, /boot or /run (except /run/media). Pseudo, memory
// and loop file systems never are. Whether the mount point is a folder is not
// tested here.
bool isDriveMount(const MountEntry& mount);

bool isNetworkFileSystem(const QString& type);
bool isOpticalFileSystem(const QString& type);

// The drive type (2 removable, 3 fixed, 4 remote, 5 CD-ROM) of a mount.
int driveTypeOfMount(const MountEntry& mount);

// True when the block device is removable (sysfs "removable" of its disk).
bool isRemovableDevice(const QString& device);

// The label and UUID of a block device from /dev/disk/by-label and
// /dev/disk/by-uuid; empty when it has none.
QString deviceLabel(const QString& device);
QString deviceUuid(const QString& device);

// The volume serial number a UUID stands for: the first 8 hexadecimal digits
// ("1A2B-3C4D" of FAT reads 0x1A2B3C4D), the last 8 of a 16-digit NTFS serial.
std::optional<quint32> serialFromUuid(const QString& uuid);

} // namespace platform
