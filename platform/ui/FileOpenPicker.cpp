/*
 * Turns an open-file request into a host file dialog: hostNameFilters converts the request's
 * filter string and dialogStartFolder picks the start. getOpenFileNameWith then asks the given
 * picker until the choice maps to a Windows path or is cancelled. installFileOpenDialog binds the
 * desktop picker as the handler.
 */
#include "platform/ui/FileOpenPicker.h"

#include "platform/Paths.h"
#include "platform/ui/DialogStartFolder.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

QString hostNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs are taken two at a time, and a trailing description without masks is dropped. Example:
    // "Text|*.txt;*.log|Programs|*.exe" gives "Text (*.txt *.log);;Programs (*);;Všechny soubory
    // (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts.at(i + 1).trimmed();
        // Programs of this host carry no ".exe": a filter of Windows programs
        // shows every file, so that the host's programs can be chosen.
        if (masks.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0) {
            masks = QStringLiteral("*");
        }
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString description = parts.at(i).trimmed();
        // A description that already names its masks is shown as it is.
        filters << (description.contains(QLatin1Char('('))
                        ? description.left(description.indexOf(QLatin1Char('('))).trimmed()
                        : description) +
                       QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    // Always last; hostSaveNameFilters relies on that to remove it.
    filters << QStringLiteral("Všechny soubory (*)");
    return filters.join(QStringLiteral(";;"));
}

QString getOpenFileNameWith(const OpenFileRequest& request, const HostFilePicker& picker)
{
    const QString filters = hostNameFilters(request.filter);
    QString start = dialogStartFolder(request.fileName);
    // Each round without a usable answer shows an error and asks again.
    while (true) {
        const QString chosen = picker(request.title, start, filters);
        if (chosen.isEmpty()) {
            return {};
        }
        const QString host = QDir::cleanPath(chosen);
        const QString windows = toWindowsPath(host);
        if (!windows.isEmpty()) {
            return windows;
        }
        messageBox(nullptr,
                   QStringLiteral("Soubor „%1“ neleží na žádné jednotce, nelze ho vybrat.")
                       .arg(QDir::toNativeSeparators(host)),
                   QStringLiteral("Chyba"), MB_OK | MB_ICONERROR);
        // The next round starts in the refused file's folder.
        start = QFileInfo(host).absolutePath();
    }
}

QString pickHostFile(const QString& title, const QString& startHostFolder, const QString& nameFilters)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startHostFolder, nameFilters, nullptr,
                                        QFileDialog::DontResolveSymlinks);
}

void installFileOpenDialog()
{
    setOpenFileHandler([](const OpenFileRequest& request) { return getOpenFileNameWith(request, pickHostFile); });
}

} // namespace platform
