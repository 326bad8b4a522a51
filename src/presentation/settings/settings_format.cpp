/*
 * Turns byte counts, percentages, cents, durations and dates into fixed display strings. Numbers
 * go through QString::number with the 'f' format, so the decimal separator is a point whatever the
 * locale. Sizes are divided by the binary constants from the header, and each size function picks
 * the largest unit the value reaches. Times compare whole-second counts against day, hour and
 * minute thresholds. Every function is free and keeps no state, so they can be called in any
 * order.
 */
#include "settings_format.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace SettingsFormat {

namespace {

QString withUnit(double value, int decimals, QStringView unit)
{
    return QString::number(value, 'f', decimals) + u' ' + unit;
}

} // namespace

// Units are tried from largest down, and bytes are checked before kilobytes. For example, 1536 is
// below a mebibyte and not below 1024, so it falls through to the last line and reads "1.5 KB".
QString quotaSize(qint64 bytes)
{
    if (bytes >= gibibyte)
        return withUnit(double(bytes) / gibibyte, 1, u"GB");
    if (bytes >= mebibyte)
        return withUnit(double(bytes) / mebibyte, 1, u"MB");
    if (bytes < kibibyte)
        return QString::number(bytes) + u" B"_s;
    return withUnit(double(bytes) / kibibyte, 1, u"KB");
}

// There is no kilobyte step here, so anything under a mebibyte stays in bytes. Zero decimals round
// the value, so 1792 MiB (1.75 GiB) reads "2 GB".
QString planSize(qint64 bytes)
{
    if (bytes >= gibibyte)
        return withUnit(double(bytes) / gibibyte, 0, u"GB");
    if (bytes < mebibyte)
        return QString::number(bytes) + u" B"_s;
    return withUnit(double(bytes) / mebibyte, 0, u"MB");
}

QString usedPercent(double percent)
{
    return QString::number(percent, 'f', 1) + u'%';
}

QString wholePercent(double percent)
{
    return QString::number(percent, 'f', 0) + u'%';
}

QString priceUnits(qint64 cents)
{
    return QString::number(std::llround(double(cents) / 100.0));
}

QString memory(qint64 heapBytes, qint64 nonHeapBytes)
{
    return withUnit(double(heapBytes + nonHeapBytes) / mebibyte, 0, u"MB");
}

QString uptime(double seconds)
{
    // The seconds are rounded once so that all three quotients come from the same whole count.
    // Each quotient is a total, not a remainder, so the output lines subtract the larger unit. For
    // example, 90061 s gives 1 day and 25 hours, which reads "1d 1h".
    const qint64 s = std::llround(seconds);
    const qint64 days = s / 86400;
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60;
    if (days > 0)
        return u"%1d %2h"_s.arg(days).arg(hours - 24 * days);
    if (hours >= 1)
        return u"%1h %2m"_s.arg(hours).arg(minutes - 60 * hours);
    if (minutes >= 1)
        return u"%1m"_s.arg(minutes);
    return u"%1s"_s.arg(s);
}

QString relativeTime(const QDateTime &createdAt, const QDateTime &now)
{
    // secsTo is negative when createdAt lies after now, and the first test maps that to "just
    // now". Days are checked before hours so the largest unit wins: 7200 s gives "2h ago".
    const qint64 seconds = createdAt.secsTo(now);
    if (seconds < 60)
        return u"just now"_s;
    if (seconds >= 86400)
        return u"%1d ago"_s.arg(seconds / 86400);
    if (seconds >= 3600)
        return u"%1h ago"_s.arg(seconds / 3600);
    return u"%1m ago"_s.arg(seconds / 60);
}

QString dateOnly(const QDate &date)
{
    // Month and day are padded to two decimal digits with '0', while the year is printed as is.
    return u"%1-%2-%3"_s.arg(date.year())
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

QDateTime parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text returns a default-constructed QDateTime, which is invalid, the same result as
    // unreadable text.
    if (trimmed.isEmpty())
        return {};
    const QDateTime dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (dateTime.isValid())
        return dateTime;
    // A date alone is the start of that day where the user lives, which is the day the backend is sent.
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace SettingsFormat
