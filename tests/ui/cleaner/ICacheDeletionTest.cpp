// Deleting the chosen entries of the Internet-cache window: which entries go,
// the record runs that leave the store, and the map the list keeps.

#include "ui/cleaner/ICacheDeletion.h"

#include "platform/UrlCache.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/cleaner/ICacheFixtures.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using RecordRun = ICacheRecordStore::RecordRun;

TEST(ICacheDeletion, DeletesTheChosenItemsInRunsAndRenumbersTheRest)
{
    // Each case gives the store record behind each listed item, which items are checked and which
    // deletions fail. It then expects the runs handed to the store, as first record and count
    // numbered before the deletion, the renumbered records of the kept items, and the positions of
    // the failed items within the kept list.
    struct Case
    {
        const char* name;
        QVector<qint32> records; // the record of each item
        QVector<bool> selected;
        QSet<qint32> failing; // records whose deletion fails
        QList<RecordRun> batches;
        QVector<qint32> remaining;
        QVector<int> failedItems;
    };
    // Worked failure case: record 3 fails, so the runs are 1..2 and 4. The kept records 3 and 5
    // drop by the 2 and 3 records deleted below them and become 1 and 2, and the failed item sits
    // at position 0 of the kept list.
    const Case cases[] = {
        {"five adjacent items: one run",
         {1, 2, 3, 4, 5, 6, 7},
         {false, true, true, true, true, true, false},
         {},
         {{2, 5}},
         {1, 2},
         {}},
        {"items 1 and 3 with 2 unselected: two runs", {1, 2, 3}, {true, false, true}, {}, {{1, 1}, {3, 1}}, {1}, {}},
        {"adjacent items over a hidden record: two runs",
         {1, 2, 4, 5, 9},
         {true, true, true, true, false},
         {},
         {{1, 2}, {4, 2}},
         {5},
         {}},
        {"a failure cuts the run and stays selected",
         {1, 2, 3, 4, 5},
         {true, true, true, true, false},
         {3},
         {{1, 2}, {4, 1}},
         {1, 2},
         {0}},
        {"everything", {2, 3, 4}, {true, true, true}, {}, {{2, 3}}, {}, {}},
        {"nothing deleted", {1, 2}, {true, true}, {1, 2}, {}, {1, 2}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint32> asked;
        // The callback stands in for deleting one record; it logs the request and succeeds unless
        // the record is listed as failing.
        const CacheDeletionOutcome outcome = DeleteSelectedCacheItems(c.records, c.selected, [&](qint32 rec) {
            asked << rec;
            return !c.failing.contains(rec);
        });
        QList<qint32> chosen;
        for (int i = 0; i < c.records.size(); ++i) {
            if (c.selected.at(i)) {
                chosen << c.records.at(i);
            }
        }
        EXPECT_EQ(asked, chosen) << "only the selected items are deleted, each once, in order";
        EXPECT_EQ(outcome.Batches, c.batches);
        EXPECT_EQ(outcome.VisibleRecords, c.remaining);
        EXPECT_EQ(outcome.FailedItems, c.failedItems);
        EXPECT_EQ(outcome.Failure, !c.failing.isEmpty());
        EXPECT_EQ(outcome.KeptItems.size(), c.remaining.size());
    }
}

// Two entries are seeded, the first locked. Deleting the locked one succeeds, an unknown one
// fails, and only the other entry stays in the file.
TEST(ICacheDeletion, ALockedEntryIsUnlockedAndDeletedAMissingOneFails)
{
    testsupport::TestEnv env;
    icachetest::seedCache(env, {{"http://a.example/", 1, {}, true}, {"http://b.example/", 2, {}, false}});
    EXPECT_TRUE(DeleteCacheEntry("http://a.example/"));
    EXPECT_FALSE(DeleteCacheEntry("http://gone.example/"));
    EXPECT_EQ(icachetest::cachedUrls(env), QStringList{"http://b.example/"});
}

} // namespace
