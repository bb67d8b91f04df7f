#include "platform/Files.h"

#include "platform/EntryAttributes.h"
#include "platform/Host.h"
#include "platform/HostError.h"
#include "platform/NameMapping.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/Wildcard.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(quint32 code)
{
    setLastError(code);
    return false;
}

bool failErrno(quint32 notFound = ErrorFileNotFound)
{
    return fail(errorFromErrno(errno, notFound));
}

bool succeed()
{
    setLastError(ErrorSuccess);
    return true;
}

// The folder that holds a host path ("/a/b" -> "/a", "/a" -> "/").
QByteArray parentOf(const QByteArray& hostPath)
{
    const qsizetype slash = hostPath.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : hostPath.left(slash);
}

// An entry is skipped when it has one of these attributes that the filter lacks.
constexpr quint32 kFilteredAttributes = faHidden | faSysFile | faVolumeID | faDirectory;

bool passesFilter(quint32 attributes, quint32 filter)
{
    return (attributes & kFilteredAttributes & ~filter) == 0;
}

// The current folder of the Windows view, per prefix.
struct CurrentFolder
{
    std::mutex mutex;
    QString prefix;
    QString path; // "C:\" or "C:\a" (no trailing "\" except at a root)
};

CurrentFolder& currentFolder()
{
    static CurrentFolder folder;
    return folder;
}

// Caller holds the mutex.
const QString& currentLocked(CurrentFolder& folder)
{
    const QString prefix = Host::prefix();
    if (folder.path.isEmpty() || folder.prefix != prefix) {
        folder.prefix = prefix;
        folder.path = toWindowsPath(QDir::currentPath());
        if (folder.path.isEmpty()) {
            const QList<DriveMapping> drives = mappedDrives();
            folder.path = QString(drives.isEmpty() ? QChar('C') : drives.first().letter) + QLatin1String(":\\");
        }
        if (folder.path.size() > 3) {
            folder.path = excludeTrailingBackslash(folder.path);
        }
    }
    return folder.path;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// "X:" + the cleaned components of a path below the drive's root.
QString joinAbsolute(QChar drive, const QString& below, bool trailing)
{
    QStringList parts;
    for (const QString& part : below.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
            continue;
        }
        parts.append(part);
    }
    QString result = QString(drive.toUpper()) + QLatin1String(":\\") + parts.join(QLatin1Char('\\'));
    if (trailing && !parts.isEmpty()) {
        result += QLatin1Char('\\');
    }
    return result;
}

// The host path of a Windows path, through the current folder when relative.
QByteArray hostPathOf(const QString& path)
{
    return toHostBytes(expandFileName(path));
}

bool isDriveRoot(const QString& fullPath)
{
    return fullPath.size() == 3 && fullPath[1] == QLatin1Char(':');
}

bool leadsToFolder(const QByteArray& hostName)
{
    struct stat target
    {};
    return ::stat(hostName.constData(), &target) == 0 && S_ISDIR(target.st_mode);
}

// An existing entry behind a Windows path, with its own lstat data.
struct Entry
{
    QString full;    // the full Windows path, without a trailing "\" below a root
    QByteArray name; // the host path
    struct stat st
    {};
    bool linkToFolder = false;
};

// False, with lastError() set, when the path does not lead to an entry.
bool lookUp(const QString& path, Entry& entry)
{
    entry.full = expandFileName(path);
    if (entry.full.size() > 3) {
        entry.full = excludeTrailingBackslash(entry.full);
    }
    entry.name = toHostBytes(entry.full);
    if (entry.name.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    if (::lstat(entry.name.constData(), &entry.st) != 0) {
        return failErrno();
    }
    entry.linkToFolder = S_ISLNK(entry.st.st_mode) && leadsToFolder(entry.name);
    return true;
}

} // namespace

struct FindHandle::State
{
    DIR* dir = nullptr;
    WildcardMask mask;
    quint32 filter = 0;
    QByteArray hostFolder;
    int pendingDots = 0; // "." and ".." still to report
    bool single = false; // a name without wildcards, found directly

    ~State()
    {
        if (dir) {
            ::closedir(dir);
        }
    }

    // The next entry of the listing that matches; false at the end.
    bool next(FindData& data)
    {
        while (pendingDots > 0) {
            const bool dot = pendingDots == 2;
            --pendingDots;
            const QString name = dot ? QStringLiteral(".") : QStringLiteral("..");
            if (!(filter & faDirectory) || !mask.matches(name)) {
                continue;
            }
            struct stat st
            {};
            const QByteArray host = dot ? hostFolder : parentOf(hostFolder);
            if (::stat(host.constData(), &st) != 0) {
                continue;
            }
            fillFindData(data, name, st, faDirectory);
            return true;
        }
        if (!dir) {
            return false;
        }
        const int fd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const char* raw = entry->d_name;
            if (isDotName(raw)) {
                continue;
            }
            const bool hidden = raw[0] == '.';
            if ((hidden && !(filter & faHidden)) || (entry->d_type == DT_DIR && !(filter & faDirectory))) {
                continue;
            }
            const QString name = windowsNameFromHost(QByteArrayView(raw, static_cast<qsizetype>(qstrlen(raw))));
            if (!mask.matches(name)) {
                continue;
            }
            struct stat st
            {};
            if (::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // gone since the listing was read
            }
            const bool linkToFolder = S_ISLNK(st.st_mode) && targetIsFolder(fd, raw);
            const quint32 attributes = attributesOf(st, hidden, linkToFolder);
            if (!passesFilter(attributes, filter)) {
                continue;
            }
            fillFindData(data, name, st, attributes);
            return true;
        }
        return false;
    }
};

FindHandle::FindHandle() = default;
FindHandle::~FindHandle() = default;

void FindHandle::close()
{
    m_state.reset();
}

bool FindHandle::findFirst(const QString& pathAndMask, quint32 attributeFilter, FindData& data)
{
    close();
    const QString full = expandFileName(pathAndMask);
    const qsizetype split = full.lastIndexOf(QLatin1Char('\\'));
    const QString folder = full.left(split + 1);
    const QString maskText = full.mid(split + 1);
    const QByteArray hostFolder = toHostBytes(folder);
    if (folder.isEmpty() || hostFolder.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    if (maskText.isEmpty()) {
        return fail(ErrorFileNotFound);
    }

    auto state = std::make_unique<State>();
    state->filter = attributeFilter;
    state->hostFolder = hostFolder;

    // A plain name is looked up directly: one stat instead of a listing. A
    // mask holding "*" or "?" is never a name: a host name holding them is
    // spelled with escapes.
    const std::optional<QByteArray> plainName =
        maskText.endsWith(QLatin1Char('.')) ? std::nullopt : hostNameFromWindows(maskText);
    if (plainName) {
        const QByteArray hostName = hostFolder.endsWith('/') ? hostFolder + *plainName : hostFolder + '/' + *plainName;
        struct stat st
        {};
        if (::lstat(hostName.constData(), &st) == 0) {
            const bool linkToFolder = S_ISLNK(st.st_mode) && leadsToFolder(hostName);
            const quint32 attributes = attributesOf(st, maskText.startsWith(QLatin1Char('.')), linkToFolder);
            if (!passesFilter(attributes, attributeFilter)) {
                return fail(ErrorFileNotFound);
            }
            fillFindData(data, maskText, st, attributes);
            state->single = true;
            m_state = std::move(state);
            return succeed();
        }
        // Not there under this spelling: list the folder for another case.
    }

    state->dir = ::opendir(hostFolder.constData());
    if (!state->dir) {
        return failErrno(ErrorPathNotFound);
    }
    state->mask = WildcardMask(maskText);
    state->pendingDots = isDriveRoot(folder) ? 0 : 2;
    if (!state->next(data)) {
        return fail(ErrorFileNotFound);
    }
    m_state = std::move(state);
    return succeed();
}

bool FindHandle::findNext(FindData& data)
{
    if (!m_state) {
        return fail(ErrorInvalidHandle);
    }
    if (m_state->single || !m_state->next(data)) {
        return fail(ErrorNoMoreItems);
    }
    return succeed();
}

bool findExact(const QString& path, FindData& data)
{
    Entry entry;
    if (!lookUp(path, entry)) {
        return false;
    }
    const QString name = isDriveRoot(entry.full) ? entry.full : extractFileName(entry.full);
    const bool hidden = !isDriveRoot(entry.full) && name.startsWith(QLatin1Char('.'));
    fillFindData(data, name, entry.st, attributesOf(entry.st, hidden, entry.linkToFolder));
    return succeed();
}

quint32 fileAttributes(const QString& path)
{
    Entry entry;
    if (!lookUp(path, entry)) {
        return InvalidFileAttributes;
    }
    const bool hidden = !isDriveRoot(entry.full) && extractFileName(entry.full).startsWith(QLatin1Char('.'));
    setLastError(ErrorSuccess);
    return attributesOf(entry.st, hidden, entry.linkToFolder);
}

bool setFileAttributes(const QString& path, quint32 attributes)
{
    Entry entry;
    if (!lookUp(path, entry)) {
        return false;
    }
    if (S_ISLNK(entry.st.st_mode)) {
        return succeed(); // a link has no permissions of its own
    }
    const mode_t old = entry.st.st_mode & 07777;
    mode_t mode = old;
    if (attributes & faReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    // Never through a link that took the entry's place since the lookup.
    if (mode != old && ::fchmodat(AT_FDCWD, entry.name.constData(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
        return failErrno();
    }
    return succeed();
}

bool fileExists(const QString& path)
{
    Entry entry;
    return lookUp(path, entry) && !S_ISDIR(entry.st.st_mode) && !entry.linkToFolder;
}

bool directoryExists(const QString& path)
{
    const QByteArray host = hostPathOf(path);
    struct stat st
    {};
    return !host.isEmpty() && ::stat(host.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool deleteFile(const QString& path)
{
    Entry entry;
    if (!lookUp(path, entry)) {
        return false;
    }
    // Never a folder, nor a link to one (that goes with removeDirectory).
    if (S_ISDIR(entry.st.st_mode) || entry.linkToFolder) {
        return fail(ErrorAccessDenied);
    }
    if (!S_ISLNK(entry.st.st_mode) && !(entry.st.st_mode & S_IWUSR)) {
        return fail(ErrorAccessDenied); // read-only
    }
    return ::unlink(entry.name.constData()) == 0 ? succeed() : failErrno();
}

bool removeDirectory(const QString& path)
{
    Entry entry;
    if (!lookUp(path, entry)) {
        return false;
    }
    if (isDriveRoot(entry.full)) {
        return fail(ErrorAccessDenied);
    }
    if (entry.linkToFolder) {
        // Removing a link to a folder removes the link, never the folder it leads to.
        return ::unlink(entry.name.constData()) == 0 ? succeed() : failErrno();
    }
    if (!S_ISDIR(entry.st.st_mode)) {
        return fail(ErrorDirectory);
    }
    return ::rmdir(entry.name.constData()) == 0 ? succeed() : failErrno();
}

bool createDirectory(const QString& path)
{
    const QString full = expandFileName(path);
    const QByteArray host = toHostBytes(full);
    if (host.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    if (isDriveRoot(full)) {
        return fail(ErrorAlreadyExists);
    }
    if (::mkdir(host.constData(), 0777) != 0) {
        return failErrno(ErrorPathNotFound);
    }
    return succeed();
}

QString createPrivateFolder(const QString& parent, const QString& stem)
{
    const QByteArray host = toHostBytes(expandFileName(parent));
    if (host.isEmpty() || stem.contains(QLatin1Char('/')) || stem.contains(QLatin1Char('\\'))) {
        fail(ErrorPathNotFound);
        return {};
    }
    QByteArray path = (host.endsWith('/') ? host : host + '/') + QFile::encodeName(stem) + "-XXXXXX";
    if (!::mkdtemp(path.data())) {
        failErrno(ErrorPathNotFound);
        return {};
    }
    succeed();
    return includeTrailingBackslash(hostBytesToWindowsPath(path));
}

bool forceDirectories(const QString& path)
{
    if (path.isEmpty()) {
        return fail(ErrorInvalidParameter);
    }
    const QString full = excludeTrailingBackslash(expandFileName(path));
    if (toHostBytes(full).isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    if (directoryExists(full)) {
        return succeed();
    }
    if (full.size() <= 3) {
        return fail(ErrorPathNotFound); // a drive root that is not there
    }
    if (!forceDirectories(extractFilePath(full))) {
        return false;
    }
    return createDirectory(full) || directoryExists(full);
}

bool moveFile(const QString& from, const QString& to)
{
    const QByteArray source = hostPathOf(from);
    const QByteArray target = hostPathOf(to);
    if (source.isEmpty() || target.isEmpty()) {
        return fail(ErrorPathNotFound);
    }
    struct stat st
    {};
    if (::lstat(source.constData(), &st) != 0) {
        return failErrno();
    }
    struct stat existing
    {};
    if (::lstat(target.constData(), &existing) == 0) {
        return fail(ErrorAlreadyExists);
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return succeed();
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace flag: the test above has to do.
        if (::rename(source.constData(), target.constData()) == 0) {
            return succeed();
        }
    }
    if (errno == EEXIST) {
        return fail(ErrorAlreadyExists);
    }
    if (errno != EXDEV) {
        return failErrno(ErrorPathNotFound);
    }
    // Another device: a file is copied with its time and then deleted; a folder is refused.
    // The copy goes through the host's text paths, which a name that is not
    // valid UTF-8 has not.
    if (!S_ISREG(st.st_mode) || !isValidUtf8(source) || !isValidUtf8(target)) {
        return fail(ErrorNotSameDevice);
    }
    if (!QFile::copy(QFile::decodeName(source), QFile::decodeName(target))) {
        return fail(ErrorAccessDenied);
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, target.constData(), times, 0);
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return fail(errorFromErrno(error));
    }
    return succeed();
}

QString expandFileName(const QString& path)
{
    if (path.isEmpty()) {
        return {};
    }
    if (isPlainWindowsPath(path)) {
        return path[0].isUpper() ? path : path[0].toUpper() + path.mid(1);
    }
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (p.startsWith(QLatin1String("\\\\"))) {
        return p; // a network path stays as it is
    }
    const bool trailing = p.endsWith(QLatin1Char('\\'));
    const bool hasDrive = p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter();
    if (hasDrive && p.size() >= 3 && isSeparator(p[2])) {
        return joinAbsolute(p[0], p.mid(3), trailing);
    }
    CurrentFolder& folder = currentFolder();
    QString current;
    {
        std::lock_guard lock(folder.mutex);
        current = currentLocked(folder);
    }
    const QChar currentDrive = current[0];
    if (hasDrive) {
        // "X:name": relative to the current folder on that drive; only the
        // current drive has one here, the others are at their root.
        const bool sameDrive = p[0].toUpper() == currentDrive.toUpper();
        const QString base = sameDrive ? current.mid(3) : QString();
        return joinAbsolute(p[0], base + QLatin1Char('\\') + p.mid(2), trailing);
    }
    if (p.startsWith(QLatin1Char('\\'))) {
        return joinAbsolute(currentDrive, p, trailing);
    }
    return joinAbsolute(currentDrive, current.mid(3) + QLatin1Char('\\') + p, trailing);
}

QString currentDirectory()
{
    CurrentFolder& folder = currentFolder();
    std::lock_guard lock(folder.mutex);
    return currentLocked(folder);
}

bool setCurrentDirectory(const QString& path)
{
    const QString full = expandFileName(path);
    if (full.isEmpty() || full.startsWith(QLatin1String("\\\\"))) {
        return fail(ErrorPathNotFound);
    }
    if (!directoryExists(full)) {
        return fail(toHostBytes(full).isEmpty() ? ErrorPathNotFound : ErrorFileNotFound);
    }
    CurrentFolder& folder = currentFolder();
    std::lock_guard lock(folder.mutex);
    currentLocked(folder);
    folder.path = full.size() > 3 ? excludeTrailingBackslash(full) : full;
    return succeed();
}

} // namespace platform
