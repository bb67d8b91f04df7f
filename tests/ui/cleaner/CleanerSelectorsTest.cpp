// The lines of the cleaner window's group selectors and how their ticks go
// back into the searchers; the big-file threshold and trimming.

#include "ui/cleaner/CleanerSelectors.h"

#include "engine/TDiskCleaner.h"
#include "ui/cleaner/BigFilesSearch.h"
#include "ui/cleaner/DiskCleanerIni.h"

#include <gtest/gtest.h>

namespace {

// Turns lines into strings to compare: headers get "# ", ticked lines "[x] ", the rest "[ ] "; a
// header's Checked flag is not shown.
QStringList texts(const std::vector<SelectorLine>& lines)
{
    QStringList result;
    for (const SelectorLine& line : lines) {
        result << (line.Header ? "# " : line.Checked ? "[x] " : "[ ] ") + line.Text;
    }
    return result;
}

} // namespace

TEST(CleanerSelectors, JunkLinesKeepTheirPlacesForAnyNumberOfGroups)
{
    TDiskCleaner cleaner;
    // ciMRUs has no selector line, so it shows up in no tick; only the temp folder and IE lines
    // are ticked by these flags.
    cleaner.SetInclude(ciTemp | ciIE | ciMRUs);
    const QStringList tail = {"# Skupiny souborů (dle parametrů souboru):",
                              "[x] Soubory s nulovou délkou",
                              "# Složky, které úplně vyčistit:",
                              "[x] " + SpecialGroupNames[gidTempDir],
                              "[ ] " + SpecialGroupNames[gidCustomDir],
                              "# Vyčistit také",
                              "[ ] " + SpecialGroupNames[gidTrashBins],
                              "[x] " + SpecialGroupNames[gidIE],
                              "[ ] " + SpecialGroupNames[gidFF]};
    cleaner.SetFindEmptyFiles(true);
    // With no mask groups, the name-group heading is still there and the tail comes right after
    // it.
    EXPECT_EQ(texts(TrashSelectorLines(cleaner)),
              QStringList{"# Skupiny souborů (dle jména a přípony souboru):"} + tail);

    cleaner.AddMaskGroup("*.tmp", "", true);
    cleaner.GetIncludeGroup(0)->SetName("Odpadky");
    cleaner.AddMaskGroup("*.log", "", false);
    cleaner.GetIncludeGroup(1)->SetName("Logy");
    // Each group adds one line after the first heading and pushes the tail down by one; the second
    // group was added disabled, hence "[ ]".
    EXPECT_EQ(texts(TrashSelectorLines(cleaner)),
              QStringList({"# Skupiny souborů (dle jména a přípony souboru):", "[x] Odpadky", "[ ] Logy"}) + tail);
}

TEST(CleanerSelectors, TicksGoBackLineByLineAndLeaveTheMruBit)
{
    for (const int groups : {0, 2}) {
        SCOPED_TRACE(groups);
        TDiskCleaner cleaner;
        for (int i = 0; i < groups; ++i) {
            cleaner.AddMaskGroup("*.x", "", i == 0);
        }
        cleaner.SetInclude(ciTemp | ciMRUs);
        // One heading, the groups, then the ten tail lines: 12 ticks for two groups.
        std::vector<bool> ticks(static_cast<size_t>(groups + 10), false);
        if (groups) {
            ticks[2] = true; // the second group
        }
        // Tail offsets: heading groups+1, empty files groups+2, heading groups+3, temp groups+4,
        // user folders groups+5, heading groups+6, bins groups+7, IE groups+8, Firefox groups+9.
        ticks[static_cast<size_t>(groups + 2)] = true; // zero-length files
        ticks[static_cast<size_t>(groups + 5)] = true; // user folders
        ticks[static_cast<size_t>(groups + 9)] = true; // Firefox
        ticks[static_cast<size_t>(groups + 3)] = true; // a heading: no effect
        // Include is rebuilt from the ticks: ciTemp is cleared because its line is unticked, while
        // ciMRUs stays because no line controls it.
        ApplyTrashSelectorTicks(cleaner, ticks);
        EXPECT_EQ(cleaner.Include, ciCustomDirs | ciMRUs | ciFF);
        EXPECT_TRUE(cleaner.FindEmptyFiles);
        if (groups) {
            EXPECT_FALSE(cleaner.GetIncludeGroup(0)->Enabled);
            EXPECT_TRUE(cleaner.GetIncludeGroup(1)->Enabled);
        }
        // The lines the ticks came from read back the same ticks.
        std::vector<bool> readBack;
        for (const SelectorLine& line : TrashSelectorLines(cleaner)) {
            readBack.push_back(line.Checked);
        }
        // A heading gives back no tick, so its tick is cleared before the lines are compared.
        ticks[static_cast<size_t>(groups + 3)] = false;
        EXPECT_EQ(readBack, ticks);
    }
}

TEST(CleanerSelectors, DuplicateLinesAndTheirTicks)
{
    TFileSearcher searcher;
    InstallDefaultTwinsGroups(searcher);
    const std::vector<SelectorLine> lines = TwinsSelectorLines(searcher);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].Header);
    EXPECT_EQ(lines[0].Text, "Skupiny souborů:");
    EXPECT_EQ(lines[2].Text, "Obrázky");
    EXPECT_TRUE(lines[4].Checked);
    // Tick i applies to line i and the heading's tick is ignored, so ticks 1 and 3 enable groups 0
    // and 2, two in all, and group 1 is disabled.
    ApplyTwinsSelectorTicks(searcher, {false, true, false, true, false});
    EXPECT_EQ(searcher.IncludeGroups.GetEnabledCount(), 2);
    EXPECT_FALSE(searcher.GetIncludeGroup(1)->Enabled);
}

TEST(CleanerSelectors, TheJunkEditorStartsAtTheSelectedGroup)
{
    const struct
    {
        int line;
        int expected;
    } cases[] = {{-1, -2}, {0, -1}, {1, 0}, {3, 2}, {4, -1}, {12, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TrashEditorInitialGroup(c.line, 3), c.expected);
    }
}

TEST(BigFilesSearch, TheThresholdAsTyped)
{
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"25", true, 25},  {"1,5", true, 1.5}, {" 0 ", true, 0},  {"1.5", false, 0},   {"", false, 0},
                 {"abc", false, 0}, {"inf", false, 0},  {"nan", false, 0}, {"1 000", false, 0}, {"-3", true, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99;
        EXPECT_EQ(ParseBigFilesSize(QString::fromUtf8(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(BigFilesUnitFactor(0), 1.0);
    // Unit index 3 gives 1024 to the third power.
    EXPECT_EQ(BigFilesUnitFactor(3), 1073741824.0);
    EXPECT_EQ(BigFilesThresholdText(1.5, 3), QStringLiteral("Hledám soubory větší jak 1,5GB..."));
    // Thousands are split by a non-breaking space and decimals use a comma.
    EXPECT_EQ(BigFilesThresholdText(12345.25, 1), QStringLiteral("Hledám soubory větší jak 12\u00A0345,25kB..."));
    EXPECT_EQ(BigFilesCountText(1250), QStringLiteral("Hledám 1\u00A0250 největších souborů..."));
}

TEST(BigFilesSearch, CountAndTrimALargestFirstList)
{
    TFileInfo list;
    const qint64 mb = 1048576;
    // The sizes go from largest to smallest, with 25 MB exactly and one byte under it as the
    // threshold edge.
    for (const qint64 size : {30 * mb, 25 * mb, 25 * mb - 1, 10 * mb, qint64(0)}) {
        list.AddFoundFile("C:\\", QStringLiteral("f%1").arg(size), size, 0, ikFile, 0, 0, 0);
    }
    // Files equal to the threshold count, so 25 MB gives 2; threshold 0 counts all five, the empty
    // file too.
    EXPECT_EQ(CountBigFiles(list, 25.0 * mb, nullptr), 2);
    EXPECT_EQ(CountBigFiles(list, 0, nullptr), 5);
    EXPECT_EQ(CountBigFiles(list, 31.0 * mb, nullptr), 0);
    int steps = 0;
    // A callback that returns false stops the count, which then gives -1; here the third call
    // stops it.
    EXPECT_EQ(CountBigFiles(list, 0, [&](int) { return ++steps < 3; }), -1);

    int removed = 0;
    // The callback gets the running number of removed entries; once it returns false the trim
    // stops and returns false, here after 2 removals, so 3 of 5 remain.
    EXPECT_FALSE(TrimBigFiles(list, 1, [&](int n) {
        removed = n;
        return n < 2;
    }));
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(TrimBigFiles(list, 2, nullptr));
    EXPECT_EQ(list.Count(), 2);
    // 30 MB plus 25 MB remain, so trimming drops entries from the small end.
    EXPECT_EQ(list.TotalSize(), 55 * mb);
    // A target above the count leaves the list as it is and returns true.
    EXPECT_TRUE(TrimBigFiles(list, 10, nullptr));
    EXPECT_EQ(list.Count(), 2);
}
