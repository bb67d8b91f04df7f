#include "ui/shared/FormPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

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

bool isFramed(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() && !handle->frameMargins().isNull();
}

bool hasNoFrame(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
           type == Qt::SplashScreen || type == Qt::Desktop;
}

// Runs fit once the desktop has framed the window (it reports its frame only
// after mapping it), for a second at most.
void whenFramed(QWidget* window, const std::function<void(QWidget*)>& fit)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || hasNoFrame(window)) {
        return;
    }
    auto* check = new QTimer(window);
    check->setInterval(20);
    auto tries = std::make_shared<int>(50);
    QObject::connect(check, &QTimer::timeout, window, [window, check, tries, fit] {
        if (isFramed(window)) {
            check->deleteLater();
            fit(window);
        } else if (--*tries <= 0 || !window->isVisible()) {
            check->deleteLater();
        }
    });
    check->start();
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
    if (hasNoFrame(window)) {
        return {};
    }
    if (isFramed(window)) {
        return window->windowHandle()->frameMargins();
    }
    // The frame of the program's framed windows (the same desktop draws them),
    // and at least a title bar of the font's size.
    QFont titleFont = window->font();
    titleFont.setBold(true);
    QMargins margins(4, QFontMetrics(titleFont).height() + 12, 4, 4);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && !hasNoFrame(other) && isFramed(other)) {
            const QMargins m = other->windowHandle()->frameMargins();
            margins = QMargins(std::max(margins.left(), m.left()), std::max(margins.top(), m.top()),
                               std::max(margins.right(), m.right()), std::max(margins.bottom(), m.bottom()));
        }
    }
    return margins;
}

void PlaceFrameAt(QWidget* window, QPoint target)
{
    const QSize frame = window->size().grownBy(FrameMargins(window));
    const QPoint place = ClampFramePosition(target, frame, AvailableAreaAt(target));
    window->move(place);
    if (!window->testAttribute(Qt::WA_WState_Created) || window->frameGeometry() != window->geometry()) {
        return;
    }
    // Shown but not framed yet: the desktop puts the inside where the frame
    // was meant to go; once the frame is known, the frame goes there.
    whenFramed(window, [place](QWidget* framed) {
        if (framed->windowHandle()->framePosition() != place) {
            framed->windowHandle()->setFramePosition(place);
        }
        KeepOnScreen(framed);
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
