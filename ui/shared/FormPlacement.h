#pragma once

// Where a child window opens beside its owner: 30 pixels right of and below
// the owner's top-left corner, or 5 pixels inside the screen's right or
// bottom edge when it would reach past it.

#include <QPoint>
#include <QSize>

QPoint ChildFormPosition(QPoint parentTopLeft, QSize formSize, QSize screenSize);
