/*
 * Measures the frame the desktop draws around a top-level window. hasNoFrame rules out window
 * kinds that never get one, and isFramed tells whether the desktop has already reported margins
 * for a shown window. frameMargins uses those margins when there are any, else an estimate.
 * whenFramed polls isFramed and then calls fit.
 */
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace platform {

bool hasNoFrame(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return (window->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
           type == Qt::SplashScreen || type == Qt::Desktop;
}

bool isFramed(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && window->isVisible() && !handle->frameMargins().isNull();
}

QMargins frameMargins(const QWidget* window)
{
    if (hasNoFrame(window)) {
        return {};
    }
    if (isFramed(window)) {
        return window->windowHandle()->frameMargins();
    }
    QFont titleFont = window->font();
    titleFont.setBold(true);
    // Before the desktop reports, it uses 4-pixel borders and a title bar 12 pixels taller than a
    // bold line of the window's font: a font 16 pixels high gives a top of 28. Each side then
    // grows to the largest found on the program's other framed windows.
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

void whenFramed(QWidget* window, const std::function<void(QWidget*)>& fit)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || hasNoFrame(window)) {
        return;
    }
    auto* check = new QTimer(window);
    check->setInterval(20);
    // 150 tries 20 ms apart make the three seconds. The count sits behind a shared pointer because
    // the lambda captures by value and cannot change its own copy.
    auto tries = std::make_shared<int>(150);
    QObject::connect(check, &QTimer::timeout, window, [window, check, tries, fit] {
        if (isFramed(window)) {
            check->deleteLater();
            fit(window);
        } else if (--*tries <= 0) {
            check->deleteLater();
        }
    });
    check->start();
}

} // namespace platform
