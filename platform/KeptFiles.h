#pragma once

// Settings files the program cannot read are kept for the user instead of
// being written over: "name.bad", then "name.bad.2", "name.bad.3", ... (one
// number past the highest kept), never over an existing file. Only the
// newest few are kept; older ones of the same file are removed.
//
// What went wrong is collected as sentences for the user, which the windows
// show in one box (the listener tells them that there is something to show).

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

inline constexpr int kKeptBadFiles = 5;

// Renames hostPath to its next ".bad" name and returns that name; empty, and
// the file left where it is, when it cannot be renamed.
QString keepUnreadableFile(const QString& hostPath, int keep = kKeptBadFiles);

void reportSettingsProblem(const QString& text);
// The sentences reported since the last call, oldest first.
QStringList takeSettingsProblems();
// Called (on the reporting thread) after each report; an empty function removes it.
void setSettingsProblemListener(std::function<void()> listener);

} // namespace platform
