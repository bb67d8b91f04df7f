/*
 * Converts between QDateTime and day-count doubles counted from 1899-12-30 in local time, packs
 * and unpacks DOS file dates, and formats dates and times under the Czech default locale. Every
 * conversion goes through local time. Reading and writing day counts mirror each other, including
 * the sign rule for days before the epoch, so a value written by one is read back by the other.
 */
#include "core/DateTime.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr qint64 kMSecsPerDay = 86400000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

// Before the epoch the whole days count down while the time of day still
// counts up: 1899-12-29 06:00 is -1.25, not -0.75.
TDateTime toTDateTime(const QDateTime& dateTime)
{
    // An invalid time reads as 0.0, which is the epoch itself, 1899-12-30 00:00.
    if (!dateTime.isValid()) {
        return 0.0;
    }
    const QDateTime local = dateTime.toLocalTime();
    const qint64 days = epoch().daysTo(local.date());
    const double fraction = static_cast<double>(local.time().msecsSinceStartOfDay()) / kMSecsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime fromTDateTime(TDateTime value)
{
    if (!std::isfinite(value)) {
        return {};
    }
    const double whole = std::trunc(value);
    // The fraction is taken as a magnitude, so -1.25 gives 6:00 on day -1, mirroring toTDateTime;
    // a value such as 0.99999999999 rounds to a full 86400000 ms, which the step below carries
    // into the next day.
    qint64 msecs = std::llround(std::fabs(value - whole) * kMSecsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (msecs >= kMSecsPerDay) {
        // Rounding pushed the time to the next midnight.
        msecs -= kMSecsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

TDateTime NowTDateTime()
{
    return toTDateTime(QDateTime::currentDateTime());
}

qint32 DateTimeToFileDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) {
        return -1;
    }
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The year keeps 7 bits counted from 1980, so only 1980 to 2107 fit; seconds keep 5 bits as
    // halves, so 14:30:47 is stored as 14:30:46.
    if (d.year() < 1980 || d.year() > 2107) {
        return -1;
    }
    const quint32 date = (static_cast<quint32>(d.year() - 1980) << 9) | (static_cast<quint32>(d.month()) << 5) |
                         static_cast<quint32>(d.day());
    const quint32 time = (static_cast<quint32>(t.hour()) << 11) | (static_cast<quint32>(t.minute()) << 5) |
                         static_cast<quint32>(t.second() / 2);
    // Example: 2024-03-15 14:30:46 packs the date 22639 into the high 16 bits and the time 29655
    // into the low 16 bits.
    return static_cast<qint32>((date << 16) | time);
}

TDateTime FileDateToDateTime(qint32 fileDate)
{
    const quint32 packed = static_cast<quint32>(fileDate);
    const quint32 date = packed >> 16;
    const quint32 time = packed & 0xFFFF;
    const QDate d(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 0x0F),
                  static_cast<int>(date & 0x1F));
    const int hour = static_cast<int>(time >> 11);
    const int minute = static_cast<int>((time >> 5) & 0x3F);
    const int second = static_cast<int>((time & 0x1F) * 2);
    // A packed -1 decodes to month 15 and hour 31, so it comes back as -1.0, the same marker
    // DateTimeToFileDate returns on failure.
    if (!d.isValid() || !QTime::isValid(hour, minute, second, 0)) {
        return -1.0;
    }
    const double days = static_cast<double>(epoch().daysTo(d));
    return days + static_cast<double>(QTime(hour, minute, second).msecsSinceStartOfDay()) / kMSecsPerDay;
}

void UseProgramLocale()
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

QString ShortDateText(const QDate& date)
{
    // The locale's short date with a two-digit year made a four-digit one.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Only a lone two-letter year run is widened: "dd.MM.yy" becomes "dd.MM.yyyy", while the
    // look-arounds leave an existing "yyyy" alone.
    static const QRegularExpression year(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(year, QStringLiteral("yyyy"));
    return QLocale().toString(date, format);
}

QString LongTimeText(const QTime& time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // The long format may name the time zone ("t"); the program shows the time only.
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    format.remove(zone);
    return QLocale().toString(time, format.trimmed());
}
