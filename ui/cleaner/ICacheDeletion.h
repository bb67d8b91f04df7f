#pragma once

// Deleting the chosen entries of the Internet-cache window's list, without
// widgets: which entries go, which record runs leave the store, and what the
// list's map of records becomes.

#include "ui/cleaner/ICacheRecordStore.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

// Deletes one entry of the URL cache by its URL. When the entry is locked
// (access denied), its file is unlocked and the deletion tried once more.
bool DeleteCacheEntry(const QString& Url);

struct CacheDeletionOutcome
{
    // The runs of deleted records that leave the store, numbered as before
    // the deletion, ascending. A run is a stretch of deleted items that are
    // next to each other in the list and show consecutive records.
    QList<ICacheRecordStore::RecordRun> Batches;
    // The list's items that stay, by their index before the deletion.
    QVector<int> KeptItems;
    // The record each remaining item shows once the batches have left the store.
    QVector<qint32> VisibleRecords;
    // The remaining items (indices into VisibleRecords) whose deletion failed:
    // they stay selected.
    QVector<int> FailedItems;
    bool Failure = false;
    // The chosen items not tried because the deletion was stopped (indices
    // into VisibleRecords, like FailedItems): they stay selected too.
    QVector<int> LeftItems;
    bool Stopped = false;
};

// Goes through the items in order and deletes each selected one with
// deleteRecord (given its record number); the others are not touched.
// visibleRecords holds each item's record, ascending; selected has one flag per item.
// Once stopped() answers true (it is asked before each chosen item) no
// further item is deleted.
CacheDeletionOutcome DeleteSelectedCacheItems(const QVector<qint32>& visibleRecords, const QVector<bool>& selected,
                                              const std::function<bool(qint32 RecNo)>& deleteRecord,
                                              const std::function<bool()>& stopped = {});
