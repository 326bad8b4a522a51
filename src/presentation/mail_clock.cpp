/*
 * Formats a message's arrival time for the list and the reading pane after moving it into one time
 * zone: the given zone or, when that zone is invalid, local time. It also checks whether the
 * system's short time format carries an AM/PM marker, which is the default for the 12-hour choice.
 */
#include "mail_clock.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime inZone(const QDateTime &at, const QTimeZone &zone)
{
    // An invalid zone falls back to local time rather than leaving the value in its own zone.
    return zone.isValid() ? at.toTimeZone(zone) : at.toLocalTime();
}

} // namespace

QString MailClock::listTime(const QDateTime &receivedAt, const QTimeZone &zone)
{
    if (!receivedAt.isValid())
        return {};
    return inZone(receivedAt, zone).time().toString(u"HH:mm"_s);
}

QString MailClock::receivedText(const QDateTime &receivedAt, const QLocale &language, const QTimeZone &zone,
                                bool twelveHour)
{
    if (!receivedAt.isValid())
        return {};
    const QDateTime local = inZone(receivedAt, zone);
    QString time;
    // Only English uses an explicit pattern, so that it can follow twelveHour; other languages use
    // their locale's short time format and ignore that flag.
    if (language.language() == QLocale::English)
        time = language.toString(local.time(), twelveHour ? u"h:mm AP"_s : u"HH:mm"_s);
    else
        time = language.toString(local.time(), QLocale::ShortFormat);
    return language.toString(local.date(), QLocale::ShortFormat) + u" · "_s + time;
}

bool MailClock::systemUsesTwelveHourClock()
{
    const QString form = QLocale::system().timeFormat(QLocale::ShortFormat);
    // "AP", "ap", "A" or "a" outside quoted text.
    bool quoted = false;
    for (const QChar character : form) {
        if (character == u'\'')
            quoted = !quoted;
        else if (!quoted && (character == u'a' || character == u'A'))
            return true;
    }
    return false;
}
