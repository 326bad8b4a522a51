/*
 * Builds analyser input from a stored message or from a draft, adds what the database knows about
 * the sender, and stores the outcome. For stored mail, analyzeStoredMessage gathers data and runs
 * the analysis inside one read call, then saves the result in a separate write call. The analyser
 * runs twice on identical input, once in English and once in Chinese. saveAnalysis keeps the
 * English scores and both explanations, and in the same UPDATE may file arriving mail into Spam.
 */
#include "mail/message_analysis.h"

#include "accounts/mail_accounts.h"
#include "analysis/security_analyzer.h"
#include "analysis/spam_rules.h"
#include "db/database.h"
#include "http/json_fields.h"
#include "mail/analysed_headers.h"
#include "mail/message_record.h"
#include "mail/sender_history.h"
#include "mail/spam_learning.h"
#include "util/clock.h"
#include "util/json_text.h"

namespace roruvidor::server {

void addKnowledge(Connection &connection, analysis::AnalysisInput &input,
                  const std::string &authenticatedDomain)
{
    // The sender is trimmed and lower-cased before the reputation lookups and the ownership check.
    const std::string sender = asciiLower(trimmed(input.senderEmail));
    // A linked address whose ownership is not proven, or outside mail whose domain nobody authenticated,
    // gets no verification from its domain (and so the full lookalike, brand and content checks).
    input.senderOwnershipProven = senderOwnershipProven(connection, sender, authenticatedDomain);
    {
        Statement row = connection.query(
            "SELECT trust_score, report_count FROM sender_reputation WHERE sender_email = ?1", sender);
        // Without a reputation row, the input keeps its default reputation and report count.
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
        // Every verified company and every trusted domain is loaded on each call, unfiltered.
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
    // A draft brings no headers, attachments, authenticated domain, sender history or learned
    // tokens, so only the sender, subject, body and database knowledge feed the analyser.
    analysis::AnalysisInput input;
    input.senderEmail = draft.senderEmail;
    input.senderName = draft.senderName;
    input.subject = draft.subject;
    input.body = draft.body;
    input.language = draft.language;
    addKnowledge(connection, input);
    return analysis::analyzeMessage(input);
}

std::optional<StoredAnalysis> analyseStoredMessage(Connection &reader, std::int64_t messageId)
{
    analysis::AnalysisInput input;
    std::int64_t userId = 0;
    std::int64_t receivedAt = 0;
    std::string authenticatedDomain;
    {
        Statement row = reader.query(
            "SELECT sender_email, sender_name, reply_to, recipient, subject, body, "
            "analysed_headers, user_id, received_at, authenticated_domain FROM messages WHERE id = ?1",
            messageId);
        // The message was deleted, so there is nothing to analyse.
        if (!row.step())
            return std::nullopt;
        input.senderEmail = row.text(0);
        input.senderName = row.text(1);
        input.replyTo = row.text(2);
        input.recipient = row.text(3);
        input.subject = row.text(4);
        input.body = row.text(5);
        input.headers = parseHeaderLines(row.text(6));
        userId = row.integer(7);
        receivedAt = row.integer(8);
        authenticatedDomain = row.text(9);
    }
    for (const AttachmentRecord &attachment : findAttachments(reader, messageId))
        input.attachments.push_back({attachment.fileName, attachment.contentType});
    addKnowledge(reader, input, authenticatedDomain);
    const std::string sender = asciiLower(trimmed(input.senderEmail));
    // The history check is given this message's id and receipt time. The kept count is looked up
    // only for a sender seen before, with kSenderKeptOften passed along.
    input.senderSeenBefore = senderSeenBefore(reader, userId, messageId, sender, receivedAt);
    if (input.senderSeenBefore)
        input.senderKeptCount =
            senderKeptCount(reader, userId, messageId, sender, receivedAt, analysis::kSenderKeptOften);
    // learned lives in this stack frame and input.learned points to it; both analyses finish
    // before the function returns.
    const StoredLearnedTokens learned(reader, userId);
    input.learned = &learned;
    StoredAnalysis analysis;
    // Only the language differs between the two runs.
    input.language = "en";
    analysis.english = analysis::analyzeMessage(input);
    input.language = "zh";
    analysis.chinese = analysis::analyzeMessage(input);
    return analysis;
}

void saveAnalysis(Connection &writer, std::int64_t messageId, const StoredAnalysis &analysis)
{
    // Only the English result sets the scores, levels, flags and filing; the Chinese result
    // supplies its explanation alone.
    const analysis::AnalysisResult &english = analysis.english;
    // The CASE reads analysis_state as it was before this UPDATE sets it to complete, so running
    // the analysis again never refiles a message. ?13 carries isFiledAsSpam.
    writer
        // Mail that arrived (import, sync, local delivery) and reads as spam goes to Spam, once: only
        // while it still waits in the inbox for its first analysis.
        .query(
            "UPDATE messages SET folder = CASE WHEN ?13 <> 0 AND analysis_state = 'pending' AND folder = "
            "'inbox' "
            "AND origin IN ('import', 'delivery') THEN 'spam' ELSE folder END, "
            "analysis_state = 'complete', spam_score = ?1, scam_score = ?2, trust_score = ?3, "
            "confidence_score = ?4, risk_level = ?5, verification_level = ?6, verified = ?7, brand_warning = "
            "?8, "
            "analysis_en = ?9, analysis_zh = ?10, analyzed_at = ?11 WHERE id = ?12",
            english.spamScore, english.scamScore, english.trustScore, english.confidenceScore,
            std::string(analysis::riskLevelName(english.riskLevel)),
            std::string(analysis::verificationLevelName(english.verificationLevel)), english.verified,
            english.brandWarning, jsonText(english.explanation), jsonText(analysis.chinese.explanation),
            nowMillis(), messageId, analysis::isFiledAsSpam(english))
        .run();
}

// If the message is deleted between the read and the write, the UPDATE matches no row and true is
// still returned.
bool analyzeStoredMessage(Database &database, std::int64_t messageId)
{
    const std::optional<StoredAnalysis> analysis =
        database.read([&](Connection &reader) { return analyseStoredMessage(reader, messageId); });
    if (!analysis)
        return false;
    database.write([&](Connection &writer) { saveAnalysis(writer, messageId, *analysis); });
    return true;
}

} // namespace roruvidor::server
