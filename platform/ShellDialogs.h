#pragma once

// Shell dialogs that non-visual code asks for. The windowed part of the
// platform installs the real dialogs at start-up; tests install scripted
// answers. With no handler installed, every dialog is cancelled.

#include <QString>

#include <functional>

namespace platform {

// The shell's folder browser: the chosen folder as a Windows path, or empty
// when cancelled.
using BrowseForFolderHandler = std::function<QString(const QString& title, unsigned flags)>;
void setBrowseForFolderHandler(BrowseForFolderHandler handler);
QString browseForFolder(const QString& title, unsigned flags);

} // namespace platform
