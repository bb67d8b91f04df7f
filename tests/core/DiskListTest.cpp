/*
 * Tests TDiskList, the letter-sorted list of drive records built from the sandbox's drives.
 * Refresh adds new records, keeps the ones already listed, drops vanished ones and emits
 * Refreshed. Each record reports its root, type, label, serial and sizes. The list decides when
 * free space is low, from its common watch settings or from each record's own. CheckNow and the
 * timer's ticks raise at most one warning per check. The timer's interval comes from an index into
 * a table of minutes. Each test gets a fresh sandbox and list from the fixture.
 */
#include "core/DiskList.h"

#include "platform/WinTypes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DiskListTest : public ::testing::Test
{
protected:
    testsupport::TestEnv env;
    TDiskList list;

    TDiskRecord* drive(QChar letter)
    {
        // Drive numbers count from 1 for A, so 'E' (code 69) minus 64 gives 5. IndexOfDrive
        // returns -1 when no listed drive has that number.
        const int index = list.IndexOfDrive(letter.unicode() - 64);
        return index >= 0 ? list.GetItem(index) : nullptr;
    }

    QString letters()
    {
        QString result;
        for (int i = 0; i < list.Count(); ++i) {
            // Joining the letters in list order lets one string comparison check both which drives
            // are listed and their order.
            result += list.GetItem(i)->GetLetter();
        }
        return result;
    }

    // A drive whose medium is gone: its letter keeps its type, its folder is missing.
    void makeNotReady(QChar letter) { QDir(env.root() + "/drives/" + letter).removeRecursively(); }
};

// The timer exists with a one-second interval but stays stopped until SetActive(true). 5 is the
// percentage used once watching is switched on.
TEST_F(DiskListTest, NewListHasTheDocumentedDefaults)
{
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.WatchLow());
    EXPECT_EQ(list.WatchLowValue(), 5);
    EXPECT_TRUE(list.GlobalWatchSettings());
    EXPECT_EQ(list.IntervalIndex(), 0);
    EXPECT_FALSE(list.Active());
    EXPECT_TRUE(list.RefreshOnRead());
    EXPECT_FALSE(list.Timer()->isActive());
    EXPECT_EQ(list.Timer()->interval(), 1000);
}

TEST_F(DiskListTest, RefreshAddsRemovesAndSortsDrivesAndNotifies)
{
    env.addDrive('E', platform::DriveRemote, "SHARE");
    QSignalSpy refreshed(&list, &TDiskList::Refreshed);
    list.Refresh(true);
    // C: comes with the sandbox itself, so adding E: gives two drives in letter order.
    EXPECT_EQ(letters(), "CE");
    EXPECT_EQ(refreshed.count(), 1);

    // A drive that appears between listed ones is inserted in letter order
    // with a new record's watch settings.
    drive('E')->SetWatchLow(true);
    env.addDrive('D', platform::DriveRemovable);
    list.Refresh(true);
    EXPECT_EQ(letters(), "CDE");
    EXPECT_FALSE(drive('D')->WatchLow);
    EXPECT_EQ(drive('D')->WatchLowValue, 5);
    EXPECT_TRUE(drive('E')->WatchLow) << "a listed drive keeps its record";
    EXPECT_EQ(refreshed.count(), 2);

    // A drive whose letter is no longer a drive leaves the list; indexes move,
    // which is why windows re-resolve their drive by number after Refreshed.
    env.removeDrive('D');
    list.Refresh(true);
    EXPECT_EQ(letters(), "CE");
    // After D: goes, E: moves from index 2 to index 1, and number 4 (D) is no longer found.
    EXPECT_EQ(list.IndexOfDrive(5), 1);
    EXPECT_EQ(list.IndexOfDrive(4), -1);
    EXPECT_EQ(refreshed.count(), 3);
}

TEST_F(DiskListTest, RecordsDescribeTheirDrive)
{
    env.addDrive('D', platform::DriveCdRom);
    env.addDrive('R', platform::DriveRamDisk);
    list.Refresh(true);
    struct Case
    {
        QChar letter;
        int type;
        QString typeName;
    } const cases[] = {
        {'C', platform::DriveFixed, "místní"},
        {'D', platform::DriveCdRom, "CD/DVD"},
        {'R', platform::DriveRamDisk, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.letter).toStdString());
        TDiskRecord* record = drive(c.letter);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetRoot(), QString(c.letter) + ":\\");
        EXPECT_EQ(record->GetDriveType(), c.type);
        EXPECT_EQ(record->GetTypeName(), c.typeName);
    }
    EXPECT_EQ(DriveTypeName(platform::DriveRemovable), "výměnná");
    EXPECT_EQ(DriveTypeName(platform::DriveRemote), "síťová");
    EXPECT_EQ(drive('C')->VolumeLabel, "SYSTEM");
    EXPECT_EQ(drive('C')->FileSystemName, "NTFS");
}

TEST_F(DiskListTest, SerialTextHasEightDigitsAlsoWithTheTopBitSet)
{
    const struct
    {
        const char* stored;
        quint32 serial;
        const char* text;
    } cases[] = {
        {"80000001", 0x80000001u, "80000001"}, {"FFFFFFFF", 0xFFFFFFFFu, "FFFFFFFF"}, {"ab", 0xABu, "000000AB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each pass rewrites the C: serial in the host values and refreshes, so the record is read
        // again instead of keeping the previous pass's value.
        env.setHostValue("Drive C", "Serial", c.stored);
        list.Refresh(true);
        ASSERT_NE(drive('C'), nullptr);
        EXPECT_EQ(drive('C')->SerialNumber, c.serial);
        EXPECT_EQ(drive('C')->SerialText, c.text);
    }
}

TEST_F(DiskListTest, NotReadyDriveReadsMinusOneAndClearsItsVolumeData)
{
    env.addDrive('D', platform::DriveCdRom, "DISC");
    list.Refresh(true);
    ASSERT_NE(drive('D'), nullptr);
    EXPECT_TRUE(drive('D')->IsReady());
    EXPECT_GT(drive('D')->GetSize(), 0);

    makeNotReady('D');
    list.Refresh(true);
    TDiskRecord* d = drive('D');
    ASSERT_NE(d, nullptr) << "a drive without its medium stays listed";
    EXPECT_FALSE(d->IsReady());
    // Once the medium is gone, size and free space both read -1 and the size cache is reset to -1,
    // so no later read can hand back the old size.
    EXPECT_EQ(d->GetSize(), -1);
    EXPECT_EQ(d->GetFreeSpace(), -1);
    EXPECT_EQ(d->SizeCache, -1);
}

TEST_F(DiskListTest, WithoutRefreshOnReadTheFirstReadIsCached)
{
    env.addDrive('D', platform::DriveRemovable);
    list.Refresh(true);
    list.SetRefreshOnRead(false);
    TDiskRecord* d = drive('D');
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->RefreshOnRead) << "GetItem copies the list's flag";
    // -2 marks a free-space value not read yet, distinct from -1, which means the drive is not
    // ready.
    EXPECT_EQ(d->FreeCache, -2);
    const qint64 freeBytes = d->GetFreeSpace();
    const qint64 size = d->GetSize();
    ASSERT_GE(freeBytes, 0);

    makeNotReady('D');
    EXPECT_EQ(drive('D')->GetFreeSpace(), freeBytes) << "answered from the cache";
    EXPECT_EQ(drive('D')->GetSize(), size);

    // Switching the flag back on the list reaches the record on its next GetItem, because GetItem
    // copies the list's flag into it.
    list.SetRefreshOnRead(true);
    EXPECT_EQ(drive('D')->GetFreeSpace(), -1) << "asked afresh";
}

TEST(LowLimit, ComparesFreeSpaceWithTheTruncatedShareOfTheSize)
{
    const struct
    {
        qint64 total;
        qint64 free;
        int percent;
        bool low;
    } cases[] = {
        {1000, 99, 10, true},
        {1000, 100, 10, false},
        {1009, 100, 10, false}, // limit 100.9 truncates to 100
        {1000, 0, 0, false},    // 0 % never makes a ready drive low
        {-1, -1, 0, true},      // not ready: always low
        {-1, -1, 50, true},
        {-1, -1, 100, true},
        {Q_INT64_C(1) << 42, (Q_INT64_C(1) << 42) / 20 - 1, 5, true},
        {Q_INT64_C(1) << 42, (Q_INT64_C(1) << 42) / 20, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.free << " " << c.percent);
        // The limit is total × percent / 100, truncated to a whole number, and space is low only
        // when it is strictly below that limit. For example, 2^42 bytes at 5 % gives a limit of
        // 2^42 / 20, so one byte less is low and exactly that amount is not.
        EXPECT_EQ(IsBelowLowLimit(c.total, c.free, c.percent), c.low);
    }
}

TEST_F(DiskListTest, LowSpaceTestFollowsCommonOrPerDriveSettings)
{
    // Host drives are never completely empty, so at 100 % every ready drive is low.
    env.addDrive('D', platform::DriveRemovable);
    env.addDrive('E', platform::DriveCdRom);
    env.addDrive('F', platform::DriveRemovable);
    list.Refresh(true);
    makeNotReady('F');
    // Numbers 3 to 6 are C: to F:. The indexes are looked up once and stay valid, because the list
    // is not refreshed again in this test.
    const int c = list.IndexOfDrive(3);
    const int d = list.IndexOfDrive(4);
    const int e = list.IndexOfDrive(5);
    const int f = list.IndexOfDrive(6);

    list.SetWatchLowValue(100);
    EXPECT_FALSE(list.IsSpaceLow(c)) << "not watched";
    list.SetWatchLow(true);
    EXPECT_TRUE(list.IsSpaceLow(c));
    EXPECT_FALSE(list.IsSpaceLow(e)) << "a CD-ROM is never low";
    EXPECT_TRUE(list.IsSpaceLow(f)) << "a watched drive that is not ready is low";
    list.SetWatchLowValue(0);
    EXPECT_FALSE(list.IsSpaceLow(c)) << "0 % never makes a ready drive low";
    EXPECT_TRUE(list.AnyWatchEnabled());

    // Per drive: only records with their own switch count, at their own value.
    list.SetGlobalWatchSettings(false);
    EXPECT_FALSE(list.AnyWatchEnabled());
    EXPECT_FALSE(list.IsSpaceLow(c));
    list.GetItem(d)->SetWatchLow(true);
    list.GetItem(d)->SetWatchLowValue(100);
    EXPECT_TRUE(list.AnyWatchEnabled());
    EXPECT_TRUE(list.IsSpaceLow(d));
    EXPECT_FALSE(list.IsSpaceLow(c));
    list.GetItem(d)->SetWatchLowValue(0);
    EXPECT_FALSE(list.IsSpaceLow(d));
}

TEST_F(DiskListTest, OneWarningPerCheckWhateverTheNumberOfLowDrives)
{
    env.addDrive('D', platform::DriveRemovable);
    list.Refresh(true);
    int warnings = 0;
    TDiskList* sender = nullptr;
    list.SetOnWarnLow([&](TDiskList* s) {
        ++warnings;
        sender = s;
    });
    list.CheckNow();
    EXPECT_EQ(warnings, 0) << "nothing watched";

    list.SetWatchLow(true);
    list.SetWatchLowValue(100);
    list.CheckNow();
    EXPECT_EQ(warnings, 1) << "C: and D: are low, one event";
    EXPECT_EQ(sender, &list);

    // Index 0 is the one-minute interval. The timer is then shortened directly to 5 ms so that it
    // ticks quickly. Waiting for a third warning shows the ticks raise warnings, not only
    // CheckNow.
    list.SetIntervalIndex(0);
    list.SetActive(true);
    list.Timer()->setInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return warnings >= 3; }, 2000)) << "the timer's ticks check too";
    list.SetActive(false);
    EXPECT_FALSE(list.Timer()->isActive());
}

TEST_F(DiskListTest, TimerIntervalsComeFromTheTableAndOutOfRangeIndexesAreClamped)
{
    const struct
    {
        int index;
        int storedIndex;
        int minutes;
    } cases[] = {{0, 0, 1}, {4, 4, 15}, {19, 19, 1440}, {-3, 0, 1}, {20, 19, 1440}, {1000, 19, 1440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        list.SetIntervalIndex(c.index);
        EXPECT_EQ(list.IntervalIndex(), c.storedIndex);
        EXPECT_EQ(list.GetIntervalMinutes(), c.minutes);
        EXPECT_EQ(list.Timer()->interval(), c.minutes * 60000);
    }

    list.SetIntervalIndex(4);
    EXPECT_FALSE(list.Timer()->isActive()) << "the index alone does not start the timer";
    list.SetActive(true);
    EXPECT_TRUE(list.Active());
    EXPECT_TRUE(list.Timer()->isActive());
    // Index 4 is 15 minutes: 15 × 60000 = 900000 ms.
    EXPECT_EQ(list.Timer()->interval(), 900000);
    list.SetIntervalIndex(19);
    EXPECT_TRUE(list.Timer()->isActive()) << "nor does it stop it";
    EXPECT_EQ(list.Timer()->interval(), 1440 * 60000);
}

} // namespace
