/*
 * Tests TMask and the free MatchesMask on the same cases. Each case is a whole-text match with ?,
 * *, character sets, and folding of ASCII letters only. A mask that cannot be parsed throws
 * EMaskException, whose message gives the mask and a position.
 */
#include "engine/FileMask.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(FileMask, MatchesTheWholeTextWithSetsAndAsciiCaseFolding)
{
    struct Case
    {
        QString mask, text;
        bool matches;
    };
    // * may match nothing and ? matches exactly one character. [!...] negates a set, and [*]
    // matches a literal star. Backslashes are plain characters, so the folder masks match whole
    // paths.
    const Case cases[] = {
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "A.TMP", true},
        {"*.tmp", "a.tmp.bak", false}, // whole text
        {"*.tmp", ".tmp", true},
        {"*.*", "readme", false}, // the dot is a plain character
        {"*.*", "a.b", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*a*b*c*", "xaxxbxxcx", true},
        {"*a*b*c*", "xaxxcxxbx", false},
        {"[abc]*", "Bert", true},
        {"[a-c]*", "dog", false},
        {"[!a-c]*", "dog", true},
        {"[!a-c]*", "Cat", false},
        {"[a-cx]", "x", true},
        {"[0-9][0-9].log", "07.log", true},
        {"[0-9][0-9].log", "7a.log", false},
        {"*[*]", "star*", true},
        {"ČTI.MĚ", "čti.mě", false}, // only ASCII letters fold
        {"čti.mě", "čti.mě", true},
        {"ČTI.TXT", "ČTI.txt", true},
        {"{Internet Explorer}", "{internet explorer}", true},
        {"*\\temp\\", "C:\\Windows\\Temp\\", true},
        {"C:\\Windows\\*", "C:\\Windows\\System32\\", true},
        {"C:\\Windows", "C:\\Windows\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mask + " / " + c.text).toStdString());
        // Both entry points must agree on every case.
        EXPECT_EQ(TMask(c.mask).Matches(c.text), c.matches);
        EXPECT_EQ(MatchesMask(c.text, c.mask), c.matches);
    }
}

TEST(FileMask, AMaskThatCannotBeParsedRaisesWithItsPosition)
{
    struct Case
    {
        QString mask;
        const char* message;
    };
    // Positions count characters from 1. A position is either the offending character, such as the
    // ] closing the empty set in a[] at 3, or one past the end when a set is never closed, as 5
    // for the four characters of [abc.
    const Case cases[] = {
        {"[abc", "'[abc' is an invalid mask at (5)"}, {"*.[", "'*.[' is an invalid mask at (4)"},
        {"a[]", "'a[]' is an invalid mask at (3)"},   {"[!]", "'[!]' is an invalid mask at (3)"},
        {"[-a]", "'[-a]' is an invalid mask at (2)"}, {"[a-]", "'[a-]' is an invalid mask at (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        // Construction alone must throw; an exception of any other type fails the test.
        try {
            TMask mask(c.mask);
            ADD_FAILURE() << "no error";
        } catch (const EMaskException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
