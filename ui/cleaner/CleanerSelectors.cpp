/*
 * Builds the lines of the junk and duplicate selectors from the groups and writes the ticks of
 * those lines back. The junk layout is kept twice: once in the push order of TrashSelectorLines,
 * and once in the offsets of kCategoryLines and kZeroLengthOffset, which ApplyTrashSelectorTicks
 * measures from the group count G. If one changes without the other, ticks land on the wrong
 * setting.
 */
#include "ui/cleaner/CleanerSelectors.h"

#include "engine/TDiskCleaner.h"

namespace {

// One category line: where its line sits, the special group whose name it shows, and the Include
// bit its tick sets.
struct CategoryLine
{
    int offset; // line - G
    TSpecialGroupId group;
    TCleanInclude bit;
};

// Only these five bits have lines. Any other Include bit, ciMRUs among them, is never shown or
// changed here.
constexpr CategoryLine kCategoryLines[] = {
    {4, gidTempDir, ciTemp}, {5, gidCustomDir, ciCustomDirs}, {7, gidTrashBins, ciTrashBins}, {8, gidIE, ciIE},
    {9, gidFF, ciFF},
};

// The zero-length line is G+2 because G+1 is its heading.
constexpr int kZeroLengthOffset = 2;

} // namespace

std::vector<SelectorLine> TrashSelectorLines(const TDiskCleaner& cleaner)
{
    std::vector<SelectorLine> lines;
    auto header = [&](const QString& text) { lines.push_back({text, true, false}); };
    auto item = [&](const QString& text, bool checked) { lines.push_back({text, false, checked}); };
    // An offset with no entry adds no line.
    auto category = [&](int offset) {
        for (const CategoryLine& c : kCategoryLines) {
            if (c.offset == offset) {
                item(SpecialGroupNames[c.group], (cleaner.Include & c.bit) != 0);
            }
        }
    };
    header(QStringLiteral("Skupiny souborů (dle jména a přípony souboru):"));
    for (int i = 0; i < cleaner.GetGroupCount(); ++i) {
        item(cleaner.GetIncludeGroup(i)->Name, cleaner.GetIncludeGroup(i)->Enabled);
    }
    header(QStringLiteral("Skupiny souborů (dle parametrů souboru):"));
    item(QStringLiteral("Soubory s nulovou délkou"), cleaner.FindEmptyFiles);
    header(QStringLiteral("Složky, které úplně vyčistit:"));
    category(4);
    category(5);
    header(QStringLiteral("Vyčistit také"));
    category(7);
    category(8);
    category(9);
    return lines;
}

void ApplyTrashSelectorTicks(TDiskCleaner& cleaner, const std::vector<bool>& ticks)
{
    const int groups = cleaner.GetGroupCount();
    for (int i = 1; i < static_cast<int>(ticks.size()); ++i) {
        const bool ticked = ticks[static_cast<size_t>(i)];
        const int d = i - groups;
        if (i <= groups) {
            cleaner.GetIncludeGroup(i - 1)->SetEnabled(ticked);
        } else if (d == kZeroLengthOffset) {
            cleaner.SetFindEmptyFiles(ticked);
        } else {
            for (const CategoryLine& c : kCategoryLines) {
                if (c.offset == d) {
                    // Only the matched bit is set or cleared, so the other Include bits keep their
                    // values.
                    cleaner.SetInclude(ticked ? (cleaner.Include | c.bit) : (cleaner.Include & ~c.bit));
                }
            }
        }
    }
}

std::vector<SelectorLine> TwinsSelectorLines(const TFileSearcher& searcher)
{
    std::vector<SelectorLine> lines;
    lines.push_back({QStringLiteral("Skupiny souborů:"), true, false});
    for (int i = 0; i < searcher.GetGroupCount(); ++i) {
        lines.push_back({searcher.GetIncludeGroup(i)->Name, false, searcher.GetIncludeGroup(i)->Enabled});
    }
    return lines;
}

void ApplyTwinsSelectorTicks(TFileSearcher& searcher, const std::vector<bool>& ticks)
{
    // The loop is bounded by both counts: a short tick list leaves later groups as they are.
    for (int i = 1; i < static_cast<int>(ticks.size()) && i <= searcher.GetGroupCount(); ++i) {
        searcher.GetIncludeGroup(i - 1)->SetEnabled(ticks[static_cast<size_t>(i)]);
    }
}

int TrashEditorInitialGroup(int selectedLine, int groupCount)
{
    return selectedLine > groupCount ? -1 : selectedLine - 1;
}
