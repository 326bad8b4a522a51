#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The texts of the settings and administration panels that read the same in both languages: sizes,
// percentages, prices, uptime and relative times. The decimal separator is always a point.
namespace SettingsFormat {

inline constexpr qint64 kibibyte = 1024;
inline constexpr qint64 mebibyte = 1024 * 1024;
inline constexpr qint64 gibibyte = 1024 * 1024 * 1024;

// The storage quota: "1.0 GB", "1.5 MB", "1.0 KB", "1023 B".
QString quotaSize(qint64 bytes);
// Plans and the subscription: "1 GB", "500 MB", "1000 B".
QString planSize(qint64 bytes);
// `usedPercent` with exactly one decimal: "90.4%".
QString usedPercent(double percent);
// Rounded to a whole number: "90%".
QString wholePercent(double percent);
// The whole currency units of a price in cents, rounded: 999 gives "10".
QString priceUnits(qint64 cents);
// Heap and non-heap together in whole mebibytes: "12 MB".
QString memory(qint64 heapBytes, qint64 nonHeapBytes);
// "1d 1h", "1h 0m", "59m", "42s".
QString uptime(double seconds);
// "3d ago", "2h ago", "5m ago" or "just now" (also for a time in the future).
QString relativeTime(const QDateTime &createdAt, const QDateTime &now);
// "1977-01-03": the date as held, without a time zone conversion.
QString dateOnly(const QDate &date);
// Trimmed text as an ISO 8601 date or date-time ("1977-01-03", "1977-01-03T10:00:00+02:00"); an
// invalid date-time for blank or unreadable text.
QDateTime parseDate(const QString &text);

} // namespace SettingsFormat
