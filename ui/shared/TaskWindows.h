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

// While one lives, a box that hides hands its disabled windows on to the
// next box that shows instead of enabling them: a box hidden only for
// another to show at once would otherwise enable every window and disable
// it again, repainting each whole window for a change nobody can see. The
// windows no box took over are enabled when it ends.
class TaskWindowHandOver
{
public:
    TaskWindowHandOver();
    ~TaskWindowHandOver();
    TaskWindowHandOver(const TaskWindowHandOver&) = delete;
    TaskWindowHandOver& operator=(const TaskWindowHandOver&) = delete;

private:
    friend TaskWindowList DisableTaskWindows(const QWidget* except);
    friend void EnableTaskWindows(TaskWindowList& windows);

    TaskWindowList m_held;
    TaskWindowHandOver* m_outer = nullptr;
};
