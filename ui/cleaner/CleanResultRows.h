#pragma once

// The non-visual rules of the result window (TCleanResult): the texts of its
// rows and status bar, the selection rules of its commands, the sort orders
// of its columns and menu, and the removal of rows with the renumbering of
// duplicate groups. They work on the searcher's result list in place.

#include "engine/CleanTypes.h"
#include "engine/TFileInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Search modes of the result window.
enum TResultMode : int {
    rmJunk = 0,
    rmBigFiles = 1,
    rmTwins = 2,
};

// Columns of the result list; the CRC column exists in the duplicate mode only.
enum TResultColumn : int {
    rcName = 0,
    rcFolder = 1,
    rcSize = 2,
    rcDate = 3,
    rcCrc = 4,
};

int ResultColumnCount(int mode);

// A size for the status bar: bytes up to 999 999, then kB up to
// 999 999 999, then MB; the number grouped and rounded, then " " and the
// unit, which begins with a space of its own ("977  kB").
QString SizeToText(qint64 size);

// The text of a cell as the list shows it: names and folders as the host has
// them (platform::displayName). The date of a virtual row, and an unknown
// date (-1), is empty.
QString ResultCellText(const TFileInfoItem& row, int column);

// The number of characters of each row's name and folder as the list shows
// them (the texts of rcName and rcFolder), of every row in list order. A long
// list is read on worker threads while this thread calls waiting() about
// every 30 ms; the list must stay as it is until this returns.
struct ResultTextLengths
{
    int Rows = 0;
    // Made and filled by the workers: the window's thread never touches the
    // fresh memory of a million rows' lengths first.
    std::unique_ptr<int[]> Names;
    std::unique_ptr<int[]> Folders;
};
ResultTextLengths MeasureResultTexts(const TFileInfo& list, const std::function<void()>& waiting);

// The status bar's panels: the first selected row ("Soubor: ..." or
// "Skupina: ...", empty without one), the selection and the whole list.
QString FirstSelectedText(const TFileInfoItem* row);
QString SelectedItemsText(const TFileInfo& list);
QString SelectedItemsText(qint64 count, qint64 size);
QString TotalItemsText(const TFileInfo& list);

// The index of the first checked row, or -1.
int FirstCheckedRow(const TFileInfo& list);

// Selection rules of the commands.
bool IsZeroLengthFile(const TFileInfoItem& row);
// ASCII letters lower-cased, every other character kept.
QString AsciiLowerCase(const QString& text);
// True when the row's folder starts with folderKey (an AsciiLowerCase'd
// folder), compared with ASCII letters lower-cased: the folder itself and
// every folder below it.
bool IsInFolder(const TFileInfoItem& row, const QString& folderKey);

// The select-by-mask rule: a row matches when every rule that is on matches
// (the folder mask against the row's folder with its trailing "\", the name
// mask against the file-name part of its name); a matching row is
// deselected when Exclude is on and DeselectFirst off, else selected.
struct TMaskSelectionRule
{
    bool PathRule = false;
    QString PathMask;
    bool FileRule = false;
    QString FileMask;
    bool DeselectFirst = true;
    bool Exclude = false;

    // Throws EMaskException for a mask that cannot be parsed.
    bool Matches(const TFileInfoItem& row) const;
    bool Deselects() const { return Exclude && !DeselectFirst; }
};

// The sort of TFileInfo::Sort that a click on a list column asks for, or -1
// for a column that sorts nothing.
int SortColumnOfListColumn(int listColumn);

// The "Seřadit" menu by tag 0..4: the sort column and its direction.
struct TSortChoice
{
    quint8 Column;
    bool Descending;
};
TSortChoice SortChoiceOfMenuTag(int tag);

// Clears what a virtual row stands for: the Internet Explorer cache and
// cookies, all Firefox data, or the recycle bins of all drives. Nothing is
// reported; false, and nothing done, for a row of another kind, false when
// the Internet Explorer cache could not save its deletions (it then holds
// every entry it held), and false when a running Firefox held a profile,
// which is left as it is and named in firefoxInUse.
bool CleanCategoryRow(quint8 kind, QStringList* firefoxInUse = nullptr);

// One renumbering step of the duplicate groups at first-index F: when row
// F - 1 and row F (1 <= F <= Count - 1) belong to different groups of the
// same parity, a group between them has vanished and every row from F to the
// end moves down one group number. F becomes -1 in every case.
void RenumberTwinGroups(TFileInfo& list, int& F);

// Removes the rows whose flag in remove is set, in one pass. With renumber,
// the duplicate groups are renumbered as RenumberTwinGroups would at every
// row that stays after removed rows, so the groups keep alternating.
// Returns the number of rows removed.
int RemoveResultRows(TFileInfo& list, const std::vector<char>& remove, bool renumber);
