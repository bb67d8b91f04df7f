/*
 * Checks FindCmdLineSwitch on argument lists: a match needs a leading "-" or "/" followed by
 * exactly the name, with case ignored by default. Passing false as the third argument makes case
 * count, so "-I" no longer matches "i".
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(FindCmdLineSwitch, NeedsASwitchCharacterAndTheWholeName)
{
    const struct
    {
        QStringList arguments;
        bool found;
    } cases[] = {
        {{"-i"}, true}, {{"/i"}, true},   {{"-I"}, true},   {{"/I"}, true}, {{"x", "/m", "-i"}, true},
        {{"i"}, false}, {{"-im"}, false}, {{"--i"}, false}, {{"-"}, false}, {{"\\i"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(FindCmdLineSwitch(c.arguments, "i"), c.found);
    }
    EXPECT_FALSE(FindCmdLineSwitch(QStringList{"-I"}, "i", false));
}

} // namespace
