/*
 * Collects, for one walk, what deletion searches skip: trash folders as identities and host paths,
 * and the program's own files and the folders that hold them, as device and inode pairs.
 * leftOutOfSearches takes the trash folders from trashFoldersOnMountOf, then adds the files of the
 * prefix, System and Program folders. Each of those folders counts only when it lies inside the
 * walked tree and on the walk's mount. The LeftOutOfSearches queries are linear scans over these
 * vectors.
 */
#include "platform/OwnFiles.h"

#include "platform/EntryAttributes.h"
#include "platform/FolderTreeDetail.h"
#include "platform/Host.h"
#include "platform/Trash.h"
#include "platform/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The settings files the program keeps in its program folder.
const char* const kProgramFiles[] = {"tamberly.ini", "vostrelly.ini", "pellwick.ini"};

// Reads [Folders] name from host.ini. A value that is not an absolute path gives an empty result,
// which addOwn ignores.
QByteArray hostFolderOf(const QString& name)
{
    const QString value = Host::value(QStringLiteral("Folders"), name).trimmed();
    return value.startsWith(QLatin1Char('/')) ? QFile::encodeName(QDir::cleanPath(value)) : QByteArray();
}

// An identity is device plus inode, so a folder reached through two different paths compares
// equal.
FolderIdentity identityOfStat(const struct stat& st)
{
    return FolderIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

bool LeftOutOfSearches::isLeftOutFolder(const FolderIdentity& folder) const
{
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// Requires a '/' right after the folder, so /a/trash2 does not count as inside /a/trash. An equal
// path does count.
bool LeftOutOfSearches::isInsideLeftOut(const QByteArray& hostPath) const
{
    return std::any_of(folderPaths.begin(), folderPaths.end(), [&hostPath](const QByteArray& folder) {
        return hostPath == folder || hostPath.startsWith(folder + '/');
    });
}

bool LeftOutOfSearches::holdsOwnFiles(const FolderIdentity& folder) const
{
    return std::find(ownFolders.begin(), ownFolders.end(), folder) != ownFolders.end();
}

bool LeftOutOfSearches::isOwnFile(quint64 device, quint64 inode) const
{
    return std::find(ownFiles.begin(), ownFiles.end(), FolderIdentity{device, inode}) != ownFiles.end();
}

LeftOutOfSearches leftOutOfSearches(const QByteArray& hostPath, const std::vector<QByteArray>& mountPoints)
{
    LeftOutOfSearches out;
    for (TrashFolderPlace& trash : trashFoldersOnMountOf(hostPath, mountPoints)) {
        out.folders.push_back(trash.identity);
        out.folderPaths.push_back(std::move(trash.hostPath));
    }
    const auto mountOf = [&mountPoints](const QByteArray& path) { return detail::mountPointOf(path, mountPoints); };
    const QByteArray mount = mountOf(hostPath);
    // The files of a folder on the walk's mount: all of them, or those named.
    const auto addOwn = [&](const QByteArray& folderPath, const std::vector<QByteArray>& names) {
        // A walk from '/' holds every folder. Otherwise the folder must be the start itself or lie
        // below it, tested with a trailing '/' so that /home/ab is not treated as under /home/a.
        const bool inTree = hostPath == "/" || folderPath == hostPath || folderPath.startsWith(hostPath + '/');
        // Folders on a mount other than the walk's are skipped by comparing paths only, without
        // opening them.
        if (folderPath.isEmpty() || !inTree || mountOf(folderPath) != mount) {
            return;
        }
        // The folder is opened once and every later lookup goes through fstatat relative to that
        // descriptor, so all of them refer to this same folder.
        const UniqueFd folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st
        {};
        if (!folder.valid() || ::fstat(folder.get(), &st) != 0) {
            return;
        }
        const FolderIdentity folderIdentity = identityOfStat(st);
        std::vector<QByteArray> files = names;
        // With no names given, every entry whose type is not DT_DIR is taken. DT_UNKNOWN entries
        // are kept as well and sorted out by the fstatat test below.
        if (files.empty()) {
            forEachDirEntry(folder.get(), [&files](const dirent& entry) {
                if (entry.d_type != DT_DIR) {
                    files.emplace_back(entry.d_name);
                }
            });
        }
        bool any = false;
        for (const QByteArray& name : files) {
            // AT_SYMLINK_NOFOLLOW records a symbolic link itself rather than its target. A name
            // that does not exist, such as an absent settings file, is simply not recorded.
            if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
                out.ownFiles.push_back(identityOfStat(st));
                any = true;
            }
        }
        // A folder is listed once, and only when at least one file was found in it.
        if (any && !out.holdsOwnFiles(folderIdentity)) {
            out.ownFolders.push_back(folderIdentity);
        }
    };
    // The prefix folder contributes all of its non-folder entries. The System and Program folders
    // contribute only the files named for them.
    addOwn(QFile::encodeName(QDir::cleanPath(Host::prefix())), {});
    addOwn(hostFolderOf(QStringLiteral("System")), {QByteArrayLiteral("hhctrl.ocx")});
    std::vector<QByteArray> settingsFiles;
    for (const char* name : kProgramFiles) {
        settingsFiles.emplace_back(name);
    }
    addOwn(hostFolderOf(QStringLiteral("Program")), settingsFiles);
    return out;
}

} // namespace platform
