/*
 * Serves reputation lookups, accepts and lists a user's scam reports, and runs the analysis on a
 * draft. Each handler does its database work inside a single read or write callback on the
 * server's database and replies with the JSON built there. Filing a report stores or updates the
 * report and, for a new one, notifies the reporter. The reputation tables are not touched here, so
 * the report count and confidence in the answer come from whatever sender_reputation holds at that
 * moment.
 */
#include "reputation/reputation_routes.h"

#include "analysis/analysis_types.h"
#include "app/server_context.h"
#include "auth/user_json.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/message_analysis.h"
#include "mail/message_record.h"
#include "notifications/notification_store.h"
#include "reputation/report_json.h"
#include "reputation/scam_report_penalty.h"
#include "util/clock.h"

#include <algorithm>

namespace roruvidor::server {

namespace {

void senderReputation(RequestContext &context)
{
    // The address is lowered and trimmed so it matches the lower-case keys the penalty code
    // stores. An address with no row answers the neutral defaults: trust 100 and no reports.
    const std::string address = asciiLower(trimmed(context.param("address")));
    const nlohmann::json answer = context.server().database.read([&](Connection &reader) {
        Statement row = reader.query(
            "SELECT trust_score, report_count FROM sender_reputation WHERE sender_email = ?1", address);
        const bool known = row.step();
        return nlohmann::json{{"senderEmail", address},
                              {"trustScore", known ? row.integer(0) : 100},
                              {"reportCount", known ? row.integer(1) : 0}};
    });
    context.replyJson(answer);
}

void domainReputation(RequestContext &context)
{
    const std::string domain = asciiLower(trimmed(context.param("domain")));
    const nlohmann::json answer = context.server().database.read([&](Connection &reader) {
        Statement row =
            reader.query("SELECT trust_score, report_count FROM domain_reputation WHERE domain = ?1", domain);
        const bool known = row.step();
        const std::int64_t trust = known ? row.integer(0) : 100;
        const std::int64_t reports = known ? row.integer(1) : 0;
        // verified is true only when a verified_companies row has verified = 1. An unknown domain
        // still answers trust 100.
        Statement company =
            reader.query("SELECT 1 FROM verified_companies WHERE domain = ?1 AND verified = 1", domain);
        return nlohmann::json{{"domain", domain},
                              {"trustScore", trust},
                              {"reportCount", reports},
                              {"verified", company.step()}};
    });
    context.replyJson(answer);
}

// Received mail only: what the user sent or drafted, and mail from one of the user's own addresses, is not
// evidence against anyone.
bool isReceivedFromOthers(Connection &connection, std::int64_t messageId, std::int64_t userId)
{
    // All conditions run in one query keyed by both ids, so a message that belongs to another user
    // also answers false.
    Statement row = connection.query(
        "SELECT 1 FROM messages m WHERE m.id = ?1 AND m.user_id = ?2 AND m.origin <> 'compose' "
        "AND m.folder NOT IN ('sent', 'drafts') AND NOT EXISTS (SELECT 1 FROM mail_accounts a "
        "WHERE a.user_id = ?2 AND a.email = m.sender_email)",
        messageId, userId);
    return row.step();
}

void reportScam(RequestContext &context)
{
    const JsonFields fields = context.fields();
    const std::int64_t messageId = context.idParam("id");
    const AuthenticatedUser &user = context.user();
    const std::string reason = trimmed(fields.requiredText("reason"));
    const std::string evidence = trimmed(fields.text("evidence"));
    // The limits count bytes of the trimmed text and are checked before any database work.
    if (reason.size() > 2000 || evidence.size() > 20000)
        throw HttpError::badRequest("The reason or the evidence is too long.");

    const nlohmann::json answer = context.server().database.write([&](Connection &writer) {
        const auto message = findMessage(writer, messageId, user.id);
        if (!message)
            throw HttpError::notFound("Message not found.");
        // This runs after the existence test, so a missing message answers 404 and an outgoing or
        // self-sent one answers 400.
        if (!isReceivedFromOthers(writer, messageId, user.id))
            throw HttpError::badRequest("Only mail you received from someone else can be reported.");
        // The sender is lowered to match the reputation keys, and the domain is derived from it,
        // so both tables see the same form.
        const std::string sender = asciiLower(message->senderEmail);
        const std::string domain = domainOf(sender);
        const std::int64_t now = nowMillis();
        std::int64_t reportId = 0;
        std::int64_t createdAt = now;
        {
            // One report per message and reporter: the earlier row's id and creation time are
            // kept, so the answer shows the original date.
            Statement earlier = writer.query(
                "SELECT id, created_at FROM scam_reports WHERE message_id = ?1 AND reporter_user_id = ?2",
                messageId, user.id);
            if (earlier.step()) {
                reportId = earlier.integer(0);
                createdAt = earlier.integer(1);
            }
        }
        if (reportId != 0) {
            // Reporting the same message again updates the report; reputation drops only once.
            writer
                .query("UPDATE scam_reports SET reason = ?1, evidence = ?2 WHERE id = ?3", reason, evidence,
                       reportId)
                .run();
        } else {
            reportId = writer.insert(
                "INSERT INTO scam_reports (message_id, reporter_user_id, sender_email, sender_domain, "
                "subject, "
                "reason, evidence, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id",
                messageId, user.id, sender, domain, message->subject, reason, evidence, now);
            // Shared reputation moves only when an administrator confirms the report.
            createNotification(writer, user.id, scamReportReceivedNotification());
        }
        // The sender's report count is read as it stands, and a report only adds to it once
        // chargeScamReport counts it. No row means 0.
        Statement count =
            writer.query("SELECT report_count FROM sender_reputation WHERE sender_email = ?1", sender);
        // Example: a scamScore of 30 with 2 reports gives max(30, 70) = 70. With 6 reports, 50 +
        // 60 = 110 is capped at 99. A scamScore of 95 with no reports stays 95.
        const std::int64_t reports = count.step() ? count.integer(0) : 0;
        // Confidence that this is a scam: the analysis' own score, raised by every confirmed report.
        const std::int64_t confidence =
            std::min<std::int64_t>(99, std::max<std::int64_t>(message->scamScore, 50 + 10 * reports));
        context.addAuditDetail("reportId", std::to_string(reportId));
        context.addAuditDetail("senderEmail", sender);
        return nlohmann::json{{"id", std::to_string(reportId)},
                              {"emailId", std::to_string(messageId)},
                              {"reportCount", reports},
                              {"confidenceScore", confidence},
                              {"status", "PENDING"},
                              {"createdAt", isoFromMillis(createdAt)}};
    });
    context.replyJson(answer);
}

void reportHistory(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    const nlohmann::json content = context.server().database.read([&](Connection &reader) {
        nlohmann::json list = nlohmann::json::array();
        // Results come newest first, with the id breaking ties within one millisecond. At most 200
        // rows are returned, so totalElements, taken from the list size, never exceeds 200.
        Statement row =
            reader.query(std::string("SELECT ") + reportColumns + " FROM scam_reports r " + reportJoins +
                             " WHERE r.reporter_user_id = ?1 ORDER BY r.created_at DESC, r.id DESC LIMIT 200",
                         userId);
        while (row.step())
            list.push_back(reportJson(row));
        return list;
    });
    context.replyJson({{"content", content}, {"totalElements", content.size()}});
}

void analyzeDraftRoute(RequestContext &context)
{
    const JsonFields fields = context.fields();
    const AuthenticatedUser &user = context.user();
    DraftFields draft;
    // The sender address, name and language fall back to the signed-in user's own values when the
    // body omits them.
    draft.senderEmail = fields.text("senderEmail", user.email);
    draft.senderName = fields.text("sender", user.displayName);
    draft.subject = fields.text("subject");
    draft.body = fields.text("body");
    draft.language = normalizedLanguage(fields.text("language", user.language));
    const analysis::AnalysisResult result =
        context.server().database.read([&](Connection &reader) { return analyzeDraft(reader, draft); });
    context.replyJson(
        {{"spamScore", result.spamScore},
         {"scamScore", result.scamScore},
         {"trustScore", result.trustScore},
         {"confidenceScore", result.confidenceScore},
         {"riskLevel", std::string(analysis::riskLevelName(result.riskLevel))},
         {"verificationLevel", std::string(analysis::verificationLevelName(result.verificationLevel))},
         {"brandWarning", result.brandWarning},
         {"explanation", result.explanation}});
}

} // namespace

void registerReputationRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/reputation/senders/{address}", Access::User, {}, senderReputation});
    router.add({HttpMethod::Get, "/reputation/domains/{domain}", Access::User, {}, domainReputation});
    // This is the only route here with an audit action; the lookups, the history and the draft
    // analysis pass none.
    router.add({HttpMethod::Post, "/reports/emails/{id}/scam", Access::User, "SCAM_REPORT", reportScam});
    router.add({HttpMethod::Get, "/reports/scam", Access::User, {}, reportHistory});
    // Stores nothing, so it leaves no audit entry.
    router.add({HttpMethod::Post, "/scam/analyze", Access::User, {}, analyzeDraftRoute});
}

} // namespace roruvidor::server
