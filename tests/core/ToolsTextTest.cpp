// The short-text routines of Tools: ";"-lists, hexadecimal digits, reversing.

#include "core/Tools.h"

#include <gtest/gtest.h>

// LineToStrings splits at every ";" and drops nothing, so n separators give n + 1 items, empty
// ones included; ";;" gives three empty items. Only the empty line gives no item at all.
TEST(Tools, LineToStringsTable)
{
    struct Case
    {
        QString line;
        QStringList items;
    };
    const Case cases[] = {
        {"", {}},
        {";", {"", ""}},
        {"*.tmp", {"*.tmp"}},
        {"*.tmp;*.bak", {"*.tmp", "*.bak"}},
        {"a;", {"a", ""}},
        {";a", {"", "a"}},
        {";;", {"", "", ""}},
        {"a;;b", {"a", "", "b"}},
        {" a ; b ", {" a ", " b "}}, // stored unchanged: no trimming
        {"C:\\Temp\\;\\\\PC\\share\\", {"C:\\Temp\\", "\\\\PC\\share\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The list starts with one item so that the check also shows the routine appends after
        // existing items.
        QStringList list{"kept"}; // appends, never clears
        LineToStrings(c.line, list);
        EXPECT_EQ(list, QStringList{"kept"} + c.items);
    }
}

TEST(Tools, StringsToLineTable)
{
    struct Case
    {
        QStringList items;
        QString line;
    };
    // StringsToLine joins items with ";" and adds no separator at the end. The empty list and a
    // list of one empty item both give "", so {""} cannot be told apart from {} after a round trip
    // and is left out of that check.
    const Case cases[] = {
        {{}, ""},          {{""}, ""},        {{"*.tmp"}, "*.tmp"}, {{"*.tmp", "*.bak"}, "*.tmp;*.bak"},
        {{"a", ""}, "a;"}, {{"", "a"}, ";a"}, {{"", ""}, ";"},      {{" x ", "Žluťoučký"}, " x ;Žluťoučký"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(StringsToLine(c.items), c.line);
        // The two-argument form must replace whatever the target held, never append to it.
        QString line = "overwritten";
        StringsToLine(c.items, line);
        EXPECT_EQ(line, c.line);
        // Every list without ";" in its items, other than one empty item, comes back.
        if (c.items != QStringList{""}) {
            QStringList back;
            LineToStrings(c.line, back);
            EXPECT_EQ(back, c.items);
        }
    }
}

TEST(Tools, IntToHexDigitsTable)
{
    struct Case
    {
        quint32 value;
        int digits;
        const char* text;
    };
    // IntToHexDigits writes uppercase digits. It pads with zeros up to the count, and below eight
    // digits it keeps only the lowest ones: 0x1A2B3C4D with 4 gives "3C4D". A zero or negative
    // count gives "".
    const Case cases[] = {
        {0, 8, "00000000"},
        {0xFFFFFFFFu, 8, "FFFFFFFF"},
        {0x80000001u, 8, "80000001"},
        {0x1A2B3C4Du, 8, "1A2B3C4D"},
        {0x0000ABCDu, 8, "0000ABCD"},
        {0x1A2B3C4Du, 4, "3C4D"}, // the lowest digits, nothing written past them
        {0x1A2B3C4Du, 1, "D"},
        {0xFFu, 2, "FF"},
        {0x1234u, 6, "001234"},
        {0xFFu, 10, "00000000FF"},
        {0xDEADBEEFu, 12, "0000DEADBEEF"},
        {0x1234u, 0, ""},
        {0x1234u, -3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value << " " << std::dec << c.digits);
        EXPECT_EQ(IntToHexDigits(c.value, c.digits), QString::fromLatin1(c.text));
    }
}

TEST(Tools, BytePowerAndReverseStr)
{
    // BytePower(b, e) is b raised to e. An exponent of 0 gives 1 even for base 0, and 16 to the
    // 7th is 268435456.
    EXPECT_EQ(BytePower(16, 0), 1);
    EXPECT_EQ(BytePower(0, 0), 1);
    EXPECT_EQ(BytePower(16, 7), 268435456);
    EXPECT_EQ(BytePower(2, 10), 1024);
    EXPECT_EQ(ReverseStr(""), "");
    EXPECT_EQ(ReverseStr("D4C3"), "3C4D");
    // A character outside the basic plane stays whole.
    EXPECT_EQ(ReverseStr(QString::fromUtf8("a\xF0\x9F\x98\x80ž")), QString::fromUtf8("ž\xF0\x9F\x98\x80"
                                                                                     "a"));
}
