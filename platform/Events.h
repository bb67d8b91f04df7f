#pragma once

// The event pump of long operations on the UI thread.

#include "platform/Clock.h"

#include <functional>

namespace platform {

// What a pump lets through of the user's input (keys, clicks, the wheel).
enum class PumpInput {
    // Everything, for a work the user may stop from a window.
    Deliver,
    // Paints and timers only: the keys and clicks wait in their queue and
    // come in order once the work is done, as in a window that does one
    // thing at a time. For a work nobody stops, so that a stroke typed
    // ahead of it is neither lost nor handled in its middle.
    Hold,
};

// Lets pending window messages and timers run (Application.ProcessMessages).
void processMessages(PumpInput input = PumpInput::Deliver);

// The longest stretch of work the window's thread does between two looks at
// its events, where a long loop lets them through by time.
inline constexpr int kWindowSliceMs = 15;

// Pumps only when at least intervalMs have passed since its last pump, so a
// loop over many items stays fast while the window keeps responding.
class PumpThrottle
{
public:
    explicit PumpThrottle(int intervalMs = 30, PumpInput input = PumpInput::Deliver);
    // Pumps when due; returns true when it pumped.
    bool pump();

private:
    Throttle m_throttle;
    PumpInput m_input;
};

// A waiting function for runWatched (platform/TimedCall.h): on the window's
// thread it lets the events through about every intervalMs; it always goes on.
std::function<bool()> pumpingWait(int intervalMs = 30);

// Runs work on a worker thread and pumps window messages on the calling
// thread until it is done, so a long computation (a sort of a million rows)
// does not freeze the window. The work must not touch widgets, and the
// caller must keep what the work reads and writes unchanged meanwhile (its
// busy flag refuses the commands that would change it). The events already
// waiting are let through at once. Without an event loop the work simply
// runs on the calling thread.
void runPumping(const std::function<void()>& work, PumpInput input = PumpInput::Deliver);

} // namespace platform
