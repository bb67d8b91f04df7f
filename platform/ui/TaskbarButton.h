#pragma once

// The taskbar button of a top-level window (the hidden application window of
// the Windows view carries it there). Hiding the button keeps the window as it
// is on the screen, in its place; desktops that honour
// _NET_WM_STATE_SKIP_TASKBAR no longer list it in their task bar.

class QWidget;

namespace platform {

void setTaskbarButtonVisible(QWidget* window, bool visible);
bool isTaskbarButtonVisible(const QWidget* window);

} // namespace platform
