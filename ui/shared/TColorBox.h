#pragma once

// A drop-down list of the class library's standard and extended colours, each
// shown with a swatch and its name. Colours are the library's 32-bit values
// (blue, green and red bytes from high to low).

#include <QComboBox>

class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorBox(QWidget* parent = nullptr);

    // The colour of the selected item; 0 (black) when nothing is selected.
    quint32 Selected() const;
    // Selects the item of the colour. A colour that is not in the list gets an
    // item of its own (named like "$00123456"), so that it is kept as it was.
    void SetSelected(quint32 color);

    // The swatch colour of a library colour value (its low three bytes).
    static QColor ToQColor(quint32 color);
};
