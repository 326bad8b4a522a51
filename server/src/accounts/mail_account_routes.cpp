/*
 * Serves the mail-account routes of the HTTP API: listing, linking, unlinking and syncing the
 * caller's accounts. Linking an address whose mail server is known first proves it by logging in
 * there and then keeps the sealed password; other addresses become local mailboxes fed by the drop
 * folder. Sync hands accounts with remote access to the remote mail service. For the rest it reads
 * the .eml files in the account's folder under the data directory and skips files that arrived
 * before the link or were imported already. Each new message is stored with its attachments in one
 * write, and the new messages are queued for analysis once the loop ends.
 */
#include "accounts/mail_account_routes.h"

#include "accounts/eml_import.h"
#include "accounts/mail_accounts.h"
#include "app/server_context.h"
#include "auth/user_accounts.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/analysed_headers.h"
#include "mail/analysis_queue.h"
#include "mail/attachment_files.h"
#include "mail/authentication_results.h"
#include "mail/message_store.h"
#include "mailsync/remote_mail.h"
#include "mailsync/stored_mail_servers.h"
#include "mailtransport/mail_transport_error.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace roruvidor::server {

namespace {

// 25 MiB, or 26,214,400 bytes. Larger files count as failed and are never read.
constexpr std::uintmax_t maxEmlBytes = 25u * 1024u * 1024u;
// File times can lag the clock by a tick of the kernel's coarse clock (and some file systems keep whole
// seconds): a file counts as arrived after the link when its change time is at most this much earlier.
constexpr std::int64_t arrivalToleranceMillis = 1000;

// When the file arrived in the folder: its status change time, which writing, renaming or linking it into
// the folder sets and which, unlike the modification time, copying tools cannot carry over.
std::optional<std::int64_t> arrivalMillis(const std::filesystem::path &file)
{
    // lstat describes the entry itself, so a symbolic link's own change time is used and its
    // target is never examined. Example: st_ctim of 12 s and 345,678,901 ns gives 12,345 ms, and
    // the sub-millisecond rest is cut.
    struct stat status
    {};
    if (::lstat(file.c_str(), &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000 + status.st_ctim.tv_nsec / 1'000'000;
}

// Lists the caller's accounts in id order. Each id comes from the same read, so findMailAccount
// finds its row.
void listAccounts(RequestContext &context)
{
    const nlohmann::json list = context.server().database.read([&](Connection &reader) {
        nlohmann::json accounts = nlohmann::json::array();
        Statement row =
            reader.query("SELECT id FROM mail_accounts WHERE user_id = ?1 ORDER BY id", context.user().id);
        while (row.step())
            accounts.push_back(mailAccountJson(*findMailAccount(reader, row.integer(0), context.user().id)));
        return accounts;
    });
    context.replyJson(list);
}

// An address whose mail server is known is linked only once that server accepted the user name and
// password, which proves the address; the password is then kept sealed for the sync. Other addresses are
// local mailboxes (the drop folder), and their password is not kept.
void saveAccount(RequestContext &context)
{
    // The length limits apply to the trimmed display name and user name but to the password as
    // sent.
    const JsonFields fields = context.fields();
    const std::string email = normalizedAddress(fields.requiredText("email"));
    const std::string displayName = trimmed(fields.text("displayName"));
    const std::string username = trimmed(fields.text("username"));
    const std::string password = fields.optionalText("password").value_or("");
    if (displayName.size() > 200 || username.size() > 320 || password.size() > 1024)
        throw HttpError::badRequest("The display name, the user name or the password is too long.");
    ServerContext &server = context.server();
    // Whether servers are known for the address decides the path: a checked login with a sealed
    // password, or a local mailbox kept without any password.
    const std::optional<MailServerSettings> servers = server.remoteMail.serversFor(email);
    std::optional<std::string> sealed;
    if (servers) {
        if (password.empty())
            throw HttpError::badRequest(
                "Enter the mailbox password (an app-specific password where the provider "
                "asks for one).");
        // Someone else's address is refused before its mail server is asked anything.
        server.database.read(
            [&](Connection &reader) { refuseOthersAddress(reader, context.user().id, email, true); });
        // The login name is the user name when one is given, else the address itself. A refused
        // login or an unreachable server becomes an HTTP error before anything is written.
        try {
            server.remoteMail.verifyLogin(*servers, {username.empty() ? email : username, password});
        } catch (const MailTransportError &error) {
            throw mailServerHttpError(error);
        }
        sealed = server.remoteMail.sealPassword(password);
    }
    // All writes run in one transaction, so removing another user's unproven link, the link itself
    // and the stored server settings commit together.
    const MailAccountRecord account = server.database.write([&](Connection &writer) {
        if (servers) {
            // The proof ends a link another user made without one.
            writer
                .query(
                    "DELETE FROM mail_accounts WHERE email = ?1 AND user_id <> ?2 AND ownership <> 'proven'",
                    email, context.user().id)
                .run();
        }
        // ownershipProven is true exactly when the login above was checked.
        MailAccountRecord linked = linkMailAccount(writer, context.user().id, email, displayName, username,
                                                   "password", servers.has_value());
        // For a local mailbox the server settings become an empty string and the secret becomes
        // NULL, so linking an address again without known servers replaces what an earlier proven
        // link stored.
        writer
            .query("UPDATE mail_accounts SET mail_servers = ?2, mailbox_secret = ?3 WHERE id = ?1", linked.id,
                   servers ? storedMailServers(*servers) : std::string(),
                   sealed ? std::optional<Blob>(Blob{*sealed}) : std::nullopt)
            .run();
        return linked;
    });
    // wake runs only after the write has returned, so the account row with its sealed password
    // already exists when the sync starts.
    if (servers)
        server.remoteMail.wake();
    context.addAuditDetail("email", email);
    context.replyJson(mailAccountJson(account));
}

// Attachment storage names are read in the same transaction that deletes the account, so the list
// reflects the messages as they stood at the deletion. The files are removed only after the
// commit, so a failed delete leaves them on disk.
void deleteAccount(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    ServerContext &server = context.server();
    const std::vector<std::string> files = server.database.write([&](Connection &writer) {
        const auto account = findMailAccount(writer, id, context.user().id);
        // The id of another user's account gives the same 404 as an id that does not exist.
        if (!account)
            throw HttpError::notFound("Mail account not found.");
        std::vector<std::string> names;
        Statement row =
            writer.query("SELECT a.storage_name FROM attachments a JOIN messages m ON m.id = a.message_id "
                         "WHERE m.account_id = ?1",
                         id);
        while (row.step())
            names.push_back(row.text(0));
        writer.query("DELETE FROM mail_accounts WHERE id = ?1", id).run();
        context.addAuditDetail("email", account->email);
        return names;
    });
    removeFilesAfterCommit(server.dataDir(), files);
    context.replyNoContent();
}

bool isEmlFile(const std::filesystem::directory_entry &entry)
{
    std::error_code error;
    // Symbolic links are not followed: only plain files placed in the folder count.
    if (!std::filesystem::is_regular_file(entry.symlink_status(error)) || error)
        return false;
    // The extension is lowercased first, so Message.EML counts while a.eml.txt does not.
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return extension == ".eml";
}

// Files are recognised by content, not by name: the same bytes under a new name are skipped, and a
// changed file under an old name is imported again.
bool alreadyImported(Connection &connection, std::int64_t accountId, const std::string &digest)
{
    Statement row = connection.query(
        "SELECT 1 FROM imported_files WHERE account_id = ?1 AND content_sha256 = ?2", accountId, digest);
    return row.step();
}

// Answers with counts of files scanned, imported, skipped and failed. A remote sync always reports
// failed as 0.
void syncAccount(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    ServerContext &server = context.server();
    const auto account = server.database.read(
        [&](Connection &reader) { return findMailAccount(reader, id, context.user().id); });
    if (!account)
        throw HttpError::notFound("Mail account not found.");
    // A pending address waits for approval and cannot pull mail from either source.
    if (account->ownership == Ownership::Pending)
        throw HttpError::forbidden("This address waits for an administrator's approval.");
    // An account with remote access is synced from its mail server, and the drop folder is not
    // read.
    if (server.remoteMail.accessOf(id)) {
        SyncCounts counts;
        try {
            counts = server.remoteMail.sync(*account);
        } catch (const MailTransportError &error) {
            throw mailServerHttpError(error);
        }
        context.addAuditDetail("imported", counts.imported);
        context.replyJson({{"accountId", std::to_string(id)},
                           {"scanned", counts.scanned},
                           {"imported", counts.imported},
                           {"skipped", counts.skipped},
                           {"failed", 0}});
        return;
    }

    // The folder name is the stored address, which holds exactly one "@" and no "/" (checked when linked);
    // the check below keeps any other name from leaving inbox-drop.
    const std::filesystem::path dropRoot = server.dataDir() / "inbox-drop";
    const std::filesystem::path folder = dropRoot / account->email;
    // Examples: the address ".." would point the folder at inbox-drop's parent, and its leading
    // dot refuses it, as does any address holding "/". The parent_path check also refuses a name
    // that path joining would place elsewhere, such as an absolute one.
    if (folder.parent_path() != dropRoot || account->email.find('/') != std::string::npos ||
        account->email.front() == '.')
        throw HttpError::badRequest("This account cannot be synchronised.");

    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing folder or an unreadable listing gives no files, and the sync still answers with
    // zero counts.
    if (std::filesystem::is_directory(folder, error)) {
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            if (isEmlFile(entry))
                files.push_back(entry.path());
        }
    }
    // Sorting by path fixes the import order (a.eml before b.eml) whatever order the directory
    // lists them in.
    std::sort(files.begin(), files.end());

    std::int64_t imported = 0, skipped = 0, failed = 0;
    std::vector<std::int64_t> newMessages;
    for (const std::filesystem::path &file : files) {
        // Mail that arrived before this account was linked belongs to whoever held the address then.
        const std::optional<std::int64_t> arrived = arrivalMillis(file);
        // Example: for an account linked at 10,000 ms, a file changed at 9,200 ms passes, because
        // 9,200 + 1,000 = 10,200 is not below 10,000. A file changed at 8,900 ms is skipped. A
        // file that cannot be examined also counts as skipped.
        if (!arrived || *arrived + arrivalToleranceMillis < account->createdAt) {
            ++skipped;
            continue;
        }
        const auto size = std::filesystem::file_size(file, error);
        if (error || size > maxEmlBytes) {
            ++failed;
            continue;
        }
        std::ifstream input(file, std::ios::binary);
        std::ostringstream buffer;
        buffer << input.rdbuf();
        const std::string bytes = buffer.str();
        // The SHA-256 of the whole file, together with the account id, is the key looked up in
        // imported_files.
        const std::string digest = sha256Hex(bytes);
        // This early check spares parsing and writing attachments for files already imported; the
        // write below checks again.
        if (server.database.read([&](Connection &reader) { return alreadyImported(reader, id, digest); })) {
            ++skipped;
            continue;
        }
        // No trusted authserv id is passed, so drop-folder mail is treated as unauthenticated.
        const auto parsed = parseEml(bytes);
        if (!parsed) {
            ++failed;
            continue;
        }
        // Attachment files are written before the message row exists. pending collects their names
        // and is committed only once the row that refers to them is stored.
        PendingFiles pending(server.dataDir());
        NewMessage message;
        message.userId = account->userId;
        message.accountId = id;
        message.folder = "inbox";
        message.senderName = parsed->senderName;
        message.senderEmail = parsed->senderEmail;
        // Without a To field, the account's own address stands as the recipient.
        message.recipient = parsed->to.empty() ? account->email : parsed->to;
        message.cc = parsed->cc;
        message.replyTo = parsed->replyTo;
        message.subject = parsed->subject;
        message.body = parsed->body;
        // A Date in the future is a claim, not a receipt: such mail would stay on top of the inbox.
        message.receivedAt = std::min(parsed->dateMillis.value_or(nowMillis()), nowMillis());
        message.origin = "import";
        message.analysedHeaders = headerLines(parsed->headers);
        message.authenticatedDomain = alignedSenderDomain(parsed->senderEmail, parsed->authenticatedDomains);
        // File names pass through safeFileName, and an empty content type falls back to
        // application/octet-stream. The recorded size is the byte count of the stored content.
        for (const ParsedAttachment &attachment : parsed->attachments) {
            const std::string storageName = writeAttachmentFile(server.dataDir(), attachment.bytes);
            pending.add(storageName);
            message.attachments.push_back(
                {safeFileName(attachment.fileName),
                 attachment.contentType.empty() ? "application/octet-stream" : attachment.contentType,
                 static_cast<std::int64_t>(attachment.bytes.size()), storageName});
        }
        // The check and the insert share one write transaction, so two syncs of the same file
        // store it once, and the later one counts the file as skipped.
        const std::optional<std::int64_t> messageId =
            server.database.write([&](Connection &writer) -> std::optional<std::int64_t> {
                // A sync running at the same moment may have taken the file in first.
                if (alreadyImported(writer, id, digest))
                    return std::nullopt;
                const std::int64_t stored = insertMessage(writer, message);
                writer
                    .query("INSERT INTO imported_files (account_id, content_sha256, file_name, message_id, "
                           "imported_at) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           id, digest, file.filename().string(), stored, nowMillis())
                    .run();
                return stored;
            });
        if (!messageId) {
            ++skipped;
            continue;
        }
        // pending is committed only after the row and its imported_files entry are stored.
        pending.commit();
        newMessages.push_back(*messageId);
        ++imported;
    }
    // last_synced_at is set even when nothing was imported or every file failed.
    server.database.write([&](Connection &writer) {
        writer.query("UPDATE mail_accounts SET last_synced_at = ?1 WHERE id = ?2", nowMillis(), id).run();
    });
    // Analysis is queued only after all rows and last_synced_at are written, with one entry per
    // new message.
    for (const std::int64_t messageId : newMessages)
        server.analysisQueue.enqueue(messageId);
    const std::int64_t scanned = static_cast<std::int64_t>(files.size());
    context.addAuditDetail("imported", imported);
    // The skipped count in the reply includes the failed files: 2 skipped and 1 failed answer
    // skipped 3 and failed 1.
    context.replyJson({{"accountId", std::to_string(id)},
                       {"scanned", scanned},
                       {"imported", imported},
                       {"skipped", skipped + failed},
                       {"failed", failed}});
}

} // namespace

// Every route needs a signed-in user. The three routes that change state carry an action name, and
// the two POST routes take JSON bodies of at most 64 KiB.
void registerMailAccountRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/mail-accounts", Access::User, {}, listAccounts});
    router.add({HttpMethod::Post, "/mail-accounts", Access::User, "MAIL_ACCOUNT_SAVE", saveAccount,
                BodyMode::Json, 64 * 1024});
    router.add(
        {HttpMethod::Delete, "/mail-accounts/{id}", Access::User, "MAIL_ACCOUNT_DELETE", deleteAccount});
    router.add({HttpMethod::Post, "/mail-accounts/{id}/sync", Access::User, "MAIL_ACCOUNT_SYNC", syncAccount,
                BodyMode::Json, 64 * 1024});
}

} // namespace roruvidor::server
