#pragma once

// The real file-open dialog behind platform::getOpenFileName: a file dialog
// over the host's files whose answer is given back as a Windows path.

#include "platform/OpenFileDialog.h"

#include <QString>

#include <functional>

namespace platform {

// Asks the user for an existing host file: the title, the host folder to
// start in and the dialog's name filters ("Text (*.txt);;All (*)"); the chosen
// host file, or empty when cancelled.
using HostFilePicker =
    std::function<QString(const QString& title, const QString& startHostFolder, const QString& nameFilters)>;

// The request's "description|masks" pairs as the dialog's name filters. A
// filter of "*.exe" alone shows every file, and an "all files" choice is
// always added: programs on this host carry no ".exe".
QString hostNameFilters(const QString& filter);

// The dialog over a picker. It starts in the folder of the request's file name
// when that folder exists, else in the Personal folder of host.ini [Folders]
// (else the root of the first mapped drive), and returns the chosen file as a
// Windows path, or empty when cancelled. A file outside every mapped drive
// cannot be written in the Windows view: the user is told so and asked again.
QString getOpenFileNameWith(const OpenFileRequest& request, const HostFilePicker& picker);

// The picker of the desktop: QFileDialog::getOpenFileName, owned by the
// active window, showing links as they are.
QString pickHostFile(const QString& title, const QString& startHostFolder, const QString& nameFilters);

// Makes platform::getOpenFileName use the real dialog; the program's main
// calls it once the application exists.
void installFileOpenDialog();

} // namespace platform
