#pragma once

// The lines of the cleaner window's two group selectors and the way their
// ticks go back into the searchers, apart from the check lists that show
// them.
//
// Junk selector with G junk groups: line 0 heading; lines 1..G the groups;
// G+1 heading; G+2 "Soubory s nulovou délkou"; G+3 heading; G+4 TEMP
// folders; G+5 user folders; G+6 heading; G+7 recycle bins; G+8 Internet
// Explorer; G+9 Firefox. Duplicate selector: line 0 heading, then the
// duplicate groups.

#include <QString>

#include <vector>

class TDiskCleaner;
class TFileSearcher;

struct SelectorLine
{
    QString Text;
    bool Header = false;
    bool Checked = false;
    bool operator==(const SelectorLine&) const = default;
};

std::vector<SelectorLine> TrashSelectorLines(const TDiskCleaner& cleaner);
// ticks[i] is the tick of line i; heading lines and lines past the layout
// are ignored. Each category bit is changed alone; ciMRUs keeps its value.
void ApplyTrashSelectorTicks(TDiskCleaner& cleaner, const std::vector<bool>& ticks);

std::vector<SelectorLine> TwinsSelectorLines(const TFileSearcher& searcher);
// Group i - 1 is enabled from the tick of line i.
void ApplyTwinsSelectorTicks(TFileSearcher& searcher, const std::vector<bool>& ticks);

// The group the junk group editor shows first for the selector's selected
// line (-1 for none): -1 (the first group) for a line past the groups,
// else line - 1, negative for the heading or no selection.
int TrashEditorInitialGroup(int selectedLine, int groupCount);
