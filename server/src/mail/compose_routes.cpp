/*
 * Registers the HTTP routes that send mail, save drafts, reply, reply to all and forward, and
 * turns each request into one stored message. compose reads the texts and attachments from a JSON
 * body or a streamed multipart form; respond builds the message from a stored original. Both end
 * in storeAndAnswer. It first submits through the account's remote server when the account has
 * one. Then, in one write transaction, it stores the sender's copy, delivers to local mailboxes
 * and checks the storage quota. Only after that does it commit the pending attachment files, queue
 * analysis and answer with the stored copy's detail. Attachment files join a PendingFiles as soon
 * as they are written, so a request that fails leaves them to it.
 */
#include "mail/compose_routes.h"

#include "app/server_context.h"
#include "auth/user_json.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/analysis_queue.h"
#include "mail/attachment_files.h"
#include "mail/compose_form.h"
#include "mail/message_record.h"
#include "mail/message_store.h"
#include "mailsync/outgoing_message.h"
#include "mailsync/remote_changes.h"
#include "mailsync/remote_mail.h"
#include "mailtransport/mail_transport_error.h"
#include "storage/storage_usage.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <charconv>

namespace roruvidor::server {

namespace {

// Caps the JSON attachment list; the same value is given to the multipart reader as its limit.
constexpr std::size_t maxAttachments = 50;
// Field caps: far above real mail, low enough that one request cannot make the server copy megabytes of
// text through every list and analysis.
constexpr std::size_t maxRecipientText = 10'000;
constexpr std::size_t maxSubject = 1'000;
constexpr std::size_t maxBodyText = 2u * 1024u * 1024u;

// One 400 for any field over its cap; callers run it before reading the database.
void checkTextSizes(const std::string &to, const std::string &subject, const std::string &body)
{
    if (to.size() > maxRecipientText || subject.size() > maxSubject || body.size() > maxBodyText)
        throw HttpError::badRequest("The recipients, the subject or the text is too long.");
}

struct SendingAccount
{
    std::int64_t id = 0;
    std::string email;
    std::string displayName;
};

// Filtered by user, so another user's account gets the same 404 as a missing one; a pending
// address is refused with 403 before it can send.
SendingAccount accountOf(Connection &connection, std::int64_t accountId, std::int64_t userId)
{
    Statement row =
        connection.query("SELECT id, email, display_name, ownership FROM mail_accounts WHERE id = ?1 AND "
                         "user_id = ?2",
                         accountId, userId);
    if (!row.step())
        throw HttpError::notFound("Mail account not found.");
    if (row.text(3) == "pending")
        throw HttpError::forbidden("This address waits for an administrator's approval.");
    return {row.integer(0), row.text(1), row.text(2)};
}

// "accountId" arrives as the text id the server gave out; a JSON integer is taken too.
std::int64_t readAccountId(const nlohmann::json &body)
{
    // A missing or null id is a 400; a JSON integer is returned as it is.
    const auto found = body.find("accountId");
    if (found == body.end() || found->is_null())
        throw HttpError::badRequest("\"accountId\" is required.");
    if (found->is_number_integer())
        return found->get<std::int64_t>();
    if (!found->is_string())
        throw HttpError::badRequest("\"accountId\" must be a text.");
    const std::string &text = found->get_ref<const std::string &>();
    std::int64_t id = 0;
    // The whole text must parse as a positive decimal: "12" passes, while "12a" or "0" answer 404,
    // like an unknown account, rather than 400.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0)
        throw HttpError::notFound("Mail account not found.");
    return id;
}

// Decodes the "attachments" list into files under the data dir (removed again if the request fails).
std::vector<AttachmentFile> storeAttachments(const JsonFields &fields, ServerContext &server,
                                             PendingFiles &pending)
{
    // The count is checked before any file is written.
    const nlohmann::json &list = fields.array("attachments");
    if (list.size() > maxAttachments)
        throw HttpError::badRequest("A message can carry at most 50 attachments.");
    std::vector<AttachmentFile> files;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string context = "attachments[" + std::to_string(i) + "]";
        const JsonFields item(list[i], context);
        const std::string fileName = safeFileName(item.requiredText("fileName"));
        // A missing type becomes octet-stream; a blank one or one over 255 bytes is replaced the
        // same way.
        std::string contentType = trimmed(item.text("contentType", "application/octet-stream"));
        if (contentType.empty() || contentType.size() > 255)
            contentType = "application/octet-stream";
        // A missing key gets its own 400; a present but malformed value gets the Base64 message
        // below.
        if (!item.has("base64Content"))
            throw HttpError::badRequest("\"" + context + ".base64Content\" is required.");
        const auto bytes = decodeBase64(item.text("base64Content"));
        if (!bytes)
            throw HttpError::badRequest("\"" + context + ".base64Content\" is not valid Base64.");
        // Each file joins pending as soon as it exists, so a bad later item leaves the earlier
        // files to pending.
        const std::string storageName = writeAttachmentFile(server.dataDir(), *bytes);
        pending.add(storageName);
        files.push_back({fileName, contentType, static_cast<std::int64_t>(bytes->size()), storageName});
    }
    return files;
}

std::string joined(const std::vector<std::string> &addresses)
{
    std::string line;
    for (const std::string &address : addresses)
        line += (line.empty() ? "" : ", ") + address;
    return line;
}

struct Outgoing
{
    NewMessage message;
    std::vector<std::string> deliverTo; // empty for drafts
    std::string inReplyTo;              // the original's Message-ID, for replies
    std::string references;
};

// The addresses that are local mailboxes here (delivered directly); the rest go to the mail server.
std::vector<std::string> leaveLocalMailboxes(ServerContext &server, std::vector<std::string> &addresses)
{
    std::vector<std::string> local;
    // One read serves all lookups; erase_if takes local addresses out of the caller's vector while
    // collecting them, so afterwards the vector holds only remote ones. Local means an account
    // with that email and an empty mail_servers.
    server.database.read([&](Connection &reader) {
        std::erase_if(addresses, [&](const std::string &address) {
            const bool held =
                reader.query("SELECT 1 FROM mail_accounts WHERE email = ?1 AND mail_servers = ''", address)
                    .step();
            if (held)
                local.push_back(address);
            return held;
        });
    });
    return local;
}

// Sends through the account's submission server when it has one: the message leaves as MIME, its sent
// copy is filed on the server. A failure keeps the message as a draft and answers the error: nothing the
// user wrote is lost, and nothing is reported sent that was not.
void submitOutgoing(RequestContext &context, Outgoing &outgoing, PendingFiles &pending)
{
    ServerContext &server = context.server();
    const std::optional<RemoteMail::AccountAccess> access =
        server.remoteMail.accessOf(outgoing.message.accountId);
    // Drafts have an empty deliverTo and are never submitted; an account without remote access
    // leaves every recipient to local delivery.
    if (!access || outgoing.deliverTo.empty())
        return;
    std::vector<std::string> remote = outgoing.deliverTo;
    // From here outgoing.deliverTo holds only the local mailboxes and remote holds the rest.
    outgoing.deliverTo = leaveLocalMailboxes(server, remote);
    NewMessage &message = outgoing.message;
    OutgoingMessage mime;
    mime.fromName = message.senderName;
    mime.fromEmail = message.senderEmail;
    mime.to = parseRecipients(message.recipient, true);
    mime.subject = message.subject;
    mime.body = message.body;
    // The Message-ID is made and recorded before the all-local return below, so stored copies
    // carry it either way.
    mime.messageId = newMessageId(message.senderEmail);
    mime.inReplyTo = outgoing.inReplyTo;
    mime.references = outgoing.references;
    mime.dateMillis = message.receivedAt;
    // Attachments are passed as paths inside the data dir, so the MIME builder reads them from
    // disk.
    for (const AttachmentFile &file : message.attachments)
        mime.attachments.push_back(
            {file.fileName, file.contentType, attachmentPath(server.dataDir(), file.storageName)});
    const std::string bytes = buildOutgoingMessage(mime);
    message.messageIdHeader = mime.messageId;
    // Nothing to submit when every recipient is local.
    if (remote.empty())
        return;
    try {
        // When submit returns a sent copy, its folder, its uid if known and the SHA-256 of the
        // submitted bytes are recorded, tying the stored copy to the one filed remotely.
        if (const auto copy = server.remoteMail.submit(*access, message.senderEmail, remote, bytes)) {
            message.remoteFolder = copy->folder;
            if (copy->uid)
                message.remoteUid = *copy->uid;
            message.contentDigest = sha256Hex(bytes);
        }
    } catch (const MailTransportError &error) {
        // On a transport failure the message is stored as a draft with no remote folder and queued
        // for Append, so the draft still reaches the server later.
        message.folder = "drafts";
        message.remoteFolder.reset();
        const std::int64_t draft = server.database.write([&](Connection &writer) {
            const std::int64_t stored = insertMessage(writer, message);
            queueRemoteChange(writer, stored, RemoteChange::Append);
            return stored;
        });
        // Committed before the throw, so the kept draft keeps its attachment files.
        pending.commit();
        server.analysisQueue.enqueue(draft);
        context.addAuditDetail("keptAsDraft", std::to_string(draft));
        // The throw skips storeAndAnswer's write: no sent copy is stored and no local copy is
        // delivered.
        throw mailServerHttpError(error);
    }
}

// Stores the sender's copy, delivers local copies, queues every new message for analysis and answers
// the sender's copy as a detail.
void storeAndAnswer(RequestContext &context, Outgoing outgoing, PendingFiles &pending)
{
    ServerContext &server = context.server();
    // Submission runs before the write transaction, outside it; its outcome, a remote copy or the
    // draft fallback, shapes what is inserted below.
    submitOutgoing(context, outgoing, pending);
    std::vector<std::int64_t> analyse;
    const std::int64_t id = server.database.write([&](Connection &writer) {
        // The sender's copy of the attachments and the local recipients' copies count against the sender's
        // storage, checked where they are written so that requests side by side cannot pass it together
        // (the transaction is rolled back when they do not fit).
        const std::int64_t stored = insertMessage(writer, outgoing.message);
        // Only drafts get an Append entry here; a sent message gets none in this step.
        if (outgoing.message.folder == "drafts")
            queueRemoteChange(writer, stored, RemoteChange::Append);
        // Gets pending too, and returns the ids of the new local copies so they can be queued for
        // analysis after the commit.
        analyse = deliverLocally(writer, server, outgoing.message, outgoing.deliverTo, pending);
        const StorageUsage usage = storageUsageOf(writer, outgoing.message.userId);
        // The quota is checked only when the message has attachments, so a text-only message is
        // stored even over quota; the throw rolls back the whole write, the sender's copy
        // included.
        if (!outgoing.message.attachments.empty() && usage.usedBytes > usage.quotaBytes)
            throw HttpError(413, "The attachments do not fit in your remaining storage. Delete files or "
                                 "upgrade your plan.");
        return stored;
    });
    // Committed only after the transaction succeeded; any throw before this leaves the files to
    // pending.
    pending.commit();
    server.remoteMail.wake();
    server.analysisQueue.enqueue(id);
    for (const std::int64_t delivered : analyse)
        server.analysisQueue.enqueue(delivered);
    context.addAuditDetail("messageId", std::to_string(id));
    context.addAuditDetail("localDeliveries", analyse.size());
    const std::string language = normalizedLanguage(context.user().language);
    // The answer is read in a fresh read after the write, as the detail of the stored copy.
    context.replyJson(server.database.read([&](Connection &reader) {
        return messageDetailJson(*findMessage(reader, id, context.user().id), findAttachments(reader, id),
                                 language);
    }));
}

// The texts arrive as the JSON body, or as the part "message" of a multipart form whose other parts are
// the attachments, streamed to disk.
void compose(RequestContext &context, bool send)
{
    const AuthenticatedUser &user = context.user();
    ServerContext &server = context.server();
    // One PendingFiles per request, shared by the form reader or storeAttachments and by
    // storeAndAnswer.
    PendingFiles pending(server.dataDir());
    nlohmann::json formMessage;
    std::vector<AttachmentFile> attachments;
    // The request counts as multipart when it has a content reader; otherwise the texts come from
    // the JSON body.
    const bool multipart = context.contentReader() != nullptr;
    if (multipart) {
        ComposeFormLimits limits;
        limits.maxBodyBytes = mailBodyBytes;
        limits.maxAttachments = maxAttachments;
        // A snapshot of the remaining quota for the streaming checks; the stored size is checked
        // again in storeAndAnswer.
        limits.remainingQuotaBytes = static_cast<std::uint64_t>(
            server.database.read([&](Connection &reader) { return storageUsageOf(reader, user.id); })
                .remainingBytes());
        // Multipart attachments are on disk and in pending before any field is validated, so a
        // later 400 leaves them to pending.
        ComposeForm form = readComposeForm(context, limits, pending);
        formMessage = std::move(form.message);
        attachments = std::move(form.attachments);
    }
    const nlohmann::json &request = multipart ? formMessage : context.body();
    const JsonFields fields(request);
    const std::int64_t accountId = readAccountId(request);
    const std::string to = fields.text("to");
    const std::string subject = fields.text("subject");
    const std::string body = fields.text("body");
    checkTextSizes(to, subject, body);
    std::vector<std::string> recipients;
    // A send needs at least one recipient; a draft skips parsing and keeps "to" as typed.
    if (send) {
        recipients = parseRecipients(to);
        if (recipients.empty())
            throw HttpError::badRequest("Add at least one recipient.");
    }
    // The account is checked before JSON attachments are decoded, so an unknown or pending account
    // writes no file on the JSON path.
    const SendingAccount account =
        server.database.read([&](Connection &reader) { return accountOf(reader, accountId, user.id); });
    Outgoing outgoing;
    NewMessage &message = outgoing.message;
    // Multipart files are already stored; JSON ones are decoded and written now.
    message.attachments = multipart ? std::move(attachments) : storeAttachments(fields, server, pending);
    message.userId = user.id;
    message.accountId = account.id;
    message.folder = send ? "sent" : "drafts";
    message.senderName = account.displayName;
    message.senderEmail = account.email;
    // A sent copy stores the parsed list joined; a draft stores the trimmed raw text.
    message.recipient = send ? joined(recipients) : trimmed(to);
    message.subject = subject;
    message.body = body;
    message.receivedAt = nowMillis();
    message.read = true;
    outgoing.deliverTo = recipients;
    storeAndAnswer(context, std::move(outgoing), pending);
}

std::string prefixed(const std::string &prefix, const std::string &subject)
{
    // The prefix is compared without ASCII case: "RE: Hello" stays as it is for "Re: ", and
    // "Hello" becomes "Re: Hello".
    if (subject.size() >= prefix.size()) {
        bool same = true;
        for (std::size_t i = 0; i < prefix.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(subject[i])) ==
                   std::tolower(static_cast<unsigned char>(prefix[i]));
        if (same)
            return subject;
    }
    return prefix + subject;
}

std::string quoted(const MessageRecord &original, const char *heading)
{
    // A blank line, the heading, From, Date (receivedAt as ISO text), Subject and To lines,
    // another blank line, then the original body.
    std::string text = std::string("\n\n") + heading + "\nFrom: " + original.senderName + " <" +
                       original.senderEmail + ">\nDate: " + isoFromMillis(original.receivedAt) +
                       "\nSubject: " + original.subject + "\nTo: " + original.recipient + "\n\n" +
                       original.body;
    return text;
}

void respond(RequestContext &context, bool forward, bool replyAll)
{
    const JsonFields fields = context.fields();
    const AuthenticatedUser &user = context.user();
    ServerContext &server = context.server();
    const std::int64_t originalId = context.idParam("id");
    // A reply needs text; a forward may go without any.
    const std::string note = forward ? fields.text("body") : fields.requiredText("body");
    // The subject is not taken from the request, so an empty one is checked.
    checkTextSizes(fields.text("to"), {}, note);
    std::vector<std::string> recipients;
    // Forward recipients come from the request; reply recipients are derived from the original
    // below.
    if (forward)
        recipients = parseRecipients(fields.requiredText("to"));

    MessageRecord original;
    SendingAccount account;
    std::vector<AttachmentRecord> originalAttachments;
    Outgoing outgoing;
    // One read fetches the original, its account, its attachments and its threading headers
    // together; findMessage is filtered by user, so another user's message answers 404.
    server.database.read([&](Connection &reader) {
        const auto found = findMessage(reader, originalId, user.id);
        if (!found)
            throw HttpError::notFound("Message not found.");
        original = *found;
        account = accountOf(reader, original.accountId, user.id);
        originalAttachments = findAttachments(reader, originalId);
        Statement headers = reader.query(
            "SELECT message_id_header, references_header FROM messages WHERE id = ?1", originalId);
        // The original's Message-ID and References go to the outgoing message, for forwards as
        // well.
        if (headers.step()) {
            outgoing.inReplyTo = headers.text(0);
            outgoing.references = headers.text(1);
        }
    });
    if (!forward) {
        // Reply-To, when set, wins over the sender.
        const std::string replyTarget = original.replyTo.empty() ? original.senderEmail : original.replyTo;
        recipients = parseRecipients(replyTarget, true);
        if (replyAll) {
            // Reply-all adds the original's To and Cc addresses, skipping the account's own
            // address and any already listed.
            for (const std::string &address : parseRecipients(original.recipient + "," + original.cc, true)) {
                if (address != account.email &&
                    std::find(recipients.begin(), recipients.end(), address) == recipients.end())
                    recipients.push_back(address);
            }
        }
        if (recipients.empty())
            throw HttpError::badRequest("The message has no address to reply to.");
    }

    PendingFiles pending(server.dataDir());
    NewMessage &message = outgoing.message;
    if (forward) {
        for (const AttachmentRecord &attachment : originalAttachments) {
            // Each forwarded file gets a storage name of its own, so the forward's rows never
            // share the original's; each new name joins pending.
            const std::string name = duplicateAttachmentFile(server.dataDir(), attachment.storageName);
            pending.add(name);
            message.attachments.push_back(
                {attachment.fileName, attachment.contentType, attachment.size, name});
        }
    }
    message.userId = user.id;
    message.accountId = account.id;
    message.folder = "sent";
    message.senderName = account.displayName;
    message.senderEmail = account.email;
    message.recipient = joined(recipients);
    // The prefix is added only when the subject does not already start with it.
    message.subject = prefixed(forward ? "Fwd: " : "Re: ", original.subject);
    // The user's note comes first, then the quoted original.
    message.body = note + quoted(original, forward ? "---------- Forwarded message ----------"
                                                   : "---------- Original message ----------");
    message.receivedAt = nowMillis();
    message.read = true;
    outgoing.deliverTo = recipients;
    context.addAuditDetail("originalId", std::to_string(originalId));
    storeAndAnswer(context, std::move(outgoing), pending);
}

} // namespace

void registerComposeRoutes(Router &router, ServerContext &server)
{
    // The sweep runs before any route is added, so no request of this server can be writing
    // attachment files while orphans are removed.
    sweepAttachmentDir(server.database, server.dataDir());

    // Send and drafts take JSON or multipart; the reply and forward routes take JSON only. All
    // five routes share the mailBodyBytes cap.
    router.add({HttpMethod::Post, "/mail/send", Access::User, "MAIL_SEND",
                [](RequestContext &context) { compose(context, true); }, BodyMode::JsonOrMultipart,
                mailBodyBytes});
    router.add({HttpMethod::Post, "/mail/drafts", Access::User, "MAIL_SAVE_DRAFT",
                [](RequestContext &context) { compose(context, false); }, BodyMode::JsonOrMultipart,
                mailBodyBytes});
    router.add({HttpMethod::Post, "/mail/{id}/reply", Access::User, "MAIL_REPLY",
                [](RequestContext &context) { respond(context, false, false); }, BodyMode::Json,
                mailBodyBytes});
    router.add({HttpMethod::Post, "/mail/{id}/reply-all", Access::User, "MAIL_REPLY_ALL",
                [](RequestContext &context) { respond(context, false, true); }, BodyMode::Json,
                mailBodyBytes});
    router.add({HttpMethod::Post, "/mail/{id}/forward", Access::User, "MAIL_FORWARD",
                [](RequestContext &context) { respond(context, true, false); }, BodyMode::Json,
                mailBodyBytes});
}

} // namespace roruvidor::server
