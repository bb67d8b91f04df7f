/*
 * Runs a folder dialog over host folders and returns the choice as a Windows path. It asks again
 * until the folder lies on a mapped drive or the user cancels; installShellDialogs binds the
 * desktop picker.
 */
#include "platform/ui/FolderBrowser.h"

#include "platform/Host.h"
#include "platform/Paths.h"
#include "platform/ShellDialogs.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {

QString startFolder()
{
    // The same rule as dialogStartFolder without a file name: Personal is taken only when a drive
    // holds it and it exists.
    const QString personal = QDir::cleanPath(Host::value(QStringLiteral("Folders"), QStringLiteral("Personal")));
    if (!personal.isEmpty() && !toWindowsPath(personal).isEmpty() && QFileInfo(personal).isDir()) {
        return personal;
    }
    const QList<DriveMapping> drives = mappedDrives();
    return drives.isEmpty() ? QString() : drives.first().hostRoot;
}

} // namespace

QString browseForFolderWith(const QString& title, const HostFolderPicker& picker)
{
    QString start = startFolder();
    while (true) {
        const QString chosen = picker(title, start);
        if (chosen.isEmpty()) {
            return {};
        }
        const QString host = QDir::cleanPath(chosen);
        const QString windows = toWindowsPath(host);
        if (!windows.isEmpty()) {
            return windows;
        }
        messageBox(nullptr,
                   QStringLiteral("Složka „%1“ neleží na žádné jednotce, nelze ji vybrat.")
                       .arg(QDir::toNativeSeparators(host)),
                   QStringLiteral("Chyba"), MB_OK | MB_ICONERROR);
        // The refused folder becomes the next start, so the user is not sent back to Personal.
        start = host;
    }
}

QString pickHostFolder(const QString& title, const QString& startHostFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startHostFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void installShellDialogs()
{
    // The flags argument is not used; only the title reaches the browser.
    setBrowseForFolderHandler(
        [](const QString& title, unsigned) { return browseForFolderWith(title, pickHostFolder); });
}

} // namespace platform
