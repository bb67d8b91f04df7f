#include "platform/Trash.h"

#include "platform/EntryAttributes.h"
#include "platform/Host.h"
#include "platform/HostError.h"
#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <utility>

namespace platform {

namespace {

using StatBuf = struct ::stat;

// A file descriptor closed when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

bool failWith(quint32 code)
{
    setLastError(code);
    return false;
}

QByteArray encoded(const QString& hostPath)
{
    return QFile::encodeName(hostPath);
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0) {
        return QByteArray("/");
    }
    return path.left(slash);
}

QByteArray joinPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray homeTrash()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return encoded(QDir::cleanPath(dataHome) + QStringLiteral("/Trash"));
}

// The device of a path, or of its nearest existing ancestor.
dev_t deviceOfNearest(QByteArray path)
{
    StatBuf st{};
    while (::stat(path.constData(), &st) != 0) {
        if (path == "/") {
            return 0;
        }
        path = parentOf(path);
    }
    return st.st_dev;
}

// The top folder of the device that holds the folder: the highest ancestor
// on the same device (the mount point).
QByteArray deviceTopDir(const QByteArray& folder)
{
    StatBuf st{};
    if (::stat(folder.constData(), &st) != 0) {
        return {};
    }
    QByteArray current = folder;
    while (current != "/") {
        const QByteArray parent = parentOf(current);
        StatBuf up{};
        if (::stat(parent.constData(), &up) != 0 || up.st_dev != st.st_dev) {
            break;
        }
        current = parent;
    }
    return current;
}

bool makePrivateDir(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    StatBuf st{};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder this user may keep trash in: a real folder (not a link) owned by
// the user.
bool isOwnFolder(const QByteArray& path)
{
    StatBuf st{};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

QByteArray uidName()
{
    return QByteArray::number(static_cast<qulonglong>(::getuid()));
}

// "$topdir/.Trash" may hold the users' trash folders only when it is a
// sticky folder and not a link.
bool isSharedTrash(const QByteArray& path)
{
    StatBuf st{};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// The trash folder for a file of the device: "$topdir/.Trash/$uid" when
// "$topdir/.Trash" is a sticky folder and not a link, else
// "$topdir/.Trash-$uid"; created when missing.
std::optional<QByteArray> topDirTrashFor(const QByteArray& topDir)
{
    const QByteArray shared = joinPath(topDir, ".Trash");
    if (isSharedTrash(shared)) {
        const QByteArray mine = joinPath(shared, uidName());
        makePrivateDir(mine);
        if (isOwnFolder(mine)) {
            return mine;
        }
    }
    const QByteArray own = joinPath(topDir, ".Trash-" + uidName());
    makePrivateDir(own);
    if (isOwnFolder(own)) {
        return own;
    }
    return std::nullopt;
}

// Both trash folders of a top folder that exist and may be used.
QList<QByteArray> existingTopDirTrashes(const QByteArray& topDir)
{
    QList<QByteArray> found;
    const QByteArray shared = joinPath(topDir, ".Trash");
    if (isSharedTrash(shared) && isOwnFolder(joinPath(shared, uidName()))) {
        found << joinPath(shared, uidName());
    }
    if (isOwnFolder(joinPath(topDir, ".Trash-" + uidName()))) {
        found << joinPath(topDir, ".Trash-" + uidName());
    }
    return found;
}

// "YYYY-MM-DDThh:mm:ss" in local time.
QByteArray deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return QByteArray(text, static_cast<qsizetype>(n));
}

// A base name short enough that "<name>.<n>.trashinfo" fits in a file name,
// cut at a whole UTF-8 character.
QByteArray fittingName(const QByteArray& name)
{
    constexpr qsizetype maxBase = NAME_MAX - qsizetype(sizeof ".trashinfo") - 12;
    if (name.size() <= maxBase) {
        return name;
    }
    qsizetype cut = maxBase;
    while (cut > 0 && (static_cast<quint8>(name.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    return name.left(cut);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

// Renames without replacing an entry that appeared in the meantime.
int renameNoReplace(int fromDir, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(fromDir, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse a replacement itself (or the source is
    // an ancestor of the target, which the plain rename reports again).
    StatBuf st{};
    if (::lstat(to.constData(), &st) == 0) {
        return EEXIST;
    }
    return ::renameat(fromDir, from.constData(), AT_FDCWD, to.constData()) == 0 ? 0 : errno;
}

// Writes the info file first, then renames the entry name of the folder
// dirFd in. On any failure the info file goes again and the entry stays
// where it was.
bool moveInto(const QByteArray& trash, int dirFd, const QByteArray& source, const QByteArray& infoPath)
{
    const QByteArray filesDir = joinPath(trash, "files");
    const QByteArray infoDir = joinPath(trash, "info");
    if (!makePrivateDir(trash) || !makePrivateDir(filesDir) || !makePrivateDir(infoDir)) {
        return failWith(ErrorAccessDenied);
    }
    const QByteArray base = fittingName(source.mid(source.lastIndexOf('/') + 1));
    const QByteArray info =
        "[Trash Info]\nPath=" + infoPath.toPercentEncoding("/") + "\nDeletionDate=" + deletionDate() + "\n";
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = n == 1 ? base : base + '.' + QByteArray::number(n);
        const QByteArray target = joinPath(filesDir, name);
        StatBuf st{};
        if (::lstat(target.constData(), &st) == 0) {
            continue;
        }
        const QByteArray infoFile = joinPath(infoDir, name + ".trashinfo");
        Fd fd(::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            return failWith(errorFromErrno(errno));
        }
        const bool written = writeAll(fd.get(), info);
        const bool closed = ::close(fd.release()) == 0;
        if (!written || !closed) {
            ::unlink(infoFile.constData());
            return failWith(ErrorGenFailure);
        }
        const int error = renameNoReplace(dirFd, source, target);
        if (error == 0) {
            setLastError(ErrorSuccess);
            return true;
        }
        ::unlink(infoFile.constData());
        if (error != EEXIST) {
            return failWith(errorFromErrno(error));
        }
    }
    return failWith(ErrorAlreadyExists);
}

bool isDriveRoot(const QByteArray& hostPath)
{
    for (const DriveMapping& drive : mappedDrives()) {
        if (encoded(QDir::cleanPath(drive.hostRoot)) == hostPath) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Walks inside a trash folder: never through a link, never off its device.

template <typename F>
bool forEachEntry(int dirFd, F&& visit)
{
    QList<QByteArray> names;
    if (!forEachDirEntry(dirFd, [&](const dirent& entry) { names << QByteArray(entry.d_name); })) {
        return false;
    }
    for (const QByteArray& name : names) {
        visit(name);
    }
    return true;
}

Fd openFolderAt(int dirFd, const QByteArray& name)
{
    return Fd(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Bytes of the files under an entry (lstat sizes; folders add their content).
qint64 entrySize(int dirFd, const QByteArray& name, dev_t device)
{
    StatBuf st{};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        return st.st_size;
    }
    if (st.st_dev != device) {
        return 0;
    }
    const Fd folder = openFolderAt(dirFd, name);
    qint64 total = 0;
    if (folder.valid()) {
        forEachEntry(folder.get(), [&](const QByteArray& child) { total += entrySize(folder.get(), child, device); });
    }
    return total;
}

// Deletes an entry and, for a folder, everything in it. False when anything
// remained.
bool removeEntry(int dirFd, const QByteArray& name, dev_t device)
{
    StatBuf st{};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT;
    }
    bool ok = true;
    if (st.st_dev == device) {
        // A folder without owner write or search permission cannot be
        // emptied; the user owns what is in the trash, so open it up.
        if (st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU) {
            ::fchmodat(dirFd, name.constData(), (st.st_mode & 07777) | S_IRWXU, 0);
        }
        const Fd folder = openFolderAt(dirFd, name);
        if (!folder.valid()) {
            return false;
        }
        ok = forEachEntry(folder.get(),
                          [&](const QByteArray& child) { ok = removeEntry(folder.get(), child, device) && ok; }) &&
             ok;
    }
    return ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 && ok;
}

// The home trash and the trash folders at the roots of the mapped drives and
// at the mount points of their devices, each once.
QList<QByteArray> allTrashFolders()
{
    QList<QByteArray> candidates;
    candidates << homeTrash();
    const bool mountPoints =
        Host::value(QStringLiteral("Host"), QStringLiteral("TrashMountPoints"), QStringLiteral("1")).trimmed() !=
        QLatin1String("0");
    for (const DriveMapping& drive : mappedDrives()) {
        const QByteArray root = encoded(QDir::cleanPath(drive.hostRoot));
        QList<QByteArray> topDirs{root};
        if (mountPoints) {
            const QByteArray top = deviceTopDir(root);
            if (!top.isEmpty() && top != root) {
                topDirs << top;
            }
        }
        for (const QByteArray& top : topDirs) {
            candidates << existingTopDirTrashes(top);
        }
    }
    QList<QByteArray> folders;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const QByteArray& path : candidates) {
        StatBuf st{};
        if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        if (seen.insert({st.st_dev, st.st_ino}).second) {
            folders << path;
        }
    }
    return folders;
}

// A subfolder of a trash folder ("files", "info"), opened without following
// a link; missing when it does not exist, fd invalid when it cannot be read.
struct Subfolder
{
    Fd fd;
    dev_t device = 0;
    bool missing = false;
};

Subfolder openSubfolder(const QByteArray& trash, const char* name)
{
    Subfolder sub;
    const QByteArray path = joinPath(trash, name);
    StatBuf st{};
    if (::lstat(path.constData(), &st) != 0) {
        sub.missing = true;
        return sub;
    }
    sub.device = st.st_dev;
    sub.fd.reset(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return sub;
}

} // namespace

bool moveToTrashAt(int dirFd, const QByteArray& name, const QByteArray& hostFolder)
{
    StatBuf st{};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return failWith(errorFromErrno(errno));
    }
    StatBuf parentStat{};
    if (::fstat(dirFd, &parentStat) != 0) {
        return failWith(errorFromErrno(errno));
    }
    if (parentStat.st_dev != st.st_dev) {
        // A mount point cannot be renamed anywhere.
        return failWith(ErrorAccessDenied);
    }
    const QByteArray source = joinPath(hostFolder, name);

    const QByteArray home = homeTrash();
    if (deviceOfNearest(home) == st.st_dev) {
        QDir().mkpath(QFile::decodeName(parentOf(home)));
        return moveInto(home, dirFd, name, source);
    }

    // The trash of the device is found by path; the entry itself is only
    // ever reached through the folder's handle.
    char* resolved = ::realpath(hostFolder.constData(), nullptr);
    if (!resolved) {
        return failWith(errorFromErrno(errno));
    }
    const QByteArray realParent(resolved);
    ::free(resolved);
    const QByteArray topDir = deviceTopDir(realParent);
    StatBuf top{};
    if (topDir.isEmpty() || ::stat(topDir.constData(), &top) != 0 || top.st_dev != st.st_dev) {
        return failWith(ErrorAccessDenied);
    }
    const std::optional<QByteArray> trash = topDirTrashFor(topDir);
    if (!trash) {
        return failWith(ErrorAccessDenied);
    }
    // Inside a top folder's trash the path is kept relative to the top folder.
    const QByteArray full = joinPath(realParent, name);
    const QByteArray relative = topDir == "/" ? full.mid(1) : full.mid(topDir.size() + 1);
    return moveInto(*trash, dirFd, name, relative);
}

bool moveToTrash(const QString& windowsPath)
{
    const QByteArray source = toHostBytes(windowsPath);
    if (source.isEmpty()) {
        return failWith(ErrorPathNotFound);
    }
    if (source == "/" || isDriveRoot(source)) {
        return failWith(ErrorAccessDenied);
    }
    const QByteArray parent = parentOf(source);
    Fd dir(::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        return failWith(errorFromErrno(errno, ErrorPathNotFound));
    }
    return moveToTrashAt(dir.get(), source.mid(source.lastIndexOf('/') + 1), parent);
}

bool queryTrash(TrashInfo& info)
{
    info = TrashInfo{};
    bool ok = true;
    for (const QByteArray& trash : allTrashFolders()) {
        const Subfolder files = openSubfolder(trash, "files");
        if (files.missing) {
            continue;
        }
        if (!files.fd.valid()) {
            ok = false;
            continue;
        }
        forEachEntry(files.fd.get(), [&](const QByteArray& name) {
            ++info.count;
            info.size += entrySize(files.fd.get(), name, files.device);
        });
    }
    if (!ok) {
        setLastError(ErrorAccessDenied);
    }
    return ok;
}

bool emptyTrash()
{
    bool ok = true;
    for (const QByteArray& trash : allTrashFolders()) {
        const Subfolder files = openSubfolder(trash, "files");
        if (!files.missing && !(files.fd.valid() && forEachEntry(files.fd.get(), [&](const QByteArray& name) {
                                    ok = removeEntry(files.fd.get(), name, files.device) && ok;
                                }))) {
            ok = false;
        }
        const Subfolder info = openSubfolder(trash, "info");
        if (info.missing) {
            continue;
        }
        if (!info.fd.valid()) {
            ok = false;
            continue;
        }
        forEachEntry(info.fd.get(), [&](const QByteArray& name) {
            // The description of an entry that could not be deleted stays
            // with it.
            if (name.endsWith(".trashinfo") && files.fd.valid()) {
                const QByteArray stem = name.left(name.size() - qsizetype(sizeof ".trashinfo") + 1);
                StatBuf entry{};
                if (::fstatat(files.fd.get(), stem.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
                    return;
                }
            }
            ok = removeEntry(info.fd.get(), name, info.device) && ok;
        });
    }
    if (!ok) {
        setLastError(ErrorAccessDenied);
    }
    return ok;
}

} // namespace platform
