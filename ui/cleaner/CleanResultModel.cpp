/*
 * Presents the searcher's result list as a flat table read in place. setSource resets the model
 * onto a list and mode, and data builds each cell's text, alignment, colours and mark from the row
 * when asked. The notification methods turn the window's changes to the list into Qt's model
 * signals. m_rows is the row count views were last told, and it changes only inside begin/end or
 * reset pairs, so views and list agree again only after the window calls the matching
 * notification.
 */
#include "ui/cleaner/CleanResultModel.h"

#include "engine/TFileInfo.h"
#include "ui/cleaner/CleanResultRows.h"
#include "ui/shared/TURLLabel.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

QColor ResultColor(TColor color)
{
    const QPalette palette = QApplication::palette();
    // Three system colours come from the application palette so rows follow the theme; any other
    // value goes through ColorFromTColor.
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    default:
        return ColorFromTColor(color);
    }
}

CleanResultModel::CleanResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void CleanResultModel::setSource(TFileInfo* list, int mode)
{
    beginResetModel();
    m_list = list;
    m_mode = mode;
    // A null list gives an empty table rather than an error.
    m_rows = list ? list->Count() : 0;
    m_columns = ResultColumnCount(mode);
    endResetModel();
}

int CleanResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CleanResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

TColor CleanResultModel::RowBackground(const TFileInfoItem& row) const
{
    // Virtual rows get the tooltip background in every mode, before the duplicate-mode rule is
    // tried.
    if (!isFileKind(row.Kind)) {
        return clInfoBk;
    }
    if (m_mode == rmTwins) {
        // Odd groups get the window background and even groups the callback's colour (the window
        // background without a callback), so neighbouring groups alternate.
        return (row.Group % 2 != 0) ? clWindow : (m_twinsBackground ? m_twinsBackground() : clWindow);
    }
    return row.BkColor;
}

QVariant CleanResultModel::data(const QModelIndex& index, int role) const
{
    // A repaint between a change of the list and its notification must not
    // read past the list's end.
    if (!m_list || !index.isValid() || index.row() >= m_list->Count() || index.column() >= m_columns) {
        return {};
    }
    const TFileInfoItem& row = *m_list->Items(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ResultCellText(row, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == rcSize || index.column() == rcDate) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Duplicate mode uses the view's default text colour and ignores the row's own Color.
        if (m_mode == rmTwins) {
            return {};
        }
        return QBrush(ResultColor(row.Color));
    case Qt::BackgroundRole:
        return QBrush(ResultColor(RowBackground(row)));
    case MarkedRole:
        return row.Checked();
    default:
        return {};
    }
}

QVariant CleanResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the current columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        static const char* const captions[] = {"Soubor / {skupina}", "Umístění / popis skupiny", "Velikost", "Změněn",
                                               "CRC32"};
        return QString::fromUtf8(captions[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        // Captions sit where their column's texts do, so a narrow column
        // still shows the caption's beginning.
        return QVariant::fromValue((section == rcSize || section == rcDate ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CleanResultModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // No ItemIsSelectable, so views never select rows themselves; selection lives only in the
    // Checked marks read through MarkedRole.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void CleanResultModel::syncRowCount()
{
    const int count = m_list ? m_list->Count() : 0;
    // For example, m_rows 10 and a list of 13 inserts rows 10..12; a list of 7 removes rows 7..9.
    if (count > m_rows) {
        beginInsertRows({}, m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    } else if (count < m_rows) {
        beginRemoveRows({}, count, m_rows - 1);
        m_rows = count;
        endRemoveRows();
    }
}

void CleanResultModel::rowsReplaced()
{
    // A reset is used because the removed rows may lie anywhere, which insert/remove ranges at the
    // end cannot describe.
    beginResetModel();
    m_rows = m_list ? m_list->Count() : 0;
    endResetModel();
}

void CleanResultModel::reordered()
{
    // Nothing happens between the two signals, so persistent indexes keep their row numbers while
    // views read every row again.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void CleanResultModel::marksChanged()
{
    // With no rows, index(-1, ...) would be invalid, so nothing is emitted; every cell is reported
    // because a mark also changes the row's colours.
    if (m_rows > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    }
}
