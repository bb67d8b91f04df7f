/*
 * Draws the program icon with QPainter at five sizes and builds it once: a blue disk with a yellow
 * wedge, anti-aliased on a transparent background.
 */
#include "ui/main/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For size 32 the margin is 2, so the disk is 28 by 28 and the outline is 1.5 pixels wide.
    const qreal margin = size / 16.0;
    const QRectF disk(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(QPen(QColor(40, 40, 60), size / 32.0 + 0.5));
    painter.setBrush(QColor(70, 130, 200));
    painter.drawEllipse(disk);
    painter.setBrush(QColor(250, 200, 60));
    // Qt pie angles are in sixteenths of a degree; starting at 90 (twelve o'clock), the negative
    // span of 110 degrees runs clockwise.
    painter.drawPie(disk, 90 * 16, -110 * 16);
    return pixmap;
}

} // namespace

QIcon QuorvelleIcon()
{
    // A function-local static, so the pixmaps are drawn only on the first call and every later
    // call returns the same icon.
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 22, 32, 48, 64}) {
            result.addPixmap(drawIcon(size));
        }
        return result;
    }();
    return icon;
}
