/*
 * Turns the class library's colour values into Qt colours and gives a label link behaviour. A left
 * press opens RunCommand through the platform shell. Entering the label saves its current colour
 * and font style, then swaps in MouseMoveColor and MouseMoveStyle; leaving puts the saved look
 * back. FontStyle and SetFontStyle map the four font flags to and from the style bits, so a saved
 * style is restored exactly.
 */
#include "ui/shared/TURLLabel.h"

#include "platform/ui/ShellExecute.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

QColor ColorFromTColor(quint32 Color)
{
    // A high byte of 0xFF marks a system colour whose low byte picks a palette role; any low byte
    // not listed falls back to window text.
    if ((Color & 0xFF000000u) == 0xFF000000u) {
        // The system colours the program's layouts use.
        const QPalette palette = QApplication::palette();
        switch (Color & 0xFFu) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 8: // window text
            return palette.color(QPalette::WindowText);
        case 13: // highlight
            return palette.color(QPalette::Highlight);
        case 14: // highlighted text
            return palette.color(QPalette::HighlightedText);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 16: // button shadow
            return palette.color(QPalette::Dark);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    // Otherwise red sits in the low byte, green in the next and blue in the third, so 0x00FF0000
    // gives (0, 0, 255).
    return QColor(static_cast<int>(Color & 0xFFu), static_cast<int>((Color >> 8) & 0xFFu),
                  static_cast<int>((Color >> 16) & 0xFFu));
}

TURLLabel::TURLLabel(QWidget* parent) : QLabel(parent) {}

TURLLabel::TFontStyles TURLLabel::FontStyle() const
{
    const QFont f = font();
    TFontStyles style = 0;
    if (f.bold()) {
        style |= fsBold;
    }
    if (f.italic()) {
        style |= fsItalic;
    }
    if (f.underline()) {
        style |= fsUnderline;
    }
    if (f.strikeOut()) {
        style |= fsStrikeOut;
    }
    return style;
}

void TURLLabel::SetFontStyle(TFontStyles Style)
{
    QFont f = font();
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    f.setUnderline(Style & fsUnderline);
    f.setStrikeOut(Style & fsStrikeOut);
    setFont(f);
}

QColor TURLLabel::FontColor() const
{
    return palette().color(foregroundRole());
}

void TURLLabel::SetFontColor(const QColor& Color)
{
    QPalette p = palette();
    p.setColor(foregroundRole(), Color);
    setPalette(p);
}

void TURLLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (!RunCommand.isEmpty()) {
            platform::shellExecute(this, QString(), RunCommand, QString(), QString(), platform::SW_SHOWNORMAL);
        }
        // A left press is taken even with an empty RunCommand, so it never reaches the parent;
        // other buttons get the label's normal handling.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TURLLabel::enterEvent(QEnterEvent* event)
{
    // Saved before the hover look is applied, so leaveEvent can put back whatever look the label
    // had.
    FSavedColor = FontColor();
    FSavedStyle = FontStyle();
    SetFontColor(ColorFromTColor(MouseMoveColor));
    SetFontStyle(MouseMoveStyle);
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void TURLLabel::leaveEvent(QEvent* event)
{
    SetFontColor(FSavedColor);
    SetFontStyle(FSavedStyle);
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}
