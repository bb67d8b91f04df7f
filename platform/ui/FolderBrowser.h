#pragma once

// The real folder browser behind platform::browseForFolder: a folder dialog
// over the host's folders whose answer is given back as a Windows path.

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// Asks the user for a host folder: the title and the host folder to start
// in; the chosen host folder, or empty when cancelled.
using HostFolderPicker = std::function<QString(const QString& title, const QString& startHostFolder)>;

// The browser over a picker. It starts in the Personal folder of host.ini
// [Folders] (else the root of the first mapped drive) and returns the chosen
// folder as a Windows path ("C:\Users\test" or "D:\"), or empty when
// cancelled. A folder outside every mapped drive cannot be written in the
// Windows view: the user is told so and asked again from that folder.
QString browseForFolderWith(const QString& title, const HostFolderPicker& picker);

// The picker of the desktop: QFileDialog::getExistingDirectory, owned by the
// active window, showing links as they are (never resolved).
QString pickHostFolder(const QString& title, const QString& startHostFolder);

// Makes platform::browseForFolder use the real browser; the program's main
// calls it once the application exists.
void installShellDialogs();

} // namespace platform
