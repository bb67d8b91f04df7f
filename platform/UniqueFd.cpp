/*
 * Implements the two checks beside UniqueFd: whether a folder's stat lets others change its
 * entries, and how a host path splits at its last slash.
 */
#include "platform/UniqueFd.h"

namespace platform {

bool othersMayWriteIn(const struct stat& folder)
{
    const uid_t self = ::geteuid();
    return (folder.st_mode & (S_IWGRP | S_IWOTH | S_ISVTX)) != 0 || (folder.st_uid != self && folder.st_uid != 0);
}

std::pair<QByteArray, QByteArray> splitHostPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return {QByteArray("."), path};
    }
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

} // namespace platform
