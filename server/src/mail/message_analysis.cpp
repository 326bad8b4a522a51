#include "mail/message_analysis.h"

#include "accounts/mail_accounts.h"
#include "analysis/security_analyzer.h"
#include "db/database.h"
#include "http/json_fields.h"
#include "mail/message_record.h"
#include "util/clock.h"
#include "util/json_text.h"

namespace roruvidor::server {

void addKnowledge(Connection &connection, analysis::AnalysisInput &input,
                  const std::string &authenticatedDomain)
{
    const std::string sender = asciiLower(trimmed(input.senderEmail));
    // A linked address whose ownership is not proven, or outside mail whose domain nobody authenticated,
    // gets no verification from its domain (and so the full lookalike, brand and content checks).
    input.senderOwnershipProven = senderOwnershipProven(connection, sender, authenticatedDomain);
    {
        Statement row = connection.query(
            "SELECT trust_score, report_count FROM sender_reputation WHERE sender_email = ?1", sender);
        if (row.step()) {
            input.senderReputation = static_cast<int>(row.integer(0));
            input.communityReportCount = static_cast<int>(row.integer(1));
        }
    }
    {
        Statement row =
            connection.query("SELECT trust_score FROM domain_reputation WHERE domain = ?1", domainOf(sender));
        if (row.step())
            input.domainReputation = static_cast<int>(row.integer(0));
    }
    {
        Statement row = connection.query("SELECT company_name, domain, verified FROM verified_companies");
        while (row.step())
            input.verifiedCompanies.push_back({row.text(0), row.text(1), row.boolean(2)});
    }
    {
        Statement row = connection.query("SELECT domain FROM trusted_domains");
        while (row.step())
            input.trustedDomains.push_back(row.text(0));
    }
}

analysis::AnalysisResult analyzeDraft(Connection &connection, const DraftFields &draft)
{
    analysis::AnalysisInput input;
    input.senderEmail = draft.senderEmail;
    input.senderName = draft.senderName;
    input.subject = draft.subject;
    input.body = draft.body;
    input.language = draft.language;
    addKnowledge(connection, input);
    return analysis::analyzeMessage(input);
}

bool analyzeStoredMessage(Database &database, std::int64_t messageId)
{
    analysis::AnalysisInput input;
    const bool found = database.read([&](Connection &reader) {
        Statement row = reader.query(
            "SELECT sender_email, sender_name, reply_to, recipient, subject, body, authenticated_domain "
            "FROM messages WHERE id = ?1",
            messageId);
        if (!row.step())
            return false;
        input.senderEmail = row.text(0);
        input.senderName = row.text(1);
        input.replyTo = row.text(2);
        input.recipient = row.text(3);
        input.subject = row.text(4);
        input.body = row.text(5);
        for (const AttachmentRecord &attachment : findAttachments(reader, messageId))
            input.attachments.push_back({attachment.fileName, attachment.contentType});
        addKnowledge(reader, input, row.text(6));
        return true;
    });
    if (!found)
        return false;
    input.language = "en";
    const analysis::AnalysisResult english = analysis::analyzeMessage(input);
    input.language = "zh";
    const analysis::AnalysisResult chinese = analysis::analyzeMessage(input);
    database.write([&](Connection &writer) {
        writer
            // Mail that arrived (import, sync, local delivery) and reads as spam goes to Spam, once: only
            // while it still waits in the inbox for its first analysis.
            .query("UPDATE messages SET folder = CASE WHEN ?13 AND analysis_state = 'pending' AND folder = "
                   "'inbox' "
                   "AND origin IN ('import', 'delivery') THEN 'spam' ELSE folder END, "
                   "analysis_state = 'complete', spam_score = ?1, scam_score = ?2, trust_score = ?3, "
                   "confidence_score = ?4, risk_level = ?5, verification_level = ?6, verified = ?7, "
                   "brand_warning = ?8, "
                   "analysis_en = ?9, analysis_zh = ?10, analyzed_at = ?11 WHERE id = ?12",
                   english.spamScore, english.scamScore, english.trustScore, english.confidenceScore,
                   std::string(analysis::riskLevelName(english.riskLevel)),
                   std::string(analysis::verificationLevelName(english.verificationLevel)), english.verified,
                   english.brandWarning, jsonText(english.explanation), jsonText(chinese.explanation),
                   nowMillis(), messageId, analysis::isFiledAsSpam(english))
            .run();
    });
    return true;
}

} // namespace roruvidor::server
