// How a list's width is shared between its columns: figures whole, names
// giving way.

#include "ui/shared/ColumnFitting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ShareColumnWidths, FiguresKeepTheirWidthAndNamesShareTheRest)
{
    // Columns: name, folder (both give way, least 40), size 100, date 80.
    const auto columns = [](int name, int folder) {
        return std::vector<ColumnWish>{{name, true, 40}, {folder, true, 40}, {100, false, 100}, {80, false, 80}};
    };
    const struct
    {
        const char* what;
        int name;
        int folder;
        int room;
        std::vector<int> widths;
    } cases[] = {
        {"room for all: the folder takes the rest", 150, 200, 700, {150, 370, 100, 80}},
        {"exactly enough", 150, 200, 530, {150, 200, 100, 80}},
        {"a short name keeps its width, the folder gives way", 60, 900, 500, {60, 260, 100, 80}},
        {"a short folder keeps its width, the name gives way", 900, 70, 500, {250, 70, 100, 80}},
        {"both long: equal shares", 900, 800, 500, {160, 160, 100, 80}},
        {"an odd pixel goes to the widest wish", 900, 800, 501, {161, 160, 100, 80}},
        {"little room: the names keep their least", 900, 800, 262, {41, 41, 100, 80}},
        {"too little for that: the names give it up, not the figures", 900, 800, 200, {10, 10, 100, 80}},
        {"not even the figures fit: they stay whole", 900, 800, 150, {0, 0, 100, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShareColumnWidths(columns(c.name, c.folder), c.room), c.widths);
    }
    // Nothing gives way: every column as it wants, whatever the room.
    EXPECT_EQ(ShareColumnWidths({{100, false, 100}, {80, false, 80}}, 50), (std::vector<int>{100, 80}));
}

} // namespace
