#pragma once

// The rows of the folder-statistics list view: a caption and a value text
// each, odd rows on a light grey background, the value right-aligned.

#include "ui/info/DiskInfoViews.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class DiskInfoListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The two column headings.
    void SetHeadings(const QString& column0, const QString& column1);
    void Clear();
    void AddRow(const ViewRow& row);
    // Larger values first (SortRows); equal ones keep their order.
    void Sort();
    const std::vector<ViewRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ViewRow> m_rows;
    QStringList m_headings{QString(), QString()};
};
