/*
 * Maps a Windows path to its host path and reports the device stat gives for it.
 */
#include "platform/FileDevice.h"

#include "platform/Paths.h"

#include <sys/stat.h>

namespace platform {

std::optional<quint64> fileDevice(const QString& windowsPath)
{
    const QByteArray host = toHostBytes(windowsPath);
    if (host.isEmpty()) {
        return std::nullopt;
    }
    struct stat info
    {};
    // stat follows a link at the path itself.
    if (::stat(host.constData(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<quint64>(info.st_dev);
}

} // namespace platform
