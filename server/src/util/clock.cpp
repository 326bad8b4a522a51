/*
 * Converts between wall-clock milliseconds since the Unix epoch and ISO 8601 text, always in UTC.
 * nowMillis reads the system clock and isoFromMillis formats an instant to whole seconds.
 * millisFromIso walks the text with two cursor helpers that move a shared position only when they
 * match. It then checks the ranges and builds the instant through std::chrono calendar types. No
 * state is kept between calls.
 */
#include "util/clock.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace roruvidor::server {

std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoFromMillis(std::int64_t millis)
{
    std::int64_t seconds = millis / 1000;
    // Rounds toward negative infinity, so an instant before the epoch keeps the right second:
    // -1500 gives -1 from the division, the remainder -500 is not zero, so seconds becomes -2,
    // which is 23:59:58 on the last day of 1969. Milliseconds are dropped, not rounded.
    if (millis < 0 && millis % 1000 != 0)
        --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    // %04d pads but never truncates, so a year past 9999 prints all its digits; the 64-byte buffer
    // has room for that.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

namespace {

// Reads exactly `digits` ASCII digits into out and moves pos past them only on success. Short
// input, a sign or any other non-digit leaves both pos and out untouched.
bool readNumber(std::string_view text, std::size_t &pos, std::size_t digits, int &out)
{
    if (pos + digits > text.size())
        return false;
    const char *begin = text.data() + pos;
    for (std::size_t i = 0; i < digits; ++i) {
        if (begin[i] < '0' || begin[i] > '9')
            return false;
    }
    // All characters were checked to be digits and at most four are read, so the value always fits
    // in an int and from_chars cannot fail here.
    std::from_chars(begin, begin + digits, out);
    pos += digits;
    return true;
}

bool expect(std::string_view text, std::size_t &pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<std::int64_t> millisFromIso(std::string_view text)
{
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, pos, 4, year) || !expect(text, pos, '-') || !readNumber(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readNumber(text, pos, 2, day))
        return std::nullopt;
    int offsetMinutes = 0;
    int millis = 0;
    // Text that ends after the date is taken as midnight UTC, e.g. "2024-05-01" gives hour, minute
    // and second 0.
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ')
            return std::nullopt;
        ++pos;
        if (!readNumber(text, pos, 2, hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, minute))
            return std::nullopt;
        // Seconds are optional: "2024-05-01T09:30Z" parses with second 0.
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!readNumber(text, pos, 2, second))
                return std::nullopt;
        }
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            // Fraction digits are worth 100, 10 and 1 ms. From the fourth digit on, scale is 0, so
            // further digits are consumed but add nothing: ".1234" gives 123 ms, truncated rather
            // than rounded.
            int scale = 100;
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                millis += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start)
                return std::nullopt;
        }
        // Without a zone the time counts as UTC. Any character other than 'Z' or a sign stays
        // unconsumed, and the final position check rejects it.
        if (pos < text.size()) {
            if (text[pos] == 'Z') {
                ++pos;
            } else if (text[pos] == '+' || text[pos] == '-') {
                const int sign = text[pos] == '-' ? -1 : 1;
                ++pos;
                int offsetHours = 0, offsetMins = 0;
                if (!readNumber(text, pos, 2, offsetHours))
                    return std::nullopt;
                // The colon is optional, so "+0200" and "+02:00" both give 120 offset minutes.
                if (pos < text.size() && text[pos] == ':')
                    ++pos;
                if (!readNumber(text, pos, 2, offsetMins))
                    return std::nullopt;
                offsetMinutes = sign * (offsetHours * 60 + offsetMins);
            }
        }
    }
    // pos must reach the end, so any trailing text fails. Fields cannot be negative because only
    // digits were read. Second 60 is let through and simply rolls into the next minute.
    if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days past the month's end that the 1..31 check let through, e.g. 2023-02-29.
    if (!date.ok())
        return std::nullopt;
    const auto days = sys_days{date}.time_since_epoch();
    // The offset is subtracted to reach UTC: "10:00+02:00" becomes 08:00Z, i.e. 36000 - 7200
    // seconds into the day.
    const std::int64_t seconds = duration_cast<std::chrono::seconds>(days).count() + hour * 3600 +
                                 minute * 60 + second - offsetMinutes * 60;
    return seconds * 1000 + millis;
}

} // namespace roruvidor::server
