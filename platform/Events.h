#pragma once

// The event pump of long operations on the UI thread.

#include "platform/Clock.h"

namespace platform {

// Lets pending window messages and timers run (Application.ProcessMessages).
void processMessages();

// Pumps only when at least intervalMs have passed since its last pump, so a
// loop over many items stays fast while the window keeps responding.
class PumpThrottle
{
public:
    explicit PumpThrottle(int intervalMs = 30);
    // Pumps when due; returns true when it pumped.
    bool pump();

private:
    Throttle m_throttle;
};

} // namespace platform
