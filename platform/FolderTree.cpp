#include "platform/FolderTree.h"

#include "platform/Drives.h"
#include "platform/EntryAttributes.h"
#include "platform/FolderTreeDetail.h"
#include "platform/HostError.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/Trash.h"
#include "platform/UniqueFd.h"
#include "platform/Wildcard.h"
#include "platform/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<bool> g_openat2{true};

std::mutex& hookMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(RacePoint, const QString&)>& raceHookSlot()
{
    static std::function<void(RacePoint, const QString&)> hook;
    return hook;
}

void reachRacePoint(RacePoint point, const QByteArray& hostPath)
{
    std::function<void(RacePoint, const QString&)> hook;
    {
        std::lock_guard lock(hookMutex());
        hook = raceHookSlot();
    }
    if (hook) {
        hook(point, QFile::decodeName(hostPath));
    }
}

bool fail(quint32 code)
{
    setLastError(code);
    return false;
}

void closeFd(int fd)
{
    if (fd >= 0) {
        ::close(fd);
    }
}

// Device, inode and mount id of an open handle or of an entry of one.
struct Identity
{
    FolderIdentity id;
    quint64 mountId = 0;
    mode_t mode = 0;
};

bool identityAt(int dirFd, const char* name, int flags, Identity& out)
{
    struct statx sx
    {};
    if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_MNT_ID,
                &sx) != 0) {
        return false;
    }
    out.id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out.id.inode = sx.stx_ino;
    out.mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    out.mode = sx.stx_mode;
    return true;
}

bool identityOf(int fd, Identity& out)
{
    return identityAt(fd, "", AT_EMPTY_PATH, out);
}

// Opens a folder below dirFd (one name or "a/b/c") without following a link
// and without leaving dirFd's mount. -1 with errno set otherwise (EXDEV for
// a mount crossing, ELOOP or ENOTDIR for a link).
int openBeneath(int dirFd, const QByteArray& relative, quint64 mountId)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (relative.isEmpty()) {
        return ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    }
    if (g_openat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = flags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
        const long fd = ::syscall(SYS_openat2, dirFd, relative.constData(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != E2BIG)) {
            return static_cast<int>(fd);
        }
        g_openat2.store(false, std::memory_order_relaxed); // a kernel without openat2
    }
    // One component at a time, each without following a link, each checked
    // to be on the mount it started from.
    int current = dirFd;
    for (const QByteArray& part : relative.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (current != dirFd) {
                ::close(current);
            }
            errno = EXDEV;
            return -1;
        }
        const int next = ::openat(current, part.constData(), flags);
        int error = errno;
        if (next < 0 && error == ENOTDIR) {
            // A link opened with O_NOFOLLOW | O_DIRECTORY says ENOTDIR; it is
            // told as openat2 tells it, so that a caller can tell a link.
            struct stat st
            {};
            if (::fstatat(current, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                error = ELOOP;
            }
        }
        if (current != dirFd) {
            ::close(current);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        Identity identity;
        if (!identityOf(next, identity) || identity.mountId != mountId) {
            ::close(next);
            errno = EXDEV;
            return -1;
        }
        current = next;
    }
    return current == dirFd ? ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0) : current;
}

// Sorted host mount points, for "is this entry a mount point" and "has this
// folder mount points below it".
using MountPoints = std::vector<QByteArray>;

bool hasMountsBelow(const MountPoints& mounts, const QByteArray& folder)
{
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const auto it = std::lower_bound(mounts.begin(), mounts.end(), prefix);
    return it != mounts.end() && it->startsWith(prefix);
}

bool isMountPoint(const MountPoints& mounts, const QByteArray& path)
{
    return std::binary_search(mounts.begin(), mounts.end(), path);
}

QByteArray joinHost(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The host folder of the mount a host path lies on: the deepest mount point
// above the path or the drive's root, whichever is deeper; empty when no
// drive holds the path. Found by name only, nothing is stat'ed.
QByteArray mountAnchorOf(const QByteArray& hostPath, const MountPoints& mounts)
{
    QByteArray anchorPath;
    for (const DriveMapping& drive : mappedDrives()) {
        const QByteArray root = QFile::encodeName(QDir::cleanPath(drive.hostRoot));
        const bool holds = root == "/" || hostPath == root || hostPath.startsWith(root + '/');
        if (holds && root.size() > anchorPath.size()) {
            anchorPath = root;
        }
    }
    if (anchorPath.isEmpty()) {
        return anchorPath;
    }
    for (const QByteArray& mount : mounts) {
        const bool holds = hostPath == mount || hostPath.startsWith(mount + '/');
        if (holds && mount.size() > anchorPath.size()) {
            anchorPath = mount;
        }
    }
    return anchorPath;
}

// The soft limit of open handles raised to the hard one, once: a walk holds
// one handle per level of the tree.
void raiseHandleLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

// The lstat data of an entry, when it is a file of the folder's own mount.
bool fileStat(int dirFd, const char* name, const Identity& folder, struct stat& st)
{
    struct statx sx
    {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) {
        return false; // gone since the listing was read
    }
    const quint64 mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    st = detail::statOf(sx);
    // A file bind-mounted over an entry belongs to another tree. The mount id
    // tells; the device only where the mount id is not known (an overlay
    // reports its files with the devices of its layers).
    if (mountId != 0 && folder.mountId != 0) {
        return mountId == folder.mountId;
    }
    return st.st_dev == folder.id.device;
}

// The FindData of a file entry; false for a folder, a mount point, or an
// entry that vanished.
bool fileEntry(int dirFd, const char* raw, const Identity& folder, FindData& data)
{
    struct stat st
    {};
    if (!fileStat(dirFd, raw, folder, st) || S_ISDIR(st.st_mode)) {
        return false;
    }
    const bool linkToFolder = S_ISLNK(st.st_mode) && targetIsFolder(dirFd, raw);
    if (linkToFolder) {
        return false; // listed with the folders, never walked
    }
    fillFindData(data, windowsNameOf(raw), st, attributesOf(st, raw[0] == '.', false));
    return true;
}

} // namespace

struct FolderResolver::Anchor
{
    int fd = -1;
    QByteArray hostPath;
    Identity identity;
    ~Anchor() { closeFd(fd); }
};

// ---------------------------------------------------------------------------

OpenFolder::~OpenFolder()
{
    closeFd(m_fd);
}

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_hostPath(std::move(other.m_hostPath)),
      m_hostName(std::move(other.m_hostName)), m_mountPoints(std::move(other.m_mountPoints)),
      m_identity(other.m_identity), m_mountId(other.m_mountId)
{}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept
{
    if (this != &other) {
        closeFd(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_hostPath = std::move(other.m_hostPath);
        m_hostName = std::move(other.m_hostName);
        m_mountPoints = std::move(other.m_mountPoints);
        m_identity = other.m_identity;
        m_mountId = other.m_mountId;
    }
    return *this;
}

bool OpenFolder::listFiles(std::vector<FindData>& files, const QString& mask) const
{
    if (!isOpen()) {
        return fail(ErrorInvalidHandle);
    }
    const Identity self{m_identity, m_mountId, S_IFDIR};
    FindData data;
    // A plain name is looked up directly, and only when it is not there
    // under this spelling is the folder listed for another case.
    const bool plain = !mask.isEmpty() && !mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?')) &&
                       !mask.endsWith(QLatin1Char('.'));
    if (plain) {
        const QByteArray host = hostNameOf(mask);
        struct stat st
        {};
        if (m_mountPoints && isMountPoint(*m_mountPoints, joinHost(m_hostPath, host))) {
            return true; // never stat'ed: it may be a mount that does not answer
        }
        if (::fstatat(m_fd, host.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (fileEntry(m_fd, host.constData(), self, data)) {
                files.push_back(std::move(data));
            }
            return true;
        }
    }
    const std::optional<WildcardMask> wildcard =
        mask.isEmpty() ? std::nullopt : std::optional<WildcardMask>(WildcardMask(mask));
    const bool mounts = m_mountPoints && hasMountsBelow(*m_mountPoints, m_hostPath);
    return forEachDirEntry(m_fd, [&](const dirent& entry) {
        if (entry.d_type == DT_DIR) {
            return;
        }
        if (mounts && isMountPoint(*m_mountPoints, joinHost(m_hostPath, entry.d_name))) {
            return; // never stat'ed: it may be a mount that does not answer
        }
        if (wildcard && !wildcard->matches(windowsNameOf(entry.d_name))) {
            return;
        }
        if (fileEntry(m_fd, entry.d_name, self, data)) {
            files.push_back(std::move(data));
        }
    });
}

bool OpenFolder::listFolders(QStringList& names) const
{
    if (!isOpen()) {
        return fail(ErrorInvalidHandle);
    }
    const bool mounts = m_mountPoints && hasMountsBelow(*m_mountPoints, m_hostPath);
    return forEachDirEntry(m_fd, [&](const dirent& entry) {
        const std::string_view name(entry.d_name);
        if (name == "." || name == ".." || (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)) {
            return;
        }
        // A mount point is a folder by its listing alone: stat'ing it may
        // wait on a mount that does not answer.
        const bool mountPoint = mounts && isMountPoint(*m_mountPoints, joinHost(m_hostPath, entry.d_name));
        struct stat st
        {};
        if (entry.d_type == DT_UNKNOWN && !mountPoint &&
            (::fstatat(m_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))) {
            return;
        }
        names.append(windowsNameOf(entry.d_name));
    });
}

quint32 OpenFolder::fileAttributes(const QString& name) const
{
    FindData data;
    const Identity self{m_identity, m_mountId, S_IFDIR};
    if (!isOpen() || !fileEntry(m_fd, hostNameOf(name).constData(), self, data)) {
        setLastError(ErrorFileNotFound);
        return InvalidFileAttributes;
    }
    setLastError(ErrorSuccess);
    return data.attributes;
}

FolderIdentity OpenFolder::entryIdentity(const QString& name) const
{
    Identity entry;
    if (!isOpen() || !identityAt(m_fd, hostNameOf(name).constData(), 0, entry)) {
        return {};
    }
    return entry.id;
}

bool OpenFolder::fileStatus(const QString& name, FileStatus& status) const
{
    status = FileStatus{};
    struct stat st
    {};
    if (!isOpen() || ::fstatat(m_fd, hostNameOf(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return fail(ErrorFileNotFound);
    }
    status.isRegular = S_ISREG(st.st_mode);
    status.ownedByUser = st.st_uid == ::geteuid();
    setLastError(ErrorSuccess);
    return true;
}

bool OpenFolder::deleteFile(const QString& name) const
{
    const DeleteOutcome outcome = deleteSeenFile(name, SeenFile{}, false, false);
    if (outcome == DeleteOutcome::NotFound) {
        setLastError(ErrorFileNotFound);
    }
    return outcome == DeleteOutcome::Deleted;
}

namespace {

// The entry's data from its own handle is what was seen.
bool isSeenFile(const SeenFile& seen, const struct statx& sx)
{
    const auto ns = [](const statx_timestamp& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ((seen.device == 0 && seen.inode == 0) ||
            (makedev(sx.stx_dev_major, sx.stx_dev_minor) == seen.device && sx.stx_ino == seen.inode)) &&
           (seen.size < 0 || qint64(sx.stx_size) == seen.size) &&
           (seen.lastWriteNs == 0 || ns(sx.stx_mtime) == seen.lastWriteNs) &&
           (seen.changeNs == 0 || ns(sx.stx_ctime) == seen.changeNs) &&
           (!seen.ownRegular || (S_ISREG(sx.stx_mode) && sx.stx_uid == ::geteuid()));
}

// Changes the mode of the file held by an O_PATH handle: the handle's file,
// so nothing put in its place under its name is touched.
bool chmodHandle(int dirFd, const QByteArray& name, int fd, const FolderIdentity& identity, mode_t mode, mode_t type)
{
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    if (::chmod(proc.constData(), mode) == 0) {
        return true;
    }
    if (errno != ENOENT || !S_ISREG(type)) {
        return false;
    }
    // Without /proc: a regular file opened by its name, when it is that file.
    const UniqueFd file(::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st
    {};
    return file.valid() && ::fstat(file.get(), &st) == 0 && quint64(st.st_dev) == identity.device &&
           quint64(st.st_ino) == identity.inode && ::fchmod(file.get(), mode) == 0;
}

// A name of the folder's that no listed file has: where a deletion puts the
// file it is about to remove. Hidden, and recognisable should it stay.
QByteArray privateDeletionName()
{
    return ".quorvelle-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// The name with the suffix, cut at a whole UTF-8 character so that it fits
// in a file name.
QByteArray fittingName(const QByteArray& name, const QByteArray& suffix)
{
    qsizetype cut = std::min<qsizetype>(name.size(), NAME_MAX - suffix.size() - 8);
    while (cut > 0 && cut < name.size() && (static_cast<quint8>(name.at(cut)) & 0xC0) == 0x80) {
        --cut;
    }
    return name.left(cut) + suffix;
}

// Takes the entry name of the folder away to a private name of the same
// folder, never replacing anything: the private name, or empty with error
// set (ENOENT: no such entry any more).
QByteArray takeAway(int dirFd, const QByteArray& name, int& error)
{
    error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const QByteArray candidate = privateDeletionName();
        error = detail::renameNoReplace(dirFd, name, dirFd, candidate);
        if (error == 0) {
            return candidate;
        }
    }
    return {};
}

// Renames the entry taken back to name, never replacing what took the name
// meanwhile: the entry then stays as "<name>.quorvelle-kept", and what took
// its name is left alone.
void putBackAt(int dirFd, const QByteArray& taken, const QByteArray& name)
{
    if (detail::renameNoReplace(dirFd, taken, dirFd, name) == 0) {
        return;
    }
    const QByteArray kept = fittingName(name, QByteArrayLiteral(".quorvelle-kept"));
    for (int n = 1; n < 1000; ++n) {
        const QByteArray candidate = n == 1 ? kept : kept + '.' + QByteArray::number(n);
        if (detail::renameNoReplace(dirFd, taken, dirFd, candidate) != EEXIST) {
            return;
        }
    }
}

// Removes the entry name of the folder (never a folder) only while it is
// the entry seen (device and inode): its name is taken away first, what was
// taken checked, then unlinked or put back.
bool removeAsSeen(int dirFd, const QByteArray& name, const struct stat& seen)
{
    if (S_ISDIR(seen.st_mode)) {
        return false;
    }
    int error = 0;
    const QByteArray taken = takeAway(dirFd, name, error);
    if (taken.isEmpty()) {
        return false;
    }
    struct stat now
    {};
    if (::fstatat(dirFd, taken.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != seen.st_dev ||
        now.st_ino != seen.st_ino || ::unlinkat(dirFd, taken.constData(), 0) != 0) {
        putBackAt(dirFd, taken, name);
        return false;
    }
    return true;
}

} // namespace

DeleteOutcome OpenFolder::deleteSeenFile(const QString& name, const SeenFile& seen, bool toTrash,
                                         bool clearReadOnly) const
{
    const auto failed = [](quint32 code) {
        setLastError(code);
        return DeleteOutcome::Failed;
    };
    if (!isOpen()) {
        return failed(ErrorInvalidHandle);
    }
    const QByteArray host = hostNameOf(name);
    if (host.isEmpty() || (m_mountPoints && isMountPoint(*m_mountPoints, joinHost(m_hostPath, host)))) {
        setLastError(ErrorFileNotFound);
        return DeleteOutcome::NotFound; // a mount point is never stat'ed: it may not answer
    }
    // The entry itself, never a link's target, held by a handle that opens
    // nothing (no device or pipe is opened for it).
    const UniqueFd handle(::openat(m_fd, host.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!handle.valid()) {
        const int error = errno;
        setLastError(errorFromErrno(error));
        return error == ENOENT ? DeleteOutcome::NotFound : DeleteOutcome::Failed;
    }
    const int file = handle.get();
    struct statx sx
    {};
    if (::statx(file, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &sx) != 0) {
        return failed(errorFromErrno(errno));
    }
    const quint64 mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    const FolderIdentity identity{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
    if ((mountId != 0 && m_mountId != 0) ? mountId != m_mountId : identity.device != m_identity.device) {
        setLastError(ErrorFileNotFound);
        return DeleteOutcome::NotFound; // bind-mounted over the entry: another tree's file
    }
    if (S_ISDIR(sx.stx_mode) || (S_ISLNK(sx.stx_mode) && targetIsFolder(m_fd, host.constData()))) {
        return failed(ErrorAccessDenied);
    }
    if (!isSeenFile(seen, sx)) {
        setLastError(ErrorAccessDenied);
        return DeleteOutcome::Changed;
    }
    const mode_t mode = sx.stx_mode & 07777;
    const bool readOnly = !S_ISLNK(sx.stx_mode) && !(mode & S_IWUSR);
    if (!toTrash && readOnly && !clearReadOnly) {
        return failed(ErrorAccessDenied);
    }
    reachRacePoint(RacePoint::FileChecked, joinHost(m_hostPath, host));
    if (toTrash) {
        // The move renames the entry into the trash and puts back what was
        // not this file.
        switch (moveToTrashAt(m_fd, host, m_hostPath, &identity)) {
        case TrashMove::Moved:
            return DeleteOutcome::Deleted;
        case TrashMove::Changed:
            return DeleteOutcome::Changed;
        case TrashMove::Failed:
            return DeleteOutcome::Failed;
        }
    }

    // The name is taken away first, to a private name in the same folder:
    // whatever is put under the name from now on is not touched. What was
    // taken must still be the file checked above, or it goes back.
    int takeError = 0;
    const QByteArray taken = takeAway(m_fd, host, takeError);
    if (taken.isEmpty()) {
        if (takeError == ENOENT) {
            setLastError(ErrorFileNotFound);
            return DeleteOutcome::NotFound; // gone since it was checked
        }
        return failed(takeError == EEXIST ? ErrorAlreadyExists : errorFromErrno(takeError));
    }
    reachRacePoint(RacePoint::NameTaken, joinHost(m_hostPath, host));
    // The rename itself changes the file's status-change time, which was
    // compared on the handle before.
    SeenFile takenSeen = seen;
    takenSeen.changeNs = 0;
    struct statx now
    {};
    const bool same =
        ::statx(m_fd, taken.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &now) == 0 &&
        makedev(now.stx_dev_major, now.stx_dev_minor) == identity.device && now.stx_ino == identity.inode &&
        isSeenFile(takenSeen, now);
    if (!same) {
        putBackAt(m_fd, taken, host);
        setLastError(ErrorAccessDenied);
        return DeleteOutcome::Changed;
    }
    bool madeWritable = false;
    if (readOnly) {
        // A file with other names keeps the mode they show: it goes as it is
        // (the host deletes a name whatever the file's mode).
        if (now.stx_nlink == 1) {
            if (::faccessat(m_fd, ".", W_OK | X_OK, AT_EACCESS) != 0 ||
                !chmodHandle(m_fd, taken, file, identity, mode | S_IWUSR, sx.stx_mode)) {
                const int error = errno;
                putBackAt(m_fd, taken, host);
                return failed(errorFromErrno(error));
            }
            madeWritable = true;
        }
    }
    if (::unlinkat(m_fd, taken.constData(), 0) != 0) {
        const int error = errno;
        if (madeWritable) {
            chmodHandle(m_fd, taken, file, identity, mode, sx.stx_mode);
        }
        putBackAt(m_fd, taken, host);
        return failed(errorFromErrno(error));
    }
    setLastError(ErrorSuccess);
    return DeleteOutcome::Deleted;
}

bool OpenFolder::removeChild(const OpenFolder& child) const
{
    if (!isOpen() || child.m_hostName.isEmpty()) {
        return fail(ErrorInvalidHandle);
    }
    Identity entry;
    if (!identityAt(m_fd, child.m_hostName.constData(), 0, entry)) {
        return fail(errorFromErrno(errno));
    }
    if (!S_ISDIR(entry.mode) || !(entry.id == child.m_identity)) {
        return fail(ErrorPathNotFound); // something else stands there now
    }
    if (::unlinkat(m_fd, child.m_hostName.constData(), AT_REMOVEDIR) != 0) {
        return fail(errorFromErrno(errno));
    }
    setLastError(ErrorSuccess);
    return true;
}

// ---------------------------------------------------------------------------

FolderResolver::FolderResolver()
{
    auto points = std::make_shared<MountPoints>();
    for (const MountEntry& mount : mountsNow()) {
        points->push_back(mount.hostMountPoint);
    }
    std::sort(points->begin(), points->end());
    points->erase(std::unique(points->begin(), points->end()), points->end());
    m_mountPoints = std::move(points);
}

FolderResolver::FolderResolver(std::shared_ptr<const std::vector<QByteArray>> mountPoints)
    : m_mountPoints(std::move(mountPoints))
{}

FolderResolver::~FolderResolver() = default;

// The mount a host path lies on, opened through the drive time-out: the
// deepest mount point above the path or the drive's root, whichever is
// deeper.
std::shared_ptr<FolderResolver::Anchor> FolderResolver::anchorFor(const QByteArray& hostPath, quint32& error)
{
    const QByteArray anchorPath = mountAnchorOf(hostPath, *m_mountPoints);
    if (anchorPath.isEmpty()) {
        error = ErrorPathNotFound;
        return nullptr;
    }
    if (const auto it = m_anchors.constFind(anchorPath); it != m_anchors.constEnd()) {
        return *it;
    }

    // The open may hang on a mount that does not answer: it runs under the
    // drive time-out, and a handle it gets after the caller gave up is closed.
    struct Result
    {
        std::mutex mutex;
        bool abandoned = false;
        int fd = -1;
        int error = 0;
        Identity identity;
    };
    auto result = std::make_shared<Result>();
    const QByteArray path = anchorPath;
    const bool finished = runWithTimeout(QFile::decodeName(anchorPath), driveQueryTimeoutMs(), [result, path] {
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int openError = errno;
        Identity identity;
        const bool known = fd >= 0 && identityOf(fd, identity);
        std::lock_guard lock(result->mutex);
        if (result->abandoned || (fd >= 0 && !known)) {
            closeFd(fd);
            result->error = fd >= 0 ? EIO : openError;
            return;
        }
        result->fd = fd;
        result->error = openError;
        result->identity = identity;
    });
    std::lock_guard lock(result->mutex);
    if (!finished) {
        result->abandoned = true;
        closeFd(std::exchange(result->fd, -1));
        error = ErrorNotReady;
        return nullptr;
    }
    if (result->fd < 0) {
        error = errorFromErrno(result->error, ErrorPathNotFound);
        return nullptr;
    }
    auto anchor = std::make_shared<Anchor>();
    anchor->fd = std::exchange(result->fd, -1);
    anchor->hostPath = anchorPath;
    anchor->identity = result->identity;
    m_anchors.insert(anchorPath, anchor);
    return anchor;
}

OpenFolder FolderResolver::open(const QString& windowsFolder, const FolderIdentity& expected, bool linksAbove)
{
    QByteArray clean = toHostBytes(windowsFolder);
    if (clean.isEmpty()) {
        setLastError(ErrorPathNotFound);
        return {};
    }
    quint32 error = ErrorSuccess;
    std::shared_ptr<Anchor> anchor;
    QByteArray relative;
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        if (attempt == 1) {
            // A link above the folder: the folder's parent by its real path,
            // the folder itself still never through a link.
            if (errno != ELOOP || !(linksAbove || expected.known())) {
                break;
            }
            const qsizetype slash = clean.lastIndexOf('/');
            char* real = slash > 0 ? ::realpath(clean.left(slash).constData(), nullptr) : nullptr;
            if (!real) {
                break;
            }
            const QByteArray parent(real);
            ::free(real);
            clean = (parent == "/" ? QByteArray() : parent) + clean.mid(slash);
        }
        anchor = anchorFor(clean, error);
        if (!anchor) {
            setLastError(error);
            return {};
        }
        relative = clean.mid(anchor->hostPath.size());
        while (relative.startsWith('/')) {
            relative.remove(0, 1);
        }
        fd = openBeneath(anchor->fd, relative, anchor->identity.mountId);
    }
    if (fd < 0) {
        const quint32 code = errorFromErrno(errno, ErrorPathNotFound);
        setLastError(code == ErrorTooManyOpenFiles ? code : ErrorPathNotFound);
        return {};
    }
    Identity identity;
    if (!identityOf(fd, identity) || (expected.known() && !(identity.id == expected))) {
        closeFd(fd);
        setLastError(ErrorPathNotFound); // not the folder that was seen
        return {};
    }
    return opened(fd, identity.id, identity.mountId, windowsFolder, clean, !relative.isEmpty());
}

OpenFolder FolderResolver::opened(int fd, const FolderIdentity& identity, quint64 mountId, const QString& windowsFolder,
                                  const QByteArray& hostPath, bool named) const
{
    OpenFolder folder;
    folder.m_fd = fd;
    folder.m_path = includeTrailingBackslash(windowsFolder);
    folder.m_hostPath = hostPath;
    folder.m_hostName = named ? hostPath.mid(hostPath.lastIndexOf('/') + 1) : QByteArray();
    folder.m_identity = identity;
    folder.m_mountId = mountId;
    folder.m_mountPoints = m_mountPoints;
    reachRacePoint(RacePoint::FolderResolved, folder.m_hostPath);
    setLastError(ErrorSuccess);
    return folder;
}

OpenFolder FolderResolver::openInside(const QString& windowsBase, const QString& windowsFolder)
{
    const QByteArray baseHost = toHostBytes(windowsBase);
    const QByteArray folderHost = toHostBytes(windowsFolder);
    const QByteArray prefix = baseHost.endsWith('/') ? baseHost : baseHost + '/';
    if (baseHost.isEmpty() || folderHost.isEmpty() || (folderHost != baseHost && !folderHost.startsWith(prefix))) {
        setLastError(ErrorPathNotFound);
        return {};
    }
    OpenFolder base = open(windowsBase, {}, true);
    if (!base.isOpen() && lastError() != ErrorNotReady) {
        // The base itself may be a link (the Windows view's own folders of
        // other programs are): it is opened where it leads, and only below
        // it are links refused.
        char* real = ::realpath(baseHost.constData(), nullptr);
        const QString realBase = real ? hostBytesToWindowsPath(QByteArray(real)) : QString();
        ::free(real);
        if (!realBase.isEmpty()) {
            base = open(realBase, {}, true);
        }
    }
    const QByteArray below = folderHost.mid(qMin(prefix.size(), folderHost.size()));
    if (!base.isOpen() || below.isEmpty()) {
        base.m_path = includeTrailingBackslash(windowsFolder);
        return base;
    }
    const int fd = openBeneath(base.m_fd, below, base.m_mountId);
    Identity identity;
    if (fd < 0 || !identityOf(fd, identity)) {
        const quint32 code = fd < 0 ? errorFromErrno(errno, ErrorPathNotFound) : ErrorPathNotFound;
        closeFd(fd);
        setLastError(code == ErrorTooManyOpenFiles ? code : ErrorPathNotFound);
        return {};
    }
    return opened(fd, identity.id, identity.mountId, windowsFolder, joinHost(base.m_hostPath, below), true);
}

// ---------------------------------------------------------------------------

// The sequential walk: a stack of open folders, one per level.
class SequentialWalk
{
public:
    SequentialWalk(const WalkCallbacks& callbacks, const std::shared_ptr<const MountPoints>& mounts)
        : m_callbacks(callbacks), m_mounts(mounts)
    {}

    WalkStatus run(OpenFolder root)
    {
        m_rootDevice = root.m_identity.device;
        m_rootMount = root.m_mountId;
        if (!enter(std::move(root))) {
            return m_outOfHandles ? WalkStatus::OutOfHandles : stopped() ? WalkStatus::Stopped : WalkStatus::Complete;
        }
        while (!m_stack.empty()) {
            if (stopped()) {
                return WalkStatus::Stopped;
            }
            Frame& top = m_stack.back();
            if (top.next < top.subfolders.size()) {
                const QByteArray name = top.subfolders[top.next++];
                OpenFolder child;
                const WalkStatus status = openChild(top.folder, name, child);
                if (status != WalkStatus::Complete) {
                    return status;
                }
                if (child.isOpen() && !enter(std::move(child)) && m_outOfHandles) {
                    return WalkStatus::OutOfHandles;
                }
                continue;
            }
            Frame done = std::move(m_stack.back());
            m_stack.pop_back();
            if (m_callbacks.leave) {
                m_callbacks.leave(done.folder, m_stack.empty() ? nullptr : &m_stack.back().folder);
            }
        }
        return WalkStatus::Complete;
    }

private:
    struct Frame
    {
        OpenFolder folder;
        std::vector<QByteArray> subfolders; // host names, in listing order
        size_t next = 0;
    };

    bool stopped() const { return m_callbacks.stopped && m_callbacks.stopped(); }

    // Complete with child open, or not open when the entry is no folder of
    // this tree (a link, a mount, gone); OutOfHandles when no handle is left.
    WalkStatus openChild(const OpenFolder& parent, const QByteArray& name, OpenFolder& child)
    {
        const QByteArray hostPath = joinHost(parent.m_hostPath, name);
        if (isMountPoint(*m_mounts, hostPath)) {
            return WalkStatus::Complete;
        }
        const int fd = openBeneath(parent.m_fd, name, m_rootMount);
        if (fd < 0) {
            return errno == EMFILE || errno == ENFILE ? WalkStatus::OutOfHandles : WalkStatus::Complete;
        }
        child.m_fd = fd;
        Identity identity;
        if (!identityOf(fd, identity) || identity.id.device != m_rootDevice ||
            (m_rootMount != 0 && identity.mountId != m_rootMount)) {
            return WalkStatus::Complete; // child closes the handle
        }
        child.m_path = parent.m_path + windowsNameOf(name.constData()) + QLatin1Char('\\');
        child.m_hostPath = hostPath;
        child.m_hostName = name;
        child.m_identity = identity.id;
        child.m_mountId = identity.mountId;
        child.m_mountPoints = m_mounts;
        return WalkStatus::Complete;
    }

    // Lists the folder and pushes it; false when the enter callback refused
    // it or no handle was left to list it (m_outOfHandles).
    bool enter(OpenFolder folder)
    {
        if (m_callbacks.enter && !m_callbacks.enter(folder, static_cast<int>(m_stack.size()))) {
            return false;
        }
        Frame frame;
        frame.folder = std::move(folder);
        if (!list(frame)) {
            m_outOfHandles = true;
            return false;
        }
        reachRacePoint(RacePoint::FolderListed, frame.folder.m_hostPath);
        m_stack.push_back(std::move(frame));
        return true;
    }

    // False only when no handle was left to read the folder; a folder that
    // cannot be read otherwise (no permission) lists as empty.
    bool list(Frame& frame)
    {
        const OpenFolder& folder = frame.folder;
        const bool mounts = hasMountsBelow(*m_mounts, folder.m_hostPath);
        const Identity self{folder.m_identity, folder.m_mountId, S_IFDIR};
        FindData data;
        const bool read = forEachDirEntry(folder.m_fd, [&](const dirent& entry) {
            if (mounts && isMountPoint(*m_mounts, joinHost(folder.m_hostPath, entry.d_name))) {
                return true; // never stat'ed nor entered
            }
            unsigned char type = entry.d_type;
            if (type == DT_UNKNOWN) {
                struct stat st
                {};
                if (::fstatat(folder.m_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    return true;
                }
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR) {
                frame.subfolders.emplace_back(entry.d_name);
            } else if (m_callbacks.file && fileEntry(folder.m_fd, entry.d_name, self, data)) {
                m_callbacks.file(folder, data);
                return !stopped();
            }
            return true;
        });
        return read || (errno != EMFILE && errno != ENFILE);
    }

    const WalkCallbacks& m_callbacks;
    std::shared_ptr<const MountPoints> m_mounts;
    std::vector<Frame> m_stack;
    quint64 m_rootDevice = 0;
    quint64 m_rootMount = 0;
    bool m_outOfHandles = false;
};

WalkStatus walkTree(const QString& windowsFolder, const WalkCallbacks& callbacks, const QString& inside)
{
    raiseHandleLimit();
    FolderResolver resolver;
    OpenFolder root =
        inside.isEmpty() ? resolver.open(windowsFolder, {}, true) : resolver.openInside(inside, windowsFolder);
    if (!root.isOpen()) {
        return lastError() == ErrorNotReady ? WalkStatus::NotReady : WalkStatus::NotFound;
    }
    return SequentialWalk(callbacks, resolver.mountPoints()).run(std::move(root));
}

bool deleteFileInside(const QString& windowsFolder, const QString& windowsFile)
{
    const QByteArray folderHost = toHostBytes(windowsFolder);
    const QByteArray fileHost = toHostBytes(windowsFile);
    if (folderHost.isEmpty() || !fileHost.startsWith(folderHost == "/" ? folderHost : folderHost + '/')) {
        return fail(ErrorAccessDenied);
    }
    FolderResolver resolver;
    const OpenFolder folder = resolver.open(windowsFolder, {}, true);
    if (!folder.isOpen()) {
        return false;
    }
    const QByteArray below = fileHost.mid(folderHost == "/" ? 1 : folderHost.size() + 1);
    const qsizetype slash = below.lastIndexOf('/');
    const int dirFd = slash < 0 ? ::fcntl(folder.m_fd, F_DUPFD_CLOEXEC, 0)
                                : openBeneath(folder.m_fd, below.left(slash), folder.m_mountId);
    if (dirFd < 0) {
        return fail(ErrorPathNotFound);
    }
    const QByteArray name = below.mid(slash + 1);
    struct stat st
    {};
    const bool removed =
        ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && removeAsSeen(dirFd, name, st);
    ::close(dirFd);
    return removed ? (setLastError(ErrorSuccess), true) : fail(ErrorFileNotFound);
}

QList<bool> deleteFilesInside(const QString& windowsFolder, const QStringList& windowsFiles)
{
    QList<bool> removed(windowsFiles.size(), false);
    const QByteArray folderHost = toHostBytes(windowsFolder);
    if (folderHost.isEmpty() || windowsFiles.isEmpty()) {
        return removed;
    }
    const QByteArray prefix = folderHost == "/" ? folderHost : folderHost + '/';
    FolderResolver resolver;
    const OpenFolder folder = resolver.open(windowsFolder, {}, true);
    if (!folder.isOpen()) {
        return removed;
    }
    std::map<QByteArray, int> subfolders; // below the folder -> its handle, -1 when it cannot be opened
    for (qsizetype i = 0; i < windowsFiles.size(); ++i) {
        const QByteArray fileHost = toHostBytes(windowsFiles.at(i));
        if (!fileHost.startsWith(prefix)) {
            continue;
        }
        const QByteArray below = fileHost.mid(prefix.size());
        const qsizetype slash = below.lastIndexOf('/');
        const QByteArray sub = slash < 0 ? QByteArray() : below.left(slash);
        auto it = subfolders.find(sub);
        if (it == subfolders.end()) {
            const int fd =
                slash < 0 ? ::fcntl(folder.m_fd, F_DUPFD_CLOEXEC, 0) : openBeneath(folder.m_fd, sub, folder.m_mountId);
            it = subfolders.emplace(sub, fd).first;
        }
        if (it->second < 0) {
            continue;
        }
        const QByteArray name = below.mid(slash + 1);
        struct stat st
        {};
        removed[i] = ::fstatat(it->second, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                     removeAsSeen(it->second, name, st);
    }
    for (const auto& [sub, fd] : subfolders) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return removed;
}

bool folderReady(const QString& windowsFolder)
{
    const QByteArray host = toHostBytes(expandFileName(windowsFolder));
    const FolderResolver resolver;
    const QByteArray anchor = host.isEmpty() ? QByteArray() : mountAnchorOf(host, *resolver.mountPoints());
    if (anchor.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    auto exists = std::make_shared<bool>(false);
    const bool finished = runWithTimeout(QFile::decodeName(anchor), driveQueryTimeoutMs(), [exists, host] {
        struct stat st
        {};
        *exists = ::stat(host.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    if (!finished) {
        return fail(ErrorNotReady);
    }
    if (!*exists) {
        return fail(ErrorPathNotFound);
    }
    setLastError(ErrorSuccess);
    return true;
}

QString hangKeyOf(const QByteArray& hostPath)
{
    const QByteArray anchor = mountAnchorOf(hostPath, *FolderResolver().mountPoints());
    return QFile::decodeName(anchor.isEmpty() ? hostPath : anchor);
}

QString hangKeyOfFolder(const QString& windowsFolder)
{
    return FolderResolver().hangKey(windowsFolder);
}

QString FolderResolver::hangKey(const QString& windowsFolder) const
{
    const QByteArray hostPath = toHostBytes(expandFileName(windowsFolder));
    const QByteArray anchor = mountAnchorOf(hostPath, *m_mountPoints);
    return QFile::decodeName(anchor.isEmpty() ? hostPath : anchor);
}

bool listSubfolders(const QString& windowsFolder, QStringList& names)
{
    // On a thread of its own under the drive time-out: a folder below a
    // drive's root may stop answering as well as the root itself.
    struct Listing
    {
        std::mutex mutex;
        bool listed = false;
        QStringList names;
    };
    auto listing = std::make_shared<Listing>();
    const QByteArray host = toHostBytes(windowsFolder);
    QByteArray key = host.isEmpty() ? QByteArray() : mountAnchorOf(host, *FolderResolver().mountPoints());
    if (key.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    const bool finished = runWithTimeout(QFile::decodeName(key), driveQueryTimeoutMs(), [listing, windowsFolder] {
        FolderResolver resolver;
        const OpenFolder folder = resolver.open(windowsFolder, {}, true);
        QStringList found;
        const bool listed = folder.isOpen() && folder.listFolders(found);
        std::lock_guard lock(listing->mutex);
        listing->listed = listed;
        listing->names = std::move(found);
    });
    if (!finished) {
        return fail(ErrorNotReady);
    }
    std::lock_guard lock(listing->mutex);
    names.append(listing->names);
    return listing->listed;
}

void setRaceHook(std::function<void(RacePoint point, const QString& hostPath)> hook)
{
    std::lock_guard lock(hookMutex());
    raceHookSlot() = std::move(hook);
}

void setOpenat2Enabled(bool enabled)
{
    g_openat2.store(enabled, std::memory_order_relaxed);
}

namespace detail {

int openFolderBeneath(int dirFd, const QByteArray& relative, quint64 mountId)
{
    return openBeneath(dirFd, relative, mountId);
}

void reachWalkRacePoint(RacePoint point, const QByteArray& hostPath)
{
    reachRacePoint(point, hostPath);
}

void raiseOpenHandleLimit()
{
    raiseHandleLimit();
}

bool hasMountPointsBelow(const std::vector<QByteArray>& mountPoints, const QByteArray& folder)
{
    return hasMountsBelow(mountPoints, folder);
}

QByteArray mountPointOf(const QByteArray& hostPath, const std::vector<QByteArray>& mountPoints)
{
    QByteArray found;
    for (const QByteArray& mount : mountPoints) {
        const bool holds = mount == "/" || hostPath == mount || hostPath.startsWith(mount + '/');
        if (holds && mount.size() > found.size()) {
            found = mount;
        }
    }
    return found;
}

int renameNoReplace(int fromDir, const QByteArray& from, int toDir, const QByteArray& to)
{
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse a replacement itself (or the source is
    // an ancestor of the target, which the plain rename reports again).
    struct stat st
    {};
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(fromDir, from.constData(), toDir, to.constData()) == 0 ? 0 : errno;
}

struct stat statOf(const struct statx& sx)
{
    struct stat st
    {};
    st.st_mode = sx.stx_mode;
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_nlink = sx.stx_nlink;
    st.st_mtim.tv_sec = sx.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = sx.stx_mtime.tv_nsec;
    st.st_ctim.tv_sec = sx.stx_ctime.tv_sec;
    st.st_ctim.tv_nsec = sx.stx_ctime.tv_nsec;
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    return st;
}

} // namespace detail

} // namespace platform
