// The duplicate search's stages on result lists: which files form groups
// under each choice of keys, the run-keeping walk, the numbering and the
// checksum stage on real files.

#include "ui/cleaner/TwinsSearch.h"

#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

struct Row
{
    const char* path; // folder and name
    qint64 size;
    double date;
    quint32 crc;
};

void fill(TFileInfo& list, std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        const QString path = QString::fromUtf8(row.path);
        const qsizetype cut = path.lastIndexOf(QLatin1Char('\\')) + 1;
        TFileInfoItem* item =
            list.AddFoundFile(path.left(cut), path.mid(cut), row.size, row.date, ikFile, clWindow, clWindowText, 0);
        item->Crc = row.crc;
    }
}

// The stages of the search on rows whose checksums are already known:
// sort, zero-size removal (content), first selection, the sort with the
// checksum and the second selection (content), numbering. The groups as
// sorted path lists, in list order.
QList<QStringList> groupsOf(TFileInfo& list, const TTwinsOptions& options)
{
    TwinsCrcStage = false;
    SortTwins(list, options);
    if (options.Content) {
        DeleteEmptyTwins(list, nullptr);
    }
    const auto firstPass = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
        return TwinsFirstPassEqual(a, b, options);
    };
    EXPECT_TRUE(KeepTwinRuns(list, firstPass, nullptr));
    if (options.Content) {
        TwinsCrcStage = true;
        SortTwins(list, options);
        const auto fullKey = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
            return TwinsFullKeyEqual(a, b, options);
        };
        EXPECT_TRUE(KeepTwinRuns(list, fullKey, nullptr));
    }
    EXPECT_TRUE(NumberTwinGroups(list, options, nullptr));
    QList<QStringList> groups;
    int last = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileInfoItem* row = list.Items(i);
        if (row->Group != last) {
            groups.append(QStringList());
            last = row->Group;
        }
        groups.last().append(row->GetFullName());
    }
    for (QStringList& group : groups) {
        group.sort();
    }
    return groups;
}

TTwinsOptions opts(bool name, bool length, bool date, bool content, bool sameDrive = false, bool caseSensitive = false)
{
    TTwinsOptions o;
    o.Name = name;
    o.Length = length;
    o.Date = date;
    o.Content = content;
    o.SameDrive = sameDrive;
    o.CaseSensitive = caseSensitive;
    return o;
}

} // namespace

TEST(TwinsSearch, TheKeysDecideTheGroups)
{
    struct Case
    {
        const char* what;
        TTwinsOptions options;
        std::initializer_list<Row> rows;
        QList<QStringList> groups;
    };
    const Case cases[] = {
        {"same name in two folders, name only",
         opts(true, false, false, false),
         {{"C:\\A\\x.doc", 10, 1, 0}, {"C:\\B\\x.doc", 20, 2, 0}, {"C:\\B\\y.doc", 10, 1, 0}},
         {{"C:\\A\\x.doc", "C:\\B\\x.doc"}}},
        {"one drive only: the copy on D: is dropped",
         opts(true, false, false, false, true),
         {{"C:\\A\\x.doc", 1, 0, 0}, {"D:\\x.doc", 1, 0, 0}, {"c:\\B\\x.doc", 1, 0, 0}},
         {{"C:\\A\\x.doc", "c:\\B\\x.doc"}}},
        {"different drives allowed",
         opts(true, false, false, false, false),
         {{"C:\\A\\x.doc", 1, 0, 0}, {"D:\\x.doc", 1, 0, 0}},
         {{"C:\\A\\x.doc", "D:\\x.doc"}}},
        {"content only: names do not matter, contents do",
         opts(false, false, false, true),
         {{"C:\\a.bin", 5, 0, 7}, {"C:\\b.bin", 5, 0, 7}, {"C:\\c.bin", 5, 0, 8}, {"C:\\d.bin", 6, 0, 7}},
         {{"C:\\a.bin", "C:\\b.bin"}}},
        {"name and content",
         opts(true, false, false, true),
         {{"C:\\A\\x.bin", 5, 0, 7},
          {"C:\\B\\x.bin", 5, 0, 8},
          {"C:\\A\\y.bin", 5, 0, 7},
          {"C:\\A\\z.bin", 5, 0, 9},
          {"C:\\B\\z.bin", 5, 0, 9}},
         {{"C:\\A\\z.bin", "C:\\B\\z.bin"}}},
        {"files of 0 bytes are never content duplicates",
         opts(false, false, false, true),
         {{"C:\\a.bin", 0, 0, 0}, {"C:\\b.bin", 0, 0, 0}},
         {}},
        {"files of 0 bytes are duplicates by name",
         opts(true, true, false, false),
         {{"C:\\A\\e.txt", 0, 0, 0}, {"C:\\B\\e.txt", 0, 0, 0}},
         {{"C:\\A\\e.txt", "C:\\B\\e.txt"}}},
        {"name and length",
         opts(true, true, false, false),
         {{"C:\\A\\x.doc", 1, 0, 0}, {"C:\\B\\x.doc", 2, 0, 0}, {"C:\\C\\x.doc", 2, 0, 0}},
         {{"C:\\B\\x.doc", "C:\\C\\x.doc"}}},
        {"name and date",
         opts(true, false, true, false),
         {{"C:\\A\\x.doc", 1, 100.5, 0}, {"C:\\B\\x.doc", 2, 100.5, 0}, {"C:\\C\\x.doc", 2, 100.25, 0}},
         {{"C:\\A\\x.doc", "C:\\B\\x.doc"}}},
        {"ASCII letters fold, accented letters do not",
         opts(true, false, false, false),
         {{"C:\\A\\Readme.TXT", 1, 0, 0},
          {"C:\\B\\README.txt", 1, 0, 0},
          {"C:\\A\\Čti.txt", 1, 0, 0},
          {"C:\\B\\čti.txt", 1, 0, 0}},
         {{"C:\\A\\Readme.TXT", "C:\\B\\README.txt"}}},
        {"case-sensitive names",
         opts(true, false, false, false, false, true),
         {{"C:\\A\\Readme.TXT", 1, 0, 0}, {"C:\\B\\README.txt", 1, 0, 0}, {"C:\\C\\README.txt", 1, 0, 0}},
         {{"C:\\B\\README.txt", "C:\\C\\README.txt"}}},
        {"groups of several sizes",
         opts(false, false, false, true),
         {{"C:\\1", 9, 0, 1},
          {"C:\\2", 3, 0, 1},
          {"C:\\3", 9, 0, 1},
          {"C:\\4", 3, 0, 1},
          {"C:\\5", 3, 0, 2},
          {"C:\\6", 3, 0, 2}},
         {{"C:\\1", "C:\\3"}, {"C:\\2", "C:\\4"}, {"C:\\5", "C:\\6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFileInfo list;
        fill(list, c.rows);
        EXPECT_EQ(groupsOf(list, c.options), c.groups);
    }
}

TEST(TwinsSearch, TheWalkKeepsRunsOfEqualNeighbours)
{
    const struct
    {
        std::vector<int> keys;
        std::vector<int> kept;
    } cases[] = {
        {{}, {}},
        {{1}, {}},
        {{1, 1}, {1, 1}},
        {{1, 2}, {}},
        {{1, 2, 2, 3, 4, 4, 4, 5}, {2, 2, 4, 4, 4}},
        {{1, 1, 2, 3, 3}, {1, 1, 3, 3}},
    };
    for (const auto& c : cases) {
        TFileInfo list;
        for (const int key : c.keys) {
            list.AddFoundFile("C:\\", "f", key, 0, ikFile, 0, 0, 0);
        }
        int comparisons = 0;
        EXPECT_TRUE(KeepTwinRuns(
            list, [](const TFileInfoItem& a, const TFileInfoItem& b) { return a.Size == b.Size; },
            [&](int counter, int) {
                EXPECT_EQ(counter, comparisons++);
                return true;
            }));
        std::vector<int> kept;
        for (int i = 0; i < list.Count(); ++i) {
            kept.push_back(static_cast<int>(list.Items(i)->Size));
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(comparisons, std::max<int>(0, static_cast<int>(c.keys.size()) - 1));
    }

    // A stop decides the rows before it and leaves the rest.
    TFileInfo list;
    for (const int key : {1, 2, 2, 3, 4}) {
        list.AddFoundFile("C:\\", "f", key, 0, ikFile, 0, 0, 0);
    }
    EXPECT_FALSE(KeepTwinRuns(
        list, [](const TFileInfoItem& a, const TFileInfoItem& b) { return a.Size == b.Size; },
        [](int counter, int) { return counter < 3; }));
    std::vector<qint64> kept;
    for (int i = 0; i < list.Count(); ++i) {
        kept.push_back(list.Items(i)->Size);
    }
    EXPECT_EQ(kept, (std::vector<qint64>{2, 2, 3, 4}));
}

TEST(TwinsSearch, GroupsAreNumberedFromTwoInSixteenBits)
{
    const TTwinsOptions options = opts(false, false, false, true);
    TFileInfo list;
    // 70 000 groups of two rows each, by size.
    for (int group = 0; group < 70000; ++group) {
        for (int copy = 0; copy < 2; ++copy) {
            list.AddFoundFile("C:\\", "f", group + 1, 0, ikFile, 0, 0, 0)->Crc = 5;
        }
    }
    ASSERT_TRUE(NumberTwinGroups(list, options, nullptr));
    EXPECT_EQ(list.Items(0)->Group, 2);
    EXPECT_EQ(list.Items(1)->Group, 2);
    EXPECT_EQ(list.Items(2)->Group, 3);
    for (int i = 2; i < list.Count(); i += 2) {
        EXPECT_NE(list.Items(i)->Group % 2, list.Items(i - 1)->Group % 2) << i;
    }
    // Group 65535 (index 65533) is -1 in 16 bits, the next 0.
    EXPECT_EQ(list.Items(2 * 65533)->Group, -1);
    EXPECT_EQ(list.Items(2 * 65534)->Group, 0);

    int rows = 0;
    EXPECT_FALSE(NumberTwinGroups(list, options, [&](int) { return ++rows <= 10; }));
    EXPECT_EQ(rows, 11);
}

TEST(TwinsSearch, ChecksumsComeFromTheFilesAndUnreadableFilesLeave)
{
    testsupport::TestEnv env;
    env.addDrive('D');
    env.writeFile("D:\\a.bin", QByteArray(70000, 'a'));
    env.writeFile("D:\\b.bin", QByteArray(70000, 'a'));
    env.writeFile("D:\\c.bin", QByteArray(70000, 'c'));
    TFileInfo list;
    for (const char* name : {"a.bin", "gone.bin", "b.bin", "c.bin"}) {
        list.AddFoundFile("D:\\", QString::fromLatin1(name), 70000, 0, ikFile, 0, 0, 0);
    }
    QStringList started;
    qint64 bytes = 0;
    TwinsCrcEvents events;
    events.FileStarted = [&](int, const TFileInfoItem& row) {
        started << row.FileName;
        return true;
    };
    events.BlockRead = [&](qint64 n, qint64, qint64) {
        bytes += n;
        return true;
    };
    ASSERT_TRUE(ComputeTwinChecksums(list, events));
    EXPECT_EQ(started, QStringList({"a.bin", "gone.bin", "b.bin", "c.bin"}));
    EXPECT_EQ(bytes, 3 * 70000);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->Crc, list.Items(1)->Crc);
    EXPECT_NE(list.Items(0)->Crc, list.Items(2)->Crc);
    EXPECT_EQ(list.TotalSize(), 3 * 70000);

    // A stop before a file ends the stage there.
    int files = 0;
    events.FileStarted = [&](int, const TFileInfoItem&) { return ++files < 2; };
    EXPECT_FALSE(ComputeTwinChecksums(list, events));
    EXPECT_EQ(files, 2);
}
