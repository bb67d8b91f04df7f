/*
 * Checks the pure helpers of the folder-info code: how a file name gives its extension key, how a
 * path gives its last part, and how the extension collection finds, clears and refills its items.
 */
#include "ui/info/DirInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(DirInfoTest, ExtensionKeysLowerOnlyAToZ)
{
    // The key runs from the last dot of the last name part, so a dot in a folder part before a
    // backslash or colon gives no key. Only A-Z are lowered, so "ÄBC" becomes ".Äbc" with Ä kept.
    const std::pair<QString, QString> cases[] = {
        {"report.TXT", ".txt"},
        {"archive.tar.gz", ".gz"},
        {".profile", ".profile"},
        {"ending.", "."},
        {"noext", ""},
        {"Ünicode.ÄBC", ".Äbc"},
        {"C:\\dir.d\\file", ""},
        {"a:b.c:name", ""},
        {"Dir.X\\Name.MixED", ".mixed"},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ExtensionKey(name), key);
    }
}

TEST(DirInfoTest, LastPathPartIsTheTextAfterTheLastBackslash)
{
    const std::pair<QString, QString> cases[] = {
        {"C:\\Data\\Sub", "Sub"}, {"C:\\Windows", "Windows"}, {"C:\\", ""}, {"C:\\Data\\", ""}, {"NoSlash", ""},
    };
    for (const auto& [path, part] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(LastPathPart(path), part);
    }
}

TEST(DirInfoTest, IndexOfFindsTheFirstItemOfAKeyExactly)
{
    TExtInfo exts;
    // NewItem adds an item with an empty key at index 1. ".TXT" at index 2 stays apart from ".txt"
    // because keys are compared exactly. The repeated ".txt" at index 3 must not change the
    // answer: IndexOf reports the first match, 0.
    exts.Add(".txt", 1, 1);
    exts.NewItem();
    exts.Add(".TXT", 2, 1);
    exts.Add(".txt", 3, 1);
    EXPECT_EQ(exts.IndexOf(".txt"), 0);
    EXPECT_EQ(exts.IndexOf(""), 1);
    EXPECT_EQ(exts.IndexOf(".TXT"), 2);
    EXPECT_EQ(exts.IndexOf(".doc"), -1);
    // After Clear no old index survives, and the next Add starts again at 0.
    exts.Clear();
    EXPECT_EQ(exts.Count(), 0);
    EXPECT_EQ(exts.IndexOf(".txt"), -1);
    exts.Add(".doc", 1, 1);
    EXPECT_EQ(exts.IndexOf(".doc"), 0);
}

} // namespace
