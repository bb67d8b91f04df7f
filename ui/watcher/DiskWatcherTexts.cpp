/*
 * Builds the watcher window's display strings and the watched-space figure from drive records and
 * plain numbers.
 */
#include "ui/watcher/DiskWatcherTexts.h"

#include "core/DiskList.h"
#include "core/Format.h"

#include <cmath>

QString WatcherDriveName(const TDiskRecord& record)
{
    return QString(record.GetLetter()) + QStringLiteral(": (") + record.VolumeLabel + QLatin1Char(')');
}

QString WatcherMegabytes(qint64 bytes)
{
    return FormatFloat(QStringLiteral(",0.00 MB"), static_cast<double>(bytes) / 1048576.0);
}

qint64 WatchedSpace(qint64 sizeBytes, int percent)
{
    const long double watched = static_cast<long double>(sizeBytes) * static_cast<long double>(percent) / 100.0L;
    // The product is taken in long double before truncation: 999 bytes at 15 % gives 149.85,
    // returned as 149.
    return static_cast<qint64>(std::trunc(watched));
}

QString WatcherPercentText(int percent)
{
    return FormatFloat(QStringLiteral("0 % (z kapacity jednotky)"), percent);
}

QString WatchIntervalText(int minutes)
{
    int n = minutes;
    const char* word = nullptr;
    if (minutes >= 60) {
        // Integer division drops the remainder, so 150 minutes show as 2 hours and 90 minutes as 1
        // hour.
        n = minutes / 60;
        word = n == 1 ? " hodina" : (n >= 2 && n <= 4) ? " hodiny" : " hodin";
    } else {
        word = n == 1 ? " minuta" : (n >= 2 && n <= 4) ? " minuty" : " minut";
    }
    return QString::number(n) + QString::fromLatin1(word);
}
