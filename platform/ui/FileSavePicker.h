#pragma once

// The real file-save dialog behind platform::getSaveFileName: a file dialog
// over the host's files whose answer is given back as a Windows path.

#include "platform/SaveFileDialog.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What the host dialog is asked: the title, the host folder to start in, the
// file name to start with, the name filters (one per pair of the request) and
// the one chosen at the start (counted from 0). The dialog itself asks
// nothing about a file that exists.
struct HostSaveQuestion
{
    QString title;
    QString startHostFolder;
    QString startName;
    QStringList nameFilters;
    int selectedFilter = 0;
};

// The host file chosen (empty when cancelled) and the filter chosen (from 0).
struct HostSaveChoice
{
    QString hostFile;
    int selectedFilter = 0;
};

using HostSaveFilePicker = std::function<HostSaveChoice(const HostSaveQuestion& question)>;

// The request's "description|masks" pairs as the dialog's name filters, one
// per pair and nothing else: the chosen pair decides what is written.
QStringList hostSaveNameFilters(const QString& filter);

// The dialog over a picker. It starts in the folder of the request's file name
// when that folder exists, else in the Personal folder of host.ini [Folders]
// (else the root of the first mapped drive). A file outside every mapped
// drive cannot be written in the Windows view, with pathMustExist a file in a
// folder that does not exist cannot be made, and a symbolic link is no file
// to save into: the user is told so and asked again. With overwritePrompt a
// plain file that exists is replaced only after "Soubor ... již existuje.
// Chcete ho přepsat?" is answered Yes; No asks for another name.
SaveFileAnswer getSaveFileNameWith(const SaveFileRequest& request, const HostSaveFilePicker& picker);

// The picker of the desktop: a QFileDialog for saving, owned by the active
// window, showing links as they are.
HostSaveChoice pickHostSaveFile(const HostSaveQuestion& question);

// Makes platform::getSaveFileName use the real dialog; the program's main
// calls it once the application exists.
void installFileSaveDialog();

} // namespace platform
