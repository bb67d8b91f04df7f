#pragma once

// Runs a file-system call that may hang (a dead network mount) on a worker
// thread and waits for it no longer than a time-out.
//
// A call that misses its time-out is left running on its thread. Its key (the
// host root of a drive) is then taken as hung: later calls with the same key
// fail at once while the hung call is still running, and for a few seconds
// after it last missed its time-out, so a dead mount costs the caller one
// time-out and not one per query.
//
// The work may outlive the caller: it must own everything it touches (capture
// results through a std::shared_ptr, never by reference).

#include <QString>

#include <functional>

namespace platform {

// True when the work finished within timeoutMs. A timeoutMs of 0 or less runs
// the work on the calling thread.
bool runWithTimeout(const QString& key, int timeoutMs, std::function<void()> work);

// True while calls with this key are refused because an earlier one hung.
bool isHung(const QString& key);

// What a watched work reports from its thread, and what it learns there.
class WorkWatch
{
public:
    virtual ~WorkWatch() = default;
    // A call that could block on the drive came back: the work makes progress.
    virtual void tick() = 0;
    // The waiting thread gave up on the work: it stops at its next look.
    virtual bool abandoned() const = 0;
};

// Runs a longer work (a walk, a run of deletions) on a worker thread while
// the calling thread waits, calling waiting() about every 20 ms (a window
// pumps its events there; waiting answering false gives the work up, as a
// user's stop). The work is given up when it has made no progress for
// timeoutMs (no tick since its start or its last tick): its key is then taken
// as hung as with runWithTimeout, and later calls with that key fail at
// once. True when the work finished. The work must own everything it
// touches: it may go on after a false answer, until its next look at
// watch.abandoned(). A timeoutMs of 0 or less runs the work on the calling
// thread.
bool runWatched(const QString& key, int timeoutMs, std::function<void(WorkWatch& watch)> work,
                const std::function<bool()>& waiting);

// Work on the files of the drive that holds a Windows folder, run as
// runWatched runs it under the drive time-out ([Host] DriveTimeout), keyed on
// the mount that holds the folder (hangKeyOfFolder), while the calling
// thread waits with pumpingWait(): a window keeps its events. False when the
// drive did not answer in time, or hangs from an earlier call.
bool runOnDrive(const QString& windowsFolder, std::function<void(WorkWatch& watch)> work);

// Test seam: a call whose key the function names is taken as one that does
// not answer: its work is not run and the call misses its time-out at once.
// An empty function ends the simulation.
void simulateHangingKeys(std::function<bool(const QString& key)> hangs);

// How long a key stays hung after its call missed the time-out.
inline constexpr int HungHoldMs = 5000;

} // namespace platform
