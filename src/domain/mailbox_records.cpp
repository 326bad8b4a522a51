/*
 * Turns the backend's folder-page and sync answers into records through JsonReader, with the
 * fallbacks the header names. The messages of a page are read with MailMessage::fromListJson, so
 * they come without analysis lines or attachments.
 */
#include "mailbox_records.h"

#include "json_reader.h"

using namespace Qt::StringLiterals;

MailboxPageResult MailboxPageResult::fromJson(const QJsonObject &json, qint64 requestedPage)
{
    const JsonReader reader(json);
    reader.whole(u"size"_s);          // accepted, not kept
    reader.whole(u"totalElements"_s); // accepted, not kept
    return {
        .content = reader.records<MailMessage>(u"content"_s, &MailMessage::fromListJson),
        .page = reader.whole(u"page"_s, requestedPage),
        .totalPages = reader.whole(u"totalPages"_s, 1),
    };
}

MailSyncResult MailSyncResult::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .scanned = reader.whole(u"scanned"_s),
        .imported = reader.whole(u"imported"_s),
        .skipped = reader.whole(u"skipped"_s),
    };
}
