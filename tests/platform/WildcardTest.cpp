#include "platform/Wildcard.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using platform::matchesWildcard;
using platform::WildcardMask;

TEST(Wildcard, FindFirstMaskRules)
{
    struct Case
    {
        QString mask;
        QString name;
        bool match;
    };
    const Case cases[] = {
        // "*" and "*.*" match every name, with or without a dot.
        {"*.*", "makefile", true},
        {"*.*", "a.txt", true},
        {"*.*", ".bashrc", true},
        {"*", "a.b.c", true},
        // Case does not matter, also beyond ASCII.
        {"*.TXT", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"ŽLUŤOUČKÝ*", "žluťoučký kůň.doc", true},
        {"*ς", "ΛΟΓΟΣ", true}, // final sigma folds like capital sigma
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "atxt", false},
        // A trailing ".*" also matches the name without the dot part.
        {"readme.*", "readme", true},
        {"readme.*", "README.md", true},
        {"readme.*", "readmex", false},
        {"a*.*", "abc", true},
        // A trailing "." matches only names without a dot.
        {"*.", "makefile", true},
        {"*.", "a.txt", false},
        {"abc.", "abc", true},
        {"abc.", "abcd", false},
        // "?" is exactly one character, also outside the basic plane.
        {"?.txt", "a.txt", true},
        {"?.txt", "č.txt", true},
        {"?.txt", "\U0001F600.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", ".txt", false},
        {"*.htm?", "x.html", true},
        {"*.htm?", "x.htm", false},
        // Backtracking over several stars.
        {"*a*b", "xaxbxb", true},
        {"*a*b", "axc", false},
        {"~*.tmp", "~WRL0001.tmp", true},
        {"*.tmp", "~WRL0001.tmp.x", false},
        // An empty mask matches nothing.
        {"", "a", false},
        {"", "", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE((t.mask + " ~ " + t.name).toStdString());
        EXPECT_EQ(matchesWildcard(t.name, t.mask), t.match);
    }
}

TEST(Wildcard, MaskProperties)
{
    EXPECT_TRUE(WildcardMask("*.*").matchesAll());
    EXPECT_TRUE(WildcardMask("*").matchesAll());
    EXPECT_FALSE(WildcardMask("*.txt").matchesAll());
    EXPECT_TRUE(WildcardMask("").isEmpty());
    EXPECT_TRUE(WildcardMask().isEmpty());
    EXPECT_FALSE(WildcardMask().matches("a"));
}
