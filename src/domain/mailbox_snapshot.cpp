/*
 * Reads and writes the mailbox snapshot as JSON and picks the message to show from it. fromJson
 * and toJson use the same keys, and user, accounts and messages go through their own record
 * readers and writers. restoredFolder repairs a stored folder name on the way in. selected() needs
 * the snapshot's messages and, if present, the stored selection id.
 */
#include "mailbox_snapshot.h"

#include "json_reader.h"

#include <QJsonArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Writes each record with its own toJson(), in list order, so fromJson reads the messages back in
// the order they were shown.
template <typename Record>
QJsonArray toJsonArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace

// Example: a stored name that lowercases to the settings segment maps to MailFolder::settings and
// is replaced by inbox, so the next launch never opens on the settings view.
MailFolder MailboxSnapshot::restoredFolder(const QString &storedName)
{
    const std::optional<MailFolder> folder = mailFolderFromPathSegment(storedName.toLower());
    if (!folder || *folder == MailFolder::settings)
        return MailFolder::inbox;
    return *folder;
}

MailboxSnapshot MailboxSnapshot::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // A missing "folder" is read as "inbox"; an unknown one still reaches the inbox through
    // restoredFolder.
    return {
        .user = CurrentUser::fromJson(reader.child(u"user"_s)),
        .accounts = reader.records<MailAccount>(u"accounts"_s, &MailAccount::fromJson),
        .messages = reader.records<MailMessage>(u"messages"_s, &MailMessage::fromSnapshotJson),
        .folder = restoredFolder(reader.text(u"folder"_s, u"inbox"_s)),
        .page = reader.whole(u"page"_s),
        .totalPages = reader.whole(u"totalPages"_s, 1),
        .cachedAt = reader.dateOrNow(u"cachedAt"_s),
        .selectedMessageId = reader.optionalText(u"selectedMessageId"_s),
    };
}

QJsonObject MailboxSnapshot::toJson() const
{
    // A snapshot without a selection writes "selectedMessageId" as JSON null, not as an empty
    // string.
    return {
        {u"user"_s, user.toJson()},
        {u"accounts"_s, toJsonArray(accounts)},
        {u"messages"_s, toJsonArray(messages)},
        {u"folder"_s, pathSegment(folder)},
        {u"page"_s, page},
        {u"totalPages"_s, totalPages},
        {u"cachedAt"_s, JsonReader::writeDate(cachedAt)},
        {u"selectedMessageId"_s, selectedMessageId ? QJsonValue(*selectedMessageId) : QJsonValue()},
    };
}

std::optional<MailMessage> MailboxSnapshot::selected() const
{
    // An empty id is handled like no id, and an id whose message is no longer on the page falls
    // through to the first message.
    if (selectedMessageId && !selectedMessageId->isEmpty()) {
        const auto match =
            std::find_if(messages.cbegin(), messages.cend(),
                         [this](const MailMessage &message) { return message.id == *selectedMessageId; });
        if (match != messages.cend())
            return *match;
    }
    if (messages.isEmpty())
        return std::nullopt;
    return messages.constFirst();
}
