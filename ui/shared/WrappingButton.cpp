/*
 * Makes push and radio buttons wrap their captions. The constructor asks for height-for-width
 * layout. chrome measures what the style adds around one text line, and textSize, minimumSizeHint
 * and heightForWidth add that margin to the size of the wrapped text. paintEvent draws the button
 * with its text removed, then draws the wrapped caption in the contents rectangle.
 */
#include "ui/shared/WrappingButton.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

QString shownText(QString text)
{
    // A doubled ampersand is a literal one: it is parked on \x01 while single mnemonic marks are
    // removed, so "Sa&ve && Exit" gives "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

template <typename Button>
constexpr QStyle::SubElement contentsElement()
{
    return std::is_same_v<Button, QRadioButton> ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents;
}

} // namespace

template <typename Button>
WordWrapped<Button>::WordWrapped(const QString& text, QWidget* parent) : Button(text, parent)
{
    this->setProperty("wordWrap", true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, this->sizePolicy().controlType());
    policy.setHeightForWidth(true);
    this->setSizePolicy(policy);
}

template <typename Button>
QSize WordWrapped<Button>::chrome() const
{
    // What the one-line size adds around the caption's one line.
    const QSize line = this->fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const QSize whole = Button::sizeHint();
    // Clamped at zero: a 100 × 30 hint around a 76 × 16 line gives a margin of 24 × 14.
    return {std::max(0, whole.width() - line.width()), std::max(0, whole.height() - line.height())};
}

template <typename Button>
QSize WordWrapped<Button>::textSize(int width) const
{
    // A width of at least 1 and a tall bound let the text wrap to any height.
    return this->fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 100000), kTextFlags, this->text()).size();
}

template <typename Button>
QSize WordWrapped<Button>::minimumSizeHint() const
{
    int widest = 0;
    const QFontMetrics metrics = this->fontMetrics();
    for (const QString& word : shownText(this->text()).split(QRegularExpression(QStringLiteral("\\s+")))) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    const QSize around = chrome();
    // The width never goes below the widest word, so no word is broken.
    return {widest + around.width(), heightForWidth(widest + around.width())};
}

template <typename Button>
int WordWrapped<Button>::heightForWidth(int width) const
{
    const QSize around = chrome();
    // The caption's height at the width left inside the margin, plus the margin: at 200 wide with
    // a 24 × 14 margin, the text wraps at 176.
    return textSize(width - around.width()).height() + around.height();
}

template <typename Button>
void WordWrapped<Button>::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    this->initStyleOption(&option);
    const QRect contents = this->style()->subElementRect(contentsElement<Button>(), &option, this);
    // The style draws the frame and indicator without text; the wrapped caption is drawn over
    // them.
    option.text.clear();
    if constexpr (std::is_same_v<Button, QRadioButton>) {
        painter.drawControl(QStyle::CE_RadioButton, option);
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
    const int align = std::is_same_v<Button, QRadioButton> ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    this->style()->drawItemText(&painter, contents, align | kTextFlags, this->palette(), this->isEnabled(),
                                this->text(),
                                std::is_same_v<Button, QRadioButton> ? QPalette::WindowText : QPalette::ButtonText);
}

template <typename Button>
bool WordWrapped<Button>::hitButton(const QPoint& pos) const
{
    // The whole caption answers, on every line.
    return this->rect().contains(pos);
}

// The member definitions live in this file, so the two instantiations the header declares extern
// are built here.
template class WordWrapped<QPushButton>;
template class WordWrapped<QRadioButton>;
