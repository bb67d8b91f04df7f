#pragma once

// The recycle bin as the freedesktop.org Trash.
//
// A file goes to $XDG_DATA_HOME/Trash when it lives on the same device as
// that folder, otherwise to the top folder of its device (".Trash/$uid" when
// ".Trash" is a sticky folder and not a link, else ".Trash-$uid"; created
// with mode 0700 when missing). Each trash folder, and its "files" and
// "info", is opened once without following a link and checked on that
// handle: a folder owned by the user that nobody else may write. One that
// fails falls back as the freedesktop.org trash rules say (".Trash/$uid" to
// ".Trash-$uid"), never to a path. The description (info/<name>.trashinfo,
// created exclusively) is written first, then the file is renamed into
// files/<name>, each through the folders' handles. The move is a rename
// only: when it fails the description is removed again and the file stays
// where it was; it is never copied, and never deleted instead.
//
// Queries and emptying cover the home trash and the trash folders at the
// roots of the mapped drives, and at the mount points of those drives'
// devices unless host.ini [Host] TrashMountPoints=0. Walks inside the trash
// never follow a symbolic link and never enter another device.

#include "platform/FolderTree.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace platform {

// A file or a folder (with its content); a symbolic link goes as the link.
// A drive's root is refused (ErrorAccessDenied).
bool moveToTrash(const QString& windowsPath);

enum class TrashMove {
    Moved,
    Changed, // the entry was no longer the expected file; it stays where it was
    Failed,  // lastError() says why
};

// The same for the entry name of the open folder dirFd, whose host path is
// hostFolder (for the description): the entry is renamed relative to the
// folder's handle. With expected, what arrives in the trash must be that
// file (device and inode), or it goes back. Internal to platform/.
TrashMove moveToTrashAt(int dirFd, const QByteArray& name, const QByteArray& hostFolder,
                        const FolderIdentity* expected = nullptr);

struct TrashInfo
{
    qint64 size = 0;  // bytes of the trashed files: lstat sizes of everything but folders, folders recursively
    qint64 count = 0; // trashed entries (the entries of files/)
};

// A trash folder of the user, by its host path and identity.
struct TrashFolderPlace
{
    QByteArray hostPath;
    FolderIdentity identity;
};

// The user's trash folders, as the moves to the trash and the queries know
// them (each checked by handle as they check it), that lie on the mount
// holding hostPath: the home trash, and ".Trash/$uid" and ".Trash-$uid" at
// the top of that mount and at the roots of the drives on it; each with its
// "files" and "info"; only those inside hostPath's tree or holding it.
// Which mount holds what is told by name from the sorted mount points, so no
// other mount, and nothing outside that tree and its ancestors, is asked.
std::vector<TrashFolderPlace> trashFoldersOnMountOf(const QByteArray& hostPath,
                                                    const std::vector<QByteArray>& mountPoints);

// Each place (the home trash, each drive's root and the top folder of its
// device) is read or emptied on a thread of its own under the drive time-out
// of the mount that holds it, while the calling thread waits with waiting()
// (platform::pumpingWait() lets a window's events through): a drive that stops
// answering is given up after the time-out (lastError() ErrorNotReady) and
// not asked again while it hangs; the other places are still served.

// False when a trash folder could not be read or a drive did not answer (the
// others still count).
bool queryTrash(TrashInfo& info, const std::function<bool()>& waiting = {});
// Deletes every trashed entry and its description. False when something
// could not be deleted or a drive did not answer; the description of an
// entry that stayed stays too.
bool emptyTrash(const std::function<bool()>& waiting = {});

} // namespace platform
