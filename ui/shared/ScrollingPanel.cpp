#include "ui/shared/ScrollingPanel.h"

#include <QFontMetrics>
#include <QLayout>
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
