#include "engine/FileIdentitySet.h"

#include <gtest/gtest.h>

// Identities are added once, through the table's growth: inodes that run on
// from one another, the same inode on other devices, and the identity (0, 0)
// that the table marks its free slots with.
TEST(FileIdentitySetTest, EachIdentityIsAddedOnceThroughGrowth)
{
    FileIdentitySet set;
    EXPECT_TRUE(set.insert(0, 0));
    EXPECT_FALSE(set.insert(0, 0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (quint64 inode = 1; inode <= 5000; ++inode) {
            for (const quint64 device : {quint64(0), quint64(2049), quint64(0xFFFFFFFFFFFFFFFFull)}) {
                ASSERT_EQ(set.insert(device, inode), round == 0) << device << " " << inode;
            }
        }
    }
    EXPECT_FALSE(set.insert(0, 0));
    EXPECT_TRUE(set.insert(2049, 0));
    EXPECT_FALSE(set.insert(2049, 0));
}
