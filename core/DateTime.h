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
