#include "platform/ui/TaskbarButton.h"

#include <QWidget>

namespace platform {

// A utility (tool) window is what desktops leave out of their task bars.
// Changing the flag re-creates the native window, which hides it: show it
// again where it was, in the state it was.
void setTaskbarButtonVisible(QWidget* window, bool visible)
{
    if (!window || isTaskbarButtonVisible(window) == visible) {
        return;
    }
    const bool wasVisible = window->isVisible();
    const QPoint position = window->pos();
    const Qt::WindowStates state = window->windowState();
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | (visible ? Qt::Window : Qt::Tool));
    window->move(position);
    if (wasVisible) {
        window->setWindowState(state);
        window->show();
    }
}

bool isTaskbarButtonVisible(const QWidget* window)
{
    return window && window->windowType() != Qt::Tool;
}

} // namespace platform
