/*
 * Builds MailMessage fixtures for the mailbox presentation tests: message() fills a fixed sender,
 * a subject and preview made from the id and a fixed UTC receive time, then copies the Flags onto
 * it, and messages() makes one message per id in list order.
 */
#pragma once

#include "domain/mail_message.h"

#include <QDateTime>
#include <QString>

using namespace Qt::StringLiterals;

// Small messages for the mailbox presentation tests.
namespace MailSamples {

// Defaults make an unread, unverified message with score 10, level NONE and no attachment.
struct Flags
{
    qint64 scamScore = 10;
    bool brandWarning = false;
    bool verified = false;
    QString level = u"NONE"_s;
    bool attachment = false;
    bool read = false;
};

inline MailMessage message(const QString &id, const Flags &flags = {})
{
    MailMessage message;
    message.id = id;
    message.sender = u"Alice Example"_s;
    message.senderEmail = u"alice@example.com"_s;
    message.subject = u"Subject "_s + id;
    message.preview = u"Preview of "_s + id;
    message.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 5), Qt::UTC);
    message.scamScore = flags.scamScore;
    message.brandWarning = flags.brandWarning;
    message.verified = flags.verified;
    message.verificationLevel = flags.level;
    message.read = flags.read;
    if (flags.attachment)
        message.attachments = {MailAttachment()};
    return message;
}

// One message per id, each with default flags.
inline QList<MailMessage> messages(const QStringList &ids)
{
    QList<MailMessage> list;
    for (const QString &id : ids)
        list.append(message(id));
    return list;
}

} // namespace MailSamples
