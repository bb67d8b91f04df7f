/*
 * Checks that Query sums the items and bytes of every trash folder, also across drives, and that
 * Empty clears them all.
 */
#include "engine/TRecycleBin.h"

#include "platform/Trash.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RecycleBin, QueryCountsTheBinsAndEmptyClearsThem)
{
    testsupport::TestEnv env;
    TRecycleBin bin;
    bin.ItemCount = 5;
    bin.Size = 5;
    bin.Query();
    EXPECT_EQ(bin.ItemCount, 0);
    EXPECT_EQ(bin.Size, 0);

    env.writeFile("C:\\a.txt", "1234");
    env.writeFile("C:\\Folder\\b.txt", "123456");
    env.writeFile("C:\\Folder\\c.txt", "1");
    ASSERT_TRUE(platform::moveToTrash("C:\\a.txt"));
    ASSERT_TRUE(platform::moveToTrash("C:\\Folder"));
    bin.Query();
    EXPECT_EQ(bin.ItemCount, 2);
    // Two items: the file of 4 bytes and the folder, whose 6 + 1 bytes count as one item, giving
    // 11.
    EXPECT_EQ(bin.Size, 11);

    // A trash folder that cannot be read hides nothing of the others.
    env.addDrive('D');
    // A plain file stands where D:'s trash expects its files folder, so that trash cannot be
    // listed.
    env.writeFile(QString("D:\\.Trash-%1\\files").arg(::getuid()), "not a folder");
    bin.Query();
    EXPECT_EQ(bin.ItemCount, 2);
    EXPECT_EQ(bin.Size, 11);

    bin.Empty();
    bin.Query();
    EXPECT_EQ(bin.ItemCount, 0);
    EXPECT_EQ(bin.Size, 0);
    EXPECT_TRUE(bin.RootPath.isEmpty());
}

} // namespace
