#pragma once

// The program's monotonic clock, and the small tools built on it. Everything
// that measures intervals (throttles, rescans, time-outs of the windows) asks
// this clock, so that a test can move time on instead of sleeping.

#include <cstdint>

namespace platform {

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start; never goes back.
    virtual std::int64_t nowMs() const = 0;
};

// The clock in use: the host's steady clock unless a test installed another.
const Clock& clock();
std::int64_t nowMs();

// A clock that moves only when told. Install it with ScopedClock.
class MockClock : public Clock
{
public:
    explicit MockClock(std::int64_t startMs = 1'000'000) : m_now(startMs) {}
    std::int64_t nowMs() const override { return m_now; }
    void advance(std::int64_t ms) { m_now += ms; }

private:
    std::int64_t m_now;
};

// Replaces the clock for its lifetime (tests only).
class ScopedClock
{
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};

// "At most every intervalMs": due() answers true on its first call and then
// whenever intervalMs have passed since its last true answer.
class Throttle
{
public:
    explicit Throttle(int intervalMs = 30) : m_intervalMs(intervalMs) {}
    bool due();
    // The next due() answers true again.
    void reset() { m_started = false; }

private:
    int m_intervalMs;
    bool m_started = false;
    std::int64_t m_lastMs = 0;
};

// Marks a flag as set for a scope and restores its previous value on leaving,
// so that nested or early-returning callers never clear a flag an outer
// caller still holds. entered() is false when the flag was already set: the
// caller is re-entering and should back out.
class ReentryGuard
{
public:
    explicit ReentryGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ReentryGuard() { m_flag = m_previous; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool entered() const { return !m_previous; }

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace platform
