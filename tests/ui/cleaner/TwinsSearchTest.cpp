// The duplicate search's stages on result lists: which files form groups
// under each choice of keys, the run-keeping walk, the numbering and the
// checksum stage on real files.

#include "ui/cleaner/TwinsSearch.h"

#include "platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "ui/cleaner/CleanResultRows.h"

#include <QFile>
#include <QRandomGenerator>

#include <zlib.h>

#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests drive the duplicate search's free functions on TFileInfo result lists, built from
// literal rows or from files written into a test environment, and compare the rows that survive
// and their group numbers. groupsOf chains the stages in the order the search needs: each
// KeepTwinRuns compares only neighbours, so each walk must follow a sort on the same keys. The
// other tests check single stages. They compare SortTwins against CustomSort with TwinsComparer,
// and check the run walk with its progress callback and stop, the numbering across the 16-bit
// wrap, and ComputeTwinChecksums against zlib's crc32 on real files.
struct Row
{
    // A Windows-style path; fill cuts it after the last backslash, so "C:\\A\\x.doc" becomes
    // folder "C:\\A\\" and name "x.doc".
    const char* path; // folder and name
    qint64 size;
    double date;
    // Written straight into Crc, so literal rows behave as if their checksums had already been
    // read; ContentHash keeps whatever AddFoundFile gave it.
    quint32 crc;
};

// Adds each row as a found file and sets its checksum. With no backslash, lastIndexOf gives -1 and
// cut is 0, so the folder is empty and the whole path becomes the name.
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
    // The first sort leaves the checksum out (false), so rows that share the first-pass keys end
    // up next to each other for the first walk.
    SortTwins(list, options, false);
    if (options.Content) {
        // Content matching drops zero-size rows before any walk, which is why the "0 bytes"
        // content case below yields no groups; the null callback means no progress reports.
        DeleteEmptyTwins(list, nullptr);
    }
    const auto firstPass = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
        return TwinsFirstPassEqual(a, b, options);
    };
    // Drops every row that has no equal neighbour; true means the walk was not stopped.
    EXPECT_TRUE(KeepTwinRuns(list, firstPass, nullptr));
    if (options.Content) {
        // After the first walk, the survivors that match on the full key can still be interleaved
        // with others, so the list is sorted again with the checksum before the second walk.
        SortTwins(list, options, true);
        const auto fullKey = [&](const TFileInfoItem& a, const TFileInfoItem& b) {
            return TwinsFullKeyEqual(a, b, options);
        };
        EXPECT_TRUE(KeepTwinRuns(list, fullKey, nullptr));
    }
    // Splits the rows wherever Group changes between neighbours. The split relies on neighbouring
    // groups getting different numbers, which the numbering test checks, and last starts at -1 so
    // the first row always opens a group.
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
        // Only the order inside a group is made canonical; the groups themselves keep list order,
        // so the expectations also pin down the sort.
        group.sort();
    }
    return groups;
}

// SameDrive and CaseSensitive default to false, which is what most cases use.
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
    // "one drive only" also shows that the drive letter folds case ("c:" joins "C:"). In "groups
    // of several sizes" the expected order puts the 9-byte pair before the 3-byte ones, and
    // checksum 1 before 2.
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
        // Labels any failure with the case text; each case gets a fresh list.
        SCOPED_TRACE(c.what);
        TFileInfo list;
        fill(list, c.rows);
        EXPECT_EQ(groupsOf(list, c.options), c.groups);
    }
}

// SortTwins orders rows as the comparer of the options does, for every
// choice of keys, before and in the checksum stage.
TEST(TwinsSearch, TheSortFollowsTheComparer)
{
    // A fixed seed makes the 2000 rows the same on every run.
    QRandomGenerator random(24);
    // Case variants and an accented pair, so case folding and its limits affect the order.
    const QStringList names = {"a.doc", "B.doc", "b.DOC", "c", "Čti.txt", "čti.txt"};
    for (const bool crcStage : {false, true}) {
        for (const TTwinsOptions& options :
             {opts(false, false, false, true), opts(false, false, false, true, true),
              opts(true, true, true, true, true), opts(true, false, false, false, false, true)}) {
            TFileInfo sorted;
            TFileInfo reference;
            for (int i = 0; i < 2000; ++i) {
                // Drives "C", "d" and "D" make drive-letter case matter for SameDrive; seven
                // folders give repeated paths.
                const QString folder = QStringLiteral("%1:\\F%2\\").arg(QChar(u"CdD"[random.bounded(3)])).arg(i % 7);
                const QString name = names[random.bounded(int(names.size()))];
                // Each key is drawn from a very small range, so ties are frequent and every
                // tie-break of the comparer gets used.
                const qint64 size = random.bounded(5);
                const double date = random.bounded(3);
                const quint32 crc = random.bounded(3);
                const TContentHash hash{random.bounded(2u), 0};
                // Identical rows go into both lists. Rows can tie on every key, so comparing the
                // full orders also requires both sorts to place ties alike.
                for (TFileInfo* list : {&sorted, &reference}) {
                    TFileInfoItem* row = list->AddFoundFile(folder, name, size, date, ikFile, 0, 0, 0);
                    row->Crc = crc;
                    row->ContentHash = hash;
                    // The index stored in FileIno serves only as each row's identity when the two
                    // orders are compared.
                    row->FileIno = quint64(i);
                }
            }
            SortTwins(sorted, options, crcStage);
            // The reference order comes from the comparer itself through the list's general sort.
            reference.CustomSort(TwinsComparer(options, crcStage));
            std::vector<quint64> order;
            std::vector<quint64> expected;
            for (int i = 0; i < sorted.Count(); ++i) {
                order.push_back(sorted.Items(i)->FileIno);
                expected.push_back(reference.Items(i)->FileIno);
            }
            EXPECT_EQ(order, expected);
        }
    }
}

TEST(TwinsSearch, TheWalkKeepsRunsOfEqualNeighbours)
{
    const struct
    {
        // Each key becomes a row's Size, and the walk compares Size.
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
        // The callback is given a running counter from 0, one call per neighbour comparison, so a
        // list of n rows gives n-1 calls (none for 0 or 1 rows). Its second argument is ignored
        // here.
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
        // For example, the 8-key case makes 7 comparisons.
        EXPECT_EQ(comparisons, std::max<int>(0, static_cast<int>(c.keys.size()) - 1));
    }

    // A stop decides the rows before it and leaves the rest.
    TFileInfo list;
    for (const int key : {1, 2, 2, 3, 4}) {
        list.AddFoundFile("C:\\", "f", key, 0, ikFile, 0, 0, 0);
    }
    // Keys 1,2,2,3,4: counters 0 to 2 compare 1|2, 2|2 and 2|3; the call with counter 3 returns
    // false. Row 1 is dropped and the 2s are kept, while 3 and 4 stay because their fate needs the
    // comparison that was never made.
    EXPECT_FALSE(KeepTwinRuns(
        list, [](const TFileInfoItem& a, const TFileInfoItem& b) { return a.Size == b.Size; },
        [](int counter, int) { return counter < 3; }));
    std::vector<qint64> kept;
    for (int i = 0; i < list.Count(); ++i) {
        kept.push_back(list.Items(i)->Size);
    }
    EXPECT_EQ(kept, (std::vector<qint64>{2, 2, 3, 4}));
}

// Past 65534 the numbers start again at 1: never 65535 (the zero-length
// files' group, -1 in 16 bits) nor 0, and neighbours always alternate, also
// once the result window has removed groups and moved the later ones down.
TEST(TwinsSearch, GroupsAreNumberedFromTwoRoundSixteenBitsWithoutTheZeroLengthGroup)
{
    // Content-only options; every row has checksum 5, so only the sizes separate the groups.
    const TTwinsOptions options = opts(false, false, false, true);
    TFileInfo list;
    // 140 000 groups of two rows each, by size: more than twice round.
    const int groups = 140000;
    for (int group = 0; group < groups; ++group) {
        for (int copy = 0; copy < 2; ++copy) {
            // The sizes group+1 are already ascending, so this list is numbered without a sort,
            // and each pair of rows forms one group.
            list.AddFoundFile("C:\\", "f", group + 1, 0, ikFile, 0, 0, 0)->Crc = 5;
        }
    }
    ASSERT_TRUE(NumberTwinGroups(list, options, nullptr));
    // Reads the first row of a group; the cast views Group as 16 bits.
    const auto number = [&](int group) { return static_cast<quint16>(list.Items(2 * group)->Group); };
    EXPECT_EQ(number(0), 2);
    EXPECT_EQ(list.Items(1)->Group, 2);
    EXPECT_EQ(number(1), 3);
    // Numbers run 2, 3, …, 65534 and then wrap to 1. The cycle is even in length, so the parity of
    // neighbouring groups keeps alternating across the wrap (65534 even, then 1 odd, then 2 even).
    EXPECT_EQ(number(65532), 65534);
    EXPECT_EQ(number(65533), 1);
    EXPECT_EQ(number(65534), 2);
    // ASSERT inside the lambda ends only the lambda, not the test.
    const auto expectDistinctNeighbours = [&] {
        for (int i = 1; i < list.Count(); ++i) {
            const quint16 previous = static_cast<quint16>(list.Items(i - 1)->Group);
            const quint16 current = static_cast<quint16>(list.Items(i)->Group);
            ASSERT_NE(current, 65535) << i;
            ASSERT_NE(current, 0) << i;
            if (list.Items(i)->Size != list.Items(i - 1)->Size) {
                ASSERT_NE(previous % 2, current % 2) << i;
            } else {
                ASSERT_EQ(previous, current) << i;
            }
        }
    };
    expectDistinctNeighbours();

    // The result window removes group 65532 (number 65534), which leaves
    // 65533 and 1 side by side, and every other group from 65536 on: the
    // later groups move down round the cycle, 1 to 65534 and not to 0.
    std::vector<char> remove(static_cast<size_t>(list.Count()), 0);
    // Removes group 65532, then groups 65536, 65538, … (the step is 4 only below 65536).
    for (int group = 65532; group < groups; group += group < 65536 ? 4 : 2) {
        remove[static_cast<size_t>(2 * group)] = remove[static_cast<size_t>(2 * group + 1)] = 1;
    }
    RemoveResultRows(list, remove, true);
    expectDistinctNeighbours();
    // Index 65531 keeps 65533; the former 65533 and 65534, each moved down one place, take 65534
    // and 1.
    EXPECT_EQ(number(65531), 65533);
    EXPECT_EQ(number(65532), 65534); // formerly 1
    EXPECT_EQ(number(65533), 1);     // formerly 2

    int rows = 0;
    // The callback returns false on its 11th call; numbering stops there and reports false, and
    // rows shows that no further calls were made.
    EXPECT_FALSE(NumberTwinGroups(list, options, [&](int) { return ++rows <= 10; }));
    EXPECT_EQ(rows, 11);
}

TEST(TwinsSearch, ChecksumsAreReadInStagesAndEqualTheWholeFilesCrc)
{
    testsupport::TestEnv env;
    env.addDrive('D');
    const qint64 block = kTwinsFirstBlock;
    // 100 bytes over the whole-read limit, so these files go through every stage.
    const qint64 size = kTwinsReadWholeLast + 100;
    QByteArray a(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        // The bytes come from a formula rather than a single value, so the blocks of a differ from
        // one another.
        a[i] = static_cast<char>(i * 7 + i / 251);
    }
    QByteArray tail = a;
    tail[size - 1] = 'z'; // the first block of a, another last block
    QByteArray middle = a;
    middle[size / 2] = 'm'; // both ends of a, another middle
    const QByteArray r(kTwinsReadWholeLast - 100, 'r');
    const QByteArray s(kTwinsReadWholeFirst - 100, 's');
    const QByteArray t(100, 't');
    env.writeFile("D:\\a.bin", a);
    env.writeFile("D:\\b.bin", a);
    env.writeFile("D:\\tail.bin", tail);
    env.writeFile("D:\\middle.bin", middle);
    env.writeFile("D:\\c.bin", QByteArray(size, 'c')); // a first block of its own
    env.writeFile("D:\\r1.bin", r);                    // its first block, then the whole file
    env.writeFile("D:\\r2.bin", r);
    env.writeFile("D:\\s1.bin", s); // read whole at once
    env.writeFile("D:\\s2.bin", s);
    env.writeFile("D:\\t1.bin", t); // no longer than a block
    env.writeFile("D:\\t2.bin", t);
    TFileInfo list;
    // gone.bin is listed but never written, so it cannot be read.
    for (const char* name : {"a.bin", "gone.bin", "b.bin", "c.bin", "tail.bin", "middle.bin"}) {
        list.AddFoundFile("D:\\", QString::fromLatin1(name), size, 0, ikFile, 0, 0, 0);
    }
    // The short files are listed with their real sizes.
    for (const auto& [names, bytes] : {std::pair{"r", r}, std::pair{"s", s}, std::pair{"t", t}}) {
        for (const char* digit : {"1", "2"}) {
            list.AddFoundFile("D:\\", QString::fromLatin1(names) + digit + ".bin", bytes.size(), 0, ikFile, 0, 0, 0);
        }
    }
    const TTwinsOptions options = opts(false, false, false, true);
    TwinsCrcProgress last;
    int polls = 0;
    TwinsCrcEvents events;
    // Both counters must never decrease; last keeps the final report.
    events.Progress = [&](const TwinsCrcProgress& progress) {
        EXPECT_GE(progress.BytesRead, last.BytesRead);
        EXPECT_GE(progress.BytesDone, last.BytesDone);
        last = progress;
        ++polls;
        return true;
    };
    ASSERT_TRUE(ComputeTwinChecksums(list, options, events));
    EXPECT_GE(polls, 3);
    // First the first blocks of the seven larger files (gone.bin cannot be
    // read) and the four short ones whole; then the last blocks of the four
    // large files still alike, and r1 and r2 whole; then the three large
    // files alike at both ends whole. Every byte counts as done.
    EXPECT_EQ(last.BytesRead, 7 * block + 2 * s.size() + 2 * t.size() + 4 * block + 2 * r.size() + 3 * size);
    // All six large rows count in full, the unreadable gone.bin included, along with every short
    // file.
    EXPECT_EQ(last.BytesDone, 6 * size + 2 * r.size() + 2 * s.size() + 2 * t.size());

    // The unreadable file and those alike no other are gone.
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        // middle.bin stays after this stage even though its contents differ from a;
        // TwinsFullKeyEqual is what tells them apart, as checked below.
        names << list.Items(i)->FileName;
    }
    ASSERT_EQ(names, QStringList(
                         {"a.bin", "b.bin", "middle.bin", "r1.bin", "r2.bin", "s1.bin", "s2.bin", "t1.bin", "t2.bin"}));
    // zlib's crc32 from seed 0 over the whole file is the reference value.
    const auto zlibCrc = [](const QByteArray& data) {
        return static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    };
    // Contents in the order of the surviving names above.
    const QByteArray contents[] = {a, a, middle, r, r, s, s, t, t};
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(list.Items(i)->FileName.toStdString());
        EXPECT_EQ(list.Items(i)->Crc, zlibCrc(contents[i]));
        // What the file was when it was read.
        struct stat st
        {};
        // The mtime and ctime in nanoseconds are compared with a stat of the host file after the
        // stage.
        ASSERT_EQ(::stat(QFile::encodeName(env.hostPath("D:\\" + list.Items(i)->FileName)).constData(), &st), 0);
        EXPECT_EQ(list.Items(i)->FileMTimeNs, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        EXPECT_EQ(list.Items(i)->FileCTimeNs, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
    }
    // a and b share a ContentHash; middle, equal to a at both ends, does not.
    EXPECT_EQ(list.Items(0)->ContentHash, list.Items(1)->ContentHash);
    EXPECT_NE(list.Items(0)->ContentHash, list.Items(2)->ContentHash);
    EXPECT_TRUE(TwinsFullKeyEqual(*list.Items(0), *list.Items(1), options));
    EXPECT_FALSE(TwinsFullKeyEqual(*list.Items(0), *list.Items(2), options));

    // A stop ends the stage.
    events.Progress = [](const TwinsCrcProgress&) { return false; };
    // A callback that refuses every report makes the stage return false.
    EXPECT_FALSE(ComputeTwinChecksums(list, options, events));
}

// Files whose names are not UTF-8, or hold "*" beside a name the "*" would
// match, are read by their exact host paths.
TEST(TwinsSearch, ChecksumsReadTheFileOfEveryHostName)
{
    testsupport::TestEnv env;
    env.addDrive('D');
    // The host directory bytes behind drive D, used below to create files with exact byte names.
    const QByteArray d = platform::toHostBytes("D:\\");
    // Ten bytes past the first block, so the first block alone cannot settle a match.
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
        // Created with raw open so the name bytes reach the file system unchanged, including ones
        // that are not UTF-8 and the "*".
        const int fd = ::open((d + "/" + file.hostName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, file.content.constData(), size_t(size)), size);
        ::close(fd);
        // The list holds only the Windows form of each name; the stage must map it back to these
        // host bytes.
        list.AddFoundFile("D:\\", file.windowsName, size, 0, ikFile, 0, 0, 0);
    }
    TwinsCrcEvents events;
    events.Progress = [](const TwinsCrcProgress&) { return true; };
    ASSERT_TRUE(ComputeTwinChecksums(list, opts(false, false, false, true), events));
    // a-other.bin, whose first block differs, is the only row removed.
    ASSERT_EQ(list.Count(), 3); // a-other.bin has a first block of its own
    const quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(same.constData()), static_cast<uInt>(same.size())));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(list.Items(i)->FileName.toStdString());
        // The surviving rows keep their Windows names and the order in which they were added.
        EXPECT_EQ(list.Items(i)->FileName, files[i].windowsName);
        EXPECT_EQ(list.Items(i)->Crc, crc);
    }
}

TEST(TwinsSearch, EqualCrcsOfDifferentContentAreNoTwins)
{
    TFileInfo list;
    // Same size and checksum for all three rows, so only ContentHash can tell a and c from b.
    fill(list, {{"C:\\a", 10, 0, 7}, {"C:\\b", 10, 0, 7}, {"C:\\c", 10, 0, 7}});
    list.Items(0)->ContentHash = {1, 2};
    list.Items(1)->ContentHash = {3, 4};
    list.Items(2)->ContentHash = {1, 2};
    EXPECT_EQ(groupsOf(list, opts(false, false, false, true)), QList<QStringList>({{"C:\\a", "C:\\c"}}));
}
