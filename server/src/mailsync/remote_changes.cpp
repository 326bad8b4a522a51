/*
 * Queues local changes to messages for the mail server and later replays them per account. The
 * queue functions insert rows into remote_changes within the caller's write, and only for accounts
 * with mail servers set. accountsWithDueChanges finds accounts whose earliest row is due.
 * applyRemoteChanges replays an account's rows in id order over one mailbox, deleting each row
 * once handled. A transport failure other than a protocol refusal postpones the account's whole
 * queue with a growing wait and rethrows, so later rows wait behind the failed one.
 */
#include "mailsync/remote_changes.h"

#include "db/connection.h"
#include "db/database.h"
#include "mail/attachment_files.h"
#include "mail/message_store.h"
#include "mailsync/outgoing_message.h"
#include "mailtransport/mail_transport_error.h"
#include "mailtransport/remote_mailbox.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <algorithm>
#include <optional>

namespace roruvidor::server {

namespace {

// Append is handled after the switch, so the function returns a value for any enum value.
const char *actionName(RemoteChange change)
{
    switch (change) {
    case RemoteChange::Seen:
        return "seen";
    case RemoteChange::Unseen:
        return "unseen";
    case RemoteChange::Move:
        return "move";
    case RemoteChange::Append:
        break;
    }
    return "append";
}

// One row of remote_changes. messageId is empty for expunges, which carry their own folder and uid
// instead.
struct QueuedChange
{
    std::int64_t id = 0;
    std::optional<std::int64_t> messageId;
    std::string action;
    std::string folder;
    std::int64_t uid = 0;
    std::string target;
    std::int64_t attempts = 0;
};

struct RemoteLocation
{
    std::string folder;
    std::uint32_t uid = 0;
};

// Only a message with a server UID has a location. For an unlinked or unknown message, seen,
// unseen and move changes are finished without effect.
std::optional<RemoteLocation> locationOf(Database &database, std::int64_t messageId)
{
    return database.read([&](Connection &reader) -> std::optional<RemoteLocation> {
        Statement row = reader.query(
            "SELECT remote_folder, remote_uid FROM messages WHERE id = ?1 AND remote_uid IS NOT NULL",
            messageId);
        if (!row.step())
            return std::nullopt;
        return RemoteLocation{row.text(0), static_cast<std::uint32_t>(row.integer(1))};
    });
}

// The draft as a message to append: the stored fields and attachments, a Message-ID of its own.
std::optional<std::string> draftBytes(Database &database, const std::string &dataDir, std::int64_t messageId)
{
    return database.read([&](Connection &reader) -> std::optional<std::string> {
        Statement row =
            reader.query("SELECT sender_name, sender_email, recipient, subject, body, received_at, "
                         "message_id_header FROM messages WHERE id = ?1",
                         messageId);
        if (!row.step())
            return std::nullopt;
        OutgoingMessage draft;
        draft.fromName = row.text(0);
        draft.fromEmail = row.text(1);
        for (const std::string &address : parseRecipients(row.text(2), true))
            draft.to.push_back(address);
        draft.subject = row.text(3);
        draft.body = row.text(4);
        draft.dateMillis = row.integer(5);
        // A draft without a stored Message-ID gets a new one each time it is built.
        draft.messageId = row.text(6).empty() ? newMessageId(draft.fromEmail) : row.text(6);
        Statement files = reader.query(
            "SELECT file_name, content_type, storage_name FROM attachments WHERE message_id = ?1 ORDER BY id",
            messageId);
        while (files.step())
            draft.attachments.push_back(
                {files.text(0), files.text(1), attachmentPath(dataDir, files.text(2))});
        // Built inside the read. A missing attachment file throws runtime_error, which the
        // transport handler below does not catch.
        return buildOutgoingMessage(draft);
    });
}

void finish(Database &database, std::int64_t changeId)
{
    database.write([&](Connection &writer) {
        writer.query("DELETE FROM remote_changes WHERE id = ?1", changeId).run();
    });
}

} // namespace

void queueRemoteChange(Connection &writer, std::int64_t messageId, RemoteChange change)
{
    // Appends are queued for any message of the account, other changes only for messages with a
    // remote folder. With no mail servers set, or no matching row, the INSERT ... SELECT inserts
    // nothing.
    const char *location = change == RemoteChange::Append ? "1 = 1" : "m.remote_folder IS NOT NULL";
    writer
        .query(
            std::string("INSERT INTO remote_changes (account_id, message_id, action, target, created_at) "
                        "SELECT m.account_id, m.id, ?2, CASE WHEN ?2 = 'move' THEN m.folder ELSE '' END, ?3 "
                        "FROM messages m JOIN mail_accounts a ON a.id = m.account_id "
                        "WHERE m.id = ?1 AND a.mail_servers <> '' AND ") +
                location,
            messageId, actionName(change), nowMillis())
        .run();
}

void queueRemoteExpunge(Connection &writer, std::int64_t messageId)
{
    // Folder and UID are copied now because the message's queued changes are deleted next, and the
    // expunge must not depend on its row.
    writer
        .query("INSERT INTO remote_changes (account_id, message_id, action, folder, uid, created_at) "
               "SELECT m.account_id, NULL, 'expunge', m.remote_folder, m.remote_uid, ?2 "
               "FROM messages m JOIN mail_accounts a ON a.id = m.account_id "
               "WHERE m.id = ?1 AND a.mail_servers <> '' AND m.remote_uid IS NOT NULL",
               messageId, nowMillis())
        .run();
    // Changes still queued for the message have nothing left to act on.
    writer.query("DELETE FROM remote_changes WHERE message_id = ?1", messageId).run();
}

std::vector<std::int64_t> accountsWithDueChanges(Connection &reader, std::int64_t now)
{
    std::vector<std::int64_t> accounts;
    Statement row = reader.query(
        "SELECT account_id FROM remote_changes GROUP BY account_id HAVING MIN(next_attempt_at) <= ?1", now);
    while (row.step())
        accounts.push_back(row.integer(0));
    return accounts;
}

void applyRemoteChanges(Database &database, const std::string &dataDir, std::int64_t accountId,
                        RemoteMailbox &mailbox, const std::map<std::string, std::string> &foldersByRole)
{
    const std::vector<QueuedChange> changes = database.read([&](Connection &reader) {
        std::vector<QueuedChange> list;
        Statement row = reader.query("SELECT id, message_id, action, folder, uid, target, attempts "
                                     "FROM remote_changes WHERE account_id = ?1 ORDER BY id",
                                     accountId);
        while (row.step())
            list.push_back({row.integer(0), row.optionalInteger(1), row.text(2), row.text(3), row.integer(4),
                            row.text(5), row.integer(6)});
        return list;
    });
    std::string selected;
    // Skips the SELECT when that folder is already selected. selected is cleared first, so a
    // select that throws forces a new one next time.
    const auto selectFolder = [&](const std::string &folder) {
        if (selected != folder) {
            selected.clear();
            mailbox.select(folder);
            selected = folder;
        }
    };
    for (const QueuedChange &change : changes) {
        try {
            if (change.action == "expunge") {
                selectFolder(change.folder);
                mailbox.expunge(static_cast<std::uint32_t>(change.uid));
            } else if (change.action == "append") {
                // Without a drafts folder or the draft's row, nothing is appended and the row is
                // still finished.
                const auto drafts = foldersByRole.find("drafts");
                const auto bytes =
                    change.messageId ? draftBytes(database, dataDir, *change.messageId) : std::nullopt;
                if (drafts != foldersByRole.end() && bytes) {
                    const std::optional<std::uint32_t> uid =
                        mailbox.append(drafts->second, *bytes, true, true);
                    database.write([&](Connection &writer) {
                        writer
                            .query("UPDATE messages SET remote_folder = ?2, remote_uid = ?3, content_digest "
                                   "= ?4 "
                                   "WHERE id = ?1",
                                   *change.messageId, drafts->second,
                                   uid ? std::optional<std::int64_t>(*uid) : std::nullopt, sha256Hex(*bytes))
                            .run();
                    });
                }
            } else if (const auto location =
                           change.messageId ? locationOf(database, *change.messageId) : std::nullopt) {
                if (change.action == "seen" || change.action == "unseen") {
                    selectFolder(location->folder);
                    mailbox.setSeen(location->uid, change.action == "seen");
                } else if (const auto target = foldersByRole.find(change.target);
                           target != foldersByRole.end() && target->second != location->folder) {
                    selectFolder(location->folder);
                    // The new UID is stored when the server reports one. Otherwise remote_uid
                    // becomes null and a later sync relinks by digest.
                    const std::optional<std::uint32_t> moved = mailbox.move(location->uid, target->second);
                    database.write([&](Connection &writer) {
                        writer
                            .query("UPDATE messages SET remote_folder = ?2, remote_uid = ?3 WHERE id = ?1",
                                   *change.messageId, target->second,
                                   moved ? std::optional<std::int64_t>(*moved) : std::nullopt)
                            .run();
                    });
                }
            }
            finish(database, change.id);
        } catch (const MailTransportError &error) {
            if (error.kind() == MailTransportError::Kind::Protocol) {
                // The server refused this one change (its message is gone, say): the rest still apply.
                finish(database, change.id);
                // Cleared so the next change issues a fresh SELECT.
                selected.clear();
                continue;
            }
            // The wait is 15 s doubled per earlier attempt, with at most 8 doublings and at most
            // one hour. Attempts 0, 1 and 2 wait 15, 30 and 60 s. From attempt 8 on, the 3,840 s
            // is capped at 3,600 s.
            const std::int64_t wait =
                std::min<std::int64_t>(3'600'000, 15'000LL << std::min<std::int64_t>(change.attempts, 8));
            database.write([&](Connection &writer) {
                // Every row of the account is postponed, not just the failing one. Changes applied
                // before the failure were already deleted.
                writer
                    .query("UPDATE remote_changes SET attempts = attempts + 1, next_attempt_at = ?2, "
                           "last_error = ?3 "
                           "WHERE account_id = ?1",
                           accountId, nowMillis() + wait, std::string(error.what()).substr(0, 500))
                    .run();
            });
            // Rethrown so the caller sees the failure, and the rest of the queue stays for the
            // next attempt.
            throw;
        }
    }
}

} // namespace roruvidor::server
