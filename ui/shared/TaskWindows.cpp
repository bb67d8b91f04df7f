#include "ui/shared/TaskWindows.h"

#include <QApplication>

namespace {

TaskWindowHandOver* activeHandOver = nullptr;

} // namespace

TaskWindowHandOver::TaskWindowHandOver() : m_outer(activeHandOver)
{
    activeHandOver = this;
}

TaskWindowHandOver::~TaskWindowHandOver()
{
    activeHandOver = m_outer;
    EnableTaskWindows(m_held);
}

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
    if (activeHandOver) {
        // Windows a box handed on are still disabled: the new box enables
        // them when it hides.
        TaskWindowList held;
        held.swap(activeHandOver->m_held);
        for (const QPointer<QWidget>& window : std::as_const(held)) {
            if (window == except) {
                window->setEnabled(true);
            } else if (window && !disabled.contains(window)) {
                disabled.append(window);
            }
        }
    }
    return disabled;
}

void EnableTaskWindows(TaskWindowList& windows)
{
    if (activeHandOver) {
        activeHandOver->m_held += windows;
        windows.clear();
        return;
    }
    for (const QPointer<QWidget>& window : std::as_const(windows)) {
        if (window) {
            window->setEnabled(true);
        }
    }
    windows.clear();
}
