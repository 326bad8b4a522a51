/*
 * Builds the screen-reader sentence of one list row by collecting short translated sentences and
 * joining them with spaces. Risk and badge come from MailListRules, so the spoken row matches the
 * drawn one.
 */
#include "mail_row_sentence.h"

#include "mail_list_rules.h"

#include <QStringList>

namespace {

// A subject that already ends a sentence keeps its own mark.
QString asSentence(const QString &text)
{
    // ASCII marks and their ideographic and full-width counterparts.
    static constexpr QStringView endMarks = u".!?\u3002\uFF01\uFF1F";
    const QString trimmed = text.trimmed();
    // An empty or blank subject yields an empty part, which is dropped before the join.
    if (trimmed.isEmpty() || endMarks.contains(trimmed.back()))
        return trimmed;
    // Translated so a language can use its own full stop.
    return MailRowSentence::tr("%1.").arg(trimmed);
}

} // namespace

QString MailRowSentence::text(const MailMessage &message)
{
    QStringList parts;
    if (!message.read)
        parts.append(tr("Unread."));
    parts.append(tr("From %1.").arg(message.sender.trimmed()));
    parts.append(asSentence(message.subject));
    if (MailListRules::isRisky(message))
        parts.append(tr("High risk."));
    switch (MailListRules::verificationBadge(message)) {
    case MailListRules::VerificationBadge::Gold:
        parts.append(tr("Gold verified sender."));
        break;
    case MailListRules::VerificationBadge::Verified:
        parts.append(tr("Verified sender."));
        break;
    case MailListRules::VerificationBadge::None:
        break;
    }
    if (!message.attachments.isEmpty())
        parts.append(tr("Has attachments."));
    // Uses mailTime's default zone, the system time zone.
    parts.append(tr("Received %1.").arg(MailListRules::mailTime(message.receivedAt)));
    // Drops empty parts, such as a blank subject, so the join leaves no doubled spaces.
    parts.removeAll(QString());
    return parts.join(u' ');
}
