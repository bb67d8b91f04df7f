/*
 * Describes an entry of the Windows view from its own lstat data: whether it is a regular file and
 * whether the effective user owns it.
 */
#include "platform/FileStatus.h"

#include "platform/Paths.h"
#include "platform/WinTypes.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool fileStatus(const QString& windowsPath, FileStatus& status)
{
    status = FileStatus{};
    const QByteArray host = toHostBytes(windowsPath);
    if (host.isEmpty()) {
        setLastError(ErrorPathNotFound);
        return false;
    }
    struct stat st;
    if (::lstat(host.constData(), &st) != 0) {
        // ENOTDIR means a component on the way is not a folder, so the path is missing rather than
        // the file.
        setLastError(errno == ENOTDIR ? ErrorPathNotFound : ErrorFileNotFound);
        return false;
    }
    status.isRegular = S_ISREG(st.st_mode);
    // Compared with the effective user id.
    status.ownedByUser = st.st_uid == ::geteuid();
    return true;
}

} // namespace platform
