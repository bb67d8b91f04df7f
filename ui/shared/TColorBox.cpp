/*
 * Fills a combo box with the named colours of kColors, each item holding its 32-bit value as data
 * and a swatch icon painted from that value. SetSelected finds an item by its value and appends
 * one when none matches; Selected reads the value back.
 */
#include "ui/shared/TColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColor
{
    quint32 value;
    const char* name;
};

// The standard colours, then the extended ones, as the library's colour box lists them.
constexpr NamedColor kColors[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"},     {0x008000, "Green"},   {0x008080, "Olive"},   {0x800000, "Navy"},
    {0x800080, "Purple"}, {0x808000, "Teal"},       {0x808080, "Gray"},    {0xC0C0C0, "Silver"},  {0x0000FF, "Red"},
    {0x00FF00, "Lime"},   {0x00FFFF, "Yellow"},     {0xFF0000, "Blue"},    {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},  {0xC0DCC0, "MoneyGreen"}, {0xF0CAA6, "SkyBlue"}, {0xF0FBFF, "Cream"},   {0xA4A0A0, "MedGray"},
};

QIcon swatch(quint32 color)
{
    // A 16 by 12 icon, first made transparent, then given a black-edged rectangle whose 1-pixel
    // pen covers 0 to 15 by 0 to 11.
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(TColorBox::ToQColor(color));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    for (const NamedColor& color : kColors) {
        addItem(swatch(color.value), QString::fromLatin1(color.name), QVariant::fromValue(color.value));
    }
}

quint32 TColorBox::Selected() const
{
    const QVariant data = currentData();
    // With no current item (index -1) there is no data, and the result is 0.
    return data.isValid() ? data.value<quint32>() : 0;
}

void TColorBox::SetSelected(quint32 color)
{
    int index = findData(QVariant::fromValue(color));
    // An unknown value gets its own item only once, because a later call with the same value finds
    // that item. Example: 0x123456 gets the item named "$00123456".
    if (index < 0) {
        addItem(swatch(color), QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper(),
                QVariant::fromValue(color));
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QColor TColorBox::ToQColor(quint32 color)
{
    // Red is the low byte, then green, then blue: 0x00123456 gives red 0x56, green 0x34 and blue
    // 0x12. The high byte is ignored.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}
