#include "platform/MountTable.h"

#include "platform/Clock.h"
#include "platform/Host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// "\040" (space), "\011", "\012" and "\134" in the fields of the mount table.
QByteArray decodeMountBytes(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray octal = field.mid(i + 1, 3);
            bool ok = false;
            const int value = octal.toInt(&ok, 8);
            if (ok && octal.size() == 3 && value < 256) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString decodeMountField(const QByteArray& field)
{
    return QString::fromUtf8(decodeMountBytes(field));
}

// "\x20" escapes in the names of /dev/disk/by-label.
QString decodeUdevName(const QString& name)
{
    QByteArray in = name.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

bool isUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString canonicalDevice(const QString& device)
{
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

// The name in /dev/disk/<folder> whose link leads to the device.
QString diskLinkName(const QString& folder, const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/"))) {
        return {};
    }
    const QString target = canonicalDevice(device);
    const QDir dir(QStringLiteral("/dev/disk/") + folder);
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (link.canonicalFilePath() == target) {
            return decodeUdevName(link.fileName());
        }
    }
    return {};
}

} // namespace

QList<MountEntry> parseMountTable(const QByteArray& text)
{
    QList<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            continue;
        }
        const QList<QByteArray> fields = trimmed.simplified().split(' ');
        if (fields.size() < 3) {
            continue;
        }
        MountEntry entry;
        entry.device = decodeMountField(fields[0]);
        const QByteArray mountPoint = decodeMountBytes(fields[1]);
        entry.mountPoint = QDir::cleanPath(QString::fromUtf8(mountPoint));
        // A name that is not UTF-8 has no text form: its bytes as listed.
        const bool text = QString::fromUtf8(mountPoint).toUtf8() == mountPoint;
        entry.hostMountPoint = text ? QFile::encodeName(entry.mountPoint) : mountPoint;
        entry.type = decodeMountField(fields[2]);
        if (fields.size() > 3) {
            entry.options = decodeMountField(fields[3]);
        }
        if (entry.mountPoint.startsWith(QLatin1Char('/'))) {
            mounts.append(entry);
        }
    }
    return mounts;
}

namespace {

// More than any real mount table holds (a line is about 100 bytes).
constexpr qsizetype kMountTableCap = 16 << 20;

// The file's first kMountTableCap bytes, cut after its last whole line when
// it is longer. /proc files report size 0, so it is read until its end or
// the cap, never by size; a file that never ends (/dev/zero) stops at the
// cap, and one that blocks (a FIFO) is not read at all.
QByteArray readCapped(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    struct stat st
    {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        // The room grows as the file does: a real table takes a few pages,
        // and the cap is reached only by a file that never ends.
        bytes.resize(64 << 10);
        qsizetype filled = 0;
        while (filled <= kMountTableCap) {
            if (filled == bytes.size()) {
                bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMountTableCap + 1));
            }
            const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            filled += got;
        }
        bytes.truncate(filled);
        if (filled > kMountTableCap) {
            bytes.truncate(bytes.lastIndexOf('\n', kMountTableCap - 1) + 1);
        }
    }
    ::close(fd);
    return bytes;
}

QList<MountEntry> readMountFile(const QString& path)
{
    return parseMountTable(readCapped(path));
}

QString configuredMountTable()
{
    const QString path = Host::value(QStringLiteral("Host"), QStringLiteral("MountTable"));
    return path.isEmpty() ? QStringLiteral("/proc/self/mounts") : path;
}

} // namespace

QList<MountEntry> mountsNow()
{
    const QString configured = configuredMountTable();
    QList<MountEntry> mounts = readMountFile(configured);
    if (configured != QLatin1String("/proc/self/mounts")) {
        mounts += readMountFile(QStringLiteral("/proc/self/mounts"));
    }
    return mounts;
}

QList<MountEntry> currentMounts()
{
    static std::mutex mutex;
    static QList<MountEntry> cached;
    static quint64 cachedGeneration = 0;
    static std::int64_t readAtMs = 0;
    std::lock_guard lock(mutex);
    const quint64 generation = Host::generation();
    const std::int64_t now = nowMs();
    // A clock that went back (a test swapped it) reads again as well.
    if (generation != cachedGeneration || now < readAtMs || now - readAtMs >= 1000) {
        cached = readMountFile(configuredMountTable());
        cachedGeneration = generation;
        readAtMs = now;
    }
    return cached;
}

std::optional<MountEntry> mountHolding(const QList<MountEntry>& mounts, const QString& hostPath)
{
    const QString path = QDir::cleanPath(hostPath);
    std::optional<MountEntry> best;
    for (const MountEntry& mount : mounts) {
        const bool holds = mount.mountPoint == QLatin1String("/") || isUnder(path, mount.mountPoint);
        if (holds && (!best || mount.mountPoint.size() >= best->mountPoint.size())) {
            best = mount;
        }
    }
    return best;
}

bool isNetworkFileSystem(const QString& type)
{
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),  QStringLiteral("cifs"),       QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("sshfs"), QStringLiteral("fuse.sshfs"),
    };
    return network.contains(type);
}

bool isOpticalFileSystem(const QString& type)
{
    return type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

bool isDriveMount(const MountEntry& mount)
{
    const QString& point = mount.mountPoint;
    if (point == QLatin1String("/")) {
        return false;
    }
    for (const char* folder : {"/proc", "/sys", "/dev", "/boot"}) {
        if (isUnder(point, QLatin1String(folder))) {
            return false;
        }
    }
    if (isUnder(point, QStringLiteral("/run")) && !isUnder(point, QStringLiteral("/run/media"))) {
        return false;
    }
    static const QStringList pseudo = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),      QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"),     QStringLiteral("devtmpfs"),   QStringLiteral("tmpfs"),
        QStringLiteral("ramfs"),       QStringLiteral("overlay"),    QStringLiteral("squashfs"),
        QStringLiteral("devpts"),      QStringLiteral("mqueue"),     QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("securityfs"), QStringLiteral("pstore"),
        QStringLiteral("bpf"),         QStringLiteral("autofs"),     QStringLiteral("fusectl"),
        QStringLiteral("configfs"),    QStringLiteral("hugetlbfs"),  QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"),    QStringLiteral("nsfs"),       QStringLiteral("rpc_pipefs"),
        QStringLiteral("nfsd"),        QStringLiteral("selinuxfs"),  QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"),
    };
    if (pseudo.contains(mount.type)) {
        return false;
    }
    if (isNetworkFileSystem(mount.type) || isOpticalFileSystem(mount.type)) {
        return true;
    }
    if (mount.type == QLatin1String("zfs") || mount.type == QLatin1String("btrfs")) {
        return true; // their device field need not be a /dev node
    }
    // A block device, but not a loop device (images, snaps).
    return mount.device.startsWith(QLatin1String("/dev/")) && !mount.device.startsWith(QLatin1String("/dev/loop"));
}

bool isRemovableDevice(const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/"))) {
        return false;
    }
    const QString name = QFileInfo(canonicalDevice(device)).fileName();
    if (name.isEmpty()) {
        return false;
    }
    // A partition's sysfs folder lies inside its disk's folder.
    QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysPath.isEmpty()) {
        return false;
    }
    if (QFileInfo::exists(sysPath + QStringLiteral("/partition"))) {
        sysPath = QFileInfo(sysPath).path();
    }
    QFile removable(sysPath + QStringLiteral("/removable"));
    return removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1";
}

int driveTypeOfMount(const MountEntry& mount)
{
    if (isNetworkFileSystem(mount.type)) {
        return 4;
    }
    if (isOpticalFileSystem(mount.type)) {
        return 5;
    }
    if (isUnder(mount.mountPoint, QStringLiteral("/media")) ||
        isUnder(mount.mountPoint, QStringLiteral("/run/media")) || isRemovableDevice(mount.device)) {
        return 2;
    }
    return 3;
}

QString deviceLabel(const QString& device)
{
    return diskLinkName(QStringLiteral("by-label"), device);
}

QString deviceUuid(const QString& device)
{
    return diskLinkName(QStringLiteral("by-uuid"), device);
}

std::optional<quint32> serialFromUuid(const QString& uuid)
{
    QString hex;
    for (const QChar c : uuid) {
        if (c == QLatin1Char('-')) {
            continue;
        }
        const bool digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        if (!digit) {
            return std::nullopt;
        }
        hex += c;
    }
    if (hex.size() < 8) {
        return std::nullopt;
    }
    // NTFS keeps a 64-bit serial of which the volume reports the low half.
    const bool ntfs = hex.size() == 16 && !uuid.contains(QLatin1Char('-'));
    bool ok = false;
    const quint32 serial = (ntfs ? hex.right(8) : hex.left(8)).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(serial) : std::nullopt;
}

} // namespace platform
