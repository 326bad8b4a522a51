#include "outgoing_mail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using namespace Qt::StringLiterals;

QJsonObject OutgoingMail::toJson() const
{
    QJsonArray files;
    for (const ComposeAttachment &attachment : attachments)
        files.append(attachment.toJson());
    return {{u"accountId"_s, accountId},
            {u"to"_s, to},
            {u"subject"_s, subject},
            {u"body"_s, body},
            {u"attachments"_s, files}};
}

namespace {

// Base64 is written into JSON as it is, one byte a character; anything else is measured by writing it.
bool isBase64Text(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar character) {
        const char16_t c = character.unicode();
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'+' || c == u'/' || c == u'=';
    });
}

} // namespace

qint64 OutgoingMail::requestBytes() const
{
    // Measured by writing it, so escapes and UTF-8 count exactly as the backend will count them. The
    // attachments' contents, megabytes of Base64, are counted rather than written: writing them took
    // seconds, and the composer asks on a click.
    OutgoingMail measured = *this;
    qint64 contentBytes = 0;
    for (ComposeAttachment &attachment : measured.attachments) {
        if (!isBase64Text(attachment.base64Content))
            continue;
        contentBytes += attachment.base64Content.size();
        attachment.base64Content.clear();
    }
    return QJsonDocument(measured.toJson()).toJson(QJsonDocument::Compact).size() + contentBytes;
}
