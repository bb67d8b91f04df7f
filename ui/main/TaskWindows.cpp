#include "ui/main/TaskWindows.h"

#include <QApplication>

TaskWindowList DisableTaskWindows(const QWidget* except)
{
    TaskWindowList disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || !window->isEnabled()) {
            continue;
        }
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) {
            continue;
        }
        window->setEnabled(false);
        disabled.append(window);
    }
    return disabled;
}

void EnableTaskWindows(TaskWindowList& windows)
{
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (window) {
            window->setEnabled(true);
        }
    }
    windows.clear();
}
