/*
 * Maps Windows drive paths to host paths and back through a drive map of 26 roots held in one
 * mutex-guarded static. Each public entry point first brings the map up to date with
 * refreshLocked, which rebuilds it from host.ini's [Drives] only when Host::generation changed.
 * Most then call scanIfDueLocked; when [Host] ScanMounts is 1, this adds new drive mounts as
 * letters at most about once a second. toHostBytes resolves the drive letter and converts each
 * component through the name mapping. hostBytesToWindowsPath picks the deepest root that holds the
 * path and spells the rest. mapDrive and unmapDrive write host.ini only, not the map.
 */
#include "platform/Paths.h"

#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/Host.h"
#include "platform/MountTable.h"
#include "platform/NameMapping.h"
#include "platform/TextCodec.h"
#include "platform/TimedCall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace platform {

namespace {

const QString kDrives = QStringLiteral("Drives");

// The drive map as read from host.ini, rebuilt when host.ini changes.
struct DriveMap
{
    std::mutex mutex;
    // The Host::generation() value at the last rebuild. An equal value means host.ini has not
    // changed since.
    quint64 generation = 0;
    QString prefix;
    std::array<QString, 26> roots; // empty: not mapped
    bool scanMounts = false;
    // everScanned forces the first scan regardless of lastScanMs. It is reset whenever the prefix
    // changes.
    bool everScanned = false;
    std::int64_t lastScanMs = 0;
};

DriveMap& driveMap()
{
    static DriveMap map;
    return map;
}

// Case-insensitive: 'c' and 'C' both give 2. Anything outside A..Z gives -1.
int letterIndex(QChar letter)
{
    const QChar upper = letter.toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z')) {
        return -1;
    }
    return upper.unicode() - 'A';
}

QChar letterAt(int index)
{
    return QChar(static_cast<char16_t>(u'A' + index));
}

// A relative root gives an empty string, the same value that marks an unmapped letter.
QString cleanHostRoot(const QString& hostRoot)
{
    if (!hostRoot.startsWith(QLatin1Char('/'))) {
        return {};
    }
    return QDir::cleanPath(hostRoot);
}

// Caller holds the map's mutex.
void refreshLocked(DriveMap& map)
{
    const quint64 generation = Host::generation();
    // While the generation is unchanged nothing is rebuilt, so the usual call costs one
    // comparison.
    if (generation == map.generation) {
        return;
    }
    const QString prefix = Host::prefix();
    if (prefix != map.prefix) {
        // A new prefix (a new sandbox) gets its first scan at once.
        map.prefix = prefix;
        map.everScanned = false;
    }
    // Roots are cleared before reading, so a key removed from host.ini unmaps its letter.
    map.roots.fill(QString());
    for (const QString& key : Host::keys(kDrives)) {
        // Only one-letter keys count. index < 2 also drops keys that are not letters, for which
        // letterIndex gives -1.
        const int index = key.size() == 1 ? letterIndex(key[0]) : -1;
        if (index < 2) {
            continue; // A: and B: are never mapped
        }
        map.roots[static_cast<size_t>(index)] = cleanHostRoot(Host::value(kDrives, key));
    }
    map.scanMounts = Host::value(QStringLiteral("Host"), QStringLiteral("ScanMounts")).trimmed() == QLatin1String("1");
    map.generation = Host::generation();
}

bool isFolderWithin(const QString& hostPath, int timeoutMs)
{
    // The result is shared with the lambda through a shared_ptr, so it stays valid whatever
    // runWithTimeout does with the call after a timeout. A call that does not finish counts as not
    // a folder.
    auto result = std::make_shared<bool>(false);
    const QByteArray path = QFile::encodeName(hostPath);
    const bool finished = runWithTimeout(hostPath, timeoutMs, [result, path] {
        struct stat st
        {};
        *result = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    return finished && *result;
}

// Adds the host's real mounts that the map does not hold yet as new letters,
// in the order of the mount table, and writes them to host.ini.
// Caller holds the map's mutex.
void scanMountsLocked(DriveMap& map)
{
    map.everScanned = true;
    map.lastScanMs = nowMs();
    // When C: is empty, a scan maps it to '/' first and writes that to host.ini.
    if (map.roots[2].isEmpty()) {
        Host::setValue(kDrives, QStringLiteral("C"), QStringLiteral("/"));
        map.roots[2] = QStringLiteral("/");
    }
    QSet<QString> known;
    for (const QString& root : map.roots) {
        if (!root.isEmpty()) {
            known.insert(root);
        }
    }
    // Letters are handed out from D: upward, skipping those in use. For example, with C: and E:
    // mapped, the first new mount gets D: and the next one F:.
    int next = 3; // D:
    const int timeoutMs = driveQueryTimeoutMs();
    for (const MountEntry& mount : currentMounts()) {
        // known holds every mapped root, so a mount point already mapped under any letter is not
        // added again. Each mount added in this loop is put into known as well.
        if (known.contains(mount.mountPoint) || !isDriveMount(mount)) {
            continue;
        }
        // A network mount point is taken as a folder: asking a dead server would only wait.
        if (!isNetworkFileSystem(mount.type) && !isFolderWithin(mount.mountPoint, timeoutMs)) {
            continue;
        }
        while (next < 26 && !map.roots[static_cast<size_t>(next)].isEmpty()) {
            ++next;
        }
        // Once D: through Z: are all taken, the remaining mounts stay unmapped.
        if (next >= 26) {
            break;
        }
        const QString letter(letterAt(next));
        Host::setValue(kDrives, letter, mount.mountPoint);
        Host::setValue(QStringLiteral("Drive ") + letter, QStringLiteral("AutoMount"), QStringLiteral("1"));
        map.roots[static_cast<size_t>(next)] = mount.mountPoint;
        known.insert(mount.mountPoint);
    }
    // Recording the generation after writing to host.ini makes the next refreshLocked treat those
    // writes as already in the map.
    map.generation = Host::generation();
}

// Caller holds the map's mutex.
void scanIfDueLocked(DriveMap& map)
{
    if (!map.scanMounts) {
        return;
    }
    // At most once a second; a clock that went back (a test swapped it) scans at once.
    const std::int64_t now = nowMs();
    // Example: after a scan at 5000 ms, a call at 5600 ms skips and a call at 6000 ms scans. A
    // time earlier than lastScanMs also scans.
    if (map.everScanned && now >= map.lastScanMs && now - map.lastScanMs < 1000) {
        return;
    }
    scanMountsLocked(map);
}

// Splits a Windows path into its drive index and cleaned components.
// False for a path without a drive or a relative one.
bool splitWindowsPath(const QString& windowsPath, int& drive, QStringList& parts)
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':')) {
        return false;
    }
    drive = letterIndex(windowsPath[0]);
    if (drive < 0) {
        return false;
    }
    const QStringView rest = QStringView(windowsPath).mid(2);
    if (!rest.isEmpty() && rest[0] != QLatin1Char('\\') && rest[0] != QLatin1Char('/')) {
        return false; // "C:name" is relative to the drive's current folder
    }
    parts.clear();
    qsizetype start = 0;
    // The loop runs up to rest.size() inclusive so that the last component is emitted. Example:
    // "C:\a\.\b\..\c" gives drive 2 and the parts a and c.
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != QLatin1Char('\\') && rest[i] != QLatin1Char('/')) {
            continue;
        }
        const QStringView part = rest.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) {
                parts.removeLast(); // never above the drive's root
            }
            continue;
        }
        parts.append(part.toString());
    }
    return true;
}

} // namespace

bool isPlainWindowsPath(QStringView path)
{
    // Accepts only "X:\" followed by components separated by single backslashes, with no '/', '.'
    // or '..'. A trailing backslash is allowed because its empty part lies at the end. So "C:\a\b"
    // passes, while "C:\a\\b" and "C:\a\.." do not.
    if (path.size() < 3 || path[1] != QLatin1Char(':') || path[2] != QLatin1Char('\\') || letterIndex(path[0]) < 0) {
        return false;
    }
    qsizetype start = 3;
    for (qsizetype i = 3; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != QLatin1Char('\\')) {
            if (path[i] == QLatin1Char('/')) {
                return false;
            }
            continue;
        }
        const qsizetype length = i - start;
        if (length == 0 && i < path.size()) {
            return false; // "\\" inside the path
        }
        if ((length == 1 && path[start] == QLatin1Char('.')) ||
            (length == 2 && path[start] == QLatin1Char('.') && path[start + 1] == QLatin1Char('.'))) {
            return false;
        }
        start = i + 1;
    }
    return true;
}

QList<DriveMapping> mappedDrives()
{
    DriveMap& map = driveMap();
    std::lock_guard lock(map.mutex);
    refreshLocked(map);
    scanIfDueLocked(map);
    QList<DriveMapping> drives;
    // Drives come out in letter order, with unmapped letters left out.
    for (int i = 0; i < 26; ++i) {
        if (!map.roots[static_cast<size_t>(i)].isEmpty()) {
            drives.append({letterAt(i), map.roots[static_cast<size_t>(i)]});
        }
    }
    return drives;
}

std::optional<QString> driveRoot(QChar letter)
{
    const int index = letterIndex(letter);
    // A:, B: and non-letters return nothing without taking the lock.
    if (index < 2) {
        return std::nullopt;
    }
    DriveMap& map = driveMap();
    std::lock_guard lock(map.mutex);
    refreshLocked(map);
    // Only an unmapped letter triggers a scan, so looking up a drive that is already mapped never
    // waits on the mount checks.
    if (map.roots[static_cast<size_t>(index)].isEmpty()) {
        scanIfDueLocked(map);
    }
    const QString& root = map.roots[static_cast<size_t>(index)];
    if (root.isEmpty()) {
        return std::nullopt;
    }
    return root;
}

namespace {

// True when each component of the text after "X:\" is its own spelling.
bool componentsSpellThemselves(QStringView tail)
{
    // Backslashes are allowed as separators. Any escape, reserved character or surrogate makes the
    // test fail, and the caller then converts the path one component at a time.
    return std::all_of(tail.begin(), tail.end(), [](QChar c) { return c == QLatin1Char('\\') || spellsItself(c); });
}

} // namespace

QByteArray toHostBytes(const QString& windowsPath)
{
    // The common case, a plain path of names that spell themselves, is
    // converted as a whole.
    if (isPlainWindowsPath(windowsPath) && componentsSpellThemselves(QStringView(windowsPath).mid(3))) {
        const std::optional<QString> root = driveRoot(windowsPath[0]);
        if (!root) {
            return {};
        }
        QByteArray path = QFile::encodeName(*root);
        // Every character spells itself here, so the UTF-8 of the tail is the joined host names.
        // One trailing backslash is dropped. Example: "C:\a\" with C: mapped to /mnt/c gives
        // /mnt/c/a.
        QByteArray tail = QStringView(windowsPath).mid(3).toUtf8();
        if (tail.endsWith('\\')) {
            tail.chop(1);
        }
        if (!tail.isEmpty()) {
            tail.replace('\\', '/');
            // A root of '/' already ends in '/', so "C:\a" with C: mapped to '/' gives /a rather
            // than //a.
            if (!path.endsWith('/')) {
                path += '/';
            }
            path += tail;
        }
        return path;
    }
    int drive = -1;
    QStringList parts;
    // Relative paths, paths without a drive and paths that need escapes come here. '..' is
    // resolved as text and never goes above the drive root.
    if (!splitWindowsPath(windowsPath, drive, parts)) {
        return {};
    }
    const std::optional<QString> root = driveRoot(letterAt(drive));
    if (!root) {
        return {};
    }
    QByteArray path = QFile::encodeName(*root);
    for (const QString& part : parts) {
        // A single component that is not a spelling this mapping gives, for example one holding
        // ':', makes the whole result empty.
        const std::optional<QByteArray> name = hostNameFromWindows(part);
        if (!name) {
            return {};
        }
        if (!path.endsWith('/')) {
            path += '/';
        }
        path += *name;
    }
    return path;
}

QString toHostPath(const QString& windowsPath)
{
    const QByteArray bytes = toHostBytes(windowsPath);
    // Host bytes that are not valid UTF-8 have no exact QString form, so the result is empty
    // rather than lossy. toHostBytes still returns those bytes.
    if (!isValidUtf8(bytes)) {
        return {};
    }
    return QFile::decodeName(bytes);
}

QString hostBytesToWindowsPath(const QByteArray& hostPath)
{
    if (!hostPath.startsWith('/')) {
        return {};
    }
    // The components below "/", cleaned as QDir::cleanPath does.
    QList<QByteArray> parts;
    for (const QByteArray& part : hostPath.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
            continue;
        }
        parts.append(part);
    }
    DriveMap& map = driveMap();
    std::unique_lock lock(map.mutex);
    refreshLocked(map);
    scanIfDueLocked(map);
    // The root with the most components that is a prefix of the path wins. With C: at '/' and D:
    // at /mnt/d, /mnt/d/x becomes D:\x and /mnt/x becomes C:\mnt\x. Because depth must grow
    // strictly, a tie keeps the lower letter.
    int best = -1;
    qsizetype bestDepth = -1;
    for (int i = 0; i < 26; ++i) {
        const QString& root = map.roots[static_cast<size_t>(i)];
        if (root.isEmpty()) {
            continue;
        }
        const QList<QByteArray> rootParts = QFile::encodeName(root).split('/');
        // rootParts[0] is the empty text before the leading "/"; "/" itself has none after it.
        const qsizetype depth = root == QLatin1String("/") ? 0 : rootParts.size() - 1;
        // A root with more components than the path cannot hold it.
        if (depth <= bestDepth || depth > parts.size()) {
            continue;
        }
        bool within = true;
        for (qsizetype k = 0; k < depth && within; ++k) {
            within = rootParts[k + 1] == parts[k];
        }
        if (within) {
            best = i;
            bestDepth = depth;
        }
    }
    // The lock is released before the names are spelled, since spelling reads no map state.
    lock.unlock();
    if (best < 0) {
        return {};
    }
    // The components below the chosen root are each spelled through the name mapping. A path equal
    // to the root gives just "X:\".
    QString path = QString(letterAt(best)) + QLatin1String(":\\");
    for (qsizetype k = bestDepth; k < parts.size(); ++k) {
        if (k > bestDepth) {
            path += QLatin1Char('\\');
        }
        path += windowsNameFromHost(parts[k]);
    }
    return path;
}

QString toWindowsPath(const QString& hostPath)
{
    return hostBytesToWindowsPath(QFile::encodeName(hostPath));
}

QString extractFilePath(const QString& windowsPath)
{
    // Keeps everything up to and including the last backslash. With no backslash, lastIndexOf
    // gives -1 and the result is empty.
    return windowsPath.left(windowsPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString extractFileName(const QString& windowsPath)
{
    // With no backslash, the whole text is returned as the name.
    return windowsPath.mid(windowsPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString includeTrailingBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

QString excludeTrailingBackslash(const QString& path)
{
    // Removes only one trailing backslash, so "C:\" becomes "C:".
    return path.endsWith(QLatin1Char('\\')) ? path.left(path.size() - 1) : path;
}

bool mapDrive(QChar letter, const QString& hostRoot, int type)
{
    // Writes [Drives] for the letter, in upper case, with the cleaned root. With a type of 0 or
    // more it also writes Type under [Drive X]. Both writes are attempted, and the result is false
    // if either one failed.
    const int index = letterIndex(letter);
    const QString root = cleanHostRoot(hostRoot);
    if (index < 2 || root.isEmpty()) {
        return false;
    }
    const QString name(letterAt(index));
    bool ok = Host::setValue(kDrives, name, root);
    if (type >= 0) {
        ok = Host::setValue(QStringLiteral("Drive ") + name, QStringLiteral("Type"), QString::number(type)) && ok;
    }
    return ok;
}

bool unmapDrive(QChar letter)
{
    const int index = letterIndex(letter);
    if (index < 2) {
        return false;
    }
    // Only the [Drives] key is removed. The [Drive X] section, with its Type or AutoMount, stays
    // in host.ini.
    return Host::removeKey(kDrives, QString(letterAt(index)));
}

} // namespace platform
