/*
 * Draws a folder with a magnifying glass circling over it. An 80 ms timer advances the frame
 * through 30 steps and repaints each time. Stopping jumps to the resting frame and repaints once.
 * The glass's position is derived from the frame as an angle, so the loop closes on itself.
 */
#include "ui/shared/FindFolderAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {
constexpr int kFrames = 30;
}

FindFolderAnimation::FindFolderAnimation(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Wraps frame 29 back to 0.
        m_frame = (m_frame + 1) % kFrames;
        update();
    });
    // The widget animates as soon as it is built.
    setActive(true);
}

bool FindFolderAnimation::isActive() const
{
    return m_timer->isActive();
}

void FindFolderAnimation::setActive(bool active)
{
    if (active) {
        m_timer->start();
    } else {
        m_timer->stop();
        // Shows the fixed resting frame, not wherever the loop happened to stop.
        m_frame = m_stopFrame;
        update();
    }
}

void FindFolderAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();

    // The folder.
    const QRectF folder(w * 0.12, h * 0.35, w * 0.6, h * 0.5);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(folder.left(), folder.top() - h * 0.08, w * 0.25, h * 0.12), 2, 2);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(QColor(240, 200, 90));
    painter.drawPath(tab);
    painter.drawRoundedRect(folder, 2, 2);

    // The glass circles over it.
    const qreal angle = 2 * std::numbers::pi * m_frame / kFrames;
    const QPointF centre(w * 0.5 + std::cos(angle) * w * 0.18, h * 0.5 + std::sin(angle) * h * 0.18);
    const qreal radius = std::min(w, h) * 0.17;
    painter.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens's translucent fill lies over the handle's
    // inner end, which starts just inside the rim at about 0.99 of the radius.
    painter.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.6, radius * 1.6));
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(200, 230, 255, 180));
    painter.drawEllipse(centre, radius, radius);
}
