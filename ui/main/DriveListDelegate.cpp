/*
 * Draws most cells with the standard style. The exception is a row whose percent cell is empty
 * while its free-space cell has text. There the free-space cell is drawn as wide as itself plus
 * the percent column's current width, and the percent cell draws nothing. The text then runs
 * across both columns instead of being cut at the first.
 */
#include "ui/main/DriveListDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <QTreeView>

namespace {

constexpr int kFreeColumn = 1;
constexpr int kPercentColumn = 2;

bool spansPercent(const QModelIndex& index)
{
    return index.siblingAtColumn(kPercentColumn).data(Qt::DisplayRole).toString().isEmpty() &&
           !index.siblingAtColumn(kFreeColumn).data(Qt::DisplayRole).toString().isEmpty();
}

} // namespace

void DriveListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!spansPercent(index) || (index.column() != kFreeColumn && index.column() != kPercentColumn)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (index.column() == kPercentColumn) {
        return; // painted with the free-space cell
    }
    QStyleOptionViewItem wide = option;
    initStyleOption(&wide, index);
    if (const auto* view = qobject_cast<const QTreeView*>(option.widget)) {
        // The width is widened only inside a QTreeView, since the column width comes from that
        // view; in any other view the cell keeps its own width.
        wide.rect.setWidth(option.rect.width() + view->columnWidth(kPercentColumn));
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &wide, painter, option.widget);
}
