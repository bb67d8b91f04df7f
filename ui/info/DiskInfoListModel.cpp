/*
 * Presents a flat two-column table of caption and text rows to a Qt view. Rows are appended one at
 * a time, sorted once through a full model reset, and cleared. Column 1 is right-aligned both in
 * its cells and in its heading, and odd rows get a grey background.
 */
#include "ui/info/DiskInfoListModel.h"

#include "platform/NameMapping.h"
#include <QColor>

void DiskInfoListModel::SetHeadings(const QString& column0, const QString& column1)
{
    m_headings = {column0, column1};
    // Only the header texts change, so views are told about sections 0 and 1 without a reset of
    // the rows.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void DiskInfoListModel::Clear()
{
    // An empty model is left as it is, which spares views a needless reset.
    if (m_rows.empty()) {
        return;
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void DiskInfoListModel::AddRow(const ViewRow& row)
{
    const int at = static_cast<int>(m_rows.size());
    // The row is appended at the end and signalled as a single insert, so views keep their
    // existing rows.
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void DiskInfoListModel::Sort()
{
    // The list is sorted once, when its rows are complete.
    beginResetModel();
    // Sorting can move every row, so views are reset rather than told of each move.
    SortRows(m_rows);
    endResetModel();
}

int DiskInfoListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for a cell's children, and this list is flat, so it has none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DiskInfoListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DiskInfoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const ViewRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? platform::displayName(row.Caption) : row.Text;
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Odd rows: red, green and blue 235.
        return index.row() % 2 == 1 ? QVariant(QColor(235, 235, 235)) : QVariant();
    default:
        return {};
    }
}

QVariant DiskInfoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 1) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return section == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return role == Qt::DisplayRole ? QVariant(m_headings.at(section)) : QVariant();
}
