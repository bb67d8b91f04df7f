/*
 * Draws a 30 by 34 pixel traffic light on a transparent pixmap: a dark body with red, amber and
 * green lamps from the top, lighting only the lamp whose position equals index.
 */
#include "ui/cleaner/SafetyImages.h"

#include <QPainter>

QPixmap SafetyImage(int index)
{
    QPixmap pixmap(30, 34);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(70, 70, 70));
    painter.drawRoundedRect(QRectF(8.5, 0.5, 13, 33), 3, 3);
    const QColor lit[] = {QColor(230, 30, 30), QColor(245, 175, 20), QColor(40, 190, 60)};
    for (int lamp = 0; lamp < 3; ++lamp) {
        // An index outside 0 to 2 leaves every lamp dark.
        const bool on = lamp == index;
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? lit[lamp] : lit[lamp].darker(330));
        painter.drawEllipse(QRectF(11, 2.5 + lamp * 10, 8, 8));
    }
    return pixmap;
}
