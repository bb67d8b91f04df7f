#pragma once

// The common file-save dialog (GetSaveFileName) that the windows ask for. The
// windowed part of the platform installs the real dialog at start-up
// (platform/ui/FileSavePicker.h); tests install scripted answers. With no
// handler installed, every dialog is cancelled.

#include <QString>

#include <functional>

namespace platform {

struct SaveFileRequest
{
    QString title;
    // Pairs of description and ";"-separated masks, separated by "|":
    // "Soubor HTML (*.htm)|*.htm|Hodnoty oddělené čárkou (*.csv)|*.csv".
    QString filter;
    // The pair chosen when the dialog opens, counted from 1.
    int filterIndex = 1;
    // The file name the dialog starts with (a Windows path or a bare name).
    QString fileName;
    // Ask before a file that exists is chosen.
    bool overwritePrompt = true;
    // The chosen file's folder must exist.
    bool pathMustExist = true;
};

struct SaveFileAnswer
{
    // The chosen file as a Windows path, exactly as the user named it; empty
    // when the dialog was cancelled.
    QString fileName;
    // The pair of the filter chosen when the dialog closed, counted from 1.
    int filterIndex = 1;

    bool cancelled() const { return fileName.isEmpty(); }
};

using SaveFileHandler = std::function<SaveFileAnswer(const SaveFileRequest& request)>;
void setSaveFileHandler(SaveFileHandler handler);
SaveFileAnswer getSaveFileName(const SaveFileRequest& request);

} // namespace platform
