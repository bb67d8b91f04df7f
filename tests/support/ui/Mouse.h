#pragma once

// Mouse input as a real mouse gives it.

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace testsupport {

// A double click: QTest::mouseDClick stops after the second press (its
// double-click event) and leaves QTest's button state pressed, so the moves
// of a later test in the same process arrive as drags. A mouse releases the
// button again.
inline void doubleClick(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(widget, button, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, button, Qt::NoModifier, pos);
}

} // namespace testsupport
