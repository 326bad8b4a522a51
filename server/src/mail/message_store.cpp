/*
 * Writes new message rows with their attachment rows, copies a sent message into local mailboxes,
 * and tracks attachment files that a failed transaction must not leave behind. insertMessage is
 * the one write path. deliverLocally calls it once per matching local account, after duplicating
 * each attachment file and registering the duplicate with the caller's PendingFiles. If the caller
 * never calls commit(), the PendingFiles destructor deletes those duplicates. parseRecipients
 * produces the normalised address list that deliverLocally takes.
 */
#include "mail/message_store.h"

#include "app/server_context.h"
#include "db/connection.h"
#include "http/http_error.h"
#include "http/json_fields.h"
#include "mail/attachment_files.h"
#include "util/clock.h"

#include <algorithm>

namespace roruvidor::server {

std::int64_t insertMessage(Connection &writer, const NewMessage &message)
{
    // One timestamp is used as created_at for the message and all its attachment rows, and as
    // received_at when the caller left receivedAt at zero.
    const std::int64_t now = nowMillis();
    // The values bind positionally to ?1 through ?21 in column order, and RETURNING id yields the
    // key that the attachment rows reference.
    const std::int64_t id = writer.insert(
        "INSERT INTO messages (user_id, account_id, folder, sender_name, sender_email, recipient, cc, "
        "reply_to, "
        "subject, body, received_at, is_read, origin, created_at, analysed_headers, remote_folder, "
        "remote_uid, message_id_header, references_header, content_digest, authenticated_domain) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
        "?19, ?20, ?21) RETURNING id",
        message.userId, message.accountId, message.folder, message.senderName, message.senderEmail,
        message.recipient, message.cc, message.replyTo, message.subject, message.body,
        message.receivedAt ? message.receivedAt : now, message.read, message.origin, now,
        message.analysedHeaders, message.remoteFolder, message.remoteUid, message.messageIdHeader,
        message.referencesHeader, message.contentDigest, message.authenticatedDomain);
    // This only records files that already exist under storageName; each row repeats the message's
    // userId.
    for (const AttachmentFile &file : message.attachments) {
        writer
            .query(
                "INSERT INTO attachments (message_id, user_id, file_name, content_type, size, storage_name, "
                "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                id, message.userId, file.fileName, file.contentType, file.size, file.storageName, now)
            .run();
    }
    return id;
}

PendingFiles::PendingFiles(std::filesystem::path dataDir)
    : m_dataDir(std::move(dataDir))
{}

// Deletes every name still registered; commit() empties the list, so after a commit nothing is
// removed here.
PendingFiles::~PendingFiles()
{
    for (const std::string &name : m_names)
        removeAttachmentFile(m_dataDir, name);
}

std::vector<std::string> parseRecipients(const std::string &line, bool skipInvalid)
{
    std::vector<std::string> addresses;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = line.find_first_of(",;", start);
        std::string entry =
            trimmed(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? line.size() + 1 : end + 1;
        if (entry.empty())
            continue;
        const std::size_t open = entry.rfind('<');
        if (open != std::string::npos && entry.back() == '>')
            entry = trimmed(entry.substr(open + 1, entry.size() - open - 2));
        entry = asciiLower(entry);
        // With skipInvalid the entry is dropped silently; otherwise the error quotes at most 200
        // characters of it.
        if (!isPlausibleAddress(entry) && skipInvalid)
            continue;
        if (!isPlausibleAddress(entry))
            throw HttpError::badRequest("\"" + entry.substr(0, 200) + "\" is not an email address.");
        if (std::find(addresses.begin(), addresses.end(), entry) == addresses.end())
            addresses.push_back(entry);
    }
    // The limit applies to distinct, valid addresses and is checked only after the whole line is
    // parsed.
    if (addresses.size() > 100)
        throw HttpError::badRequest("A message can have at most 100 recipients.");
    return addresses;
}

std::vector<std::int64_t> deliverLocally(Connection &writer, ServerContext &server, const NewMessage &sent,
                                         const std::vector<std::string> &addresses, PendingFiles &files)
{
    std::vector<std::int64_t> delivered;
    for (const std::string &address : addresses) {
        // An address waiting for an administrator's approval receives nothing yet; a mailbox on a mail
        // server receives its mail from there.
        Statement account = writer.query("SELECT id, user_id FROM mail_accounts WHERE email = ?1 AND "
                                         "ownership <> 'pending' AND mail_servers = ''",
                                         address);
        // An address with no qualifying account is skipped without error.
        if (!account.step())
            continue;
        // The copy drops the sent message's remote folder, uid and digest, and becomes an unread
        // inbox message with the delivery origin.
        NewMessage copy = sent;
        copy.accountId = account.integer(0);
        copy.userId = account.integer(1);
        copy.folder = "inbox";
        copy.read = false;
        copy.origin = "delivery";
        copy.remoteFolder.reset();
        copy.remoteUid.reset();
        copy.contentDigest.reset();
        // Each delivered copy gets its own duplicate file, registered before the row insert so a
        // later failure still removes it.
        for (AttachmentFile &file : copy.attachments) {
            file.storageName = duplicateAttachmentFile(server.dataDir(), file.storageName);
            files.add(file.storageName);
        }
        delivered.push_back(insertMessage(writer, copy));
    }
    return delivered;
}

// Only deletes files by storage name; it touches no rows.
void removeFilesAfterCommit(const std::filesystem::path &dataDir,
                            const std::vector<std::string> &storageNames)
{
    for (const std::string &name : storageNames)
        removeAttachmentFile(dataDir, name);
}

} // namespace roruvidor::server
