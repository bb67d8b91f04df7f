/*
 * Checks that processMessages runs a queued zero-delay timer at once, and that PumpThrottle::pump
 * runs events only once its interval has passed: a one-hour throttle declines, a zero one pumps.
 */
#include "platform/Events.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Events, PumpRunsPendingEventsWhenDue)
{
    bool fired = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] { fired = true; });
    processMessages();
    EXPECT_TRUE(fired);

    PumpThrottle idle(60 * 60 * 1000);
    fired = false;
    QTimer::singleShot(0, &context, [&] { fired = true; });
    EXPECT_FALSE(idle.pump());
    EXPECT_FALSE(fired);

    PumpThrottle due(0);
    EXPECT_TRUE(due.pump());
    EXPECT_TRUE(fired);
}

} // namespace
