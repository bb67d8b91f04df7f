#pragma once

// Rows of a result list made off the window's thread: a worker thread makes
// them, in order, and hands them over in batches, which the calling thread
// (the window's) appends to the list, keeping its events between batches.
// A million rows are so made without a pause of the window: what the
// window's thread does per row is only appending it.

#include <functional>
#include <memory>

class TFileInfo;
class TFileInfoItem;

// Where the maker puts its rows.
class RowOutlet
{
public:
    // The next row, of part `part`: the parts (folders, say) are numbered
    // from 0 and come in order, so a row never has an earlier part than the
    // row before it. False once the hand-over has ended: the maker stops then.
    virtual bool add(int part, std::unique_ptr<TFileInfoItem> row) = 0;
    // True once the hand-over has ended: a maker busy with something long
    // between two rows may look here and stop.
    virtual bool ended() const = 0;

protected:
    ~RowOutlet() = default;
};

// What the calling thread does on the way; each may be unset.
struct RowHandOverSteps
{
    // Before the rows of each part 0, 1, ..., parts - 1, in order, also of a
    // part without rows. False ends the hand-over.
    std::function<bool(int part)> start;
    // For each row, once it is in the list.
    std::function<void(TFileInfoItem& row)> added;
    // After each batch, and about every 15 ms while a batch is awaited: the
    // place to let the window's events through. False ends the hand-over.
    std::function<bool(int part)> waiting;
};

// Runs make(outlet) on a worker thread and appends its rows to list as they
// come, in the order made (when no thread can be started, make runs here
// first). Returns false when a step ended the hand-over: the rows made after
// that are not appended, and this returns without waiting for make, which
// ends at its next row (or its next look at outlet.ended()). So make must own
// what it uses (capture it by value or through a std::shared_ptr) and touch
// nothing that the steps or the window's events may change. An exception of
// make is thrown again here.
bool HandOverRows(TFileInfo& list, int parts, std::function<void(RowOutlet& outlet)> make,
                  const RowHandOverSteps& steps);
