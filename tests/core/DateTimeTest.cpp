/*
 * Tests conversion between QDateTime and day counts: whole days since 1899-12-30, with the
 * fraction as the time of day. It also tests the packed file date format with its limits, and the
 * Czech formats the program sets whatever the host's default locale is.
 */
#include "core/DateTime.h"

#include "core/Format.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(DateTime, DayCountTimestamps)
{
    struct Case
    {
        QDateTime local;
        double value;
    };
    // For 2000-01-01 12:00: 36526 days after 1899-12-30, plus half a day, gives 36526.5.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},    {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5}, {QDateTime(QDate(2024, 2, 29), QTime(18, 0)), 45351.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // before the epoch the time still counts up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(toTDateTime(c.local), c.value);
        EXPECT_EQ(fromTDateTime(c.value), c.local);
    }
}

TEST(DateTime, PackedFileDates)
{
    const QDateTime t(QDate(2021, 6, 15), QTime(10, 20, 31));
    const qint32 packed = DateTimeToFileDate(t);
    ASSERT_NE(packed, -1);
    // Two-second resolution: the odd second is dropped.
    EXPECT_DOUBLE_EQ(FileDateToDateTime(packed), toTDateTime(QDateTime(QDate(2021, 6, 15), QTime(10, 20, 30))));
    // The date sits in the high word: day 1 in bits 0–4, month 1 in bits 5–8 and year offset 0
    // from 1980 above them, which gives 0x21. Midnight is a low word of 0.
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(1980, 1, 1), QTime(0, 0))), 0x00210000);
    // The year field counts from 1980 and reaches at most 2107, so dates before 1980 or from 2108
    // on give -1.
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(1979, 12, 31), QTime(23, 59, 58))), -1);
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(2108, 1, 1), QTime(0, 0))), -1);
    EXPECT_EQ(FileDateToDateTime(0), -1.0);                       // month 0, day 0
    // 24 << 11 puts 24 into the hour bits of the low word, one past the last hour, 23, so the
    // value is rejected like the zero date.
    EXPECT_EQ(FileDateToDateTime(0x00210000 | (24 << 11)), -1.0); // hour 24
}

// The program speaks Czech whatever the host's locale: dates with the whole
// year, the time without a zone, numbers grouped by a no-break space.
TEST(DateTime, CzechFormatsOnAnyHostLocale)
{
    // A default-built QLocale copies the current default, so the loop's setDefault calls can be
    // undone at the end.
    const QLocale pinned;
    for (const QLocale& host :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(host.name().toStdString());
        QLocale::setDefault(host);
        // UseProgramLocale is called after each host default is set, so every pass checks that the
        // host locale is overridden.
        UseProgramLocale();
        EXPECT_EQ(ShortDateText(QDate(2026, 12, 12)), QStringLiteral("12.12.2026"));
        EXPECT_EQ(ShortDateText(QDate(2024, 5, 1)), QStringLiteral("01.05.2024"));
        EXPECT_EQ(LongTimeText(QTime(7, 5, 9)), QStringLiteral("7:05:09"));
        EXPECT_EQ(FormatFloat(QStringLiteral(",0"), 1234567.0), QStringLiteral("1\u00A0234\u00A0567"));
        EXPECT_EQ(FormatFloat(QStringLiteral(",0.0"), 2.45), QStringLiteral("2,5"));
    }
    QLocale::setDefault(pinned);
}
