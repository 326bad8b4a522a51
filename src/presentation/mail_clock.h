#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// When a message arrived, as the list and the reading pane show it: both in the user's time zone (the
// backend sends UTC), so one message never shows two different hours.
class MailClock
{
public:
    // The list's time: hour and minute, two digits each, 24-hour clock; empty for no time.
    static QString listTime(const QDateTime &receivedAt, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The reading pane's time: the language's short date, " · ", and the time of day. English follows the
    // system's choice of a 12- or 24-hour clock (the English locale alone always says 12); Chinese keeps
    // its own form. Empty for no time.
    static QString receivedText(const QDateTime &receivedAt, const QLocale &language,
                                const QTimeZone &zone = QTimeZone::systemTimeZone(),
                                bool twelveHour = systemUsesTwelveHourClock());
    // Whether the system's own short time form has an AM/PM marker.
    static bool systemUsesTwelveHourClock();
};
