#include "ui/shared/FormPlacement.h"

QPoint ChildFormPosition(QPoint parentTopLeft, QSize formSize, QSize screenSize)
{
    QPoint result;
    if (parentTopLeft.x() + formSize.width() + 30 >= screenSize.width()) {
        result.setX(screenSize.width() - formSize.width() - 5);
    } else {
        result.setX(parentTopLeft.x() + 30);
    }
    if (parentTopLeft.y() + formSize.height() + 30 >= screenSize.height()) {
        result.setY(screenSize.height() - formSize.height() - 5);
    } else {
        result.setY(parentTopLeft.y() + 30);
    }
    return result;
}
