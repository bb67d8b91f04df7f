/*
 * Checks the free helpers that turn result rows into text and that select or remove them. The
 * helpers cover size and cell texts, status-bar lines, folder and empty-file tests, mask rules,
 * and removal that renumbers duplicate groups. Each test builds a TFileInfo through addRow and
 * then adjusts fields on the returned items. The last tests compare the one-pass RemoveResultRows
 * with a slow course of Delete calls, each followed by RenumberTwinGroups.
 */
#include "ui/cleaner/CleanResultRows.h"

#include "core/DateTime.h"
#include "engine/FileMask.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Adds a found file with date 0.0 and the window's default colours, and returns the new row so a
// test can set its date, CRC or check mark afterwards.
TFileInfoItem* addRow(TFileInfo& list, const QString& folder, const QString& name, qint64 size = 0,
                      quint8 kind = ikFile, qint16 group = 0)
{
    return list.AddFoundFile(folder, name, size, 0.0, kind, clWindow, clWindowText, group);
}

// Lists each row's Group in list order, so a whole renumbering can be compared in one expectation.
QList<int> groups(const TFileInfo& list)
{
    QList<int> result;
    for (int i = 0; i < list.Count(); ++i) {
        result << list.Items(i)->Group;
    }
    return result;
}

TEST(CleanResultRows, SizeToTextSwitchesUnitsAtDecimalThresholds)
{
    // Two spaces stand between the number and the unit; the Czech locale
    // groups with a no-break space.
    const QString nbsp(QChar(0x00A0));
    const struct
    {
        qint64 size;
        QString text;
    } cases[] = {
        {0, "0  B"},
        {999999, "999" + nbsp + "999  B"},
        {1000000, "977  kB"},
        {999999999, "976" + nbsp + "562  kB"},
        {1000000000, "954  MB"},
        {5LL * 1024 * 1024 * 1024 * 1024, "5" + nbsp + "242" + nbsp + "880  MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(SizeToText(c.size), c.text);
    }
}

// Each column is read from its own field. The CRC shows as "$" and eight upper-case hex digits,
// and the size shows grouped bytes without a unit.
TEST(CleanResultRows, CellTextsOfFileAndVirtualRows)
{
    TFileInfo list;
    TFileInfoItem* file = addRow(list, "C:\\Temp\\", "a.tmp", 1234567);
    file->Date = toTDateTime(QDateTime(QDate(2021, 3, 4), QTime(10, 0)));
    file->Crc = 0xABCD;
    TFileInfoItem* unknownDate = addRow(list, "C:\\Temp\\", "b.tmp", 1);
    unknownDate->Date = -1.0;
    TFileInfoItem* virtualRow = list.AddEntry("položky v odpadkovém koši", "{Odpadkový koš}", ikRecycleBin, clWindow,
                                              clWindowText, gidTrashBins, false);
    // A positive date on a virtual row still gives an empty date cell.
    virtualRow->Date = 1.0;

    EXPECT_EQ(ResultCellText(*file, rcName), "a.tmp");
    EXPECT_EQ(ResultCellText(*file, rcFolder), "C:\\Temp\\");
    EXPECT_EQ(ResultCellText(*file, rcSize), QString("1") + QChar(0xA0) + "234" + QChar(0xA0) + "567");
    EXPECT_EQ(ResultCellText(*file, rcDate), QStringLiteral("04.03.2021"));
    EXPECT_EQ(ResultCellText(*file, rcCrc), "$0000ABCD");
    // An unknown date is no date, not the day before the epoch of the dates.
    EXPECT_EQ(ResultCellText(*unknownDate, rcDate), "");
    EXPECT_EQ(ResultCellText(*virtualRow, rcDate), "");
    EXPECT_EQ(ResultCellText(*virtualRow, rcName), "{Odpadkový koš}");
}

// One checked file of 1500000 bytes shows as 1465 kB, since 1500000 / 1024 = 1464.8. The unchecked
// 10 bytes of "b" do not change the rounded total.
TEST(CleanResultRows, StatusTexts)
{
    TFileInfo list;
    addRow(list, "C:\\A\\", "a", 1500000)->SetChecked(true);
    addRow(list, "C:\\A\\", "b", 10);
    TFileInfoItem* bin = list.AddEntry("koš", "{Odpadkový koš}", ikRecycleBin, clWindow, clWindowText, 1, false);
    bin->Size = 20;

    EXPECT_EQ(FirstSelectedText(nullptr), "");
    EXPECT_EQ(FirstSelectedText(list.Items(0)), "Soubor: 1" + QString(QChar(0xA0)) + "465  kB");
    // The virtual row is labelled as a group and shows its own Size in bytes.
    EXPECT_EQ(FirstSelectedText(bin), "Skupina: 20  B");
    EXPECT_EQ(SelectedItemsText(list), "Vybraných položek: 1 / 1" + QString(QChar(0xA0)) + "465  kB");
    // The virtual row's size was not counted in the list's total.
    EXPECT_EQ(TotalItemsText(list), "Celkem položek: 3 / 1" + QString(QChar(0xA0)) + "465  kB");
    EXPECT_EQ(FirstCheckedRow(list), 0);
}

// The key is folded with AsciiLowerCase, so "C" and "c" match but "Č" and "č" do not. The trailing
// backslash keeps "ČX" and the parent "C:\A\" outside.
TEST(CleanResultRows, WholeFolderTakesSubfoldersAndFoldsAsciiCaseOnly)
{
    TFileInfo list;
    const QString key = AsciiLowerCase("C:\\A\\Č\\");
    const struct
    {
        const char* folder;
        bool inside;
    } cases[] = {
        {"C:\\A\\Č\\", true},   {"c:\\a\\Č\\", true}, {"C:\\A\\Č\\B\\", true}, {"C:\\A\\č\\", false},
        {"C:\\A\\ČX\\", false}, {"C:\\A\\", false},   {"D:\\A\\Č\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsInFolder(*addRow(list, QString::fromUtf8(c.folder), "f"), key), c.inside);
    }
}

// Only plain file rows of size 0 count; temporary-folder, custom-folder and virtual rows of size 0
// do not.
TEST(CleanResultRows, ZeroLengthMeansEmptyFilesOfMaskGroupsOnly)
{
    TFileInfo list;
    EXPECT_TRUE(IsZeroLengthFile(*addRow(list, "C:\\", "a", 0, ikFile)));
    EXPECT_FALSE(IsZeroLengthFile(*addRow(list, "C:\\", "b", 1, ikFile)));
    EXPECT_FALSE(IsZeroLengthFile(*addRow(list, "C:\\", "c", 0, ikTempFile)));
    EXPECT_FALSE(IsZeroLengthFile(*addRow(list, "C:\\", "d", 0, ikCustomDirFile)));
    EXPECT_FALSE(IsZeroLengthFile(*addRow(list, "x", "{Mozilla Firefox}", 0, ikFireFox)));
}

// A path mask is matched against the folder with its trailing backslash. So "C:\Windows" matches
// no row, while "*\temp\" matches "TEMP\" regardless of case. A rule with both masks needs both to
// match.
TEST(CleanResultRows, MaskRulesMatchFolderWithItsBackslashAndTheNamePart)
{
    TFileInfo list;
    TFileInfoItem* windows = addRow(list, "C:\\Windows\\", "a.tmp");
    TFileInfoItem* below = addRow(list, "C:\\Windows\\System\\", "b.txt");
    TFileInfoItem* temp = addRow(list, "D:\\x\\TEMP\\", "c.TMP");
    // The virtual row's name in braces is matched by "{*}" only, never by a file extension mask.
    TFileInfoItem* ie = list.AddEntry("soubory", "{Internet Explorer}", ikInternetExplorer, 0, 0, 3, false);

    const auto rule = [](const char* path, const char* file) {
        TMaskSelectionRule r;
        r.PathRule = path != nullptr;
        r.PathMask = path ? QString::fromLatin1(path) : QString();
        r.FileRule = file != nullptr;
        r.FileMask = file ? QString::fromLatin1(file) : QString();
        return r;
    };
    const struct
    {
        TMaskSelectionRule rule;
        QList<bool> matches; // windows, below, temp, ie
    } cases[] = {
        {rule("C:\\Windows", nullptr), {false, false, false, false}},
        {rule("C:\\Windows\\*", nullptr), {true, true, false, false}},
        {rule("*\\temp\\", nullptr), {false, false, true, false}},
        {rule(nullptr, "*.tmp"), {true, false, true, false}},
        {rule(nullptr, "{*}"), {false, false, false, true}},
        {rule("C:\\*", "*.txt"), {false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.rule.PathMask + " | " + c.rule.FileMask).toStdString());
        const QList<bool> got = {c.rule.Matches(*windows), c.rule.Matches(*below), c.rule.Matches(*temp),
                                 c.rule.Matches(*ie)};
        EXPECT_EQ(got, c.matches);
    }
    TMaskSelectionRule exclude;
    exclude.Exclude = true;
    exclude.DeselectFirst = true;
    // An exclude rule deselects only when it is not set to clear the selection first.
    EXPECT_FALSE(exclude.Deselects());
    exclude.DeselectFirst = false;
    EXPECT_TRUE(exclude.Deselects());
    // A mask the matcher cannot parse throws from Matches rather than yielding false.
    EXPECT_THROW(rule(nullptr, "[a-").Matches(*windows), EMaskException);
}

// Groups 2, 3, 4, 5 with two rows each; the flags say which rows go.
struct RenumberCase
{
    const char* name;
    std::vector<char> remove;
    QList<int> groupsAfter;
};

// After a removal, a group that lands next to one of the same parity is shifted down. Removing
// group 3 turns 2,4,5 into 2,3,4. When the neighbours already differ in parity, as with 2 then 5,
// or when part of a group remains, nothing changes.
TEST(CleanResultRows, RemovingRowsRenumbersDuplicateGroupsSoTheyKeepAlternating)
{
    const RenumberCase cases[] = {
        {"group 3", {0, 0, 1, 1, 0, 0, 0, 0}, {2, 2, 3, 3, 4, 4}},
        {"groups 3 and 4", {0, 0, 1, 1, 1, 1, 0, 0}, {2, 2, 5, 5}},
        {"groups 3 and 5", {0, 0, 1, 1, 0, 0, 1, 1}, {2, 2, 3, 3}},
        {"one row of group 3", {0, 0, 1, 0, 0, 0, 0, 0}, {2, 2, 3, 4, 4, 5, 5}},
        {"group 2 at the start", {1, 1, 0, 0, 0, 0, 0, 0}, {3, 3, 4, 4, 5, 5}},
        {"group 5 at the end", {0, 0, 0, 0, 0, 0, 1, 1}, {2, 2, 3, 3, 4, 4}},
    };
    for (const RenumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFileInfo list;
        for (qint16 group = 2; group <= 5; ++group) {
            addRow(list, "C:\\", "a", 1, ikFile, group);
            addRow(list, "C:\\", "b", 1, ikFile, group);
        }
        RemoveResultRows(list, c.remove, true);
        EXPECT_EQ(groups(list), c.groupsAfter);
    }
}

TEST(CleanResultRows, WithoutRenumberingGroupsStay)
{
    TFileInfo list;
    for (qint16 group = 2; group <= 5; ++group) {
        addRow(list, "C:\\", "a", 7, ikFile, group);
    }
    list.Items(1)->SetChecked(true);
    // The 1 returned matches both the single removed row and the single checked row. TotalSize
    // drops to 3 × 7 = 21, and the check count drops with the removed row.
    EXPECT_EQ(RemoveResultRows(list, {0, 1, 0, 0}, false), 1);
    EXPECT_EQ(groups(list), QList<int>({2, 4, 5}));
    EXPECT_EQ(list.TotalSize(), 21);
    EXPECT_EQ(list.CheckedCount(), 0);
}

// The one-pass removal gives the groups of the step-by-step course: remove
// the rows one at a time and renumber at every row that stays after a
// removal, anchored where the removal really happened.
TEST(CleanResultRows, OnePassRemovalAgreesWithStepwiseRenumbering)
{
    // A fixed seed makes every round repeatable, so a failing round can be traced again.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        TFileInfo onePass;
        TFileInfo stepwise;
        std::vector<char> remove;
        qint16 group = 2;
        const int rows = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < rows; ++i) {
            if (random() % 3 == 0) {
                // A group step of 1 or 2 gives neighbours of both equal and different parity, so
                // both renumbering paths are exercised.
                group = static_cast<qint16>(group + 1 + (random() % 2));
            }
            addRow(onePass, "C:\\", "f", 1, ikFile, group);
            addRow(stepwise, "C:\\", "f", 1, ikFile, group);
            remove.push_back(random() % 3 == 0 ? 1 : 0);
        }
        RemoveResultRows(onePass, remove, true);

        // F is the index of the first removal still waiting for renumbering. RenumberTwinGroups
        // takes it by reference and may reset it to -1.
        int F = -1;
        int i = 0;
        for (char gone : remove) {
            if (gone) {
                if (F == -1) {
                    F = i;
                }
                // The following row moves into index i, so i is not advanced after a deletion.
                stepwise.Delete(i);
            } else {
                if (F != -1) {
                    // Renumbering is done at each kept row after a removal, anchored at F, which
                    // mirrors the one-pass course.
                    RenumberTwinGroups(stepwise, F);
                }
                ++i;
            }
        }
        // A final call covers removals at the end of the list, where no kept row follows.
        if (F != -1) {
            RenumberTwinGroups(stepwise, F);
        }
        // ASSERT stops at the first differing round so its trace is not buried under later ones.
        ASSERT_EQ(groups(onePass), groups(stepwise));
    }
}

TEST(CleanResultRows, RenumberStepLeavesFirstAndLastRowAlone)
{
    TFileInfo list;
    addRow(list, "C:\\", "a", 1, ikFile, 2);
    addRow(list, "C:\\", "b", 1, ikFile, 4);
    // Index 0 has no row before it, 2 is past the last row, and -1 means nothing is pending. Each
    // of these leaves the groups unchanged and sets F to -1.
    for (int start : {0, 2, -1}) {
        int F = start;
        RenumberTwinGroups(list, F);
        EXPECT_EQ(F, -1);
        EXPECT_EQ(groups(list), QList<int>({2, 4}));
    }
    int F = 1;
    // Row 1 shares its parity with row 0 (2 and 4), so its group 4 becomes 3.
    RenumberTwinGroups(list, F);
    EXPECT_EQ(groups(list), QList<int>({2, 3}));
}

} // namespace
