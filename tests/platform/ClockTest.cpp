/*
 * Tests the replaceable time source. A MockClock installed with ScopedClock is what nowMs() reads,
 * and Throttle answers due() true at most once per interval counted from its last true answer.
 * ScopedClocks nest and restore, and ReentryGuard leaves the flag as it found it.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Clock, ThrottleAnswersOncePerIntervalOnTheInstalledClock)
{
    MockClock mock;
    ScopedClock use(mock);
    EXPECT_EQ(nowMs(), mock.nowMs());

    Throttle throttle(30);
    EXPECT_TRUE(throttle.due()); // the first call always
    EXPECT_FALSE(throttle.due());
    // 29 ms after the last true answer is still inside the 30 ms interval.
    mock.advance(29);
    EXPECT_FALSE(throttle.due());
    // Exactly 30 ms reaches the interval, so due() is true again.
    mock.advance(1);
    EXPECT_TRUE(throttle.due());
    EXPECT_FALSE(throttle.due()); // counted from the last true answer
    throttle.reset();
    EXPECT_TRUE(throttle.due());
}

TEST(Clock, ScopedClockRestoresTheClockBefore)
{
    const std::int64_t hostNow = nowMs();
    {
        MockClock outer(5);
        ScopedClock useOuter(outer);
        {
            MockClock inner(7);
            ScopedClock useInner(inner);
            EXPECT_EQ(nowMs(), 7);
        }
        EXPECT_EQ(nowMs(), 5);
    }
    // With both scopes gone nowMs() reads the host clock again, which cannot be behind hostNow.
    EXPECT_GE(nowMs(), hostNow);
}

TEST(Clock, ReentryGuardRestoresTheFlagItFound)
{
    bool busy = false;
    {
        ReentryGuard outer(busy);
        EXPECT_TRUE(outer.entered());
        EXPECT_TRUE(busy);
        {
            ReentryGuard inner(busy);
            // The flag is already set, so the inner guard does not enter and must leave it set.
            EXPECT_FALSE(inner.entered());
        }
        EXPECT_TRUE(busy) << "a nested guard must not clear the outer caller's flag";
    }
    EXPECT_FALSE(busy);
}

} // namespace
