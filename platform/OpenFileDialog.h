#pragma once

// The common file-open dialog (GetOpenFileName) that non-visual code and the
// windows ask for. The windowed part of the platform installs the real dialog
// at start-up (platform/ui/FileOpenPicker.h); tests install scripted answers.
// With no handler installed, every dialog is cancelled.

#include <QString>

#include <functional>

namespace platform {

struct OpenFileRequest
{
    QString title;
    // Pairs of description and ";"-separated masks, separated by "|":
    // "Spustitelná aplikace (*.exe)|*.exe".
    QString filter;
    QString defaultExt;
    // The file name the dialog starts with (a Windows path or a bare name).
    QString fileName;
    bool pathMustExist = true;
    bool fileMustExist = true;
};

// The chosen file as a Windows path, or empty when cancelled.
using OpenFileHandler = std::function<QString(const OpenFileRequest& request)>;
void setOpenFileHandler(OpenFileHandler handler);
QString getOpenFileName(const OpenFileRequest& request);

} // namespace platform
