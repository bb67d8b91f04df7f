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

// Test seam: a call whose key the function names is taken as one that does
// not answer: its work is not run and the call misses its time-out at once.
// An empty function ends the simulation.
void simulateHangingKeys(std::function<bool(const QString& key)> hangs);

// How long a key stays hung after its call missed the time-out.
inline constexpr int HungHoldMs = 5000;

} // namespace platform
