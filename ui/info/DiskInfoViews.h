#pragma once

// The five views of the folder-statistics window, apart from its widgets:
// the texts of each view, the rows a view shows for the scan's results, the
// summary line of the chosen folder, the pie's "other" slice and the order of
// the list.

#include "ui/info/DirInfo.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

enum DiskInfoTab : int {
    tabFolderSize = 0,
    tabFolderFiles = 1,
    tabFolderFolders = 2,
    tabTypeSize = 3,
    tabTypeCount = 4,
};

struct DiskInfoView
{
    QString TabCaption;
    QString ChartTitle;
    QString Column0;
    QString Column1;
};

// The texts of a tab (0..4).
const DiskInfoView& ViewOfTab(int Tab);
inline bool IsFolderView(int Tab)
{
    return Tab >= tabFolderSize && Tab <= tabFolderFolders;
}
// Views whose values are sizes in the chosen unit.
inline bool IsSizeView(int Tab)
{
    return Tab == tabFolderSize || Tab == tabTypeSize;
}

// The units of the unit selector, in its order ("B", "kB", "MB", "GB").
inline constexpr int kUnitCount = 4;
QString UnitName(int UnitIndex);
quint32 UnitDivider(int UnitIndex);

// ",0", or ",0.0" on a size view when the unit is not bytes.
QString ViewNumberFormat(int Tab, quint32 Divider);
// The value format of the pie and the list's second column: the number
// format, on a size view followed by " " and the unit.
QString ViewValueFormat(int Tab, quint32 Divider, const QString& Unit);

// "<size> <unit>; <n> složek; <n> souborů." of the chosen folder.
QString RootSummary(const TDirInfoItem& Root, quint32 Divider, const QString& Unit);

struct ViewRow
{
    QString Caption; // the list row's caption and the pie slice's label
    double Value = 0;
    QString Text; // the list's second column
};

// The row of a subfolder (folder views) or of an extension (type views).
ViewRow FolderRow(const TDirInfoItem& Item, int Tab, quint32 Divider, const QString& Unit);
ViewRow ExtensionRow(const TExtInfoItem& Item, int Tab, quint32 Divider, const QString& Unit);

// The threshold of the pie's "other" slice: with at least MaxSlices - 1
// values, the (MaxSlices - 1)-th largest, or 1.0 when that is 1.0 or less;
// nothing (the slice stays off) with fewer values.
std::optional<double> OtherSliceThreshold(std::vector<double> Values, int MaxSlices);

struct PieSlice
{
    QString Label;
    double Value = 0;
    bool Other = false; // the merged slice "Ostatní"
};

// The slices the pie shows: the rows by value, largest first (equal values
// keep their order), less those whose value is below the threshold, which
// are summed into one last slice "Ostatní" (only when some row was merged).
std::vector<PieSlice> PieSlices(const std::vector<ViewRow>& Rows, std::optional<double> Threshold);

// At most MaxSlices slices (at least 2): the first MaxSlices - 1 stay and
// the rest, with an "Ostatní" already there, become one last "Ostatní". So a
// pie never has more slices than its legend has lines or than there are
// colours to tell them apart.
std::vector<PieSlice> CapPieSlices(std::vector<PieSlice> Slices, int MaxSlices);

// The number in a list text: its digits and the locale's decimal separator,
// read as a float (0 when nothing is left).
double NumericPart(const QString& Text);
// The list's order: larger keys first (1 when B's key is larger, -1 when
// smaller, 0 when equal).
int CompareRows(const QString& TextA, const QString& TextB);
// Sorts rows by their texts' keys, larger first; equal keys keep their order.
void SortRows(std::vector<ViewRow>& Rows);
