#pragma once

// A clock that has moved on by a step at every look, from where it is set:
// every throttle is due, so a loop that lets the window's events through by
// time does so at every step, however fast the machine runs it.

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>

namespace testsupport {

struct StepClock : platform::Clock
{
    explicit StepClock(std::int64_t stepMs = 16, std::int64_t startMs = 0) : step(stepMs), now(startMs) {}
    void from(std::int64_t ms) { now = ms; }
    std::int64_t nowMs() const override { return now.fetch_add(step); }

    const std::int64_t step;
    mutable std::atomic<std::int64_t> now;
};

} // namespace testsupport
