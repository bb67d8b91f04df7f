#include "platform/Trash.h"

#include "platform/Drives.h"
#include "platform/EntryAttributes.h"
#include "platform/FolderTreeDetail.h"
#include "platform/Host.h"
#include "platform/HostError.h"
#include "platform/Paths.h"
#include "platform/TimedCall.h"
#include "platform/UniqueFd.h"
#include "platform/WinTypes.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

using StatBuf = struct ::stat;
using Fd = UniqueFd;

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

QByteArray uidName()
{
    return QByteArray::number(static_cast<qulonglong>(::getuid()));
}

Fd openFolderAt(int dirFd, const QByteArray& name)
{
    return Fd(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The entry of the folder parent as a folder of the user's trash: a folder,
// never a link, owned by the user and writable by nobody else, checked on
// its own handle. With create a missing one is made (mode 0700). Not valid
// otherwise; missing tells that nothing of that name was there.
Fd openPrivateFolder(int parent, const QByteArray& name, bool create, bool* missing = nullptr)
{
    Fd folder = openFolderAt(parent, name);
    if (!folder.valid() && errno == ENOENT && create) {
        if (::mkdirat(parent, name.constData(), 0700) == 0 || errno == EEXIST) {
            folder = openFolderAt(parent, name);
        }
    }
    if (missing) {
        *missing = !folder.valid() && errno == ENOENT;
    }
    StatBuf st{};
    if (folder.valid() && (::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
                           (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        folder.reset();
    }
    return folder;
}

// A trash folder held by its handles: every step inside it (the
// description, the rename, the walks) goes through them, so a folder swapped
// in by its path after the checks is never used.
struct TrashFolder
{
    Fd dir;
    Fd files;
    Fd info;
    bool filesMissing = false;
    bool infoMissing = false;
};

// The trash folder name of parent, checked as openPrivateFolder does, with
// its "files" and "info". With create everything missing is made and all
// three must pass; without, "files" and "info" may be missing.
std::optional<TrashFolder> openTrashFolder(int parent, const QByteArray& name, bool create)
{
    TrashFolder trash;
    trash.dir = openPrivateFolder(parent, name, create);
    if (!trash.dir.valid()) {
        return std::nullopt;
    }
    trash.files = openPrivateFolder(trash.dir.get(), "files", create, &trash.filesMissing);
    trash.info = openPrivateFolder(trash.dir.get(), "info", create, &trash.infoMissing);
    if (create && (!trash.files.valid() || !trash.info.valid())) {
        return std::nullopt;
    }
    return trash;
}

// "$topdir/.Trash" may hold the users' trash folders only when it is a
// sticky folder and not a link (checked on its handle).
Fd openSharedTrash(int topDir)
{
    Fd shared = openFolderAt(topDir, ".Trash");
    StatBuf st{};
    if (shared.valid() && (::fstat(shared.get(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))) {
        shared.reset();
    }
    return shared;
}

// The trash folder of a top folder for a file of its device:
// "$topdir/.Trash/$uid" when "$topdir/.Trash" passes its check and the
// user's folder in it passes too (made when missing), else
// "$topdir/.Trash-$uid" (likewise). A check that fails falls back, never to
// the same folder by its path.
std::optional<TrashFolder> topDirTrashFor(int topDir)
{
    const Fd shared = openSharedTrash(topDir);
    if (shared.valid()) {
        if (std::optional<TrashFolder> mine = openTrashFolder(shared.get(), uidName(), true)) {
            return mine;
        }
    }
    return openTrashFolder(topDir, ".Trash-" + uidName(), true);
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

using detail::renameNoReplace;

// Writes the info file first, then renames the entry name of the folder
// dirFd in. On any failure the info file goes again and the entry stays
// where it was. With expected, an entry that turns out, once in the trash,
// not to be that file goes back to its name (TrashMove::Changed).
TrashMove moveInto(const TrashFolder& trash, int dirFd, const QByteArray& source, const QByteArray& infoPath,
                   const FolderIdentity* expected)
{
    const QByteArray base = fittingName(source);
    const QByteArray info =
        "[Trash Info]\nPath=" + infoPath.toPercentEncoding("/") + "\nDeletionDate=" + deletionDate() + "\n";
    for (int n = 1; n < 100000; ++n) {
        const QByteArray name = n == 1 ? base : base + '.' + QByteArray::number(n);
        StatBuf st{};
        if (::fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        const QByteArray infoName = name + ".trashinfo";
        Fd fd(::openat(trash.info.get(), infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            setLastError(errorFromErrno(errno));
            return TrashMove::Failed;
        }
        const bool written = writeAll(fd.get(), info);
        const bool closed = ::close(fd.release()) == 0;
        if (!written || !closed) {
            ::unlinkat(trash.info.get(), infoName.constData(), 0);
            setLastError(ErrorGenFailure);
            return TrashMove::Failed;
        }
        const int error = renameNoReplace(dirFd, source, trash.files.get(), name);
        if (error == 0) {
            StatBuf moved{};
            const bool same =
                !expected || (::fstatat(trash.files.get(), name.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                              quint64(moved.st_dev) == expected->device && quint64(moved.st_ino) == expected->inode);
            if (same) {
                setLastError(ErrorSuccess);
                return TrashMove::Moved;
            }
            // Another file took the name between the check and the rename.
            if (renameNoReplace(trash.files.get(), name, dirFd, source) == 0) {
                ::unlinkat(trash.info.get(), infoName.constData(), 0);
            }
            setLastError(ErrorAccessDenied);
            return TrashMove::Changed;
        }
        ::unlinkat(trash.info.get(), infoName.constData(), 0);
        if (error != EEXIST) {
            setLastError(errorFromErrno(error));
            return TrashMove::Failed;
        }
    }
    setLastError(ErrorAlreadyExists);
    return TrashMove::Failed;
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

// Each entry of a folder; the watch (may be null) hears of every entry that
// came back and ends the visit once it is abandoned.
template <typename F>
bool forEachEntry(int dirFd, WorkWatch* watch, F&& visit)
{
    QList<QByteArray> names;
    if (!forEachDirEntry(dirFd, [&](const dirent& entry) {
            names << QByteArray(entry.d_name);
            if (watch) {
                watch->tick();
            }
        })) {
        return false;
    }
    for (const QByteArray& name : names) {
        if (watch && watch->abandoned()) {
            return false;
        }
        visit(name);
    }
    return true;
}

// Bytes of the files under an entry (lstat sizes; folders add their content).
qint64 entrySize(int dirFd, const QByteArray& name, dev_t device, WorkWatch& watch)
{
    StatBuf st{};
    const bool found = ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    watch.tick();
    if (!found) {
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        return st.st_size;
    }
    if (st.st_dev != device) {
        return 0;
    }
    const Fd folder = openFolderAt(dirFd, name);
    watch.tick();
    qint64 total = 0;
    if (folder.valid()) {
        forEachEntry(folder.get(), &watch,
                     [&](const QByteArray& child) { total += entrySize(folder.get(), child, device, watch); });
    }
    return total;
}

// Deletes an entry and, for a folder, everything in it. False when anything
// remained.
bool removeEntry(int dirFd, const QByteArray& name, dev_t device, WorkWatch& watch)
{
    StatBuf st{};
    const bool found = ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    watch.tick();
    if (!found) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(st.st_mode)) {
        const bool removed = ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT;
        watch.tick();
        return removed;
    }
    bool ok = true;
    if (st.st_dev == device) {
        // A folder without owner write or search permission cannot be
        // emptied; the user owns what is in the trash, so open it up.
        if (st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU) {
            // Never through a link that took the folder's place meanwhile.
            ::fchmodat(dirFd, name.constData(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
        }
        const Fd folder = openFolderAt(dirFd, name);
        watch.tick();
        if (!folder.valid()) {
            return false;
        }
        ok = forEachEntry(
                 folder.get(), &watch,
                 [&](const QByteArray& child) { ok = removeEntry(folder.get(), child, device, watch) && ok; }) &&
             ok;
    }
    const bool removed = ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0;
    watch.tick();
    return removed && ok;
}

// A place that may hold trash folders of the user: the folder that holds the
// home trash, or a drive's root (with the top folder of its device).
struct TrashPlace
{
    QByteArray path;
    bool home = false;
};

// The home trash's place, then each mapped drive's, in the order of the map.
std::vector<TrashPlace> trashPlaces()
{
    std::vector<TrashPlace> places{{parentOf(homeTrash()), true}};
    for (const DriveMapping& drive : mappedDrives()) {
        places.push_back({encoded(QDir::cleanPath(drive.hostRoot)), false});
    }
    return places;
}

// The trash folders of a place, opened and checked by handle as a move to
// them is (nothing is created): the home trash; or at the drive's root and at
// the mount point of its device, ".Trash/$uid" and ".Trash-$uid".
std::vector<TrashFolder> trashFoldersAt(const TrashPlace& place, bool mountPoints, WorkWatch& watch)
{
    std::vector<TrashFolder> found;
    if (place.home) {
        const Fd homeParent(::open(place.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        watch.tick();
        if (homeParent.valid()) {
            if (std::optional<TrashFolder> trash = openTrashFolder(homeParent.get(), "Trash", false)) {
                found.push_back(std::move(*trash));
            }
            watch.tick();
        }
        return found;
    }
    QList<QByteArray> topDirs{place.path};
    if (mountPoints) {
        const QByteArray top = deviceTopDir(place.path);
        watch.tick();
        if (!top.isEmpty() && top != place.path) {
            topDirs << top;
        }
    }
    for (const QByteArray& topPath : topDirs) {
        const Fd top(::open(topPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        watch.tick();
        if (!top.valid()) {
            continue;
        }
        const Fd shared = openSharedTrash(top.get());
        if (shared.valid()) {
            if (std::optional<TrashFolder> trash = openTrashFolder(shared.get(), uidName(), false)) {
                found.push_back(std::move(*trash));
            }
        }
        if (std::optional<TrashFolder> trash = openTrashFolder(top.get(), ".Trash-" + uidName(), false)) {
            found.push_back(std::move(*trash));
        }
        watch.tick();
    }
    return found;
}

using FolderKey = std::pair<dev_t, ino_t>;

FolderKey keyOf(const TrashFolder& trash)
{
    StatBuf st{};
    return ::fstat(trash.dir.get(), &st) == 0 ? FolderKey{st.st_dev, st.st_ino} : FolderKey{0, 0};
}

// Runs work for each place that may hold trash folders, one after the other,
// each on a thread of its own under the drive time-out of the mount that
// holds it, while this thread waits with waiting(): a drive that stops
// answering is given up after the time-out (and not asked again while it
// hangs), the others are still served. False when a place was given up.
bool forEachTrashPlace(const std::vector<TrashPlace>& places,
                       const std::function<void(size_t index, bool mountPoints, WorkWatch& watch)>& work,
                       const std::function<bool()>& waiting)
{
    const bool mountPoints =
        Host::value(QStringLiteral("Host"), QStringLiteral("TrashMountPoints"), QStringLiteral("1")).trimmed() !=
        QLatin1String("0");
    bool all = true;
    for (size_t i = 0; i < places.size(); ++i) {
        all = runWatched(
                  hangKeyOf(places[i].path), driveQueryTimeoutMs(),
                  [work, i, mountPoints](WorkWatch& watch) { work(i, mountPoints, watch); }, waiting) &&
              all;
    }
    return all;
}

dev_t deviceOf(int fd)
{
    StatBuf st{};
    return ::fstat(fd, &st) == 0 ? st.st_dev : 0;
}

} // namespace

TrashMove moveToTrashAt(int dirFd, const QByteArray& name, const QByteArray& hostFolder, const FolderIdentity* expected)
{
    StatBuf st{};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        setLastError(errorFromErrno(errno));
        return TrashMove::Failed;
    }
    StatBuf parentStat{};
    if (::fstat(dirFd, &parentStat) != 0) {
        setLastError(errorFromErrno(errno));
        return TrashMove::Failed;
    }
    if (parentStat.st_dev != st.st_dev) {
        // A mount point cannot be renamed anywhere.
        setLastError(ErrorAccessDenied);
        return TrashMove::Failed;
    }
    const QByteArray source = joinPath(hostFolder, name);

    const QByteArray home = homeTrash();
    if (deviceOfNearest(home) == st.st_dev) {
        QDir().mkpath(QFile::decodeName(parentOf(home)));
        const Fd parent(::open(parentOf(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const std::optional<TrashFolder> trash =
            parent.valid() ? openTrashFolder(parent.get(), "Trash", true) : std::nullopt;
        if (!trash) {
            setLastError(ErrorAccessDenied);
            return TrashMove::Failed;
        }
        return moveInto(*trash, dirFd, name, source, expected);
    }

    // The top folder of the device is found by path and opened once; its
    // trash folders are reached and checked from that handle, and the entry
    // itself only ever through the folder's handle.
    char* resolved = ::realpath(hostFolder.constData(), nullptr);
    if (!resolved) {
        setLastError(errorFromErrno(errno));
        return TrashMove::Failed;
    }
    const QByteArray realParent(resolved);
    ::free(resolved);
    const QByteArray topDir = deviceTopDir(realParent);
    const Fd top(topDir.isEmpty() ? -1 : ::open(topDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.valid() || deviceOf(top.get()) != st.st_dev) {
        setLastError(ErrorAccessDenied);
        return TrashMove::Failed;
    }
    const std::optional<TrashFolder> trash = topDirTrashFor(top.get());
    if (!trash || deviceOf(trash->files.get()) != st.st_dev) {
        setLastError(ErrorAccessDenied);
        return TrashMove::Failed;
    }
    // Inside a top folder's trash the path is kept relative to the top folder.
    const QByteArray full = joinPath(realParent, name);
    const QByteArray relative = topDir == "/" ? full.mid(1) : full.mid(topDir.size() + 1);
    return moveInto(*trash, dirFd, name, relative, expected);
}

std::vector<TrashFolderPlace> trashFoldersOnMountOf(const QByteArray& hostPath,
                                                    const std::vector<QByteArray>& mountPoints)
{
    const auto mountOf = [&mountPoints](const QByteArray& path) { return detail::mountPointOf(path, mountPoints); };
    const QByteArray mount = mountOf(hostPath);
    // Only a trash folder inside the walk's tree, or holding its start,
    // matters to it: nothing else is looked at.
    const auto related = [&hostPath](const QByteArray& trash) {
        return hostPath == "/" || trash == hostPath || trash.startsWith(hostPath + '/') ||
               hostPath.startsWith(trash + '/');
    };
    std::vector<TrashFolderPlace> found;
    const auto add = [&found](const QByteArray& path, int fd) {
        StatBuf st{};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            found.push_back({path, FolderIdentity{quint64(st.st_dev), quint64(st.st_ino)}});
        }
    };
    const auto addTrash = [&add](const QByteArray& path, const std::optional<TrashFolder>& trash) {
        if (trash) {
            add(path, trash->dir.get());
            add(path + "/files", trash->files.get());
            add(path + "/info", trash->info.get());
        }
    };
    const QByteArray home = homeTrash();
    if (mountOf(home) == mount && related(home)) {
        const Fd parent(::open(parentOf(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.valid()) {
            addTrash(home, openTrashFolder(parent.get(), "Trash", false));
        }
    }
    std::vector<QByteArray> tops;
    if (!mount.isEmpty()) {
        tops.push_back(mount);
    }
    for (const DriveMapping& drive : mappedDrives()) {
        const QByteArray root = encoded(QDir::cleanPath(drive.hostRoot));
        if (mountOf(root) == mount && std::find(tops.begin(), tops.end(), root) == tops.end()) {
            tops.push_back(root);
        }
    }
    const QByteArray uid = uidName();
    for (const QByteArray& topPath : tops) {
        const QByteArray sharedPath = joinPath(topPath, ".Trash/" + uid);
        const QByteArray ownPath = joinPath(topPath, ".Trash-" + uid);
        if (!related(sharedPath) && !related(ownPath)) {
            continue;
        }
        const Fd top(::open(topPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!top.valid()) {
            continue;
        }
        const Fd shared = related(sharedPath) ? openSharedTrash(top.get()) : Fd();
        if (shared.valid()) {
            addTrash(sharedPath, openTrashFolder(shared.get(), uid, false));
        }
        if (related(ownPath)) {
            addTrash(ownPath, openTrashFolder(top.get(), ".Trash-" + uid, false));
        }
    }
    return found;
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
    return moveToTrashAt(dir.get(), source.mid(source.lastIndexOf('/') + 1), parent) == TrashMove::Moved;
}

bool queryTrash(TrashInfo& info, const std::function<bool()>& waiting)
{
    // What each place holds, counted on its own thread: a trash folder
    // reached from two places (two drives of one device) counts once.
    struct Counted
    {
        FolderKey key;
        bool readable = true; // "files" is there and could be opened, or is missing
        qint64 count = 0;
        qint64 size = 0;
    };
    struct Shared
    {
        std::vector<TrashPlace> places = trashPlaces();
        std::mutex mutex;
        std::vector<std::vector<Counted>> byPlace = std::vector<std::vector<Counted>>(places.size());
    };
    auto shared = std::make_shared<Shared>();
    const bool answered = forEachTrashPlace(
        shared->places,
        [shared](size_t index, bool mountPoints, WorkWatch& watch) {
            std::vector<Counted> counted;
            for (const TrashFolder& trash : trashFoldersAt(shared->places[index], mountPoints, watch)) {
                Counted folder{keyOf(trash), !trash.files.valid() ? trash.filesMissing : true, 0, 0};
                if (trash.files.valid()) {
                    const dev_t device = deviceOf(trash.files.get());
                    forEachEntry(trash.files.get(), &watch, [&](const QByteArray& name) {
                        ++folder.count;
                        folder.size += entrySize(trash.files.get(), name, device, watch);
                    });
                }
                counted.push_back(folder);
            }
            std::lock_guard lock(shared->mutex);
            shared->byPlace[index] = std::move(counted);
        },
        waiting);
    info = TrashInfo{};
    bool ok = answered;
    std::set<FolderKey> seen;
    std::lock_guard lock(shared->mutex);
    for (const std::vector<Counted>& place : shared->byPlace) {
        for (const Counted& folder : place) {
            if (folder.key == FolderKey{0, 0} || !seen.insert(folder.key).second) {
                continue;
            }
            ok = ok && folder.readable;
            info.count += folder.count;
            info.size += folder.size;
        }
    }
    if (!ok) {
        setLastError(answered ? ErrorAccessDenied : ErrorNotReady);
    }
    return ok;
}

bool emptyTrash(const std::function<bool()>& waiting)
{
    // Each trash folder is emptied once, by the first place that reaches it.
    struct Shared
    {
        std::vector<TrashPlace> places = trashPlaces();
        std::mutex mutex;
        std::set<FolderKey> emptied;
        bool ok = true;
    };
    auto shared = std::make_shared<Shared>();
    const bool answered = forEachTrashPlace(
        shared->places,
        [shared](size_t index, bool mountPoints, WorkWatch& watch) {
            bool ok = true;
            for (const TrashFolder& trash : trashFoldersAt(shared->places[index], mountPoints, watch)) {
                {
                    std::lock_guard lock(shared->mutex);
                    const FolderKey key = keyOf(trash);
                    if (key == FolderKey{0, 0} || !shared->emptied.insert(key).second) {
                        continue;
                    }
                }
                const int files = trash.files.get();
                const dev_t filesDevice = files >= 0 ? deviceOf(files) : 0;
                if (!trash.filesMissing &&
                    !(trash.files.valid() && forEachEntry(files, &watch, [&](const QByteArray& name) {
                          ok = removeEntry(files, name, filesDevice, watch) && ok;
                      }))) {
                    ok = false;
                }
                if (trash.infoMissing) {
                    continue;
                }
                if (!trash.info.valid()) {
                    ok = false;
                    continue;
                }
                const int info = trash.info.get();
                const dev_t device = deviceOf(info);
                forEachEntry(info, &watch, [&](const QByteArray& name) {
                    // The description of an entry that could not be deleted
                    // stays with it.
                    if (name.endsWith(".trashinfo") && trash.files.valid()) {
                        const QByteArray stem = name.left(name.size() - qsizetype(sizeof ".trashinfo") + 1);
                        StatBuf entry{};
                        if (::fstatat(files, stem.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
                            return;
                        }
                    }
                    ok = removeEntry(info, name, device, watch) && ok;
                });
            }
            std::lock_guard lock(shared->mutex);
            shared->ok = shared->ok && ok;
        },
        waiting);
    std::lock_guard lock(shared->mutex);
    const bool ok = answered && shared->ok;
    if (!ok) {
        setLastError(answered ? ErrorAccessDenied : ErrorNotReady);
    }
    return ok;
}

} // namespace platform
