#pragma once

// The result window's deletion of the checked rows, without widgets: each
// checked file is deleted (or sent to the recycle bin) through the searcher,
// which checks that it is still the file the search listed; each checked
// browser or recycle-bin row is cleaned; the rows that went leave the list.

#include "engine/CleanTypes.h"

#include <QStringList>

#include <functional>

class ProgressDisplay;
class TFileSearcher;

struct ResultDeletionOptions
{
    bool ResetAttributes = false;  // clear read-only before deleting
    bool UseRecycleBin = false;    // to the recycle bin instead of for good
    bool ConfirmEveryFile = false; // ask through Confirm before each file
    // The per-file question: answer 0 delete, 1 skip, 2 stop.
    TConfirmDeleteEvent Confirm;
    // The background given to the rows of files that were not deleted.
    TColor NotDeletedColor = 0;
    // The list holds duplicate groups, renumbered as rows leave.
    bool RenumberTwins = false;
    // Cleans a browser or recycle-bin row by its kind (CleanCategoryRow);
    // false when it could not save what it did.
    std::function<bool(quint8 Kind)> CleanCategory;
};

struct ResultDeletionOutcome
{
    int Deleted = 0; // files deleted or sent to the recycle bin
    // The Internet Explorer cache could not save its deletions; its row stays.
    bool CacheNotSaved = false;
    // The Firefox profiles a running Firefox held, left as they were; the
    // Firefox row stays.
    QStringList FirefoxInUse;
    // The full names of the files that changed since the search (drChanged):
    // nothing was done to them and their rows stay, marked.
    QStringList Changed;
    // The full names of the files whose drive did not answer in time (or
    // hangs since an earlier call): their rows stay, marked as not deleted.
    QStringList NotReady;
};

// What the user is told about the files that changed since the search and
// so were not deleted: the first ones by name, then how many more.
QString ChangedSinceSearchText(const QStringList& files);

// Walks the checked rows of the searcher's list in order until none is left,
// the user stops at a per-file question or progress says aborted. The
// files between two browser or recycle-bin rows go together through
// TFileSearcher::DeleteRows, never waiting on a drive on this thread: a
// drive that does not answer leaves its rows not reached, and the other
// drives go on; an abort ends the deletion within a moment. Files that
// are not deleted keep their row, with NotDeletedColor; every checked
// browser and recycle-bin row leaves the list once cleaned (the cache row
// only when its deletions were saved); a row of no known kind stays as it
// is. Rows leave the list only after the walk, so their places stand
// meanwhile. The display (already shown, if at all) gets the current row in
// its second line and the count deleted as its position, at most every
// 30 ms; browser and recycle-bin rows are shown always, with events pumped.
// The searcher keeps no confirmation handler afterwards; the marks of the
// rows are left for the caller to clear.
ResultDeletionOutcome DeleteCheckedRows(TFileSearcher& searcher, const ResultDeletionOptions& options,
                                        ProgressDisplay& progress);

// The deletions given up on a drive while their calls were out
// (TFileSearcher::TakeLateDeletions) that have come back since: the rows of
// the files they deleted leave the searcher's list (found by full name and
// file identity), with the duplicate groups renumbered when asked. The
// number of rows that left.
int RemoveLateDeletedRows(TFileSearcher& searcher, bool renumberTwins);
