/*
 * Holds the process-wide clock pointer, which starts at a steady_clock clock. clock() and nowMs()
 * read it, ScopedClock swaps in another clock and restores the one it replaced, and Throttle
 * measures its intervals through it.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {

class SteadyClock : public Clock
{
public:
    std::int64_t nowMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

const SteadyClock g_steady;
std::atomic<const Clock*> g_clock{&g_steady};

} // namespace

const Clock& clock()
{
    return *g_clock.load();
}

std::int64_t nowMs()
{
    return g_clock.load()->nowMs();
}

// Each guard keeps the clock it replaced, so nested guards unwind in reverse order back to the
// steady clock.
ScopedClock::ScopedClock(const Clock& clock) : m_previous(g_clock.exchange(&clock)) {}

ScopedClock::~ScopedClock()
{
    g_clock.store(m_previous);
}

bool Throttle::due()
{
    const std::int64_t now = nowMs();
    // With intervalMs 30 and the last true answer at 1000, a call at 1029 answers false and one at
    // 1030 answers true.
    if (m_started && now - m_lastMs < m_intervalMs) {
        return false;
    }
    m_started = true;
    m_lastMs = now;
    return true;
}

} // namespace platform
