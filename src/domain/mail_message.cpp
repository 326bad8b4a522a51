/*
 * Reads messages from three JSON shapes into MailMessage: backend list entries, backend detail,
 * and the local snapshot. All three start from commonFields and differ only in the remaining keys
 * and fallbacks. The list and detail readers derive the verification level and brand warning when
 * the backend omits them, while the snapshot reader takes the stored values as they are. toJson
 * writes the snapshot shape, using "analysis" and "reportedCount" where the backend sends
 * "aiAnalysis" and "reportCount", and copyWith changes a copy's read state and scores.
 */
#include "mail_message.h"

#include "json_reader.h"
#include "placeholder_id.h"

#include <QJsonArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString idOrPlaceholder(const JsonReader &reader)
{
    // Only a missing or null id takes a placeholder; a present empty id is kept, and a non-text id
    // throws.
    if (const std::optional<QString> id = reader.optionalText(u"id"_s))
        return *id;
    return nextPlaceholderId();
}

// A known level as sent (in any case), otherwise what the verified flag implies.
QString derivedVerificationLevel(const JsonReader &reader, bool verified)
{
    // The level is upper-cased first, so "gold" is kept as "GOLD", while an unknown value such as
    // "silver" or a missing one falls back to the verified flag. A non-text value throws.
    const QString level = reader.optionalText(u"verificationLevel"_s).value_or(QString()).toUpper();
    if (level == u"GOLD"_s || level == u"BLUE"_s || level == u"NONE"_s)
        return level;
    return verified ? u"BLUE"_s : u"NONE"_s;
}

bool mentionsBrand(const QString &subject)
{
    // The match ignores case and also hits "brand" inside a longer word.
    return subject.toLower().contains(u"brand"_s);
}

// The body is held as UTF-16, so the preview counts UTF-16 code units (as the backend's own preview
// does); a surrogate pair that straddles the limit is left out whole rather than cut in half.
QString detailPreview(const QString &body)
{
    if (body.size() <= MailMessage::previewLength)
        return body;
    qsizetype length = MailMessage::previewLength;
    // When the last kept unit would be the high half of a pair whose low half lies just past the
    // limit, the cut moves back by one, so the preview is one unit shorter than the limit.
    if (body.at(length - 1).isHighSurrogate() && body.at(length).isLowSurrogate())
        --length;
    return body.left(length);
}

// The fields that all three forms read alike.
MailMessage commonFields(const JsonReader &reader)
{
    MailMessage message;
    message.id = idOrPlaceholder(reader);
    message.sender = reader.text(u"sender"_s, u"Unknown sender"_s);
    message.recipient = reader.text(u"recipient"_s);
    message.subject = reader.text(u"subject"_s, u"(No subject)"_s);
    // A missing or unparseable receivedAt takes the current local time, so such a message sorts as
    // just received.
    message.receivedAt = reader.dateOrNow(u"receivedAt"_s);
    message.spamScore = reader.whole(u"spamScore"_s);
    message.scamScore = reader.whole(u"scamScore"_s);
    // Trust defaults to 100 while the spam, scam and confidence scores default to 0, so a message
    // without scores looks fully trusted.
    message.trustScore = reader.whole(u"trustScore"_s, 100);
    message.riskLevel = reader.text(u"riskLevel"_s, u"LOW"_s);
    message.confidenceScore = reader.whole(u"confidenceScore"_s);
    message.verified = reader.truth(u"verified"_s);
    message.analysisPending = reader.truth(u"analysisPending"_s);
    return message;
}

} // namespace

MailAttachment MailAttachment::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    MailAttachment attachment;
    attachment.id = idOrPlaceholder(reader);
    attachment.fileName = reader.text(u"fileName"_s, u"attachment.bin"_s);
    attachment.contentType = reader.text(u"contentType"_s, u"application/octet-stream"_s);
    attachment.fileSize = reader.whole(u"fileSize"_s);
    attachment.downloadUrl = reader.text(u"downloadUrl"_s);
    return attachment;
}

QJsonObject MailAttachment::toJson() const
{
    return {
        {u"id"_s, id},
        {u"fileName"_s, fileName},
        {u"contentType"_s, contentType},
        {u"fileSize"_s, fileSize},
        {u"downloadUrl"_s, downloadUrl},
    };
}

QJsonObject ComposeAttachment::toJson() const
{
    return {
        {u"fileName"_s, fileName},
        {u"contentType"_s, contentType},
        {u"base64Content"_s, base64Content},
    };
}

MailMessage MailMessage::fromListJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    MailMessage message = commonFields(reader);
    // Without senderEmail, the sender's display name is used as the address.
    message.senderEmail = reader.text(u"senderEmail"_s, message.sender);
    message.preview = reader.text(u"preview"_s);
    // A list entry without a body uses its preview as the body until the detail is fetched.
    message.body = reader.text(u"body"_s, message.preview);
    // List entries carry no analysis, so a single prompting line stands in for it.
    message.analysis = QStringList{u"Open the message detail to fetch full AI analysis."_s};
    // The backend key is "reportCount"; the snapshot key is "reportedCount".
    message.reportedCount = reader.whole(u"reportCount"_s);
    // List entries default to unread, while the detail reader defaults to read.
    message.read = reader.truth(u"read"_s, false);
    message.verificationLevel = derivedVerificationLevel(reader, message.verified);
    const std::optional<QString> rawSubject = reader.optionalText(u"subject"_s);
    // The subject as sent is checked, with a missing subject treated as empty, and only when
    // brandWarning itself is missing or null.
    message.brandWarning = reader.truth(u"brandWarning"_s, mentionsBrand(rawSubject.value_or(QString())));
    return message;
}

MailMessage MailMessage::fromDetailJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    MailMessage message = commonFields(reader);
    message.senderEmail = reader.text(u"senderEmail"_s, message.sender);
    message.body = reader.text(u"body"_s);
    // The detail's preview is cut from its body rather than read from the JSON.
    message.preview = detailPreview(message.body);
    message.analysis = reader.texts(u"aiAnalysis"_s);
    message.reportedCount = reader.whole(u"reportCount"_s);
    message.read = reader.truth(u"read"_s, true);
    message.verificationLevel = derivedVerificationLevel(reader, message.verified);
    // has() is false for a null brandWarning too, so null also leads to the derived warning.
    if (reader.has(u"brandWarning"_s)) {
        message.brandWarning = reader.truth(u"brandWarning"_s);
    } else {
        const bool analysisNamesBrand =
            std::any_of(message.analysis.cbegin(), message.analysis.cend(), [](const QString &line) {
                // This match is case-sensitive, unlike the subject check in mentionsBrand.
                return line.contains(u"Brand Impersonation"_s, Qt::CaseSensitive);
            });
        message.brandWarning = analysisNamesBrand || mentionsBrand(message.subject);
    }
    // Any attachment entry that is not an object makes the whole read throw.
    message.attachments = reader.records<MailAttachment>(u"attachments"_s, &MailAttachment::fromJson);
    // Only this reader sets detailLoaded; list and snapshot messages keep the member's default.
    message.detailLoaded = true;
    return message;
}

MailMessage MailMessage::fromSnapshotJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    MailMessage message = commonFields(reader);
    // The snapshot stores senderEmail explicitly, so a missing one stays empty instead of copying
    // the sender.
    message.senderEmail = reader.text(u"senderEmail"_s);
    message.preview = reader.text(u"preview"_s);
    message.body = reader.text(u"body"_s);
    message.analysis = reader.texts(u"analysis"_s);
    message.reportedCount = reader.whole(u"reportedCount"_s);
    message.read = reader.truth(u"read"_s, false);
    // The stored level is taken as written, without the validation that the backend readers apply.
    message.verificationLevel = reader.text(u"verificationLevel"_s, u"NONE"_s);
    message.brandWarning = reader.truth(u"brandWarning"_s, false);
    message.attachments = reader.records<MailAttachment>(u"attachments"_s, &MailAttachment::fromJson);
    return message;
}

QJsonObject MailMessage::toJson() const
{
    QJsonArray attachmentArray;
    // Each attachment is written with MailAttachment::toJson, whose keys MailAttachment::fromJson
    // reads back when the snapshot is loaded.
    for (const MailAttachment &attachment : attachments)
        attachmentArray.append(attachment.toJson());
    return {
        {u"id"_s, id},
        {u"sender"_s, sender},
        {u"senderEmail"_s, senderEmail},
        {u"recipient"_s, recipient},
        {u"subject"_s, subject},
        {u"preview"_s, preview},
        {u"body"_s, body},
        {u"receivedAt"_s, JsonReader::writeDate(receivedAt)},
        {u"spamScore"_s, spamScore},
        {u"scamScore"_s, scamScore},
        {u"trustScore"_s, trustScore},
        {u"riskLevel"_s, riskLevel},
        {u"analysis"_s, QJsonArray::fromStringList(analysis)},
        {u"reportedCount"_s, reportedCount},
        {u"confidenceScore"_s, confidenceScore},
        {u"read"_s, read},
        {u"verified"_s, verified},
        {u"verificationLevel"_s, verificationLevel},
        {u"brandWarning"_s, brandWarning},
        {u"analysisPending"_s, analysisPending},
        {u"attachments"_s, attachmentArray},
    };
}

MailMessage MailMessage::copyWith(const MailMessageChanges &changes) const
{
    // The copy starts from every current field; each change that is unset leaves its field
    // unchanged, and only these four fields can be changed.
    MailMessage copy = *this;
    copy.read = changes.read.value_or(read);
    copy.trustScore = changes.trustScore.value_or(trustScore);
    copy.reportedCount = changes.reportedCount.value_or(reportedCount);
    copy.confidenceScore = changes.confidenceScore.value_or(confidenceScore);
    return copy;
}
