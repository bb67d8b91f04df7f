#pragma once

// The frame the desktop draws around a window (title bar and borders). The
// desktop tells it only once it has framed the window, after mapping it;
// until then it is reckoned from the program's other framed windows.

#include <QMargins>

#include <functional>

class QWidget;

namespace platform {

// Popups, tool tips and frameless windows have no frame.
bool hasNoFrame(const QWidget* window);
// Shown and framed by the desktop.
bool isFramed(const QWidget* window);

// The room the frame takes around the window's inside: the desktop's once it
// has framed the window; before, the largest frame of the program's framed
// windows (the same desktop draws them), and at least a title bar of the
// font's size.
QMargins frameMargins(const QWidget* window);

// Runs fit once the desktop has framed the window, waiting for a window not
// shown yet until it shows; gives up after three seconds. Nothing on a
// window system that draws no frames (offscreen).
void whenFramed(QWidget* window, const std::function<void(QWidget*)>& fit);

} // namespace platform
