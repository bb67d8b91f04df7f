#pragma once

// Starting the program with the user's session: the per-user Run value
// "Quorvelle" of the registry and its autostart mirror (platform/Autostart.h).

#include <QString>
#include <QStringList>

// The key of the Run values under HKEY_CURRENT_USER.
inline const QString StartupRunKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
inline const QString StartupValueName = QStringLiteral("Quorvelle");

// The switches of the start: " /m" when run is set, then " /i" when
// startupClean is set.
QStringList StartupSwitches(bool run, bool startupClean);

// The Run value: the program's path in double quotes (so that a path with
// blanks stays one word) followed by the switches; empty when neither run nor
// startupClean is set.
QString StartupCommandLine(const QString& programPath, bool run, bool startupClean);

// Brings the Run value and its autostart entry up to date for the program at
// programPath (a Windows path). The key is opened without being created; the
// value is written (or, for no start at all, deleted) only when it differs
// from the one stored, and the autostart entry only when its contents
// differ. False when the key is missing, a stored value is not a string, or
// the registry or the autostart entry cannot be written.
bool UpdateStartupRegistration(const QString& programPath, bool run, bool startupClean);
