/*
 * Runs DiskInfoScan on a sandboxed fixed drive T: built by TestEnv. ScanFolder, given the result
 * of BeginRun, measures a chosen folder and each of its direct subfolders into DirInfo items and
 * totals the whole tree's extensions into ExtInfo. GetDirInfo measures one tree and GetSubDirs
 * lists folders. HookedScan replaces the scan's pump methods, so tests can count directory
 * entries, set StopStamp negative in the middle of a walk, or start a nested walk. It also records
 * the line being measured. Expected values are either hand sums of fixture file sizes or totals
 * from find(1).
 */
#include "ui/info/DiskInfoScan.h"

#include "platform/Paths.h"
#include "platform/WinTypes.h"
#include "tests/support/JunkNames.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Totals of one extension key, for comparing whole collections.
struct ExtTotals
{
    // Compared with the defaulted operator==, so two maps match only when every key has equal
    // count and size.
    qint64 count = 0;
    qint64 size = 0;
    bool operator==(const ExtTotals&) const = default;
};

std::map<QString, ExtTotals> ExtMap(const TExtInfo& exts)
{
    // The collection is turned into a map keyed by extension, so comparisons ignore item order.
    // The check inside the loop still fails the test when a key shows up in two items.
    std::map<QString, ExtTotals> out;
    for (int i = 0; i < exts.Count(); ++i) {
        EXPECT_EQ(out.count(exts.Items(i)->Extension), 0u) << "key twice: " << exts.Items(i)->Extension.toStdString();
        out[exts.Items(i)->Extension] = {exts.Items(i)->Count, exts.Items(i)->Size};
    }
    return out;
}

// A scan whose pumps run test code: after every directory entry, and between
// the folders of the scan phase (with the line being measured).
class HookedScan : public DiskInfoScan
{
public:
    // Called from PumpAfterEntry after each directory entry is read. It receives the scan, so it
    // can set StopStamp, reset line or start another walk.
    std::function<void(HookedScan&)> afterEntry;
    // Called from ProcessMessages, which the scan calls between the folders of the scan phase.
    std::function<void(HookedScan&)> betweenFolders;
    // Holds the last position passed to ScanProgressPosition, and -1 before any report. The tests
    // use 1 while the first subfolder is measured and 3 while the third is.
    int line = -1;

protected:
    void PumpAfterEntry() override
    {
        if (afterEntry) {
            afterEntry(*this);
        }
    }
    void ProcessMessages() override
    {
        if (betweenFolders) {
            betweenFolders(*this);
        }
    }
    // The position is stored and not drawn, so the hooks can tell which folder is being measured.
    void ScanProgressPosition(int Position) override { line = Position; }
};

class DiskInfoScanTest : public ::testing::Test
{
protected:
    // Every path in these tests lives on this drive, which is labelled DATA.
    void SetUp() override { env.addDrive('T', platform::DriveFixed, "DATA"); }

    // The file holds exactly size bytes of 'x', so each expected total is a plain sum of these
    // arguments.
    void file(const QString& path, int size) { env.writeFile(path, QByteArray(size, 'x')); }

    // T:\Data with files of every kind of name, two subfolders, a folder
    // whose name begins with a dot, a link back to T:\Data inside Sub1 (a
    // loop) and a link to a folder outside the tree.
    void makeFixture()
    {
        file("T:\\Data\\a.TXT", 10);
        file("T:\\Data\\b.txt", 20);
        file("T:\\Data\\c.TxT", 5);
        file("T:\\Data\\noext", 7);
        file("T:\\Data\\.profile", 3);
        file("T:\\Data\\archive.tar.gz", 100);
        file("T:\\Data\\ending.", 1);
        file("T:\\Data\\x.TÄR", 2);
        file("T:\\Data\\Sub1\\f1.dat", 1000);
        file("T:\\Data\\Sub1\\Deep\\f2.dat", 2000);
        env.makeFolder("T:\\Data\\sub2");
        file("T:\\Data\\.hidden\\h.txt", 50);
        file("T:\\Outside\\o.txt", 4000);
        // The link inside Sub1 points back to T:\Data. A walk that followed it would go round the
        // loop and count the tree again.
        ASSERT_TRUE(QFile::link(env.hostPath("T:\\Data"), env.hostPath("T:\\Data\\Sub1\\loop")));
        // The link to T:\Outside must leave its 4000 bytes and o.txt out of every total.
        ASSERT_TRUE(QFile::link(env.hostPath("T:\\Outside"), env.hostPath("T:\\Data\\out")));
    }

    testsupport::TestEnv env;
};

TEST_F(DiskInfoScanTest, ScanMeasuresTheFolderAndEachSubfolderWithoutLeavingTheTree)
{
    makeFixture();
    DiskInfoScan scan;
    ASSERT_TRUE(scan.ScanFolder("T:\\Data", scan.BeginRun()));

    // The chosen folder, then its direct subfolders in the locale's order
    // without regard to case; the dot folder and the links are not there.
    ASSERT_EQ(scan.DirInfo->Count(), 3);
    // 10+20+5+7+3+100+1+2 = 148 bytes in the chosen folder itself. Sub1 and Deep add 3000, so the
    // root shows 3148 in 10 files and 3 folders (Sub1, Deep, sub2). The 50 bytes under .hidden and
    // the 4000 outside are not counted.
    const qint64 ownFiles = 10 + 20 + 5 + 7 + 3 + 100 + 1 + 2;
    struct Expected
    {
        QString path;
        qint64 size;
        qint32 files;
        qint32 folders;
    };
    // Sub1 comes before sub2 even though "S" and "s" differ, because the order ignores case.
    const Expected expected[] = {
        {"T:\\Data", ownFiles + 3000, 10, 3},
        {"T:\\Data\\Sub1", 3000, 2, 1},
        {"T:\\Data\\sub2", 0, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TDirInfoItem& item = *scan.DirInfo->Items(i);
        EXPECT_EQ(item.Path, expected[i].path);
        EXPECT_EQ(item.Size, expected[i].size);
        EXPECT_EQ(item.FileCount, expected[i].files);
        EXPECT_EQ(item.FolderCount, expected[i].folders);
    }

    // The extensions cover the whole tree (the chosen folder's own files
    // included), each key once; only A-Z are lowered.
    const std::map<QString, ExtTotals> exts{
        {".txt", {3, 35}}, {"", {1, 7}},     {".profile", {1, 3}}, {".gz", {1, 100}},
        {".", {1, 1}},     {".tÄr", {1, 2}}, {".dat", {2, 3000}},
    };
    // ".txt" joins a.TXT, b.txt and c.TxT into 3 files and 10+20+5 = 35 bytes. x.TÄR gives ".tÄr"
    // because Ä is not lowered. The two .dat files in the subfolders appear too, so the keys cover
    // the whole tree.
    EXPECT_EQ(ExtMap(*scan.ExtInfo), exts);
    // A scan that runs to its end leaves StopStamp positive.
    EXPECT_GT(scan.StopStamp, 0.0);
}

TEST_F(DiskInfoScanTest, TheScanReadsTheTreeOnce)
{
    makeFixture();
    // The extra level under Deep gives a deeper tree, so reading any part twice would raise the
    // entry count.
    file("T:\\Data\\Sub1\\Deep\\More\\g.txt", 4);
    HookedScan scan;
    int entries = 0;
    scan.afterEntry = [&](HookedScan&) { ++entries; };
    qint64 size = 0;
    qint32 files = 0;
    qint32 folders = 0;
    // One full walk of the tree with GetDirInfo sets the number of entries a single read costs.
    ASSERT_TRUE(scan.GetDirInfo("T:\\Data", size, files, folders, nullptr, true));
    const int oneWalk = entries;
    entries = 0;
    ASSERT_TRUE(scan.ScanFolder("T:\\Data", scan.BeginRun()));
    // ScanFolder must see the same number of entries: the per-subfolder figures come out of one
    // walk and not from a new walk of each subfolder. The root item must then equal the GetDirInfo
    // totals.
    EXPECT_EQ(entries, oneWalk);
    EXPECT_EQ(scan.DirInfo->Items(0)->Size, size);
    EXPECT_EQ(scan.DirInfo->Items(0)->FileCount, files);
    EXPECT_EQ(scan.DirInfo->Items(0)->FolderCount, folders);
}

TEST_F(DiskInfoScanTest, SubfolderPathsHaveOneBackslashAfterARootOrAFolder)
{
    file("T:\\Data\\Sub\\f.bin", 1);
    // "T:\" already ends in a backslash, so its subfolder must be "T:\Data" and not have a doubled
    // separator. "T:\Data" needs one backslash added. Item 0 keeps the path as it was given.
    for (const QString& root : {QStringLiteral("T:\\"), QStringLiteral("T:\\Data")}) {
        SCOPED_TRACE(root.toStdString());
        DiskInfoScan scan;
        ASSERT_TRUE(scan.ScanFolder(root, scan.BeginRun()));
        ASSERT_EQ(scan.DirInfo->Count(), 2);
        EXPECT_EQ(scan.DirInfo->Items(0)->Path, root);
        EXPECT_EQ(scan.DirInfo->Items(1)->Path, root == "T:\\" ? "T:\\Data" : "T:\\Data\\Sub");
    }
}

TEST_F(DiskInfoScanTest, AFolderOfFilesOnlyHasOneItemAndBigFilesAreCountedWhole)
{
    // A sparse 5 GB file: its size is 64-bit through the whole count.
    const qint64 fiveGB = 5368709120LL;
    // 5368709120 bytes do not fit in 32 bits, so any narrower sum would show a wrong total. The
    // sparse file does not really use that much disk space.
    env.makeFolder("T:\\Big");
    QFile big(env.hostPath("T:\\Big\\disk.img"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(fiveGB));
    big.close();
    file("T:\\Big\\small.img", 10);

    DiskInfoScan scan;
    // A trailing backslash is accepted. A folder with no subfolders gives exactly one item, and
    // both .img files share one extension item.
    ASSERT_TRUE(scan.ScanFolder("T:\\Big\\", scan.BeginRun()));
    ASSERT_EQ(scan.DirInfo->Count(), 1);
    EXPECT_EQ(scan.DirInfo->Items(0)->Size, fiveGB + 10);
    EXPECT_EQ(scan.DirInfo->Items(0)->FileCount, 2);
    EXPECT_EQ(scan.DirInfo->Items(0)->FolderCount, 0);
    ASSERT_EQ(scan.ExtInfo->Count(), 1);
    EXPECT_EQ(scan.ExtInfo->Items(0)->Size, fiveGB + 10);
}

TEST_F(DiskInfoScanTest, APathThatIsNoFullFolderFailsAndLeavesTheListsEmpty)
{
    file("T:\\Data\\a.txt", 1);
    for (const QString& path : {QStringLiteral("T:\\Missing"), QStringLiteral("T:\\Data\\a.txt"), QString(),
                                QStringLiteral("Data"), QStringLiteral("\\Data")}) {
        // The missing folder, the file, the empty string, the bare name and the path without a
        // drive must all fail. The stale items added before the call must be gone, so a failure
        // leaves both lists empty rather than keeping older content.
        SCOPED_TRACE(path.toStdString());
        DiskInfoScan scan;
        scan.DirInfo->Add("stale", 1, 1, 1);
        scan.ExtInfo->Add(".old", 1, 1);
        EXPECT_FALSE(scan.ScanFolder(path, scan.BeginRun()));
        EXPECT_EQ(scan.DirInfo->Count(), 0);
        EXPECT_EQ(scan.ExtInfo->Count(), 0);
    }
}

TEST_F(DiskInfoScanTest, RecursiveListingEntersDotFoldersButListsNone)
{
    makeFixture();
    DiskInfoScan scan;
    QStringList list;
    // The recursive list is ordered and complete. It lacks .hidden and both links, and Deep
    // appears under Sub1.
    ASSERT_TRUE(scan.GetSubDirs("T:\\Data", list, true));
    EXPECT_EQ(list, (QStringList{"T:\\Data\\Sub1", "T:\\Data\\Sub1\\Deep", "T:\\Data\\sub2"}));

    // A folder inside .hidden is listed even though .hidden itself is not, so the walk goes into
    // dot folders and only leaves their own names out.
    file("T:\\Data\\.hidden\\Inner\\i.txt", 1);
    list.clear();
    ASSERT_TRUE(scan.GetSubDirs("T:\\Data", list, true));
    EXPECT_TRUE(list.contains("T:\\Data\\.hidden\\Inner"));
    EXPECT_FALSE(list.contains("T:\\Data\\.hidden"));
}

TEST_F(DiskInfoScanTest, AStopWhileTheThirdSubfolderIsMeasuredKeepsWhatWasMeasured)
{
    for (const char* sub : {"A", "B", "C", "D"}) {
        for (int i = 0; i < 5; ++i) {
            file(QStringLiteral("T:\\Data\\%1\\f%2.txt").arg(sub).arg(i), 10);
        }
    }
    HookedScan scan;
    int entriesInC = 0;
    // The stop is set at the second entry read while line is 3, that is, while folder C is
    // measured. D is never reached.
    scan.afterEntry = [&](HookedScan& s) {
        if (s.line == 3 && ++entriesInC == 2) {
            s.StopStamp = -2.0; // the abort button
        }
    };
    EXPECT_FALSE(scan.ScanFolder("T:\\Data", scan.BeginRun()));
    // The root and the first three subfolders, the third partly counted; the
    // root holds what was measured up to the stop.
    ASSERT_EQ(scan.DirInfo->Count(), 4);
    EXPECT_EQ(scan.DirInfo->Items(1)->FileCount, 5);
    EXPECT_EQ(scan.DirInfo->Items(2)->FileCount, 5);
    EXPECT_EQ(scan.DirInfo->Items(3)->Path, "T:\\Data\\C");
    EXPECT_LT(scan.DirInfo->Items(3)->FileCount, 5);
    // A and B add 5 files each, so the root holds 5+5 = 10 plus whatever part of C was counted
    // before the stop.
    EXPECT_EQ(scan.DirInfo->Items(0)->FileCount, 10 + scan.DirInfo->Items(3)->FileCount);
    EXPECT_EQ(scan.StopStamp, -2.0);
}

TEST_F(DiskInfoScanTest, AStopBetweenTwoFoldersIsNotOverwrittenByTheNextWalk)
{
    for (const char* sub : {"A", "B", "C"}) {
        file(QStringLiteral("T:\\Data\\%1\\f.txt").arg(sub), 10);
    }
    HookedScan scan;
    // Setting the stamp while line is 2 stops the scan before the second subfolder gets its item,
    // so only the root and A remain.
    scan.betweenFolders = [](HookedScan& s) {
        if (s.line == 2) {
            s.StopStamp = -3.0; // a close request
        }
    };
    EXPECT_FALSE(scan.ScanFolder("T:\\Data", scan.BeginRun()));
    // The next walk must not replace the negative stamp with a fresh one, or the stop would be
    // lost.
    EXPECT_EQ(scan.StopStamp, -3.0);
    EXPECT_EQ(scan.DirInfo->Count(), 2);
}

TEST_F(DiskInfoScanTest, AStoppedListingFailsTheScanBeforeAnythingIsMeasured)
{
    for (const char* sub : {"A", "B", "C"}) {
        env.makeFolder(QStringLiteral("T:\\Data\\%1").arg(sub));
    }
    HookedScan scan;
    // The folders are empty, so every entry read here belongs to the listing of subfolders. A stop
    // during the listing must fail the scan with no item measured.
    scan.afterEntry = [](HookedScan& s) { s.StopStamp = -2.0; };
    EXPECT_FALSE(scan.ScanFolder("T:\\Data", scan.BeginRun()));
    EXPECT_EQ(scan.DirInfo->Count(), 0);
}

TEST_F(DiskInfoScanTest, ANewerWalkStartedInsideAWalkEndsIt)
{
    // Both walks start within the same instant: their stamps still differ.
    for (int i = 0; i < 5; ++i) {
        file(QStringLiteral("T:\\Data\\f%1.txt").arg(i), 1);
    }
    file("T:\\Other\\g.txt", 1);
    HookedScan scan;
    bool nested = false;
    bool innerCompleted = false;
    scan.afterEntry = [&](HookedScan& s) {
        // The nested guard lets only the first entry of the outer walk start an inner walk; the
        // inner walk's own entries start nothing.
        if (!nested) {
            nested = true;
            qint64 size = 0;
            qint32 files = 0;
            qint32 folders = 0;
            innerCompleted = s.GetDirInfo("T:\\Other", size, files, folders, nullptr, true);
        }
    };
    qint64 size = 0;
    qint32 files = 0;
    qint32 folders = 0;
    // The inner walk of T:\Other completes and returns true. The outer walk, ended by the newer
    // one, returns false after counting fewer than its 5 files.
    EXPECT_FALSE(scan.GetDirInfo("T:\\Data", size, files, folders, nullptr, true));
    EXPECT_TRUE(innerCompleted);
    EXPECT_LT(files, 5);
}

TEST_F(DiskInfoScanTest, ARunSupersededByANewerOneLeavesItsListsAlone)
{
    for (const char* sub : {"A", "B", "C"}) {
        file(QStringLiteral("T:\\Data\\%1\\f.txt").arg(sub), 10);
    }
    file("T:\\Other\\Only\\g.txt", 7);
    HookedScan scan;
    bool nested = false;
    bool innerResult = false;
    scan.afterEntry = [&](HookedScan& s) {
        if (s.line == 1 && !nested) {
            nested = true;
            s.line = -1;
            innerResult = s.ScanFolder("T:\\Other", s.BeginRun());
        }
    };
    EXPECT_FALSE(scan.ScanFolder("T:\\Data", scan.BeginRun()));
    EXPECT_TRUE(innerResult);
    // Only the newer run's results: no item of T:\Data was added after it.
    ASSERT_EQ(scan.DirInfo->Count(), 2);
    EXPECT_EQ(scan.DirInfo->Items(0)->Path, "T:\\Other");
    EXPECT_EQ(scan.DirInfo->Items(1)->Path, "T:\\Other\\Only");
    ASSERT_EQ(scan.ExtInfo->Count(), 1);
    EXPECT_EQ(scan.ExtInfo->Items(0)->Size, 7);
}

// Names holding ":", "*", "?", "\", a newline, bytes that are not UTF-8 and
// the private-use characters that spell them, in a folder whose own name is
// such a name: the totals are those find(1) gives.
TEST_F(DiskInfoScanTest, EveryHostNameIsMeasuredAsFindCountsIt)
{
    env.makeFolder("T:\\Junk");
    const QByteArray host = platform::toHostBytes("T:\\Junk");
    // The junk files are made under the folder's host path. Checking find's file count against
    // their number first makes sure the fixture was built as planned before the scan is judged.
    const std::vector<testsupport::JunkFile> files = testsupport::makeJunkNames(host);
    const testsupport::FindTotals find = testsupport::findTotals(host);
    ASSERT_EQ(find.files, qint32(files.size()));

    DiskInfoScan scan;
    ASSERT_TRUE(scan.ScanFolder("T:\\Junk", scan.BeginRun()));
    // The root and the one odd subfolder are the only items.
    ASSERT_EQ(scan.DirInfo->Count(), 2);
    const TDirInfoItem& root = *scan.DirInfo->Items(0);
    EXPECT_EQ(root.Size, find.size);
    EXPECT_EQ(root.FileCount, find.files);
    EXPECT_EQ(root.FolderCount, find.folders);
    qint64 extensionBytes = 0;
    qint64 extensionFiles = 0;
    // The extension items together must equal find's bytes and files, so each file lands in
    // exactly one key, whatever its name.
    for (int i = 0; i < scan.ExtInfo->Count(); ++i) {
        extensionBytes += scan.ExtInfo->Items(i)->Size;
        extensionFiles += scan.ExtInfo->Items(i)->Count;
    }
    EXPECT_EQ(extensionBytes, find.size);
    EXPECT_EQ(extensionFiles, find.files);

    // The odd subfolder has its item under its Windows spelling, which leads back to it.
    const TDirInfoItem& odd = *scan.DirInfo->Items(1);
    const testsupport::FindTotals inOdd = testsupport::findTotals(host + "/dir\xff:*");
    // The item path uses the private-use characters for the host bytes of the odd name. Converting
    // it back with toHostBytes must give the host path itself, which find then measures the same
    // way.
    EXPECT_EQ(odd.Path, "T:\\Junk\\dir" + QString(QChar(0xF0FF)) + QChar(0xF03A) + QChar(0xF02A));
    EXPECT_EQ(platform::toHostBytes(odd.Path), host + "/dir\xff:*");
    EXPECT_EQ(odd.Size, inOdd.size);
    EXPECT_EQ(odd.FileCount, inOdd.files);
    EXPECT_EQ(odd.FolderCount, inOdd.folders);
}

} // namespace
