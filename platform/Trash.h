#pragma once

// The recycle bin as the freedesktop.org Trash.
//
// A file goes to $XDG_DATA_HOME/Trash when it lives on the same device as
// that folder, otherwise to the top folder of its device (".Trash/$uid" when
// that is a sticky, non-link folder, else ".Trash-$uid"). The move is a
// rename: a file that cannot be renamed into a trash folder is not moved and
// never deleted instead. Queries and emptying cover the home trash and the
// trash folders at the roots of the mapped drives and of their devices.

#include <QString>
#include <QtGlobal>

namespace platform {

bool moveToTrash(const QString& windowsPath);

struct TrashInfo
{
    qint64 size = 0;  // bytes of every trashed file (folders counted recursively)
    qint64 count = 0; // trashed entries
};

bool queryTrash(TrashInfo& info);
// Deletes every trashed entry. False when something could not be deleted.
bool emptyTrash();

} // namespace platform
