#include "ui/shared/FormPlacement.h"

#include "platform/ui/WindowFrame.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using platform::hasNoFrame;
using platform::isFramed;
using platform::whenFramed;

// Coordinates as 64-bit numbers, so that no sum of them overflows.
qint64 clampAxis(qint64 wanted, qint64 length, qint64 areaStart, qint64 areaLength)
{
    const qint64 last = areaStart + areaLength - length;
    return std::max(std::min(wanted, last), areaStart);
}

int toInt(qint64 value)
{
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whether Qt knows the window's frame (the desktop has framed it before):
// then a move puts the frame exactly where it is asked to go.
bool frameKnown(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() != window->geometry();
}

// Puts the window's frame where `where` wants a frame of that size, kept
// inside the available area there. A window the desktop has not framed yet
// (the first time it shows) may be put with its inside where the frame was
// meant to go: once the frame is known, the frame is placed again.
void placeFrame(QWidget* window, const std::function<QPoint(QSize frame)>& where)
{
    const QSize frame = window->size().grownBy(FrameMargins(window));
    const QPoint target = where(frame);
    window->move(ClampFramePosition(target, frame, AvailableAreaAt(target)));
    if (frameKnown(window)) {
        return;
    }
    whenFramed(window, [where](QWidget* framed) {
        // The frame as the desktop reports it: the widget's own frame
        // geometry may not have heard of it yet.
        const QSize framedSize = framed->size().grownBy(FrameMargins(framed));
        const QPoint framedTarget = where(framedSize);
        const QPoint place = ClampFramePosition(framedTarget, framedSize, AvailableAreaAt(framedTarget));
        if (framed->windowHandle()->framePosition() != place) {
            framed->windowHandle()->setFramePosition(place);
        }
        KeepOnScreen(framed);
    });
}

} // namespace

QPoint ChildFormPosition(QPoint parentTopLeft, QSize formSize, const QRect& area)
{
    const qint64 right = qint64(area.left()) + area.width();
    const qint64 bottom = qint64(area.top()) + area.height();
    qint64 x = qint64(parentTopLeft.x()) + formSize.width() + 30 >= right ? right - formSize.width() - 5
                                                                          : qint64(parentTopLeft.x()) + 30;
    qint64 y = qint64(parentTopLeft.y()) + formSize.height() + 30 >= bottom ? bottom - formSize.height() - 5
                                                                            : qint64(parentTopLeft.y()) + 30;
    x = std::max(x, qint64(area.left()));
    y = std::max(y, qint64(area.top()));
    return {toInt(x), toInt(y)};
}

QPoint ClampFramePosition(QPoint wanted, QSize frameSize, const QRect& area)
{
    return {toInt(clampAxis(wanted.x(), frameSize.width(), area.left(), area.width())),
            toInt(clampAxis(wanted.y(), frameSize.height(), area.top(), area.height()))};
}

QRect AvailableAreaAt(QPoint point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

QRect AvailableArea(const QWidget* window)
{
    // The widget's own geometry may lie off every screen (a far position
    // read from a file): then the screen Qt gives it, its owner's or the
    // primary one.
    const QScreen* screen = QGuiApplication::screenAt(window->pos());
    if (!screen) {
        screen = window->screen();
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget* window)
{
    return platform::frameMargins(window);
}

void PlaceFrameAt(QWidget* window, QPoint target)
{
    placeFrame(window, [target](QSize) { return target; });
}

void PlaceBeside(QWidget* window, const QWidget* owner)
{
    const QPoint ownerTopLeft = owner->pos();
    const QRect area = AvailableArea(owner);
    placeFrame(window, [ownerTopLeft, area](QSize frame) { return ChildFormPosition(ownerTopLeft, frame, area); });
}

void CenterOnScreen(QWidget* window)
{
    const QRect area = AvailableArea(window);
    placeFrame(window, [area](QSize frame) {
        return area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    });
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow() || hasNoFrame(window)) {
        return;
    }
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) {
        return;
    }
    const QMargins margins = FrameMargins(window);
    const QSize room(std::max(1, area.width() - margins.left() - margins.right()),
                     std::max(1, area.height() - margins.top() - margins.bottom()));
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        const QSize fitted = size.boundedTo(room);
        // A layout that holds the window at its own size lets it go now.
        if (QLayout* layout = window->layout(); layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
            layout->setSizeConstraint(QLayout::SetDefaultConstraint);
            window->setFixedSize(size);
        }
        if (window->minimumSize() == window->maximumSize()) {
            window->setFixedSize(fitted);
        } else {
            window->setMinimumSize(window->minimumSize().boundedTo(fitted));
            window->resize(fitted);
        }
    }
    // The frame's place: a framed window's position is its frame's, a window
    // not framed yet has the frame's place as its own.
    const QPoint frameTopLeft = window->pos();
    const QPoint inside = ClampFramePosition(frameTopLeft, window->size().grownBy(margins), area);
    if (inside != frameTopLeft) {
        PlaceFrameAt(window, inside);
    } else if (!isFramed(window)) {
        // Checked again with the desktop's own frame.
        whenFramed(window, [](QWidget* framed) {
            const QRect framedArea = AvailableArea(framed);
            const QMargins m = FrameMargins(framed);
            if (!framedArea.contains(QRect(framed->pos(), framed->size().grownBy(m)))) {
                KeepOnScreen(framed);
            }
        });
    }
}
