#pragma once

// The list of the Internet-cache window: one row per shown record, read from
// the record store when the view asks for it (the window's map of records is
// read in place). Without rows the model holds one placeholder row that
// tells why the list is empty.

#include "engine/TInternetExplorer.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The texts of a record's row: its kind ("Soubor", "Cookie" or "Historie"),
// its address, its size grouped in thousands and its date in the short date
// format (empty when the entry has no known date).
QStringList CacheRowTexts(const TCacheRecord& Rec);
QString CacheKindCaption(quint8 Kind);

class ICacheListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnKind, ColumnFile, ColumnSize, ColumnDate, ColumnCount };
    // The record number a row shows (Qt::UserRole), 0 for the placeholder.
    static constexpr int RecordRole = Qt::UserRole;

    using RecordReader = std::function<bool(qint32 RecNo, TCacheRecord& Rec)>;

    // rows is the window's map from row to record; it is read in place and
    // changed only between beginChange() and endChange().
    ICacheListModel(const QVector<qint32>& rows, RecordReader reader, QObject* parent = nullptr);

    void beginChange();
    // placeholder: the text of the placeholder row, shown when rows is empty.
    void endChange(const QString& placeholder = {});

    bool hasPlaceholder() const { return m_rows.isEmpty() && !m_placeholder.isEmpty(); }
    QString placeholder() const { return m_placeholder; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList rowTexts(int row) const;

    const QVector<qint32>& m_rows;
    RecordReader m_reader;
    QString m_placeholder;
    // The texts of the rows read last: the view asks for each cell many times.
    mutable QCache<qint32, QStringList> m_texts{2048};
};
