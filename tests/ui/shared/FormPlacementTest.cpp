#include "ui/shared/FormPlacement.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

TEST(FormPlacement, ChildOpensBesideItsOwnerInsideTheArea)
{
    const struct
    {
        QRect area;
        QPoint parent;
        QSize form;
        QPoint expected;
    } cases[] = {
        {{0, 0, 1024, 768}, {100, 100}, {300, 200}, {130, 130}},
        {{0, 0, 1024, 768}, {800, 100}, {300, 200}, {719, 130}}, // 800 + 300 + 30 reaches past 1024
        {{0, 0, 1024, 768}, {100, 600}, {300, 200}, {130, 563}},
        {{0, 0, 1024, 768}, {694, 538}, {300, 200}, {719, 563}}, // exactly at the edge counts as past it
        {{0, 0, 1024, 768}, {693, 537}, {300, 200}, {723, 567}},
        // A task bar at the bottom, a second screen to the right.
        {{0, 0, 1024, 736}, {100, 600}, {300, 200}, {130, 531}},
        {{1024, 0, 1280, 1024}, {1100, 100}, {300, 200}, {1130, 130}},
        // A form larger than the area keeps its title bar inside.
        {{0, 0, 512, 360}, {100, 100}, {700, 500}, {0, 0}},
        // An owner anywhere, however far: no overflow.
        {{0, 0, 1024, 768}, {Max, Max}, {300, 200}, {719, 563}},
        {{0, 0, 1024, 768}, {Min, Min}, {300, 200}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent.x() << "," << c.parent.y());
        EXPECT_EQ(ChildFormPosition(c.parent, c.form, c.area), c.expected);
    }
}

TEST(FormPlacement, PositionsAreClampedIntoTheArea)
{
    const QRect area(0, 32, 1280, 960); // a panel at the top
    const struct
    {
        QPoint wanted;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {{100, 100}, {300, 200}, {100, 100}},
        {{5000, 5000}, {300, 200}, {980, 792}},
        {{Max, Max}, {300, 200}, {980, 792}},
        {{Min, Min}, {300, 200}, {0, 32}},
        {{-50, 10}, {300, 200}, {0, 32}},
        {{100, 100}, {Max, Max}, {0, 32}}, // larger than the area: its top-left inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x() << "," << c.wanted.y());
        EXPECT_EQ(ClampFramePosition(c.wanted, c.frame, area), c.expected);
    }
}

} // namespace
