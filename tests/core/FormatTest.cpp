#include "core/Format.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The test main pins the locale to Czech: "," before decimals, a no-break
// space between groups. Expected texts write the group separator as "_".
QString czech(const char* expected)
{
    return QString::fromUtf8(expected).replace(QLatin1Char('_'), QChar(0x00A0));
}

struct Case
{
    const char* format;
    double value;
    const char* expected;
};

} // namespace

TEST(FormatFloat, CzechLocaleIsPinned)
{
    ASSERT_EQ(QLocale().groupSeparator(), QString(QChar(0x00A0)));
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
}

TEST(FormatFloat, Table)
{
    const Case cases[] = {
        {",0", 0, "0"},
        {",0", 999, "999"},
        {",0", 1234567, "1_234_567"},
        {",0", 999.5, "1_000"},
        {",0", 2.5, "3"}, // away from zero, not to even
        {",0", 0.5, "1"},
        {",0", -0.5, "-1"},
        {",0", -1234.4, "-1_234"},
        {",0", -0.4, "0"}, // rounds to zero: no sign
        {",0", 5368709120.0, "5_368_709_120"},
        {",0", 1e20, "100_000_000_000_000_000_000"},
        {",0.0", 1536.25, "1_536,3"},
        {",0.0", 0.04, "0,0"},
        {",0.0", 0.05, "0,1"},
        {",0.0", 999.96, "1_000,0"},
        {",0.0 MB", 12.34, "12,3 MB"},
        {",0 B", 1024, "1_024 B"},
        {",0 ", 42, "42 "},
        {"0 %", 45.5, "46 %"},
        {"0 %", 100, "100 %"},
        {"0,", 1234, "1_234"},
        {"#,##0.00", 1234.5, "1_234,50"},
        {"#,##0.00", 0.004, "0,00"},
        {"#,##0.00", 2.675, "2,68"}, // the decimal as written, not its binary neighbour
        {",0.00 MB", 1048576.0 / 1048576.0, "1,00 MB"},
        {",0.#####", 1.5, "1,5"},
        {",0.#####", 2, "2"},
        {",0.#####", 0.123456, "0,12346"},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"0.00;(0.00)", -1.5, "(1,50)"},
        {"0.00;(0.00);nula", 0.001, "nula"},
        {"\"cca \"0", 3.2, "cca 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.value);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), czech(c.expected));
    }
}
