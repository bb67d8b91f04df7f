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
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page's own background, not the view's.
    setBackgroundRole(QPalette::NoRole);
    viewport()->setAutoFillBackground(false);
    if (m_scrolling == Scrolling::Down) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

int ScrollingPanel::barWidth() const
{
    return m_scrolling == Scrolling::Down ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
}

QSize ScrollingPanel::sizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!widget()) {
        return QScrollArea::sizeHint();
    }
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
    const int width = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text()).width() + m.left() +
                      m.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

SideBySide::SideBySide(QWidget* parent) : QWidget(parent), m_panels(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_panels->setContentsMargins(0, 0, 0, 0);
    // The widget's least width is the widest panel's, not the row's.
    m_panels->setSizeConstraint(QLayout::SetNoConstraint);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool SideBySide::fitsInRow(int width) const
{
    int needed = 0;
    int shown = 0;
    for (int i = 0; i < m_panels->count(); ++i) {
        const QLayoutItem* item = m_panels->itemAt(i);
        if (!item->isEmpty()) {
            needed += item->minimumSize().width();
            ++shown;
        }
    }
    const QMargins margins = m_panels->contentsMargins();
    return needed + std::max(shown - 1, 0) * m_panels->spacing() + margins.left() + margins.right() <= width;
}

QSize SideBySide::minimumSizeHint() const
{
    // As narrow as the widest panel; as low as the panels are laid out now.
    const bool row = m_panels->direction() == QBoxLayout::LeftToRight;
    int width = 0;
    int height = 0;
    int shown = 0;
    for (int i = 0; i < m_panels->count(); ++i) {
        const QLayoutItem* item = m_panels->itemAt(i);
        if (!item->isEmpty()) {
            width = std::max(width, item->minimumSize().width());
            height = row ? std::max(height, item->minimumSize().height()) : height + item->minimumSize().height();
            ++shown;
        }
    }
    if (!row) {
        height += std::max(shown - 1, 0) * m_panels->spacing();
    }
    const QMargins margins = m_panels->contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

int SideBySide::heightForWidth(int width) const
{
    const bool row = fitsInRow(width);
    if ((m_panels->direction() == QBoxLayout::LeftToRight) == row) {
        return m_panels->hasHeightForWidth() ? m_panels->heightForWidth(width) : m_panels->sizeHint().height();
    }
    // Not laid out that way yet: an estimate until the resize turns it.
    const QMargins margins = m_panels->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    int height = 0;
    int shown = 0;
    for (int i = 0; i < m_panels->count(); ++i) {
        QLayoutItem* item = m_panels->itemAt(i);
        if (item->isEmpty()) {
            continue;
        }
        // In a row every panel has at least its least width; one above the
        // other, each has the whole width.
        const int panelWidth = row ? item->minimumSize().width() : inner;
        const int panelHeight =
            item->hasHeightForWidth() ? item->heightForWidth(panelWidth) : item->sizeHint().height();
        height = row ? std::max(height, panelHeight) : height + panelHeight;
        ++shown;
    }
    if (!row) {
        height += std::max(shown - 1, 0) * m_panels->spacing();
    }
    return height + margins.top() + margins.bottom();
}

void SideBySide::resizeEvent(QResizeEvent* event)
{
    const QBoxLayout::Direction direction =
        fitsInRow(event->size().width()) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_panels->direction() != direction) {
        m_panels->setDirection(direction);
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}
