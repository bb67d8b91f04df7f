#pragma once

// Walks and deletions that cannot leave the tree they were given.
//
// A folder is reached from the mount that holds it (its drive's root, or the
// deepest mount point above it) one handle at a time: each folder is opened
// relative to its parent's open handle, never through a symbolic link and
// never across a mount (openat2 RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS |
// RESOLVE_NO_XDEV, or, on a kernel without it, openat O_NOFOLLOW per
// component with the mount id compared). Its entries are listed and stat'ed
// from that handle, so a folder swapped for a link between two steps is
// never followed.
//
// A walk knows the mount points below its start from the mount table (bind
// mounts included) and never stats one, so a dead mount inside the tree
// costs nothing; it compares devices and mount ids as well. Opening the
// mount a walk or a deletion starts from goes through the drive time-out
// (runWithTimeout keyed on the mount's host folder): a mount that does not
// answer is reported not ready (ErrorNotReady) and nothing waits for it.
//
// A walk has no depth limit but the open-handle budget (one handle per level;
// the soft limit is raised to the hard one): when that runs out the walk ends
// with OutOfHandles instead of passing a partial result off as whole.

#include "platform/FileStatus.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Device and inode of a folder as a walk saw it; 0/0 when not known.
struct FolderIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const FolderIdentity&) const = default;
};

// What a search saw of a file: a deletion acts only while the entry is still
// that file. Parts that are not known (0, a negative size) are not compared.
struct SeenFile
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 lastWriteNs = 0;  // nanoseconds since 1970 UTC
    qint64 changeNs = 0;     // likewise
    bool ownRegular = false; // it was taken for being a regular file of the user
};

enum class DeleteOutcome {
    Deleted,
    NotFound, // no such file in the folder (a mount point counts as none)
    Changed,  // the entry is not, or no longer, the file that was seen
    Failed,   // lastError() says why
};

// A folder held open by its handle. Move-only; closes its handle.
class OpenFolder
{
public:
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; } // Windows path ending in "\"
    FolderIdentity identity() const { return m_identity; }

    // The entries that are not folders, with their own lstat data and their
    // names' Windows spellings (mount points are left out); with a mask only
    // those whose names match it.
    bool listFiles(std::vector<FindData>& files, const QString& mask = QString()) const;
    // The names of its subfolders (never links) by their Windows spellings;
    // a mount point below is listed by name and never stat'ed.
    bool listFolders(QStringList& names) const;
    // Attributes of a file of this folder (not a folder, nor a link to one);
    // InvalidFileAttributes when there is none by that name.
    quint32 fileAttributes(const QString& name) const;
    // Device and inode of the entry of this folder by that name (the entry
    // itself, never a link's target); 0/0 when there is none.
    FolderIdentity entryIdentity(const QString& name) const;
    // Kind and owner of the entry of this folder by that name (FileStatus.h);
    // false when there is none.
    bool fileStatus(const QString& name, FileStatus& status) const;
    // Deletes a file of this folder; refuses folders, links to folders and
    // read-only files (ErrorAccessDenied) as deleteFile does.
    bool deleteFile(const QString& name) const;
    // Deletes the file of this folder by that name, or moves it to the trash
    // (a rename, never a deletion), while it is still the file seen: the
    // entry is opened without following a link and compared with seen on
    // that handle before anything is done to it. The name is then taken
    // away (renamed, never replacing anything, to a private name of this
    // folder, or into the trash) and what was taken is checked again: only
    // that file is removed. Anything else goes back under its name
    // (Changed); when the name was taken meanwhile it stays as
    // "<name>.quorvelle-kept" and what took the name is left alone. A folder or a link to one is refused
    // (Failed). A read-only file is deleted only with clearReadOnly: made
    // writable first through its handle, or, when it has other names (hard
    // links), deleted as it is so that those keep their mode; a file that
    // stays gets its mode back. The trash ignores read-only, as a rename does.
    DeleteOutcome deleteSeenFile(const QString& name, const SeenFile& seen, bool toTrash, bool clearReadOnly) const;
    // Removes an empty subfolder that a walk opened from this folder, when
    // the entry is still that very folder.
    bool removeChild(const OpenFolder& child) const;
    // True when a process holds a record lock (fcntl, whatever process, this
    // one included) that keeps a write lock off the file of this folder by
    // that name; false when there is none, or no such regular file.
    bool fileLocked(const QString& name) const;
    // The target of the symbolic link of this folder by that name, as its
    // bytes; empty when there is no such link.
    QByteArray linkTarget(const QString& name) const;

private:
    friend class FolderResolver;
    friend class TreeWalker;
    friend class SequentialWalk;
    friend bool deleteFileInside(const QString&, const QString&);
    friend QList<bool> deleteFilesInside(const QString&, const QStringList&);
    friend class ContentFile;
    int m_fd = -1;
    QString m_path;
    QByteArray m_hostPath;                                        // for the trash's description and the mount checks
    QByteArray m_hostName;                                        // the name in its parent (folders a walk opened)
    std::shared_ptr<const std::vector<QByteArray>> m_mountPoints; // sorted host paths
    FolderIdentity m_identity;
    quint64 m_mountId = 0;
};

// Opens folders by Windows path from the mount that holds them, keeping each
// mount's handle for the resolver's lifetime (one operation: a search, a
// deletion pass; destroy it afterwards so the mounts can be unmounted), so
// the drive time-out is paid once per mount.
class FolderResolver
{
public:
    FolderResolver();
    // With the mount points a caller has read already (sorted host paths).
    explicit FolderResolver(std::shared_ptr<const std::vector<QByteArray>> mountPoints);
    ~FolderResolver();
    FolderResolver(const FolderResolver&) = delete;
    FolderResolver& operator=(const FolderResolver&) = delete;

    // The folder, reached from its mount without links or mount crossings.
    // A link above the folder (never the folder itself) is followed only
    // with linksAbove, or when expected is known: the folder must then still
    // be that one, which a link swapped in cannot fake. Nothing is opened
    // otherwise; lastError() says why (ErrorNotReady for a mount that did
    // not answer in time, ErrorPathNotFound for anything else).
    OpenFolder open(const QString& windowsFolder, const FolderIdentity& expected = {}, bool linksAbove = false);
    // The folder (base itself or one below it), with base opened where its
    // path leads (links in it followed) and the rest followed from base's
    // handle without links or mount crossings: a link inside base never
    // leads out of it.
    // Nothing is opened for a folder that does not lie below base by name.
    OpenFolder openInside(const QString& windowsBase, const QString& windowsFolder);
    // The host's mount points as read when the resolver was made, sorted.
    const std::shared_ptr<const std::vector<QByteArray>>& mountPoints() const { return m_mountPoints; }
    // hangKeyOfFolder, from the mount points of this resolver.
    QString hangKey(const QString& windowsFolder) const;

private:
    struct Anchor;
    std::shared_ptr<Anchor> anchorFor(const QByteArray& hostPath, quint32& error);
    // The open folder of a handle (named: its last host name is its name in
    // its parent, as a folder below its mount has).
    OpenFolder opened(int fd, const FolderIdentity& identity, quint64 mountId, const QString& windowsFolder,
                      const QByteArray& hostPath, bool named) const;
    QHash<QByteArray, std::shared_ptr<Anchor>> m_anchors;
    std::shared_ptr<const std::vector<QByteArray>> m_mountPoints; // of the mount table, sorted
};

enum class WalkStatus {
    Complete,
    Stopped,      // the stop callback said so
    NotFound,     // the start folder is not there (or is a link)
    NotReady,     // the mount of the start folder did not answer in time
    OutOfHandles, // the tree is deeper than the open-handle budget
};

// What a walk calls. Folders are visited depth first, each before its
// subfolders, subfolders in listing order; a folder's entries are all read
// before its first subfolder is entered.
struct WalkCallbacks
{
    // Each folder as it is entered; false leaves it unlisted.
    std::function<bool(const OpenFolder& folder, int depth)> enter;
    // Each entry of a folder that is not a folder (with its lstat data);
    // when not set, files are not stat'ed at all.
    std::function<void(const OpenFolder& folder, const FindData& file)> file;
    // Each folder after its subfolders, still open, with its parent (none
    // for the start folder).
    std::function<void(const OpenFolder& folder, const OpenFolder* parent)> leave;
    // Polled between entries; true ends the walk (WalkStatus::Stopped).
    std::function<bool()> stopped;
};

// Walks the tree of a folder given by a full Windows path. With inside, the
// folder is reached from that folder as FolderResolver::openInside does.
WalkStatus walkTree(const QString& windowsFolder, const WalkCallbacks& callbacks, const QString& inside = QString());

// Deletes a file (never a folder) that lies inside a folder by its resolved
// location: the path below the folder is followed from the folder's handle
// without links or mount crossings, so a link inside the folder never leads
// the deletion out of it. The file's name is taken away before it is
// removed, as deleteSeenFile does, so only the entry looked at goes. False
// when the file is not there or not inside.
bool deleteFileInside(const QString& windowsFolder, const QString& windowsFile);
// The same for many files: the folder is resolved once and each subfolder
// opened once, so a million files cost a million unlinks. One result per file.
QList<bool> deleteFilesInside(const QString& windowsFolder, const QStringList& windowsFiles);

// An existing folder (a link to a folder counts, as with directoryExists),
// asked under the drive time-out of the mount that holds it: false, with
// lastError() ErrorNotReady, when that mount does not answer.
bool folderReady(const QString& windowsFolder);

// The subfolders of a folder (OpenFolder::listFolders) reached as
// FolderResolver::open does, its mount opened under the drive time-out;
// false, with lastError() ErrorNotReady, when that mount does not answer.
bool listSubfolders(const QString& windowsFolder, QStringList& names);

// The key under which the calls that may hang on the mount holding a host
// path (or a Windows path) run under the drive time-out (runWithTimeout,
// runWatched): the drive's root, or the mount below it that holds the path,
// as the resolver opens it. The host path itself when no drive holds it.
QString hangKeyOf(const QByteArray& hostPath);
QString hangKeyOfFolder(const QString& windowsFolder);

// Test seams.
enum class RacePoint {
    FolderListed,   // a walk has read a folder's entries and not yet entered its subfolders
    FolderResolved, // a folder has been opened for a deletion, before anything is done in it
    FileChecked,    // a deletion has checked a file (its host path) and not yet taken its name away
    NameTaken,      // a deletion has taken the file's name away and not yet checked what it took
};
// Called with the folder's host path at each point; an empty function removes it.
void setRaceHook(std::function<void(RacePoint point, const QString& hostPath)> hook);
// Off: folders are opened as on a kernel without openat2.
void setOpenat2Enabled(bool enabled);

} // namespace platform
