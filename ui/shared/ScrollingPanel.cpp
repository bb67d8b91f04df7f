/*
 * Wraps page contents in a scroll area, so a window shorter than its pages scrolls instead of
 * squeezing them, and supplies sizing helpers for such pages. ScrollWhenShort moves a page's
 * layout into a new content widget inside a ScrollingPanel and fills the page with the panel.
 * SideBySideLayout lays its panels out in a row while their least widths fit and stacks them
 * otherwise, switching in setGeometry. WrappingLabel and PreferredSizeWidget adjust size hints so
 * that the panel asks for sensible room.
 */
#include "ui/shared/ScrollingPanel.h"

#include <QFontMetrics>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

ScrollingPanel::ScrollingPanel(Scrolling scrolling, QWidget* parent) : QScrollArea(parent), m_scrolling(scrolling)
{
    setObjectName(QStringLiteral("ScrollingPanel"));
    // The content widget follows the viewport's size and scrolls only when its minimum does not
    // fit.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page's own background, not the view's.
    setBackgroundRole(QPalette::NoRole);
    viewport()->setAutoFillBackground(false);
    // When it scrolls down only, the content is kept to the viewport width instead of scrolling
    // sideways.
    if (m_scrolling == Scrolling::Down) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

int ScrollingPanel::barWidth() const
{
    // Room for the vertical bar is counted only when scrolling downwards, so the content need not
    // shrink when the bar appears.
    return m_scrolling == Scrolling::Down ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
}

QSize ScrollingPanel::sizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!widget()) {
        return QScrollArea::sizeHint();
    }
    // The preferred size covers both the content's preferred and its least size, plus the frame
    // and, when scrolling down, the bar width.
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return content + QSize(frame + barWidth(), frame);
}

QSize ScrollingPanel::minimumSizeHint() const
{
    // Room for the scroll bars and a few lines of the content; a panel that
    // scrolls downwards keeps its content's width.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int line = fontMetrics().height();
    const int height = 2 * bar + 2 * line;
    if (m_scrolling == Scrolling::Down && widget()) {
        return {widget()->minimumSizeHint().width() + 2 * frameWidth() + barWidth(), height};
    }
    return {4 * bar + 2 * line, height};
}

ScrollingPanel* ScrollWhenShort(QWidget* page, ScrollingPanel::Scrolling scrolling)
{
    auto* content = new QWidget;
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    if (QLayout* layout = page->layout()) {
        // The layout moves with the widgets it holds.
        content->setLayout(layout);
    }
    auto* panel = new ScrollingPanel(scrolling, page);
    panel->setWidget(content);
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(panel);
    return panel;
}

void ScrollPagesWhenShort(QTabWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i) {
        ScrollWhenShort(pages->widget(i));
    }
}

PreferredSizeWidget::PreferredSizeWidget(QSize preferred, QWidget* parent) : QWidget(parent), m_preferred(preferred) {}

QSize PreferredSizeWidget::sizeHint() const
{
    // Never less than the preferred size given at construction, but larger when the contents ask
    // for more.
    return QWidget::sizeHint().expandedTo(m_preferred);
}

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
}

QSize WrappingLabel::sizeHint() const
{
    // A word-wrapped label would ask for a narrow, taller shape.
    const QMargins m = contentsMargins();
    // Takes the width of the text as one line, so the label asks to stay wide and wraps only when
    // squeezed.
    const int width = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text()).width() + m.left() +
                      m.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

SideBySideLayout::SideBySideLayout(QWidget* parent) : QBoxLayout(QBoxLayout::LeftToRight, parent)
{
    setContentsMargins(0, 0, 0, 0);
}

bool SideBySideLayout::fitsInRow(int width) const
{
    int needed = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (!item->isEmpty()) {
            needed += item->minimumSize().width();
            ++shown;
        }
    }
    const QMargins margins = contentsMargins();
    // Example: panels with least widths 100 and 150, spacing 6 and no margins need 100 + 150 + 6 =
    // 256 pixels.
    return needed + std::max(shown - 1, 0) * spacing() + margins.left() + margins.right() <= width;
}

QSize SideBySideLayout::minimumSize() const
{
    // As narrow as the widest panel; as low as the panels stand now.
    const bool row = direction() == QBoxLayout::LeftToRight;
    int width = 0;
    int height = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem* item = itemAt(i);
        if (!item->isEmpty()) {
            width = std::max(width, item->minimumSize().width());
            // Side by side, the tallest panel sets the height; stacked, the heights add up.
            height = row ? std::max(height, item->minimumSize().height()) : height + item->minimumSize().height();
            ++shown;
        }
    }
    if (!row) {
        height += std::max(shown - 1, 0) * spacing();
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

int SideBySideLayout::heightForWidth(int width) const
{
    const bool row = fitsInRow(width);
    if (row && direction() == QBoxLayout::LeftToRight) {
        // In a row that already stands, the box layout's own answer holds.
        return QBoxLayout::hasHeightForWidth() ? QBoxLayout::heightForWidth(width) : QBoxLayout::sizeHint().height();
    }
    // One above the other each panel has the whole width; a row that does
    // not stand yet is estimated at the panels' least widths.
    const QMargins margins = contentsMargins();
    int height = 0;
    int shown = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty()) {
            continue;
        }
        const int panelWidth = row ? item->minimumSize().width() : width - margins.left() - margins.right();
        const int panelHeight =
            std::max(item->hasHeightForWidth() ? item->heightForWidth(panelWidth) : item->sizeHint().height(),
                     item->minimumSize().height());
        height = row ? std::max(height, panelHeight) : height + panelHeight;
        ++shown;
    }
    if (!row) {
        height += std::max(shown - 1, 0) * spacing();
    }
    return height + margins.top() + margins.bottom();
}

void SideBySideLayout::setGeometry(const QRect& rect)
{
    // The direction is chosen from the actual width each time, before the box layout places the
    // items.
    const Direction wanted = fitsInRow(rect.width()) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction() != wanted) {
        // (Turning asks the widgets above for room again.)
        setDirection(wanted);
    }
    QBoxLayout::setGeometry(rect);
}

SideBySide::SideBySide(QWidget* parent) : QWidget(parent), m_panels(new SideBySideLayout(this)) {}
