#pragma once

// The texts and figures of the watcher window's drive panel and interval.

#include <QString>
#include <QtGlobal>

class TDiskRecord;

// The list line and the panel's name of a drive: letter + ": (" + label + ")".
QString WatcherDriveName(const TDiskRecord& record);

// Bytes as megabytes with two decimals: ",0.00 MB".
QString WatcherMegabytes(qint64 bytes);

// The watched space of a drive of sizeBytes at percent: the size times the
// percentage, truncated to whole bytes.
qint64 WatchedSpace(qint64 sizeBytes, int percent);

// The threshold's label: "15 % (z kapacity jednotky)".
QString WatcherPercentText(int percent);

// The check interval in words: "1 minuta", "3 minuty", "10 minut", "1 hodina",
// "2 hodiny", "24 hodin" (whole hours from 60 minutes on).
QString WatchIntervalText(int minutes);
