#include "ui/shared/ColumnFitting.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <QVariantList>

#include <algorithm>

std::vector<int> ShareColumnWidths(const std::vector<ColumnWish>& columns, int room)
{
    std::vector<int> widths(columns.size());
    std::vector<std::size_t> yielding;
    int rest = room;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].givesWay) {
            yielding.push_back(i);
        } else {
            widths[i] = columns[i].wanted;
            rest -= columns[i].wanted;
        }
    }
    if (yielding.empty()) {
        return widths;
    }
    // Each column that gives way first gets its least width, where the rest
    // holds all of them; then the narrowest wishes are granted first, and the
    // columns that want more than an equal share of what remains split it.
    // Where the rest is too small even for the least widths, the columns of
    // names give up those too: the figures stay whole.
    int least = 0;
    for (const std::size_t i : yielding) {
        least += std::min(columns[i].least, columns[i].wanted);
    }
    const bool floors = rest >= least;
    const auto floor = [&](std::size_t i) { return floors ? std::min(columns[i].least, columns[i].wanted) : 0; };
    int remaining = std::max(floors ? rest - least : rest, 0);
    std::vector<std::size_t> order = yielding;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return columns[a].wanted - floor(a) < columns[b].wanted - floor(b);
    });
    int count = int(order.size());
    for (const std::size_t i : order) {
        const int share = std::min(columns[i].wanted - floor(i), remaining / count);
        widths[i] = floor(i) + share;
        remaining -= share;
        --count;
    }
    // What no wish takes goes to the last column that gives way.
    widths[yielding.back()] += remaining;
    return widths;
}

namespace {

// The padding the item delegate draws around a cell's text.
int cellTextPadding(const QAbstractItemView* view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

} // namespace

ColumnFitter::ColumnFitter(QAbstractItemView* view, int reserve) : QObject(view), m_view(view), m_reserve(reserve)
{
    view->setTextElideMode(Qt::ElideMiddle);
    // A column of names may give way altogether on a very narrow screen.
    if (QHeaderView* columns = header()) {
        columns->setMinimumSectionSize(0);
    }
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

QHeaderView* ColumnFitter::header() const
{
    if (auto* tree = qobject_cast<QTreeView*>(m_view.data())) {
        return tree->header();
    }
    if (auto* table = qobject_cast<QTableView*>(m_view.data())) {
        return table->horizontalHeader();
    }
    return nullptr;
}

void ColumnFitter::setWishes(std::vector<ColumnWish> wishes)
{
    m_wishes = std::move(wishes);
    markElidedColumns();
    fit();
}

void ColumnFitter::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    if (m_view) {
        m_view->setTextElideMode(enabled ? Qt::ElideMiddle : Qt::ElideRight);
    }
    markElidedColumns();
    fit();
}

void ColumnFitter::markElidedColumns()
{
    if (!m_view) {
        return;
    }
    QVariantList columns;
    for (std::size_t i = 0; m_enabled && i < m_wishes.size(); ++i) {
        if (m_wishes[i].givesWay) {
            columns << int(i);
        }
    }
    m_view->setProperty("elidedColumns", columns);
}

int ColumnFitter::room() const
{
    if (!m_view) {
        return 0;
    }
    const int room = m_view->viewport()->width();
    return m_reserve > 0 ? std::min(room, m_view->width() - m_reserve) : room;
}

void ColumnFitter::fit()
{
    QHeaderView* columns = header();
    if (!m_enabled || !columns || m_wishes.empty()) {
        return;
    }
    const std::vector<int> widths = ShareColumnWidths(m_wishes, room());
    for (std::size_t i = 0; i < widths.size() && int(i) < columns->count(); ++i) {
        if (columns->sectionSize(int(i)) != widths[i]) {
            columns->resizeSection(int(i), widths[i]);
        }
    }
}

void ColumnFitter::keepRoomIn(QWidget* window) const
{
    if (!m_view || !m_enabled) {
        return;
    }
    int least = std::max(m_reserve, 2 * m_view->frameWidth() +
                                        m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view));
    for (const ColumnWish& wish : m_wishes) {
        least += wish.givesWay ? std::min(wish.least, wish.wanted) : wish.wanted;
    }
    const int around = std::max(window->width() - m_view->width(), 0);
    if (least + around > window->minimumWidth()) {
        window->setMinimumWidth(least + around);
    }
}

int ColumnFitter::leastNameWidth(const QAbstractItemView* view, int column)
{
    const QFontMetrics metrics(view->font());
    const int few = 6 * metrics.averageCharWidth() + cellTextPadding(view);
    const QAbstractItemModel* model = view->model();
    if (!model) {
        return few;
    }
    const int margin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    const int caption =
        metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) + 2 * margin + 8;
    return std::min(caption, few);
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Resize && type != QEvent::ToolTip) {
        return false;
    }
    // The viewport is destroyed inside the view's own destruction, when the
    // view is an item view no longer: only a view that still is one is asked.
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    if (!view) {
        return false;
    }
    if (type == QEvent::Resize && (watched == view->viewport() || watched == view)) {
        fit();
        return false;
    }
    if (type == QEvent::ToolTip && watched == view->viewport() && m_enabled) {
        // The whole text of a cell that gives way and does not fit.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid() || std::size_t(index.column()) >= m_wishes.size() ||
            !m_wishes[std::size_t(index.column())].givesWay) {
            return false;
        }
        const QRect cell = view->visualRect(index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int needed = view->fontMetrics().horizontalAdvance(text) + cellTextPadding(view);
        if (!text.isEmpty() && needed > cell.width()) {
            QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
        } else if (index.data(Qt::ToolTipRole).isNull()) {
            QToolTip::hideText();
        } else {
            return false;
        }
        return true;
    }
    return false;
}
