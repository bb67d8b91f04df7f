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
        // Popups, and windows the window manager never sees: the tray
        // icons are such windows, and their menus must answer while a box
        // shows ("Ukončit Quorvelle", the drive menu).
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop ||
            window->windowFlags().testFlag(Qt::BypassWindowManagerHint)) {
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
