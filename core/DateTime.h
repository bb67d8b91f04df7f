#pragma once

// Day-count timestamps of the class library: days since 1899-12-30 00:00 in
// local time, the time of day as the fraction.

#include <QDateTime>

using TDateTime = double;

TDateTime toTDateTime(const QDateTime& dateTime);
QDateTime fromTDateTime(TDateTime value);
TDateTime NowTDateTime();

// The packed date of a file (DOS date and time, 2-second resolution, local
// time, years 1980..2107); -1 when the time cannot be packed.
qint32 DateTimeToFileDate(const QDateTime& dateTime);
// -1.0 when the packed value is not a valid date.
TDateTime FileDateToDateTime(qint32 fileDate);

// The program speaks Czech only, so its dates and numbers follow Czech rules
// whatever the host's locale is (also "C"): sets the default QLocale, which
// every format of the program uses. Called once before the first window.
void UseProgramLocale();

// The short date as a Czech desktop writes it, with the whole year
// ("12.12.2026"), and the long time without a time zone ("7:05:09").
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);
