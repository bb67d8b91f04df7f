/*
 * Answers Windows-style drive queries (type, space, volume data, label, the drive bitmask) for
 * drive letters mapped to host folders. A root path is parsed to a letter and mapped through
 * driveRoot. The drive counts as gone when its host.ini [Drive X] says AutoMount=1 and nothing is
 * mounted at the root. stat and statvfs run under runWithTimeout, so a hung mount reads as not
 * ready instead of blocking the caller. [Drive X] keys can override the type, sizes, label,
 * serial, name length and file-system name, and the failing queries set lastError.
 */
#include "platform/Drives.h"

#include "platform/Host.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/WinTypes.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace platform {

namespace {

// Volume flags the volume query reports for every host file system.
constexpr quint32 kCaseSensitiveSearch = 0x1;
constexpr quint32 kCasePreservedNames = 0x2;
constexpr quint32 kUnicodeOnDisk = 0x4;
constexpr quint32 kReadOnlyVolume = 0x80000;

// The drive letter of a root path ("C:\", "C:/" or "C:"), or a null QChar.
QChar rootLetter(const QString& root)
{
    // Accepts "C:", "C:\" and "C:/" in either case; "C:x", "C:\dir" and "1:" give a null QChar.
    if (root.size() < 2 || root.size() > 3 || root[1] != QLatin1Char(':')) {
        return {};
    }
    if (root.size() == 3 && root[2] != QLatin1Char('\\') && root[2] != QLatin1Char('/')) {
        return {};
    }
    const QChar letter = root[0].toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z')) {
        return {};
    }
    return letter;
}

QString driveSection(QChar letter)
{
    return QStringLiteral("Drive ") + letter;
}

// An override of host.ini [Drive X]; an empty value is an override too.
std::optional<QString> driveOverride(QChar letter, const QString& key)
{
    const QString section = driveSection(letter);
    // The key is matched against the keys present, ignoring case, so a key set to an empty value
    // still counts as an override while an absent key gives nullopt.
    for (const QString& existing : Host::keys(section)) {
        if (existing.compare(key, Qt::CaseInsensitive) == 0) {
            return Host::value(section, key);
        }
    }
    return std::nullopt;
}

// A drive the mount table brought in is absent while nothing is mounted at its root.
bool isMountGone(QChar letter, const QString& hostRoot, const QList<MountEntry>& mounts)
{
    // Only drives marked AutoMount=1 can be gone; every other mapped drive stays present whatever
    // the mount table says.
    if (driveOverride(letter, QStringLiteral("AutoMount")).value_or(QString()).trimmed() != QLatin1String("1")) {
        return false;
    }
    for (const MountEntry& mount : mounts) {
        if (mount.mountPoint == hostRoot) {
            return false;
        }
    }
    return true;
}

// The mapped host root of a root path that stands for a present drive.
std::optional<QString> presentRoot(const QString& root, QChar& letter)
{
    letter = rootLetter(root);
    if (letter.isNull()) {
        return std::nullopt;
    }
    std::optional<QString> hostRoot = driveRoot(letter);
    if (!hostRoot || isMountGone(letter, *hostRoot, currentMounts())) {
        return std::nullopt;
    }
    return hostRoot;
}

struct StatVfsResult
{
    int rc = -1;
    struct statvfs st
    {};
};

// statvfs of a host folder within the drive time-out; nothing when it failed or
// hung, or when the root is no folder (a drive mapped to a file is not ready,
// whatever its type).
std::optional<struct statvfs> timedStatVfs(const QString& hostRoot)
{
    // The lambda captures the shared result and the encoded path by value, so neither depends on
    // this frame staying alive.
    auto result = std::make_shared<StatVfsResult>();
    const QByteArray path = QFile::encodeName(hostRoot);
    const bool finished = runWithTimeout(hostRoot, driveQueryTimeoutMs(), [result, path] {
        struct stat st
        {};
        // rc stays -1 unless the root is a folder, so both a failed stat and a root that is a file
        // read as not ready.
        result->rc =
            ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? ::statvfs(path.constData(), &result->st) : -1;
    });
    if (!finished || result->rc != 0) {
        return std::nullopt;
    }
    return result->st;
}

// A present, ready drive: its host root and statvfs data.
struct ReadyDrive
{
    QChar letter;
    QString hostRoot;
    struct statvfs st;
};

// Nothing (and lastError() ErrorNotReady) when the drive is absent or not ready.
std::optional<ReadyDrive> readyDrive(const QString& root)
{
    QChar letter;
    const std::optional<QString> hostRoot = presentRoot(root, letter);
    // statvfs is tried only for a present drive; an absent drive and a not-ready one both end as
    // ErrorNotReady.
    const std::optional<struct statvfs> st = hostRoot ? timedStatVfs(*hostRoot) : std::nullopt;
    if (!st) {
        setLastError(ErrorNotReady);
        return std::nullopt;
    }
    return ReadyDrive{letter, *hostRoot, *st};
}

enum class Probe { Folder, Missing, Hung };

Probe probeFolder(const QString& hostRoot)
{
    auto isDir = std::make_shared<bool>(false);
    const QByteArray path = QFile::encodeName(hostRoot);
    const bool finished = runWithTimeout(hostRoot, driveQueryTimeoutMs(), [isDir, path] {
        struct stat st
        {};
        *isDir = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    if (!finished) {
        return Probe::Hung;
    }
    // A hung stat is kept apart from a missing folder, because driveType treats only the missing
    // one as no drive.
    return *isDir ? Probe::Folder : Probe::Missing;
}

quint32 foldFsid(unsigned long fsid)
{
    const quint64 value = fsid;
    // Folds 64 bits into 32 by XOR of the halves, for example 0x0000000100000002 becomes
    // 0x00000003.
    return static_cast<quint32>(value ^ (value >> 32));
}

} // namespace

int driveQueryTimeoutMs()
{
    bool ok = false;
    const int value = Host::value(QStringLiteral("Host"), QStringLiteral("DriveTimeout")).trimmed().toInt(&ok);
    // 2000 ms is used when DriveTimeout is missing, not a number, or not positive.
    return ok && value > 0 ? value : 2000;
}

int driveType(const QString& root)
{
    QChar letter;
    const std::optional<QString> hostRoot = presentRoot(root, letter);
    if (!hostRoot) {
        return DriveNoRootDir;
    }
    bool ok = false;
    const int overridden = driveOverride(letter, QStringLiteral("Type")).value_or(QString()).trimmed().toInt(&ok);
    // A Type override counts only within DriveUnknown..DriveRamDisk; a non-number or an
    // out-of-range value falls through to probing.
    if (ok && overridden >= DriveUnknown && overridden <= DriveRamDisk) {
        return overridden;
    }
    // A hung mount is still a drive (one that is not ready); a missing folder is none.
    if (probeFolder(*hostRoot) == Probe::Missing) {
        return DriveNoRootDir;
    }
    const std::optional<MountEntry> mount = mountHolding(currentMounts(), *hostRoot);
    // A root that lies in no mount table entry is reported as fixed.
    return mount ? driveTypeOfMount(*mount) : DriveFixed;
}

bool diskSpace(const QString& root, DiskSpace& space)
{
    space = DiskSpace{};
    const std::optional<ReadyDrive> drive = readyDrive(root);
    if (!drive) {
        return false;
    }
    const struct statvfs& st = drive->st;
    // Block counts are in fragment-size units, with f_bsize used when f_frsize is zero; for
    // example, 1000 available blocks of 4096 bytes give 4,096,000 bytes.
    const qint64 unit = static_cast<qint64>(st.f_frsize ? st.f_frsize : st.f_bsize);
    space.freeBytesAvailable = static_cast<qint64>(st.f_bavail) * unit;
    space.totalBytes = static_cast<qint64>(st.f_blocks) * unit;
    space.totalFreeBytes = static_cast<qint64>(st.f_bfree) * unit;
    // host.ini may give a drive another size (a demonstration, a picture).
    const QChar letter = root.isEmpty() ? QChar() : root.at(0).toUpper();
    bool ok = false;
    if (const std::optional<QString> total = driveOverride(letter, QStringLiteral("TotalBytes"))) {
        if (const qint64 value = total->toLongLong(&ok); ok && value >= 0) {
            space.totalBytes = value;
        }
    }
    if (const std::optional<QString> free = driveOverride(letter, QStringLiteral("FreeBytes"))) {
        if (const qint64 value = free->toLongLong(&ok); ok && value >= 0) {
            // Free space is clamped to the total, which may be overridden, so TotalBytes=1000 and
            // FreeBytes=5000 give 1000. Both free figures then take the same value.
            space.freeBytesAvailable = std::min(value, space.totalBytes);
            space.totalFreeBytes = space.freeBytesAvailable;
        }
    }
    setLastError(ErrorSuccess);
    return true;
}

bool volumeInformation(const QString& root, VolumeInfo& info)
{
    info = VolumeInfo{};
    const std::optional<ReadyDrive> drive = readyDrive(root);
    if (!drive) {
        return false;
    }
    const QChar letter = drive->letter;
    const struct statvfs* st = &drive->st;
    const std::optional<MountEntry> mount = mountHolding(currentMounts(), drive->hostRoot);
    const QString device = mount ? mount->device : QString();

    if (const std::optional<QString> label = driveOverride(letter, QStringLiteral("Label"))) {
        info.label = *label;
    } else {
        info.label = deviceLabel(device);
    }

    std::optional<quint32> serial;
    if (const std::optional<QString> text = driveOverride(letter, QStringLiteral("Serial"))) {
        bool ok = false;
        // Dashes are dropped and the rest is read as hex, so "1A2B-3C4D" gives 0x1A2B3C4D. The
        // serial comes from this override, else the device UUID, else the folded fsid.
        const quint32 value = QString(*text).remove(QLatin1Char('-')).trimmed().toUInt(&ok, 16);
        if (ok) {
            serial = value;
        }
    }
    if (!serial) {
        serial = serialFromUuid(deviceUuid(device));
    }
    info.serialNumber = serial ? *serial : foldFsid(st->f_fsid);

    bool ok = false;
    const uint maxLength =
        driveOverride(letter, QStringLiteral("MaxComponentLength")).value_or(QString()).trimmed().toUInt(&ok);
    // Without a numeric override the limit is the file system's f_namemax.
    info.maxComponentLength = ok ? maxLength : static_cast<quint32>(st->f_namemax);

    // The file-system name comes from the override, else the mount's type; it stays empty when the
    // root is in no mount.
    if (const std::optional<QString> name = driveOverride(letter, QStringLiteral("FileSystem"))) {
        info.fileSystemName = *name;
    } else if (mount) {
        info.fileSystemName = mount->type;
    }
    // The case and Unicode flags are set for every drive; only the read-only flag depends on the
    // mount.
    info.fileSystemFlags = kCaseSensitiveSearch | kCasePreservedNames | kUnicodeOnDisk;
    if (st->f_flag & ST_RDONLY) {
        info.fileSystemFlags |= kReadOnlyVolume;
    }
    setLastError(ErrorSuccess);
    return true;
}

bool setVolumeLabel(const QString& root, const QString& label)
{
    QChar letter;
    const std::optional<QString> hostRoot = presentRoot(root, letter);
    if (!hostRoot) {
        setLastError(ErrorInvalidDrive);
        return false;
    }
    // The checks run in order: an absent drive gives ErrorInvalidDrive, a CD-ROM (the Type
    // override included) gives ErrorAccessDenied, and a not-ready drive gives ErrorNotReady.
    if (driveType(root) == DriveCdRom) {
        setLastError(ErrorAccessDenied); // read-only media
        return false;
    }
    if (!timedStatVfs(*hostRoot)) {
        setLastError(ErrorNotReady);
        return false;
    }
    // The label is stored only as the host.ini Label override that volumeInformation reads first;
    // the device itself is not relabelled.
    if (!Host::setValue(driveSection(letter), QStringLiteral("Label"), label)) {
        setLastError(ErrorAccessDenied);
        return false;
    }
    setLastError(ErrorSuccess);
    return true;
}

quint32 logicalDrives()
{
    const QList<MountEntry> mounts = currentMounts();
    quint32 bits = 0;
    for (const DriveMapping& drive : mappedDrives()) {
        if (!isMountGone(drive.letter, drive.hostRoot, mounts)) {
            // Bit 0 is A, so a present drive C sets bit 2 (0x4); drives whose AutoMount root is
            // unmounted are left out.
            bits |= 1u << (drive.letter.unicode() - u'A');
        }
    }
    return bits;
}

} // namespace platform
