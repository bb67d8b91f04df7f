/*
 * Chooses the host folder a file dialog opens in, falling back from the file's own folder to
 * Personal and then to the first mapped drive.
 */
#include "platform/ui/DialogStartFolder.h"

#include "platform/Host.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString dialogStartFolder(const QString& windowsFileName)
{
    const QString folder = extractFilePath(windowsFileName);
    if (!folder.isEmpty()) {
        const QString host = toHostPath(folder);
        if (!host.isEmpty() && QFileInfo(host).isDir()) {
            return host;
        }
    }
    const QString personal = QDir::cleanPath(Host::value(QStringLiteral("Folders"), QStringLiteral("Personal")));
    // A non-empty Windows path means some mapped drive holds Personal, so answers picked there can
    // be converted.
    if (!personal.isEmpty() && !toWindowsPath(personal).isEmpty() && QFileInfo(personal).isDir()) {
        return personal;
    }
    const QList<DriveMapping> drives = mappedDrives();
    return drives.isEmpty() ? QString() : drives.first().hostRoot;
}

} // namespace platform
