#pragma once

// The class library's task-window disabling, as the progress boxes use it:
// while a box shows, every other window of the program is disabled, and
// exactly those windows are enabled again when it hides.

#include <QList>
#include <QPointer>
#include <QWidget>

using TaskWindowList = QList<QPointer<QWidget>>;

// Disables every visible, enabled top-level window but except (no popups or
// tool tips) and returns them.
TaskWindowList DisableTaskWindows(const QWidget* except);
// Enables the windows of the list that still exist and empties it.
void EnableTaskWindows(TaskWindowList& windows);
