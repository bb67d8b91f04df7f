#pragma once

// The desktop's login start-up, the host's side of the registry's per-user
// Run values ("HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run"):
// a Run value <Name> is mirrored as the XDG autostart entry
// "$XDG_CONFIG_HOME/autostart/<name in lower case>.desktop", which the
// desktop session starts at login. The registry value is kept by the caller
// (platform/Registry.h); these calls keep the entry in step with it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The host folder of the autostart entries: $XDG_CONFIG_HOME/autostart, else
// ~/.config/autostart.
QString autostartFolder();

// The host file of the entry that mirrors the Run value valueName.
QString autostartEntryPath(const QString& valueName);

// The Exec value of a desktop entry that runs argv (the program's host path
// first): every argument that holds a reserved character or is empty is put
// in double quotes with '"', '`', '$' and '\' escaped by a backslash, and every
// '%' is doubled. This is the value before the file's own string escapes.
QString desktopExecValue(const QStringList& argv);

// A value as a desktop entry file writes it: '\' as "\\", line breaks and tabs
// as "\n", "\r", "\t", and a leading blank as "\s".
QString desktopStringValue(const QString& value);

// The host executable behind a Windows program path: the running program's
// own executable when the path names it (platform::programFile()), else the
// mapped host path; empty when the path has no host file.
QString hostProgramPath(const QString& windowsProgram);

// The contents of the entry that starts windowsProgram with arguments at login.
// Empty when the program has no host path.
QByteArray autostartEntry(const QString& valueName, const QString& windowsProgram, const QStringList& arguments);

// Writes the entry, creating the folder when needed; the file is left alone
// when it already holds exactly these contents. False (nothing changed) when
// the program has no host path or the file cannot be written.
bool writeAutostartEntry(const QString& valueName, const QString& windowsProgram, const QStringList& arguments);

// Removes the entry. True when no entry is left (also when there was none).
bool removeAutostartEntry(const QString& valueName);

} // namespace platform
