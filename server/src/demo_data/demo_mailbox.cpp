/*
 * Seeds a demo mailbox with stored messages and then with scam reports against some of them.
 * storeDemoMessages runs once per account, detected by any message of origin 'seed'. It writes the
 * attachment files to disk first, then inserts every message and one audit entry in a single
 * write. seedDemoReports runs after that: it finds each report's message by sender among the
 * reporter's seeded mail. It records the report, its trust effects and the reporter's notification
 * in one write, which does nothing if either user already filed a report.
 */
#include "demo_data/demo_mailbox.h"

#include "app/server_context.h"
#include "audit/audit_log.h"
#include "db/database.h"
#include "demo_data/demo_messages.h"
#include "demo_data/demo_pictures.h"
#include "mail/attachment_files.h"
#include "mail/message_store.h"
#include "notifications/notification_store.h"
#include "reputation/scam_report_penalty.h"
#include "util/clock.h"

#include <optional>

namespace roruvidor::server {

namespace {

bool holdsSeededMail(Database &database, std::int64_t accountId)
{
    return database.read([&](Connection &reader) {
        Statement row = reader.query(
            "SELECT 1 FROM messages WHERE account_id = ?1 AND origin = 'seed' LIMIT 1", accountId);
        return row.step();
    });
}

NewMessage newMessageFor(const DemoMailbox &mailbox, const DemoMessage &demo, std::int64_t now)
{
    NewMessage message;
    message.userId = mailbox.userId;
    message.accountId = mailbox.accountId;
    message.folder = std::string(demo.folder);
    // An empty demo sender marks the mailbox's own mail, which takes the mailbox's name and
    // address. An empty recipient likewise means the mailbox itself.
    const bool own = demo.senderEmail.empty();
    message.senderName = own ? mailbox.displayName : std::string(demo.senderName);
    message.senderEmail = own ? mailbox.address : std::string(demo.senderEmail);
    message.recipient = demo.recipient.empty() ? mailbox.address : std::string(demo.recipient);
    message.replyTo = std::string(demo.replyTo);
    message.subject = std::string(demo.subject);
    message.body = demo.body;
    message.receivedAt = now - std::int64_t{demo.ageMinutes} * 60'000;
    message.read = demo.read;
    message.origin = "seed";
    // The demo's outside mail stands for mail the provider authenticated.
    message.authenticatedDomain = message.senderEmail.substr(message.senderEmail.find('@') + 1);
    return message;
}

std::optional<std::int64_t> seededMessageFrom(Connection &connection, std::int64_t userId,
                                              const std::string &senderEmail)
{
    // When a sender has several seeded messages, the newest by received_at is the one reported.
    Statement row = connection.query("SELECT id FROM messages WHERE user_id = ?1 AND sender_email = ?2 AND "
                                     "origin = 'seed' ORDER BY received_at DESC LIMIT 1",
                                     userId, senderEmail);
    if (!row.step())
        return std::nullopt;
    return row.integer(0);
}

// One report to seed; its reviewNote is stored only when the status is not PENDING.
struct DemoReport
{
    const char *senderEmail;
    const char *reason;
    const char *evidence;
    const char *status; // PENDING, CONFIRMED or DISMISSED
    const char *reviewNote;
};

// Records one report as the reporting endpoint and the review do: the report, the sender and domain trust
// a confirmed one lowers and the reporter's notification.
void recordReport(Connection &writer, std::int64_t reporterId, std::int64_t adminId, std::int64_t messageId,
                  const DemoReport &report, std::int64_t now)
{
    Statement message = writer.query("SELECT sender_email, subject FROM messages WHERE id = ?1", messageId);
    message.step();
    const std::string sender = message.text(0);
    const std::string subject = message.text(1);
    const std::string domain = sender.substr(sender.find('@') + 1);
    // Anything but PENDING counts as reviewed and gets the admin as reviewer, now as review time
    // and the note. A pending report stores NULL in all three.
    const bool reviewed = std::string_view(report.status) != "PENDING";
    const std::int64_t reportId = writer.insert(
        "INSERT INTO scam_reports (message_id, reporter_user_id, sender_email, sender_domain, subject, "
        "reason, evidence, status, created_at, reviewed_by_user_id, reviewed_at, review_note) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) RETURNING id",
        messageId, reporterId, sender, domain, subject, report.reason, report.evidence, report.status, now,
        reviewed ? std::optional<std::int64_t>(adminId) : std::nullopt,
        reviewed ? std::optional<std::int64_t>(now) : std::nullopt,
        reviewed ? std::optional<std::string>(report.reviewNote) : std::nullopt);
    if (reviewed && std::string_view(report.status) == "DISMISSED") {
        // The demo's story of a verified sender turned BLUE: this dismissed report keeps its penalty, which
        // the review endpoint would give back.
        applyScamReportPenalty(writer, sender, domain, now);
    } else if (std::string_view(report.status) == "CONFIRMED") {
        // Confirmed reports are charged through their new id, which is why the insert returns it.
        chargeScamReport(writer, reportId, now);
    }
    // Every recorded report notifies its reporter, whatever its status.
    createNotification(writer, reporterId, scamReportReceivedNotification());
}

} // namespace

std::vector<std::int64_t> storeDemoMessages(ServerContext &server, const DemoMailbox &mailbox)
{
    // A second run for the same account stores nothing and returns an empty list.
    if (holdsSeededMail(server.database, mailbox.accountId))
        return {};
    const std::int64_t now = nowMillis();
    PendingFiles pending(server.dataDir());
    std::vector<NewMessage> messages;
    const std::string pictureBase = demoPictureBase(server.options.host, server.options.port);
    for (const DemoMessage &demo : demoMessages(pictureBase)) {
        NewMessage message = newMessageFor(mailbox, demo, now);
        for (const DemoAttachment &attachment : demo.attachments) {
            // Attachment files are written before the transaction and named in pending, since the
            // rows inserted below refer to them by storage name.
            const std::string storageName = writeAttachmentFile(server.dataDir(), attachment.bytes);
            pending.add(storageName);
            message.attachments.push_back({attachment.fileName, attachment.contentType,
                                           static_cast<std::int64_t>(attachment.bytes.size()), storageName});
        }
        messages.push_back(std::move(message));
    }
    std::vector<std::int64_t> ids = server.database.write([&](Connection &writer) {
        std::vector<std::int64_t> stored;
        for (const NewMessage &message : messages)
            stored.push_back(insertMessage(writer, message));
        AuditEntry entry;
        entry.action = "DEMO_SEED";
        // This entry carries no user fields; the mailbox's user id goes into details as a string.
        entry.details = {
            {"part", "mail"}, {"userId", std::to_string(mailbox.userId)}, {"messages", stored.size()}};
        writeAuditEntry(writer, entry);
        return stored;
    });
    // commit is reached only once the write has returned; an exception from the transaction skips
    // it.
    pending.commit();
    return ids;
}

void seedDemoReports(ServerContext &server, const DemoMailbox &user, const DemoMailbox &admin)
{
    // A verified bank's real statement reported by mistake and dismissed (its sender turns BLUE), a
    // lookalike confirmed, and one report still waiting in the review queue.
    static constexpr DemoReport userReports[] = {
        {"statements@hsbc.com", "Looked like a fake statement", "", "DISMISSED",
         "Genuine statement from the verified HSBC domain."},
        {"service@alipay-verify.top", "Asks for my password and card number", "Lookalike of alipay.com",
         "CONFIRMED", "Phishing: lookalike domain and credential request."},
    };
    static constexpr DemoReport adminReports[] = {
        {"service@paypa1-secure.com", "PayPal lookalike asking to verify the account",
         "The link goes to a raw IP address.", "PENDING", ""},
    };
    server.database.write([&](Connection &writer) {
        Statement earlier =
            writer.query("SELECT 1 FROM scam_reports WHERE reporter_user_id IN (?1, ?2) LIMIT 1", user.userId,
                         admin.userId);
        // The check runs inside the same write as the inserts, and any existing report by either
        // user skips the whole set.
        if (earlier.step())
            return;
        const std::int64_t now = nowMillis();
        int added = 0;
        const auto record = [&](const DemoMailbox &reporter, const DemoReport &report) {
            // A report whose sender has no seeded message in the reporter's mail is skipped and
            // not counted.
            if (const auto messageId = seededMessageFrom(writer, reporter.userId, report.senderEmail)) {
                recordReport(writer, reporter.userId, admin.userId, *messageId, report, now);
                ++added;
            }
        };
        for (const DemoReport &report : userReports)
            record(user, report);
        // The admin's report stays PENDING, so it is filed by the admin with no reviewer recorded.
        for (const DemoReport &report : adminReports)
            record(admin, report);
        AuditEntry entry;
        entry.action = "DEMO_SEED";
        entry.details = {{"part", "scam reports"}, {"reports", added}};
        // The audit entry is written even when added is 0.
        writeAuditEntry(writer, entry);
    });
}

} // namespace roruvidor::server
