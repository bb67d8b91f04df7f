/*
 * Deletes URL-cache entries, and works out for the cache list which selected items were deleted,
 * which record runs leave the store and how the numbers of the records that stay shift down.
 */
#include "ui/cleaner/ICacheDeletion.h"

#include "platform/UrlCache.h"
#include "platform/WinTypes.h"

bool DeleteCacheEntry(const QString& Url)
{
    if (platform::deleteUrlCacheEntry(Url)) {
        return true;
    }
    // Only a denied access, the locked case, is retried; any other error fails at once.
    if (platform::lastError() != platform::ErrorAccessDenied) {
        return false;
    }
    // The unlock's own result is not checked; the second deletion decides.
    platform::unlockUrlCacheEntryFile(Url, 0);
    return platform::deleteUrlCacheEntry(Url);
}

CacheDeletionOutcome DeleteSelectedCacheItems(const QVector<qint32>& visibleRecords, const QVector<bool>& selected,
                                              const std::function<bool(qint32 RecNo)>& deleteRecord,
                                              const std::function<bool()>& stopped)
{
    CacheDeletionOutcome outcome;
    // Each kept item's record is renumbered by the deletions before it: items showing 3, 4 and 7,
    // with 3 and 4 deleted, leave 7 - 2 = 5.
    qint32 deletedBefore = 0;
    // The run being collected stays open while the next item is deleted too
    // and shows the record right after the run's last one.
    bool runOpen = false;
    for (int item = 0; item < visibleRecords.size(); ++item) {
        const qint32 rec = visibleRecords.at(item);
        const bool chosen = item < selected.size() && selected.at(item);
        if (chosen && !outcome.Stopped && stopped && stopped()) {
            outcome.Stopped = true;
        }
        if (chosen && outcome.Stopped) {
            runOpen = false;
            // The item's index in VisibleRecords is the size of KeptItems before it is appended.
            outcome.LeftItems.append(int(outcome.KeptItems.size()));
            outcome.KeptItems.append(item);
            outcome.VisibleRecords.append(rec - deletedBefore);
            continue;
        }
        if (chosen && deleteRecord(rec)) {
            ICacheRecordStore::RecordRun* run = runOpen ? &outcome.Batches.last() : nullptr;
            // Items showing records 5 and 6, both deleted, make one run {5, 2}. Records 5 and 7,
            // with 6 not in the list, make {5, 1} and {7, 1}.
            if (run && run->First + run->Count == rec) {
                ++run->Count;
            } else {
                outcome.Batches.append({rec, 1});
            }
            runOpen = true;
            ++deletedBefore;
            continue;
        }
        runOpen = false;
        if (chosen) {
            outcome.Failure = true;
            outcome.FailedItems.append(int(outcome.KeptItems.size()));
        }
        outcome.KeptItems.append(item);
        outcome.VisibleRecords.append(rec - deletedBefore);
    }
    return outcome;
}
