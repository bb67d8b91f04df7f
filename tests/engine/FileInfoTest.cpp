/*
 * Exercises the result list TFileInfo: rows are added, checked, deleted, cleared, sorted by a
 * column or a caller's comparer, deduplicated and replaced, and the total size, checked size and
 * checked count are asserted after each change. A row made by AddEntry reports its checks to the
 * list through the list's handler. A row given its own handler, or put in by SetItem, does not, so
 * the checked totals follow only rows that carry the list's handler. The sort tests also read the
 * global SortDescending, which every Sort call writes.
 */
#include "engine/TFileInfo.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// AddEntry's arguments carry no size or date, so the helper stores them on the row afterwards and
// adds the size to the list's total itself. Without AddToTotalSize every TotalSize asserted below
// would fall short by the row's size.
TFileInfoItem* addRow(TFileInfo& list, const QString& folder, const QString& name, qint64 size, quint8 kind = ikFile,
                      qint16 group = 0, TDateTime date = 0)
{
    TFileInfoItem* row = list.AddEntry(folder, name, kind, clWindow, clWindowText, group, false);
    row->Size = size;
    row->Date = date;
    list.AddToTotalSize(size);
    return row;
}

QStringList names(const TFileInfo& list)
{
    QStringList result;
    for (int i = 0; i < list.Count(); ++i) {
        result.append(list.Items(i)->FileName);
    }
    return result;
}

TEST(FileInfo, TotalsFollowCheckUncheckDeleteAndClear)
{
    TFileInfo list;
    TFileInfoItem* a = addRow(list, "C:\\", "a", 100);
    TFileInfoItem* b = addRow(list, "C:\\", "b", 20);
    addRow(list, "C:\\", "c", 3);
    ASSERT_EQ(list.TotalSize(), 123);

    // Each step runs its action and then expects the three totals. The steps share one list, so
    // each expectation is the state left by every step before it.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        qint64 total, checkedSize, checkedCount;
    };
    // Checking a gives 100 and 1, and checking b gives 120 and 2; a repeated check or uncheck
    // changes nothing. Deleting the checked row a takes its 100 out of every total (123 - 100 =
    // 23), and Clear empties all three even with a row checked.
    const Step steps[] = {
        {"check a", [&] { a->SetChecked(true); }, 123, 100, 1},
        {"check a again changes nothing", [&] { a->SetChecked(true); }, 123, 100, 1},
        {"check b", [&] { b->SetChecked(true); }, 123, 120, 2},
        {"uncheck b once", [&] { b->SetChecked(false); }, 123, 100, 1},
        {"uncheck b again changes nothing", [&] { b->SetChecked(false); }, 123, 100, 1},
        {"delete checked a", [&] { list.Delete(0); }, 23, 0, 0},
        {"check both, uncheck all",
         [&] {
             list.Items(0)->SetChecked(true);
             list.Items(1)->SetChecked(true);
             list.UncheckAll();
         },
         23, 0, 0},
        {"check one, clear",
         [&] {
             list.Items(0)->SetChecked(true);
             list.Clear();
         },
         0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(list.TotalSize(), step.total);
        EXPECT_EQ(list.CheckedSize(), step.checkedSize);
        EXPECT_EQ(list.CheckedCount(), step.checkedCount);
    }
    EXPECT_EQ(list.Count(), 0);
}

TEST(FileInfo, CheckHandlerSeesTheNewValueAfterItIsStored)
{
    TFileInfo list;
    TFileInfoItem* row = addRow(list, "C:\\", "a", 5);
    bool seen = false;
    // The handler reads sender->Checked() as true, so SetChecked stores the new value before it
    // calls the handler.
    row->SetOnCheckChange([&](TFileInfoItem* sender, bool checked) {
        seen = true;
        EXPECT_EQ(sender, row);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(sender->Checked());
    });
    row->SetChecked(true);
    EXPECT_TRUE(seen);
    // The row's own handler replaced the list's: the list does not count it.
    EXPECT_EQ(list.CheckedCount(), 0);
}

// A copy of a row keeps its fields and its handler: the list's, or a copy of
// the row's own.
TEST(FileInfo, ACopiedRowKeepsItsHandler)
{
    TFileInfo list;
    TFileInfoItem* listed = addRow(list, "C:\\", "a", 5);
    // The copy is not in the list, yet checking it raises the list's checked count to 1. The copy
    // carries the list's handler, not an empty one.
    TFileInfoItem copy(*listed);
    EXPECT_EQ(copy.GetFullName(), "C:\\a");
    EXPECT_EQ(copy.Size, 5);
    copy.SetChecked(true);
    EXPECT_EQ(list.CheckedCount(), 1);

    // The handler reaches second by assignment, and its source is destroyed before the check.
    // calls reaching 1 shows that the assigned row holds a handler of its own that outlives the
    // row it came from.
    int calls = 0;
    auto own = std::make_unique<TFileInfoItem>();
    own->SetOnCheckChange([&](TFileInfoItem*, bool) { ++calls; });
    TFileInfoItem second;
    second = *own;
    own.reset();
    second.SetChecked(true);
    EXPECT_EQ(calls, 1);
}

TEST(FileInfo, AddFileSplitsAtTheLastSeparatorAndWithoutCalcSizeReadsNothing)
{
    struct Case
    {
        QString path, folder, name;
    };
    const Case cases[] = {
        {"C:\\Temp\\a.txt", "C:\\Temp\\", "a.txt"},
        {"C:\\a.b\\c", "C:\\a.b\\", "c"},
        {"C:x.txt", "C:\\", "x.txt"},
        {"name", "\\", "name"},
    };
    TFileInfo list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // With the last argument false no size or date is read, so Size, Date and the list's total
        // stay 0 although none of these paths exist.
        const TFileInfoItem* row = list.AddFile(c.path, ikTempFile, clWindow, 255, 7, false);
        EXPECT_EQ(row->Folder, c.folder);
        EXPECT_EQ(row->FileName, c.name);
        EXPECT_EQ(row->Size, 0);
        EXPECT_EQ(row->Date, 0);
        EXPECT_EQ(row->Kind, ikTempFile);
        EXPECT_EQ(row->Group, 7);
        EXPECT_EQ(row->Color, 255u);
    }
    EXPECT_EQ(list.TotalSize(), 0);
}

TEST(FileInfo, SortsByEachColumnWithVirtualRowsAndDirection)
{
    // Czech order: "h" comes before "ch".
    const auto fill = [](TFileInfo& list) {
        // Sizes are 10, 30, 0, 20, 5, 1 and dates 3, 1, 0, 2, 0, 4 in adding order. Group -1 sits
        // in a signed 16-bit field, so read unsigned it is the largest group, 65535.
        addRow(list, "C:\\b\\", "chata.txt", 10, ikFile, 1, 3.0);
        addRow(list, "C:\\a\\", "Hrad.txt", 30, ikTempFile, 0, 1.0);
        addRow(list, "popis", "{Odpadkový koš}", 0, ikRecycleBin, 1);
        addRow(list, "C:\\a\\", "zeď.txt", 20, ikFile, -1, 2.0);
        addRow(list, "popis", "{Internet Explorer}", 5, ikInternetExplorer, 3);
        addRow(list, "C:\\a\\", "hrad.txt", 1, ikFile, 2, 4.0);
    };
    struct Case
    {
        quint8 column;
        bool descending;
        QStringList expected;
    };
    // By size, ascending goes 0, 1, 5, 10, 20, 30 whatever the kind. By group, the virtual rows
    // lead, then the ikFile rows before the ikTempFile row Hrad.txt. Among the ikFile rows, groups
    // 1, 2 and then 65535 give chata, hrad, zeď. For columns 0 to 2, descending is the exact
    // reverse of ascending.
    const Case cases[] = {
        // Punctuation before letters; names equal but for case by their exact characters.
        {0, false, {"{Internet Explorer}", "{Odpadkový koš}", "Hrad.txt", "hrad.txt", "chata.txt", "zeď.txt"}},
        {0, true, {"zeď.txt", "chata.txt", "hrad.txt", "Hrad.txt", "{Odpadkový koš}", "{Internet Explorer}"}},
        {1, false, {"{Odpadkový koš}", "hrad.txt", "{Internet Explorer}", "chata.txt", "zeď.txt", "Hrad.txt"}},
        {1, true, {"Hrad.txt", "zeď.txt", "chata.txt", "{Internet Explorer}", "hrad.txt", "{Odpadkový koš}"}},
        // Virtual rows first (by kind), then files by folder and name whatever their kind.
        {2, false, {"{Internet Explorer}", "{Odpadkový koš}", "Hrad.txt", "hrad.txt", "zeď.txt", "chata.txt"}},
        {2, true, {"chata.txt", "zeď.txt", "hrad.txt", "Hrad.txt", "{Odpadkový koš}", "{Internet Explorer}"}},
        {3, false, {"{Odpadkový koš}", "{Internet Explorer}", "Hrad.txt", "zeď.txt", "chata.txt", "hrad.txt"}},
        // By kind, then unsigned group (-1 last), folder, name; never descending.
        {4, false, {"{Internet Explorer}", "{Odpadkový koš}", "chata.txt", "hrad.txt", "zeď.txt", "Hrad.txt"}},
        {4, true, {"{Internet Explorer}", "{Odpadkový koš}", "chata.txt", "hrad.txt", "zeď.txt", "Hrad.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << int(c.column) << (c.descending ? " descending" : ""));
        TFileInfo list;
        fill(list);
        list.Sort(c.column, c.descending);
        EXPECT_EQ(names(list), c.expected);
        EXPECT_EQ(SortDescending, c.descending);
        // The free comparers agree with the list's sort.
        const bool descending = c.descending;
        // directed binds the case's direction into the three-argument comparers so that all five
        // fit TFileInfoCompare. CompareByGroup takes no direction, as column 4 ignores descending.
        const auto directed = [descending](int (*compare)(const TFileInfoItem*, const TFileInfoItem*, bool)) {
            return [compare, descending](const TFileInfoItem* a, const TFileInfoItem* b) {
                return compare(a, b, descending);
            };
        };
        const TFileInfoCompare comparers[] = {directed(CompareByName), directed(CompareBySize),
                                              directed(CompareByLocation), directed(CompareByDate), CompareByGroup};
        // No adjacent pair may compare as greater, so the sorted list and the free comparer agree.
        for (int i = 0; i + 1 < list.Count(); ++i) {
            EXPECT_LE(comparers[c.column](list.Items(i), list.Items(i + 1)), 0) << "rows " << i << ", " << i + 1;
        }
    }
}

TEST(FileInfo, UnknownColumnKeepsTheOrderButStoresTheDirection)
{
    TFileInfo list;
    addRow(list, "C:\\", "b", 1);
    addRow(list, "C:\\", "a", 2);
    list.Sort(5, true);
    EXPECT_EQ(names(list), QStringList({"b", "a"}));
    EXPECT_TRUE(SortDescending);
}

TEST(FileInfo, CustomSortUsesTheCallersComparer)
{
    TFileInfo list;
    addRow(list, "C:\\", "a", 1)->Crc = 3;
    addRow(list, "C:\\", "b", 1)->Crc = 1;
    addRow(list, "C:\\", "c", 1)->Crc = 2;
    // The Crc values 3, 1, 2 on a, b, c, ascending, give b, c, a.
    list.CustomSort([](const TFileInfoItem* x, const TFileInfoItem* y) { return int(x->Crc) - int(y->Crc); });
    EXPECT_EQ(names(list), QStringList({"b", "c", "a"}));
}

TEST(FileInfo, RemoveDuplicatesKeepsTheFirstOfExactFullNamesOnly)
{
    TFileInfo list;
    addRow(list, "C:\\a\\", "x.tmp", 10, ikTempFile, 0);
    addRow(list, "C:\\a\\", "X.tmp", 20, ikFile, 0);
    addRow(list, "C:\\a\\", "x.tmp", 10, ikFile, 2)->SetChecked(true);
    addRow(list, "C:\\a\\", "x.tmp", 10, ikFile, -1)->SetChecked(true);
    addRow(list, "C:\\b\\", "x.tmp", 7, ikFile, 1);
    addRow(list, "C:\\a\\", "x.tmp", 10, ikCustomDirFile, 2);
    // 10 + 20 + 10 + 10 + 7 + 10 = 67, and the rows of groups 2 and -1 are checked.
    ASSERT_EQ(list.TotalSize(), 67);
    ASSERT_EQ(list.CheckedCount(), 2);

    list.RemoveDuplicates();

    // Four rows share C:\a\x.tmp and one survives, so 67 - 30 = 37. The survivor is the ikTempFile
    // row while the others are ikFile, so kind does not separate duplicates. X.tmp differs only by
    // case and stays. Both checked rows were duplicates, so the checked totals fall to 0.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->GetFullName(), "C:\\a\\X.tmp");
    EXPECT_EQ(list.Items(1)->GetFullName(), "C:\\a\\x.tmp");
    EXPECT_EQ(list.Items(1)->Group, 0); // the lowest unsigned group sorts first and stays
    EXPECT_EQ(list.Items(2)->GetFullName(), "C:\\b\\x.tmp");
    EXPECT_EQ(list.TotalSize(), 37);
    EXPECT_EQ(list.CheckedCount(), 0);
    EXPECT_EQ(list.CheckedSize(), 0);
    EXPECT_FALSE(SortDescending);
}

TEST(FileInfo, DeleteRowsRemovesInOnePassAndKeepsTheOrder)
{
    TFileInfo list;
    for (int i = 0; i < 10; ++i) {
        // Row i has size i and is checked when divisible by 3, so rows 0, 3, 6 and 9 go: 4 removed
        // and 45 - 18 = 27 left.
        addRow(list, "C:\\", QString::number(i), i)->SetChecked(i % 3 == 0);
    }
    const int removed = list.DeleteRows([](const TFileInfoItem& row) { return row.Checked(); });
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(names(list), QStringList({"1", "2", "4", "5", "7", "8"}));
    EXPECT_EQ(list.TotalSize(), 1 + 2 + 4 + 5 + 7 + 8);
    EXPECT_EQ(list.CheckedCount(), 0);
}

TEST(FileInfo, SetItemHandsBackTheReplacedRowAndKeepsTotals)
{
    TFileInfo list;
    addRow(list, "C:\\", "old", 5);
    auto replacement = std::make_unique<TFileInfoItem>();
    replacement->FileName = "new";
    // SetItem hands ownership of the replaced row back to the caller and adjusts no total, so the
    // total stays 5 although the new row has no size.
    std::unique_ptr<TFileInfoItem> old = list.SetItem(0, std::move(replacement));
    EXPECT_EQ(old->FileName, "old");
    EXPECT_EQ(list.Items(0)->FileName, "new");
    EXPECT_EQ(list.TotalSize(), 5);
    list.Items(0)->SetChecked(true); // no handler of the list: totals stay
    EXPECT_EQ(list.CheckedCount(), 0);
}

} // namespace
