/*
 * Tests the smaller engine containers. TMaskItem keeps a group's masks as a list split at each
 * semicolon and joins them back to text. TMasks holds those groups and counts the enabled ones.
 * TSearchResult keeps one row per group id and its totals.
 */
#include "engine/TMasks.h"
#include "engine/TSearchResult.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskItem, MasksTextSplitsAtEverySemicolonAndJoinsBack)
{
    struct Case
    {
        QString text;
        QStringList masks;
    };
    // Empty text gives no masks, while a trailing, doubled or lone semicolon gives empty masks.
    // Joining always gives back the exact text, so ";" round-trips through two empty masks.
    const Case cases[] = {
        {"", {}},
        {"*.tmp", {"*.tmp"}},
        {"*.tmp;*.bak", {"*.tmp", "*.bak"}},
        {"*.tmp;", {"*.tmp", ""}},
        {"a;;b", {"a", "", "b"}},
        {";", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TMaskItem item;
        // Masks set beforehand show that SetMasksText replaces the list instead of appending to
        // it.
        item.SetMasksText("old;masks");
        item.SetMasksText(c.text);
        EXPECT_EQ(item.Masks, c.masks);
        EXPECT_EQ(item.GetMaskCount(), c.masks.size());
        EXPECT_EQ(item.GetMasksText(), c.text);
    }
}

TEST(MaskItem, AddMasksAppends)
{
    TMaskItem item;
    item.AddMasks("a;b");
    // AddMasks keeps duplicates: "b" added twice stays twice.
    item.AddMasks("b");
    EXPECT_EQ(item.Masks, QStringList({"a", "b", "b"}));
}

TEST(Masks, GroupsFromTextStartDisabledAndCountWhenEnabled)
{
    TMasks masks;
    masks.AddFromText("*.tmp;*.bak");
    masks.AddGroup();
    // Groups from AddFromText and AddGroup start disabled, so only the item enabled here counts
    // until item 0 is enabled too.
    masks.NewItem()->SetEnabled(true);
    EXPECT_EQ(masks.GetCount(), 3);
    EXPECT_EQ(masks.GetEnabledCount(), 1);
    EXPECT_EQ(masks.GetItem(0)->GetMasksText(), "*.tmp;*.bak");
    masks.GetItem(0)->SetEnabled(true);
    EXPECT_EQ(masks.GetEnabledCount(), 2);
    masks.Delete(0);
    EXPECT_EQ(masks.GetEnabledCount(), 1);
    masks.Clear();
    EXPECT_EQ(masks.GetCount(), 0);
}

TEST(SearchResult, SetTotalsAppendsANamedCategoryOnceThenReplaces)
{
    TSearchResult result;
    result.AddGroup("vlastní", 7);
    result.SetTotals(gidIE, 1, 500);
    ASSERT_EQ(result.GetCount(), 2);
    EXPECT_EQ(result.GetItem(1)->Name, "InternetExplorer cache, cookies, historie");
    EXPECT_EQ(result.GetItem(1)->GroupId, gidIE);
    // A second SetTotals for the same group id overwrites Count and Size in the existing row
    // instead of adding a third.
    result.SetTotals(gidIE, 3, 20);
    ASSERT_EQ(result.GetCount(), 2);
    EXPECT_EQ(result.GetItem(1)->Count, 3);
    EXPECT_EQ(result.GetItem(1)->Size, 20);
    EXPECT_EQ(result.IndexOfGroup(7), 0);
    EXPECT_EQ(result.IndexOfGroup(gidFF), -1);
    // AddGroup never looks for an existing item.
    result.AddGroup("znovu", gidIE);
    EXPECT_EQ(result.GetCount(), 3);
    EXPECT_EQ(result.IndexOfGroup(gidIE), 1);
    const TSearchResultItem* blank = result.AddItem();
    EXPECT_EQ(blank->GroupId, -1);
    EXPECT_TRUE(blank->Name.isEmpty());
}

} // namespace
