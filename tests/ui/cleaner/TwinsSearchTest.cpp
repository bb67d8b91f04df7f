// The duplicate search's stages on result lists: which files form groups
// under each choice of keys, the run-keeping walk, the numbering and the
// checksum stage on real files.

#include "ui/cleaner/TwinsSearch.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <zlib.h>

#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <unistd.h>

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
    SortTwins(list, options, false);
    if (options.Content) {
        DeleteEmptyTwins(list, nullptr);
    }
    const auto firstPass = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
        return TwinsFirstPassEqual(a, b, options);
    };
    EXPECT_TRUE(KeepTwinRuns(list, firstPass, nullptr));
    if (options.Content) {
        SortTwins(list, options, true);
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

TEST(TwinsSearch, ChecksumsAreReadInStagesAndEqualTheWholeFilesCrc)
{
    testsupport::TestEnv env;
    env.addDrive('D');
    const qint64 size = kTwinsFirstBlock + 4464;
    const QByteArray a(size, 'a');
    QByteArray tail = a;
    tail[size - 1] = 'z'; // the first block of a, another end
    env.writeFile("D:\\a.bin", a);
    env.writeFile("D:\\b.bin", a);
    env.writeFile("D:\\tail.bin", tail);
    env.writeFile("D:\\c.bin", QByteArray(size, 'c')); // a first block of its own: never read on
    env.writeFile("D:\\s1.bin", QByteArray(size - 1, 's'));
    env.writeFile("D:\\s2.bin", QByteArray(size - 1, 's'));
    TFileInfo list;
    for (const char* name : {"a.bin", "gone.bin", "b.bin", "c.bin", "tail.bin"}) {
        list.AddFoundFile("D:\\", QString::fromLatin1(name), size, 0, ikFile, 0, 0, 0);
    }
    for (const char* name : {"s1.bin", "s2.bin"}) {
        list.AddFoundFile("D:\\", QString::fromLatin1(name), size - 1, 0, ikFile, 0, 0, 0);
    }
    const TTwinsOptions options = opts(false, false, false, true);
    TwinsCrcProgress last;
    int polls = 0;
    TwinsCrcEvents events;
    events.Progress = [&](const TwinsCrcProgress& progress) {
        EXPECT_GE(progress.BytesRead, last.BytesRead);
        last = progress;
        ++polls;
        return true;
    };
    ASSERT_TRUE(ComputeTwinChecksums(list, options, events));
    EXPECT_GE(polls, 2);
    // Six first blocks (gone.bin cannot be read), then the rest of the five
    // files whose first blocks match another's; everything counted as done.
    EXPECT_EQ(last.BytesRead, 6 * kTwinsFirstBlock + 3 * 4464 + 2 * 4463);
    EXPECT_EQ(last.BytesDone, 5 * size + 2 * (size - 1));

    // The unreadable file and the one with a first block of its own are gone.
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        names << list.Items(i)->FileName;
    }
    ASSERT_EQ(names, QStringList({"a.bin", "b.bin", "tail.bin", "s1.bin", "s2.bin"}));
    const auto zlibCrc = [](const QByteArray& data) {
        return static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    };
    EXPECT_EQ(list.Items(0)->Crc, zlibCrc(a));
    EXPECT_EQ(list.Items(2)->Crc, zlibCrc(tail));
    EXPECT_EQ(list.Items(3)->Crc, zlibCrc(QByteArray(size - 1, 's')));
    EXPECT_EQ(list.Items(0)->ContentHash, list.Items(1)->ContentHash);
    EXPECT_NE(list.Items(0)->ContentHash, list.Items(2)->ContentHash);
    EXPECT_TRUE(TwinsFullKeyEqual(*list.Items(0), *list.Items(1), options));
    EXPECT_FALSE(TwinsFullKeyEqual(*list.Items(0), *list.Items(2), options));

    // A stop ends the stage.
    events.Progress = [](const TwinsCrcProgress&) { return false; };
    EXPECT_FALSE(ComputeTwinChecksums(list, options, events));
}

// Files whose names are not UTF-8, or hold "*" beside a name the "*" would
// match, are read by their exact host paths.
TEST(TwinsSearch, ChecksumsReadTheFileOfEveryHostName)
{
    testsupport::TestEnv env;
    env.addDrive('D');
    const QByteArray d = platform::toHostBytes("D:\\");
    const qint64 size = kTwinsFirstBlock + 10;
    const QByteArray same(size, 's');
    const struct
    {
        QByteArray hostName;
        QString windowsName;
        QByteArray content;
    } files[] = {
        {"odd\xff.bin", "odd" + QString(QChar(0xF0FF)) + ".bin", same},
        {"odd\xfe.bin", "odd" + QString(QChar(0xF0FE)) + ".bin", same},
        {"a*.bin", "a" + QString(QChar(0xF02A)) + ".bin", same},
        {"a-other.bin", "a-other.bin", QByteArray(size, 'o')},
    };
    TFileInfo list;
    for (const auto& file : files) {
        const int fd = ::open((d + "/" + file.hostName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, file.content.constData(), size_t(size)), size);
        ::close(fd);
        list.AddFoundFile("D:\\", file.windowsName, size, 0, ikFile, 0, 0, 0);
    }
    TwinsCrcEvents events;
    events.Progress = [](const TwinsCrcProgress&) { return true; };
    ASSERT_TRUE(ComputeTwinChecksums(list, opts(false, false, false, true), events));
    ASSERT_EQ(list.Count(), 3); // a-other.bin has a first block of its own
    const quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(same.constData()), static_cast<uInt>(same.size())));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(list.Items(i)->FileName.toStdString());
        EXPECT_EQ(list.Items(i)->FileName, files[i].windowsName);
        EXPECT_EQ(list.Items(i)->Crc, crc);
    }
}

TEST(TwinsSearch, EqualCrcsOfDifferentContentAreNoTwins)
{
    TFileInfo list;
    fill(list, {{"C:\\a", 10, 0, 7}, {"C:\\b", 10, 0, 7}, {"C:\\c", 10, 0, 7}});
    list.Items(0)->ContentHash = {1, 2};
    list.Items(1)->ContentHash = {3, 4};
    list.Items(2)->ContentHash = {1, 2};
    EXPECT_EQ(groupsOf(list, opts(false, false, false, true)), QList<QStringList>({{"C:\\a", "C:\\c"}}));
}
