/*
 * Brings one account's server folders into the local store through one FolderSync. survey reads
 * each folder's UIDs and seen flags and plans what is new. fetchNew downloads that in batches and
 * stores or relinks each message. settleLost trashes whatever no folder took back. Every folder
 * must be surveyed before any fetch, and all fetches must finish before settleLost, because a
 * message unlinked in one folder's survey may be relinked while another folder's mail is stored.
 * Messages with changes still queued for the server (m_pending) keep their local flag, link and
 * folder. Results collect in the caller's SyncCounts.
 */
#include "mailsync/mailbox_sync.h"

#include "accounts/eml_import.h"
#include "db/database.h"
#include "mail/analysed_headers.h"
#include "mail/attachment_files.h"
#include "mail/authentication_results.h"
#include "mail/message_store.h"
#include "mailsync/folder_roles.h"
#include "mailtransport/remote_mailbox.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace roruvidor::server {

namespace {

// Inbox first: what the user waits for.
constexpr const char *roleOrder[] = {"inbox", "archive", "spam", "trash", "sent", "drafts"};

// A local message linked to a UID of the folder being surveyed, with its local read flag to
// compare against the server's.
struct LinkedMessage
{
    std::int64_t id = 0;
    bool read = false;
};

struct FolderPlan
{
    std::string name;
    std::string role;
    // Taken from survey's SELECT. fetchNew compares it with a fresh SELECT, and skipped UIDs are
    // recorded under it.
    std::uint32_t uidValidity = 0;
    bool firstRead = false;               // the folder was never read before
    std::vector<RemoteMessageInfo> fresh; // on the server, unknown here; newest first
};

class FolderSync
{
public:
    FolderSync(Database &database, const std::filesystem::path &dataDir, const MailAccountRecord &account,
               RemoteMailbox &mailbox, const std::string &trustedAuthservId, const SyncLimits &limits,
               SyncCounts &counts)
        : m_database(database)
        , m_dataDir(dataDir)
        , m_account(account)
        , m_mailbox(mailbox)
        , m_trustedAuthservId(trustedAuthservId)
        , m_limits(limits)
        , m_counts(counts)
    {
        // Messages whose local change is not yet sent to the server, so a sync must not undo it.
        // The set is read once, so changes queued during this run are not in it.
        m_pending = m_database.read([&](Connection &reader) {
            std::unordered_set<std::int64_t> ids;
            Statement row = reader.query(
                "SELECT message_id FROM remote_changes WHERE account_id = ?1 AND message_id IS NOT NULL",
                account.id);
            while (row.step())
                ids.insert(row.integer(0));
            return ids;
        });
    }

    // First pass: what each folder holds now. Flags follow the server, messages gone from their folder
    // are marked lost (found again in another folder, or deleted on the server).
    FolderPlan survey(const std::string &name, const std::string &role)
    {
        const FolderStatus status = m_mailbox.select(name);
        // The listing happens before the write transaction, so the server round trip is not made
        // while the database writer is held.
        const std::vector<RemoteMessageInfo> infos = m_mailbox.list(1);
        FolderPlan plan{name, role, status.uidValidity, false, {}};
        m_database.write([&](Connection &writer) {
            Statement known =
                writer.query("SELECT uid_validity FROM remote_folders WHERE account_id = ?1 AND name = ?2",
                             m_account.id, name);
            // No row means the folder was never surveyed. firstRead then lets store turn its spam,
            // and read inbox or archive mail, into lessons.
            const bool readBefore = known.step();
            plan.firstRead = !readBefore;
            if (readBefore && known.integer(0) != status.uidValidity) {
                // Every UID of the folder changed meaning: its messages are found again by their digest.
                writer
                    .query(
                        "UPDATE messages SET remote_uid = NULL WHERE account_id = ?1 AND remote_folder = ?2",
                        m_account.id, name)
                    .run();
                // Skips keyed to the old UIDVALIDITY no longer apply. The skip lookup below also
                // filters on uid_validity.
                writer
                    .query("DELETE FROM remote_skipped WHERE account_id = ?1 AND folder = ?2", m_account.id,
                           name)
                    .run();
            }
            // The upsert stores the role and the current UIDVALIDITY, so the next survey compares
            // against this run's value.
            writer
                .query("INSERT INTO remote_folders (account_id, name, role, uid_validity) VALUES (?1, ?2, "
                       "?3, ?4) "
                       "ON CONFLICT (account_id, name) DO UPDATE SET role = ?3, uid_validity = ?4",
                       m_account.id, name, role, static_cast<std::int64_t>(status.uidValidity))
                .run();

            // Maps UID to local message for this folder. Entries are erased as the server lists
            // them, so whatever remains afterwards is gone from this folder on the server.
            std::unordered_map<std::uint32_t, LinkedMessage> linked;
            Statement rows =
                writer.query("SELECT remote_uid, id, is_read FROM messages "
                             "WHERE account_id = ?1 AND remote_folder = ?2 AND remote_uid IS NOT NULL",
                             m_account.id, name);
            while (rows.step())
                linked.emplace(static_cast<std::uint32_t>(rows.integer(0)),
                               LinkedMessage{rows.integer(1), rows.integer(2) != 0});
            // UIDs recorded as too large, unparseable or copies of known messages. They never
            // enter plan.fresh again.
            std::unordered_set<std::uint32_t> skipped;
            Statement skips = writer.query(
                "SELECT uid FROM remote_skipped WHERE account_id = ?1 AND folder = ?2 AND uid_validity = ?3",
                m_account.id, name, static_cast<std::int64_t>(status.uidValidity));
            while (skips.step())
                skipped.insert(static_cast<std::uint32_t>(skips.integer(0)));

            for (const RemoteMessageInfo &info : infos) {
                const auto found = linked.find(info.uid);
                if (found == linked.end()) {
                    // A UID that is neither linked nor skipped is planned as new, even if its
                    // content is stored here already. store finds that out by digest.
                    if (!skipped.contains(info.uid))
                        plan.fresh.push_back(info);
                    continue;
                }
                // The server's seen flag wins, unless a queued change still has to push the local
                // flag.
                if (found->second.read != info.seen && !m_pending.contains(found->second.id))
                    writer
                        .query("UPDATE messages SET is_read = ?2 WHERE id = ?1", found->second.id, info.seen)
                        .run();
                linked.erase(found);
            }
            // Unlinked messages keep remote_folder. relink uses it to tell a move on the server,
            // and settleLost trashes them if no folder relinks them first.
            for (const auto &[uid, message] : linked) {
                if (!m_pending.contains(message.id))
                    writer.query("UPDATE messages SET remote_uid = NULL WHERE id = ?1", message.id).run();
            }
        });
        // Highest UID first. With newPerFolder 1000 and 1500 fresh UIDs, the 1000 newest are
        // fetched now. The 500 oldest wait for a later run, when the newest are already linked.
        std::sort(plan.fresh.begin(), plan.fresh.end(),
                  [](const RemoteMessageInfo &a, const RemoteMessageInfo &b) { return a.uid > b.uid; });
        if (plan.fresh.size() > m_limits.newPerFolder)
            plan.fresh.resize(m_limits.newPerFolder);
        return plan;
    }

    // Second pass: fetch what is new, in batches bounded in count and bytes.
    void fetchNew(const FolderPlan &plan)
    {
        if (plan.fresh.empty())
            return;
        if (m_mailbox.select(plan.name).uidValidity != plan.uidValidity)
            return; // reset between the passes: the next run reads it again
        std::vector<std::uint32_t> batch;
        std::uint64_t batchBytes = 0;
        // Fetches the current batch and stores each message as it arrives, then starts an empty
        // one. An empty batch sends nothing.
        const auto flush = [&] {
            if (!batch.empty())
                m_mailbox.fetch(batch, [&](RemoteMessage &&message) { store(plan, std::move(message)); });
            batch.clear();
            batchBytes = 0;
        };
        for (const RemoteMessageInfo &info : plan.fresh) {
            // Every planned UID counts as scanned, including those skipped for size.
            ++m_counts.scanned;
            // A message that is too large is skipped for good under this UIDVALIDITY and counts as
            // both scanned and skipped.
            if (info.size > m_limits.largestMessage) {
                rememberSkipped(plan, info.uid);
                continue;
            }
            // A batch closes at 25 UIDs, or when the next message would pass batchBytes. It is
            // never empty, so a lone message above batchBytes still goes out as a batch of one.
            // With a 16 MiB limit and sizes of 10, 5 and 3 MiB, the third starts a new batch
            // because 15 + 3 > 16.
            if (!batch.empty() && (batch.size() >= 25 || batchBytes + info.size > m_limits.batchBytes))
                flush();
            batch.push_back(info.uid);
            batchBytes += info.size;
        }
        flush();
        // fresh is sorted highest first, so front is the largest UID planned this run. GREATEST
        // keeps a higher value stored earlier.
        const std::uint32_t highest = plan.fresh.front().uid;
        m_database.write([&](Connection &writer) {
            writer
                .query("UPDATE remote_folders SET highest_uid = GREATEST(highest_uid, ?3) WHERE account_id = ?1 "
                       "AND name = ?2",
                       m_account.id, plan.name, static_cast<std::int64_t>(highest))
                .run();
        });
    }

    // Messages still lost after every folder was read were deleted on the server: they go to the trash
    // here (nothing is removed for good by a sync).
    void settleLost()
    {
        // Matches messages a survey unlinked and no relink took back. A message already in trash
        // keeps its saved folder_before_trash, so a restore does not point back at trash. Clearing
        // remote_folder keeps later runs from taking it again.
        m_database.write([&](Connection &writer) {
            writer
                .query("UPDATE messages SET folder_before_trash = CASE WHEN folder = 'trash' THEN "
                       "folder_before_trash "
                       "ELSE folder END, folder = 'trash', remote_folder = NULL "
                       "WHERE account_id = ?1 AND remote_folder IS NOT NULL AND remote_uid IS NULL AND id "
                       "NOT IN "
                       "(SELECT message_id FROM remote_changes WHERE account_id = ?1 AND message_id IS NOT "
                       "NULL)",
                       m_account.id)
                .run();
        });
    }

private:
    // Counts the skip and records it in its own write, for UIDs dropped before any relink
    // transaction.
    void rememberSkipped(const FolderPlan &plan, std::uint32_t uid)
    {
        ++m_counts.skipped;
        m_database.write([&](Connection &writer) { skipFromNowOn(writer, plan, uid); });
    }

    // The message at this UID is not fetched again (until the folder's UIDVALIDITY changes).
    void skipFromNowOn(Connection &writer, const FolderPlan &plan, std::uint32_t uid)
    {
        // ON CONFLICT DO NOTHING makes recording the same UID twice harmless.
        writer
            .query("INSERT INTO remote_skipped (account_id, folder, uid_validity, uid) VALUES "
                   "(?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING",
                   m_account.id, plan.name, static_cast<std::int64_t>(plan.uidValidity),
                   static_cast<std::int64_t>(uid))
            .run();
    }

    // A message seen before (moved or copied on the server, or re-numbered by a UIDVALIDITY reset) is linked
    // to its new place; true when it was.
    bool relink(Connection &writer, const FolderPlan &plan, std::uint32_t uid, const std::string &digest,
                const std::string &messageId)
    {
        // Two lookups, each on its own index: by content, then a local sent copy by its Message-ID.
        struct Found
        {
            std::int64_t id;
            std::optional<std::string> remoteFolder;
            bool lost;
        };
        const auto find = [&]() -> std::optional<Found> {
            // ORDER BY remote_uid IS NOT NULL sorts unlinked rows (false) first. A lost message is
            // therefore relinked before a linked copy can be taken for a duplicate.
            Statement byDigest = writer.query("SELECT id, remote_folder, remote_uid FROM messages WHERE "
                                              "account_id = ?1 AND content_digest = ?2 "
                                              "ORDER BY remote_uid IS NOT NULL LIMIT 1",
                                              m_account.id, digest);
            if (byDigest.step())
                return Found{byDigest.integer(0), byDigest.optionalText(1), !byDigest.optionalInteger(2)};
            if (messageId.empty())
                return std::nullopt;
            // The second chance is for a local message that was never on the server, matched by
            // Message-ID within the folder of the same role. It may have no digest stored yet.
            Statement byId = writer.query("SELECT id, remote_folder FROM messages WHERE account_id = ?1 AND "
                                          "message_id_header = ?2 AND remote_folder IS NULL AND folder = ?3 "
                                          "LIMIT 1",
                                          m_account.id, messageId, plan.role);
            if (byId.step())
                return Found{byId.integer(0), std::nullopt, true};
            return std::nullopt;
        };
        const std::optional<Found> found = find();
        if (!found)
            return false;
        const std::int64_t id = found->id;
        if (!found->lost) {
            // A copy on the server of a message linked elsewhere: not fetched again.
            skipFromNowOn(writer, plan, uid);
            return true;
        }
        // Only a lost message that was linked to another server folder has moved. A Message-ID
        // match has no previous folder, so it keeps its local folder.
        const bool movedOnServer = found->remoteFolder && *found->remoteFolder != plan.name;
        // COALESCE keeps a digest already stored and fills one in for a Message-ID match.
        writer
            .query("UPDATE messages SET remote_folder = ?2, remote_uid = ?3, content_digest = "
                   "COALESCE(content_digest, ?4) "
                   "WHERE id = ?1",
                   id, plan.name, static_cast<std::int64_t>(uid), digest)
            .run();
        // The local folder follows the server move, unless a queued change is still to move it.
        if (movedOnServer && !m_pending.contains(id))
            writer
                .query("UPDATE messages SET folder = ?2, folder_before_trash = NULL WHERE id = ?1", id,
                       plan.role)
                .run();
        return true;
    }

    void store(const FolderPlan &plan, RemoteMessage &&message)
    {
        // The digest covers the raw bytes as fetched, the value relink looks up.
        const std::string digest = sha256Hex(message.bytes);
        const std::optional<ParsedMessage> parsed = parseEml(message.bytes, m_trustedAuthservId);
        const std::string messageId = parsed ? parsed->messageId : std::string();
        // This first relink runs before any attachment is written to disk, so a known message
        // costs no file writes.
        if (m_database.write(
                [&](Connection &writer) { return relink(writer, plan, message.uid, digest, messageId); })) {
            ++m_counts.skipped;
            return;
        }
        // An unparseable message is skipped from now on, but only after relink had its chance.
        if (!parsed) {
            rememberSkipped(plan, message.uid);
            return;
        }
        // Attachment files written below are registered with pending and committed only once the
        // message row exists.
        PendingFiles pending(m_dataDir);
        NewMessage stored;
        stored.userId = m_account.userId;
        stored.accountId = m_account.id;
        stored.folder = plan.role;
        stored.senderName = parsed->senderName;
        stored.senderEmail = parsed->senderEmail;
        // With no To: header, the account's own address stands in as recipient.
        stored.recipient = parsed->to.empty() ? m_account.email : parsed->to;
        stored.cc = parsed->cc;
        stored.replyTo = parsed->replyTo;
        stored.subject = parsed->subject;
        stored.body = parsed->body;
        // When the mail server received it: a Date: header can say anything.
        stored.receivedAt = message.receivedMillis > 0 ? message.receivedMillis : nowMillis();
        // Sent mail and drafts are the user's own, so they count as read.
        stored.read = message.seen || plan.role == "sent" || plan.role == "drafts";
        stored.origin = plan.role == "sent" || plan.role == "drafts" ? "compose" : "import";
        stored.remoteFolder = plan.name;
        stored.remoteUid = message.uid;
        stored.messageIdHeader = parsed->messageId;
        stored.referencesHeader = parsed->references;
        stored.contentDigest = digest;
        stored.analysedHeaders = headerLines(parsed->headers);
        stored.authenticatedDomain = alignedSenderDomain(parsed->senderEmail, parsed->authenticatedDomains);
        // The raw bytes are released before attachments are written. parsed holds everything still
        // needed.
        message.bytes.clear();
        message.bytes.shrink_to_fit();
        for (const ParsedAttachment &attachment : parsed->attachments) {
            const std::string storageName = writeAttachmentFile(m_dataDir, attachment.bytes);
            pending.add(storageName);
            stored.attachments.push_back(
                {safeFileName(attachment.fileName),
                 attachment.contentType.empty() ? "application/octet-stream" : attachment.contentType,
                 static_cast<std::int64_t>(attachment.bytes.size()), storageName});
        }
        // A relink at this point yields no id, and the attachment files just written are not
        // committed.
        const std::optional<std::int64_t> id =
            m_database.write([&](Connection &writer) -> std::optional<std::int64_t> {
                // Another sync of the account cannot run at the same time, but the digest is checked where it
                // is written all the same.
                if (relink(writer, plan, message.uid, digest, messageId))
                    return std::nullopt;
                return insertMessage(writer, stored);
            });
        if (!id) {
            ++m_counts.skipped;
            return;
        }
        pending.commit();
        ++m_counts.imported;
        m_counts.newMessages.push_back(*id);
        // Lessons come only from a folder's first read: the whole spam folder as spam, and read
        // inbox or archive mail as wanted.
        if (plan.firstRead && plan.role == "spam")
            m_counts.lessons.emplace_back(*id, true);
        else if (plan.firstRead && message.seen && (plan.role == "inbox" || plan.role == "archive"))
            m_counts.lessons.emplace_back(*id, false);
    }

    Database &m_database;
    const std::filesystem::path &m_dataDir;
    const MailAccountRecord &m_account;
    RemoteMailbox &m_mailbox;
    const std::string &m_trustedAuthservId;
    const SyncLimits &m_limits;
    SyncCounts &m_counts;
    std::unordered_set<std::int64_t> m_pending;
};

} // namespace

// Surveys the folders in roleOrder, then fetches new mail in the same order, settles lost messages
// and stamps last_synced_at. An exception from any step leaves last_synced_at as it was.
SyncCounts syncMailbox(Database &database, const std::filesystem::path &dataDir,
                       const MailAccountRecord &account, RemoteMailbox &mailbox,
                       const std::string &trustedAuthservId, const SyncLimits &limits)
{
    SyncCounts counts;
    std::map<std::string, std::string> byRole = foldersByRole(mailbox.folders());
    // emplace does not overwrite, so INBOX is used only when no folder claimed the inbox role.
    byRole.emplace("inbox", "INBOX");
    FolderSync sync(database, dataDir, account, mailbox, trustedAuthservId, limits, counts);
    std::vector<FolderPlan> plans;
    for (const char *role : roleOrder) {
        // Roles with no folder on the server are passed over.
        if (const auto folder = byRole.find(role); folder != byRole.end())
            plans.push_back(sync.survey(folder->second, role));
    }
    for (const FolderPlan &plan : plans)
        sync.fetchNew(plan);
    sync.settleLost();
    database.write([&](Connection &writer) {
        writer.query("UPDATE mail_accounts SET last_synced_at = ?1 WHERE id = ?2", nowMillis(), account.id)
            .run();
    });
    return counts;
}

} // namespace roruvidor::server
