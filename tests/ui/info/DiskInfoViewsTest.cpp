/*
 * Checks the pure helpers behind the disk-info views, all called on hand-built values with no
 * widgets. They cover row captions and value texts for each tab and unit in Czech number
 * formatting, the root summary line, and the threshold and merging of the pie's "Ostatní" slice.
 * They also cover capping a pie to the lines of its legend and sorting rows by the number read
 * back from their text.
 */
#include "ui/info/DiskInfoViews.h"

#include <gtest/gtest.h>

namespace {

const QChar nbsp(0x00A0);

// "_" stands for the no-break space that groups thousands in Czech.
QString grouped(QString text)
{
    // The replace turns each underscore into U+00A0, so the expected strings can be written
    // readably.
    return text.replace('_', nbsp);
}

TEST(DiskInfoViewsTest, RowTextsFollowTheViewAndTheUnit)
{
    // The fields are path, size, file count and folder count: 1234 bytes, 56789 files and 12
    // folders.
    TDirInfoItem folder{"C:\\Data\\Photos", 1234, 56789, 12};
    // 322122547 / 1073741824 ≈ 0.29999, which rounds to "0,3 GB".
    TDirInfoItem big{"C:\\Data\\Video", 322122547, 3, 0}; // 0,3 GB
    TExtInfoItem ext(".jpg");
    ext.SetCount(4321);
    ext.SetSize(1536);
    TExtInfoItem none{QString()};
    none.SetCount(2);
    struct Case
    {
        int tab;
        int unit;
        const TDirInfoItem* folder;
        const TExtInfoItem* ext;
        QString caption;
        QString text;
    };
    // Unit 0 prints whole bytes grouped; unit 1 divides by 1024, so 1234 gives 1.205, shown as
    // "1,2 kB", and 1536 gives "1,5 kB". Count tabs print the plain grouped number whatever the
    // unit. Folder captions are the last path part, and an empty extension has the caption "{bez
    // přípony}".
    const Case cases[] = {
        {tabFolderSize, 0, &folder, nullptr, "Photos", grouped("1_234 B")},
        {tabFolderSize, 3, &big, nullptr, "Video", "0,3 GB"},
        {tabFolderSize, 1, &folder, nullptr, "Photos", "1,2 kB"},
        {tabFolderFiles, 2, &folder, nullptr, "Photos", grouped("56_789")},
        {tabFolderFolders, 2, &folder, nullptr, "Photos", "12"},
        {tabTypeSize, 1, nullptr, &ext, ".jpg", "1,5 kB"},
        {tabTypeSize, 0, nullptr, &ext, ".jpg", grouped("1_536 B")},
        {tabTypeCount, 2, nullptr, &ext, ".jpg", grouped("4_321")},
        {tabTypeCount, 2, nullptr, &none, "{bez přípony}", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " tab " + std::to_string(c.tab));
        const ViewRow row = c.folder ? FolderRow(*c.folder, c.tab, UnitDivider(c.unit), UnitName(c.unit))
                                     : ExtensionRow(*c.ext, c.tab, UnitDivider(c.unit), UnitName(c.unit));
        EXPECT_EQ(row.Caption, c.caption);
        EXPECT_EQ(row.Text, c.text);
    }
    // A size tab in bytes (divider 1) formats whole numbers. A size tab with a larger divider gets
    // one decimal. Count tabs stay whole for any divider.
    EXPECT_EQ(ViewNumberFormat(tabFolderSize, 1), ",0");
    EXPECT_EQ(ViewNumberFormat(tabTypeSize, 1048576), ",0.0");
    EXPECT_EQ(ViewNumberFormat(tabFolderFiles, 1048576), ",0");
}

TEST(DiskInfoViewsTest, RootSummaryGivesSizeFoldersAndFiles)
{
    // 1288490189 / 1073741824 ≈ 1.2, so the GB summary shows "1,2 GB". In bytes the number is
    // grouped in full.
    const TDirInfoItem root{"C:\\Data", 1288490189, 123456, 1234}; // 1,2 GB
    EXPECT_EQ(RootSummary(root, UnitDivider(3), "GB"), grouped("1,2 GB; 1_234 složek; 123_456 souborů."));
    EXPECT_EQ(RootSummary(root, UnitDivider(0), "B"), grouped("1_288_490_189 B; 1_234 složek; 123_456 souborů."));
}

TEST(DiskInfoViewsTest, OtherSliceTakesWhatIsBelowTheNextToLastSlice)
{
    // 25 values 1..25 with 10 slices: the 9 largest stay, 1..16 are merged.
    std::vector<ViewRow> rows;
    for (int v = 1; v <= 25; ++v) {
        rows.push_back({QString::number(v), static_cast<double>(v), {}});
    }
    std::vector<double> values;
    for (const ViewRow& row : rows) {
        values.push_back(row.Value);
    }
    // With 10 slices the nine largest values, 25 down to 17, keep their own slices, so the
    // threshold is the ninth largest, 17.
    const std::optional<double> threshold = OtherSliceThreshold(values, 10);
    ASSERT_TRUE(threshold.has_value());
    EXPECT_EQ(*threshold, 17.0);
    const std::vector<PieSlice> slices = PieSlices(rows, threshold);
    ASSERT_EQ(slices.size(), 10u);
    EXPECT_EQ(slices.front().Label, "25") << "largest first";
    for (std::size_t i = 1; i + 1 < slices.size(); ++i) {
        EXPECT_GE(slices[i - 1].Value, slices[i].Value);
    }
    EXPECT_EQ(slices[8].Label, "17");
    EXPECT_EQ(slices.back().Label, "Ostatní");
    EXPECT_TRUE(slices.back().Other);
    // Each value below the threshold goes into the "Ostatní" slice: 1+2+…+16 = 16·17/2 = 136.
    EXPECT_EQ(slices.back().Value, 136.0); // 1 + ... + 16

    // Values that tie with the ninth largest all stay.
    std::vector<double> ties(12, 5.0);
    ties.push_back(1.5);
    // The ninth largest is 5, so all twelve fives stay, which gives more than ten slices. Only 1.5
    // falls below.
    EXPECT_EQ(OtherSliceThreshold(ties, 10), 5.0);

    // Fewer than N - 1 values: no other slice.
    EXPECT_FALSE(OtherSliceThreshold(std::vector<double>(8, 3.0), 10).has_value());
    // Exactly N - 1: the slice is on, with nothing below the smallest.
    EXPECT_EQ(OtherSliceThreshold({9, 8, 7, 6, 5, 4, 3, 2, 2}, 10), 2.0);
    // With exactly nine values the threshold is the smallest value, 2, and nothing lies below it.
    // PieSlices then adds no "Ostatní", and the two rows stay two slices.
    const std::vector<ViewRow> nine{{"a", 9, {}}, {"b", 2, {}}};
    EXPECT_EQ(PieSlices(nine, 2.0).size(), 2u);

    // A ninth largest of 0,4 raises the threshold to 1.0.
    std::vector<double> small{5, 4, 3, 2, 1.5, 1.2, 1.1, 1.0, 0.4, 0.3};
    // The ninth largest is 0.4, but the threshold is raised to 1.0.
    EXPECT_EQ(OtherSliceThreshold(small, 10), 1.0);
    const std::vector<ViewRow> smallRows{{"a", 1.0, {}}, {"b", 0.4, {}}, {"c", 0.3, {}}};
    const std::vector<PieSlice> merged = PieSlices(smallRows, 1.0);
    ASSERT_EQ(merged.size(), 2u);
    // A value of exactly 1.0 stays, and 0.4 + 0.3 merge. EXPECT_DOUBLE_EQ is used because that sum
    // in doubles is not exactly 0.7.
    EXPECT_DOUBLE_EQ(merged[1].Value, 0.7);
}

// A pie with more slices than its legend has lines keeps the largest and
// merges the rest, an "Ostatní" among them, into one "Ostatní".
TEST(DiskInfoViewsTest, CappedPiesMergeTheRestIntoOneOtherSlice)
{
    const std::vector<PieSlice> slices{{"a", 5, false}, {"b", 4, false}, {"c", 3, false}, {"Ostatní", 2, true}};
    const auto texts = [](const std::vector<PieSlice>& pie) {
        QStringList out;
        for (const PieSlice& slice : pie) {
            out << slice.Label + "=" + QString::number(slice.Value) + (slice.Other ? "*" : "");
        }
        return out;
    };
    // A cap of 3 keeps the two largest and merges c (3) with the existing "Ostatní" (2) into one
    // "Ostatní" of 5. Caps of 4 or more leave the slices as they are.
    EXPECT_EQ(texts(CapPieSlices(slices, 3)), QStringList({"a=5", "b=4", "Ostatní=5*"}));
    EXPECT_EQ(texts(CapPieSlices(slices, 4)), texts(slices));
    EXPECT_EQ(texts(CapPieSlices(slices, 20)), texts(slices));
    // A cap of 0 still gives two slices: "a" stays and 4+3+2 = 9 is merged.
    EXPECT_EQ(texts(CapPieSlices(slices, 0)), QStringList({"a=5", "Ostatní=9*"})) << "at least two slices";
}

TEST(DiskInfoViewsTest, ListSortsByTheNumberInItsTextLargestFirst)
{
    // The no-break space is skipped and the comma is read as the decimal point, giving 1234.5.
    // Text with no number gives 0.
    EXPECT_EQ(NumericPart(grouped("1_234,5 MB")), 1234.5);
    EXPECT_EQ(NumericPart("{bez přípony}"), 0.0);
    // CompareRows returns 1 when the first number is smaller, so larger numbers sort first.
    EXPECT_EQ(CompareRows("1", "2"), 1);
    EXPECT_EQ(CompareRows("2", "1"), -1);
    EXPECT_EQ(CompareRows("1,0 GB", "1,0 GB"), 0);

    std::vector<ViewRow> rows{{"a", 0, "9,5 MB"},
                              {"b", 0, grouped("1_024,0 MB")},
                              {"c", 0, "10,0 MB"},
                              {"d", 0, "9,5 MB"},
                              {"e", 0, "0,0 MB"}};
    SortRows(rows);
    QStringList order;
    for (const ViewRow& row : rows) {
        order << row.Caption;
    }
    // 1024,0 MB > 10,0 MB > 9,5 MB > 0,0 MB. The two equal "9,5 MB" rows keep their input order, a
    // before d.
    EXPECT_EQ(order, (QStringList{"b", "c", "a", "d", "e"}));
}

} // namespace
