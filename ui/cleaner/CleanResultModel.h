#pragma once

// The result window's table: a model that reads the searcher's result list
// in place, one row per TFileInfoItem, texts made on demand. A row's
// selection is its Checked mark, offered as MarkedRole.
//
// The list does not tell the model when it changes: the window that changes
// it calls the matching notification (rowsReplaced after rows were removed,
// reordered after a sort, marksChanged after selection changes).

#include "engine/CleanTypes.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

class TFileInfo;
class TFileInfoItem;

// System colours of the class library used by the result rows.
inline constexpr TColor clInfoBk = 0xFF000018; // the tooltip background

// The screen colour of a class-library colour, system colours through the palette.
QColor ResultColor(TColor color);

class CleanResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { MarkedRole = Qt::UserRole + 1 };

    explicit CleanResultModel(QObject* parent = nullptr);

    // The list is not owned and must outlive the model or be replaced first.
    void setSource(TFileInfo* list, int mode);
    TFileInfo* list() const { return m_list; }
    int mode() const { return m_mode; }
    // The background of even duplicate groups, asked for at every paint.
    void setTwinsBackground(std::function<TColor()> colour) { m_twinsBackground = std::move(colour); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Brings the row count in step with the list; rows added or dropped at
    // the end only.
    void syncRowCount();
    // Rows were removed anywhere in the list (or the list was refilled).
    void rowsReplaced();
    // The list was sorted.
    void reordered();
    // Checked marks (and the colours they bring) changed.
    void marksChanged();

    // The row's background and text colours as the list paints them.
    TColor RowBackground(const TFileInfoItem& row) const;

private:
    TFileInfo* m_list = nullptr;
    int m_mode = 0;
    int m_rows = 0;
    int m_columns = 4;
    std::function<TColor()> m_twinsBackground;
};
