#pragma once

// What the find routines do not tell about an entry of the Windows view:
// its kind and its owner, from the entry itself (a symbolic link is
// described, never its target).

#include <QString>
#include <QtGlobal>

namespace platform {

struct FileStatus
{
    bool isRegular = false;   // a regular file: not a link, folder, pipe, socket or device
    bool ownedByUser = false; // owned by the user the program runs as
};

// False (lastError ErrorFileNotFound or ErrorPathNotFound) when the path maps
// to nothing or the entry does not exist. A trailing "\" is allowed.
bool fileStatus(const QString& windowsPath, FileStatus& status);

} // namespace platform
