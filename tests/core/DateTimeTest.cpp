#include "core/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, DayCountTimestamps)
{
    struct Case
    {
        QDateTime local;
        double value;
    };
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
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(1980, 1, 1), QTime(0, 0))), 0x00210000);
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(1979, 12, 31), QTime(23, 59, 58))), -1);
    EXPECT_EQ(DateTimeToFileDate(QDateTime(QDate(2108, 1, 1), QTime(0, 0))), -1);
    EXPECT_EQ(FileDateToDateTime(0), -1.0);                       // month 0, day 0
    EXPECT_EQ(FileDateToDateTime(0x00210000 | (24 << 11)), -1.0); // hour 24
}
