#pragma once

// A label that opens its RunCommand (a web address, a "mailto:" address or a
// file) with the desktop's handler when pressed, and takes another colour and
// font style while the mouse is over it.

#include <QColor>
#include <QLabel>
#include <QString>

class TURLLabel : public QLabel
{
    Q_OBJECT

public:
    // Font styles of the class library, as bits.
    enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    using TFontStyles = unsigned;

    explicit TURLLabel(QWidget* parent = nullptr);

    QString RunCommand;
    // A colour value of the class library (blue in the high byte; system
    // colours 0xFF0000nn); black by default.
    quint32 MouseMoveColor = 0;
    TFontStyles MouseMoveStyle = 0;

    // The label's font style as class-library bits, and setting it.
    TFontStyles FontStyle() const;
    void SetFontStyle(TFontStyles Style);
    QColor FontColor() const;
    void SetFontColor(const QColor& Color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor FSavedColor;
    TFontStyles FSavedStyle = 0;
};

// The colour of a class-library colour value; system colours from the palette.
QColor ColorFromTColor(quint32 Color);
