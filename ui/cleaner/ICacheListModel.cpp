/*
 * Presents the cache window's records as a four-column table model. Each row's texts come from the
 * record reader the first time the view asks for them, and are then kept in a cache keyed by
 * record number. beginChange and endChange wrap every change of the window's row map in a model
 * reset; that reset also drops the cached texts and sets the placeholder text. While the map is
 * empty and a placeholder is set, one row shows "-" and the placeholder instead of records.
 */
#include "ui/cleaner/ICacheListModel.h"

#include "core/DateTime.h"
#include "core/Format.h"

#include <QLocale>

QString CacheKindCaption(quint8 Kind)
{
    switch (Kind) {
    case ceFile:
        return QStringLiteral("Soubor");
    case ceCookie:
        return QStringLiteral("Cookie");
    case ceHistory:
        return QStringLiteral("Historie");
    default:
        // A kind outside the three gives an empty caption.
        return {};
    }
}

QStringList CacheRowTexts(const TCacheRecord& Rec)
{
    // An entry without a time has the timestamp 0 (or -1): no date to show.
    const QString date = Rec.Date > 0 ? ShortDateText(fromTDateTime(Rec.Date).date()) : QString();
    return {CacheKindCaption(Rec.Kind), Rec.Address, FormatFloat(QStringLiteral("0,"), double(Rec.Size)), date};
}

ICacheListModel::ICacheListModel(const QVector<qint32>& rows, RecordReader reader, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_reader(std::move(reader))
{}

void ICacheListModel::beginChange()
{
    beginResetModel();
}

void ICacheListModel::endChange(const QString& placeholder)
{
    m_placeholder = placeholder;
    // Record numbers are renumbered when records leave the store, so a cached number may now name
    // another record.
    m_texts.clear();
    endResetModel();
}

int ICacheListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    // An empty map without placeholder text gives no rows at all.
    return hasPlaceholder() ? 1 : int(m_rows.size());
}

int ICacheListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList ICacheListModel::rowTexts(int row) const
{
    const qint32 rec = m_rows.at(row);
    // The cached list is copied out, since a later insert may evict and delete it.
    if (const QStringList* cached = m_texts.object(rec)) {
        return *cached;
    }
    TCacheRecord record;
    QStringList texts;
    if (m_reader && m_reader(rec, record)) {
        texts = CacheRowTexts(record);
    } else {
        // A failed read is cached as ColumnCount empty texts, so the reader is not asked again
        // until endChange.
        texts = QStringList(ColumnCount, QString());
    }
    // QCache takes ownership of the list, at a cost of 1 each, so the texts of up to 2048 records
    // are kept.
    m_texts.insert(rec, new QStringList(texts));
    return texts;
}

QVariant ICacheListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) {
        return {};
    }
    if (hasPlaceholder()) {
        if (role == Qt::DisplayRole) {
            if (index.column() == ColumnKind) {
                return QStringLiteral("-");
            }
            return index.column() == ColumnFile ? QVariant(m_placeholder) : QVariant(QString());
        }
        if (role == RecordRole) {
            return 0;
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string for a column the list lacks.
        return rowTexts(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == ColumnSize || index.column() == ColumnDate) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case RecordRole:
        return m_rows.at(index.row());
    default:
        return {};
    }
}

QVariant ICacheListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        // Vertical headers and out-of-range sections get the base class's answer.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        static const char* const captions[ColumnCount] = {"Typ", "Soubor", "Velikost", "Datum"};
        return QString::fromUtf8(captions[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        const bool right = section == ColumnSize || section == ColumnDate;
        return QVariant::fromValue((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags ICacheListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (hasPlaceholder()) {
        // The placeholder row is enabled but not selectable, so it can never be chosen for
        // deletion.
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
