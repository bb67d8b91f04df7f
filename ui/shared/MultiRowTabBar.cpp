/*
 * Draws a tab widget's captions as wrapped rows in place of its hidden tab bar, and turns clicks
 * and keys into changes of that tab widget's current page. RowsFor packs the tabs into rows for a
 * width. relayout turns those rows into one rectangle per tab in m_rects, which painting and hit
 * tests read. Every resize and every change of page calls relayout, because the width fixes the
 * rows and the current page fixes their order. m_hover follows the mouse for hot tracking.
 */
#include "ui/shared/MultiRowTabBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

// The tab widget's own bar is hidden and its focus goes to this widget, so keyboard navigation of
// the pages runs through keyPressEvent here.
MultiRowTabBar::MultiRowTabBar(QTabWidget* pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("%1Tabs").arg(pages->objectName()));
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The height is fixed for a given width but follows it through heightForWidth, since a
    // narrower bar needs more rows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_pages->tabBar()->hide();
    m_pages->setFocusPolicy(Qt::NoFocus);
    m_pages->setFocusProxy(this);
    // A new current page can bring another row next to the pages, so the rectangles are rebuilt
    // before repainting.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        relayout();
        update();
    });
}

// A tab's size as a tab bar measures it: the caption and the style's spaces.
QSize MultiRowTabBar::tabSize(int index) const
{
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    // An index of -1 measures a sample caption, giving the height of a row without needing any
    // tab.
    option.text = index >= 0 ? m_pages->tabText(index) : QStringLiteral("X");
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize contents(fontMetrics().size(Qt::TextShowMnemonic, option.text).width() + hspace,
                         fontMetrics().height() + vspace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

int MultiRowTabBar::tabWidth(int index) const
{
    return tabSize(index).width();
}

int MultiRowTabBar::rowHeight() const
{
    return tabSize(-1).height();
}

// Fills rows greedily from the left: with width 200 and tabs 80, 90 and 70 wide, the first two
// share a row (170) and the third starts a new one (170 + 70 > 200).
std::vector<std::vector<int>> MultiRowTabBar::RowsFor(int width) const
{
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < m_pages->count(); ++i) {
        const int w = tabWidth(i);
        // A row that is still empty always takes the next tab, so a tab wider than the bar gets a
        // row of its own and no row is left empty.
        if (rows.empty() || (used + w > width && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    // The selected tab's row moves next to the pages; the rows keep their
    // circular order, as a multi-line page control shows them.
    const int current = m_pages->currentIndex();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (std::find(rows[r].begin(), rows[r].end(), current) != rows[r].end()) {
            // Rotates so the found row comes last: rows 0, 1, 2 with the current tab in row 0
            // become 1, 2, 0, and the current row is drawn bottom-most.
            std::rotate(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(r + 1), rows.end());
            break;
        }
    }
    return rows;
}

void MultiRowTabBar::relayout()
{
    m_rects.assign(static_cast<std::size_t>(m_pages->count()), QRect());
    const std::vector<std::vector<int>> rows = RowsFor(width());
    const int rowH = rowHeight();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<int>& tabs = rows[r];
        int natural = 0;
        for (int index : tabs) {
            natural += tabWidth(index);
        }
        // Every row but a lone one is stretched to the full width.
        const int extra = rows.size() > 1 ? std::max(0, width() - natural) : 0;
        int x = 0;
        for (std::size_t t = 0; t < tabs.size(); ++t) {
            // Example: 10 spare pixels over 3 tabs give 3, 3 and 3 + 1, the remainder going to the
            // last tab so the row ends at the right edge.
            const int share = static_cast<int>(extra / static_cast<int>(tabs.size())) +
                              (t + 1 == tabs.size() ? extra % static_cast<int>(tabs.size()) : 0);
            const int w = tabWidth(tabs[t]) + share;
            m_rects[static_cast<std::size_t>(tabs[t])] = QRect(x, static_cast<int>(r) * rowH, w, rowH);
            x += w;
        }
    }
    // The number of rows follows the width.
    updateGeometry();
}

QRect MultiRowTabBar::TabRect(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_rects.size() ? m_rects[static_cast<std::size_t>(index)]
                                                                          : QRect();
}

int MultiRowTabBar::TabAt(const QPoint& position) const
{
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].contains(position)) {
            return static_cast<int>(i);
        }
    }
    // -1 when the point is on no tab, the same value the hover state uses for none.
    return -1;
}

int MultiRowTabBar::heightForWidth(int width) const
{
    return static_cast<int>(RowsFor(width).size()) * rowHeight();
}

QSize MultiRowTabBar::sizeHint() const
{
    // Preferring the least size lets the layout choose the width, and heightForWidth the height.
    return minimumSizeHint();
}

QSize MultiRowTabBar::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_pages->count(); ++i) {
        widest = std::max(widest, tabWidth(i));
    }
    return {widest, rowHeight()};
}

void MultiRowTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    // A window does not ask its layout for heights that follow the width:
    // the rows this width needs are the least height the window keeps.
    setMinimumHeight(heightForWidth(width()));
}

void MultiRowTabBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void MultiRowTabBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void MultiRowTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int current = m_pages->currentIndex();
    // The rows are recomputed here only for the position flags; the rectangles come from the last
    // relayout.
    const std::vector<std::vector<int>> rows = RowsFor(width());
    for (const std::vector<int>& row : rows) {
        for (std::size_t t = 0; t < row.size(); ++t) {
            const int index = row[t];
            QStyleOptionTab option;
            option.initFrom(this);
            option.shape = QTabBar::RoundedNorth;
            option.text = m_pages->tabText(index);
            option.rect = TabRect(index);
            option.row = 0;
            option.position = row.size() == 1       ? QStyleOptionTab::OnlyOneTab
                              : t == 0              ? QStyleOptionTab::Beginning
                              : t + 1 == row.size() ? QStyleOptionTab::End
                                                    : QStyleOptionTab::Middle;
            // initFrom may carry the widget's own hover and focus state; those are cleared so that
            // they apply to single tabs only.
            option.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
            if (index == current) {
                option.state |= QStyle::State_Selected;
                if (hasFocus()) {
                    option.state |= QStyle::State_HasFocus;
                }
            }
            if (index == m_hover) {
                option.state |= QStyle::State_MouseOver;
            }
            if (!m_pages->isTabEnabled(index)) {
                option.state &= ~QStyle::State_Enabled;
            }
            style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
            if (index == current && hasFocus()) {
                QStyleOptionFocusRect focusOption;
                focusOption.initFrom(this);
                // The focus frame sits just inside the current tab's rectangle, 4 pixels in on
                // three sides and 3 at the bottom.
                focusOption.rect = option.rect.adjusted(4, 4, -4, -3);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focusOption, &painter, this);
            }
        }
    }
}

void MultiRowTabBar::mousePressEvent(QMouseEvent* event)
{
    const int index = TabAt(event->position().toPoint());
    // Only a left click on an enabled tab changes the page; anything else goes to the base class.
    if (event->button() == Qt::LeftButton && index >= 0 && m_pages->isTabEnabled(index)) {
        m_pages->setCurrentIndex(index);
        return;
    }
    QWidget::mousePressEvent(event);
}

void MultiRowTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const int index = TabAt(event->position().toPoint());
    if (index != m_hover) {
        m_hover = index;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MultiRowTabBar::leaveEvent(QEvent* event)
{
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void MultiRowTabBar::keyPressEvent(QKeyEvent* event)
{
    const int count = m_pages->count();
    int index = m_pages->currentIndex();
    // With no pages the modular steps below would divide by zero, so the key passes on unchanged.
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl+Tab and Ctrl+Page Down step through the pages as in a tab widget.
    if (event->modifiers() & Qt::ControlModifier) {
        const bool back = event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp ||
                          (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
        const bool forward = !back && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown);
        if (back || forward) {
            // Adding count - 1 steps back without a negative remainder: with 5 pages, back from
            // page 0 gives (0 + 4) % 5 = 4.
            m_pages->setCurrentIndex((index + (back ? count - 1 : 1)) % count);
            return;
        }
    }
    // The arrows wrap at both ends; keys not listed here go to the base class and leave the page
    // as it is.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        index = (index + count - 1) % count;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        index = (index + 1) % count;
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    m_pages->setCurrentIndex(index);
}
