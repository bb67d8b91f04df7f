#pragma once

// Where the program's windows go on the desktop. Every window opens inside
// the available area of its screen (the screen less the panels and task
// bars), with its title bar reachable: a window larger than that area takes
// the area, and its layout gives the room up (its lists and panels shrink or
// scroll, its buttons stay). Positions given from outside (a settings file,
// an owner far off) are clamped to the screens first.
//
// A window's frame is known only once the desktop has framed it; until then
// the frame of another framed window of the program stands for it, or an
// allowance for a title bar at the font's size.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a child window opens beside its owner: 30 pixels right of and below
// the owner's top-left corner, or 5 pixels inside the area's right or bottom
// edge when it would reach past it; never outside the area's left or top
// edge. Any coordinates, however large, are safe.
QPoint ChildFormPosition(QPoint parentTopLeft, QSize formSize, const QRect& area);

// The frame top-left nearest to wanted that keeps a frame of frameSize inside
// area; a frame larger than the area keeps its top-left corner (the title
// bar) inside. Any coordinates, however large, are safe.
QPoint ClampFramePosition(QPoint wanted, QSize frameSize, const QRect& area);

// The available area of the screen that holds the point, else of the primary
// screen; an empty rectangle without screens.
QRect AvailableAreaAt(QPoint point);
// The available area of the screen the window is on (its owner's before it
// shows), else of the primary screen.
QRect AvailableArea(const QWidget* window);

// The room the window's frame takes around its inside (see above).
QMargins FrameMargins(const QWidget* window);

// Puts the window's frame (title bar and border included) at target, kept
// inside the available area of the screen that holds target. A window that is
// being shown and is not framed yet is placed again once its frame is known.
void PlaceFrameAt(QWidget* window, QPoint target);

// Puts the window's frame beside its owner's (ChildFormPosition, in the
// available area of the owner's screen), now and again once the desktop has
// framed it.
void PlaceBeside(QWidget* window, const QWidget* owner);

// Puts the window's frame in the middle of its screen's available area (of
// its owner's screen before it shows), now and again once the desktop has
// framed it.
void CenterOnScreen(QWidget* window);

// Fits a window that shows into its screen's available area: a window larger
// than the area less its frame is made as large as the room (its fixed size
// too), and its frame is moved inside the area. Run for every window of the
// program as it shows (TFormEvents), and again once the desktop has framed it.
void KeepOnScreen(QWidget* window);
