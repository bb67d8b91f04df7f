#pragma once

// Commands that hand a file, a folder or the help to the desktop's programs
// (the file manager, the text viewer, the document opener) say when that
// failed and what is missing, instead of doing nothing.

#include <QString>

class QWidget;

// Starts a Windows program ("explorer", "notepad.exe") in a window of its own
// on one path. False when it did not start (platform::lastError() says why).
bool StartOnPath(const QString& program, const QString& path);

// Why a program of the Windows view did not start, to end a sentence:
// "program „xdg-open“ nebyl nalezen (balík xdg-utils)".
QString ProgramFailureReason(const QString& program);

// For a document the desktop could not open: a sentence naming the missing
// opener, or nothing when the opener is there.
QString DesktopOpenerNote();

// Starts the file manager on a folder or a drive ("C:"); says so in a box
// when it does not start. False then.
bool ExploreOrSay(QWidget* owner, const QString& path);

// Says why the help file (a Windows path) did not open: the file is missing,
// or the desktop could not open it.
void ShowHelpFailure(QWidget* owner, const QString& helpFile);

// The error box of a command that could not open what it was asked to.
void ShowOpenFailure(QWidget* owner, const QString& text);
