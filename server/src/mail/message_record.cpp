/*
 * Maps message rows to records, and records to the JSON that the mail routes answer with. Callers
 * splice messageColumns, messageListColumns and messageJoins into their SQL, and the column order
 * must stay the one readMessage reads by position. The list JSON derives a plain-text preview from
 * the body by stripping markup, collapsing whitespace and cutting at 140 characters. The detail
 * JSON adds to it the full body, cc, the analysis in one language and the attachments.
 */
#include "mail/message_record.h"

#include "db/connection.h"
#include "http/percent_encoding.h"
#include "util/clock.h"

#include <algorithm>
#include <cctype>

namespace roruvidor::server {

bool isMailFolder(std::string_view name)
{
    // A name counts as a folder only on an exact, case-sensitive match with an entry of
    // mailFolders.
    return std::find(std::begin(mailFolders), std::end(mailFolders), name) != std::end(mailFolders);
}

// There are 25 columns, at positions 0 to 24, in the order readMessage reads them. report_count
// comes from the LEFT JOIN in messageJoins and is 0 for a sender without a reputation row.
const char *const messageColumns =
    "m.id, m.user_id, m.account_id, m.folder, m.sender_name, m.sender_email, m.recipient, m.cc, m.reply_to, "
    "m.subject, m.body, m.received_at, m.is_read, m.analysis_state, m.spam_score, m.scam_score, "
    "m.trust_score, "
    "m.confidence_score, m.risk_level, m.verification_level, m.verified, m.brand_warning, m.analysis_en, "
    "m.analysis_zh, COALESCE(sr.report_count, 0)";

// A list page needs the body only for its preview: the start of it is enough, and a page of large
// messages stays small.
const char *const messageListColumns =
    "m.id, m.user_id, m.account_id, m.folder, m.sender_name, m.sender_email, m.recipient, m.cc, m.reply_to, "
    "m.subject, substr(m.body, 1, 65536), m.received_at, m.is_read, m.analysis_state, m.spam_score, "
    "m.scam_score, m.trust_score, m.confidence_score, m.risk_level, m.verification_level, m.verified, "
    "m.brand_warning, '[]', '[]', COALESCE(sr.report_count, 0)";

// A LEFT JOIN, so messages whose sender has no reputation row are still returned.
const char *const messageJoins = "LEFT JOIN sender_reputation sr ON sr.sender_email = m.sender_email";

MessageRecord readMessage(const Statement &row)
{
    MessageRecord message;
    message.id = row.integer(0);
    message.userId = row.integer(1);
    message.accountId = row.integer(2);
    message.folder = row.text(3);
    message.senderName = row.text(4);
    message.senderEmail = row.text(5);
    message.recipient = row.text(6);
    message.cc = row.text(7);
    message.replyTo = row.text(8);
    message.subject = row.text(9);
    message.body = row.text(10);
    message.receivedAt = row.integer(11);
    message.read = row.boolean(12);
    // Any state other than complete counts as pending, and messageDetailJson then answers an empty
    // analysis.
    message.analysisPending = row.text(13) != "complete";
    message.spamScore = static_cast<int>(row.integer(14));
    message.scamScore = static_cast<int>(row.integer(15));
    message.trustScore = static_cast<int>(row.integer(16));
    message.confidenceScore = static_cast<int>(row.integer(17));
    message.riskLevel = row.text(18);
    message.verificationLevel = row.text(19);
    message.verified = row.boolean(20);
    message.brandWarning = row.boolean(21);
    message.analysisEn = row.text(22);
    message.analysisZh = row.text(23);
    message.reportCount = row.integer(24);
    return message;
}

std::optional<MessageRecord> findMessage(Connection &connection, std::int64_t id, std::int64_t userId)
{
    // The lookup is limited to the owner, so another user's id gives nullopt just like a missing
    // one.
    Statement row = connection.query(std::string("SELECT ") + messageColumns + " FROM messages m " +
                                         messageJoins + " WHERE m.id = ?1 AND m.user_id = ?2",
                                     id, userId);
    if (!row.step())
        return std::nullopt;
    return readMessage(row);
}

std::vector<AttachmentRecord> findAttachments(Connection &connection, std::int64_t messageId)
{
    std::vector<AttachmentRecord> attachments;
    // Filters by message id only, in id order, and does not check who owns the message.
    Statement row = connection.query("SELECT id, message_id, file_name, content_type, size, storage_name "
                                     "FROM attachments WHERE message_id = ?1 ORDER BY id",
                                     messageId);
    while (row.step())
        attachments.push_back(
            {row.integer(0), row.integer(1), row.text(2), row.text(3), row.integer(4), row.text(5)});
    return attachments;
}

namespace {

// Length of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
std::size_t sequenceLength(unsigned char lead)
{
    // For example, 0xe4 starts a 3-byte sequence, and a continuation byte (0x80 to 0xbf) counts as
    // 1.
    if (lead >= 0xf0)
        return 4;
    if (lead >= 0xe0)
        return 3;
    if (lead >= 0xc0)
        return 2;
    return 1;
}

// Position of needle (lower-case ASCII) in haystack from start, ignoring ASCII case.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t start)
{
    // The needle must already be lower-case, because only haystack bytes are folded. The result is
    // npos when the needle is longer than what remains.
    for (std::size_t i = start; i + needle.size() <= haystack.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j)
            same = std::tolower(static_cast<unsigned char>(haystack[i + j])) == needle[j];
        if (same)
            return i;
    }
    return std::string_view::npos;
}

std::string plainTextOf(std::string_view body)
{
    // Bodies that look like markup lose their tags, and <style>/<script> blocks lose their content too.
    const bool markup = body.find('<') != std::string_view::npos && body.find('>') != std::string_view::npos;
    std::string text;
    bool space = false;
    // Stops once the text holds 2048 bytes, so huge bodies cost little.
    for (std::size_t i = 0; i < body.size() && text.size() < 2048; ++i) {
        const char c = body[i];
        if (markup && c == '<') {
            std::size_t close = body.find('>', i);
            // An unclosed tag ends the text.
            if (close == std::string_view::npos)
                break;
            for (const std::string_view block : {std::string_view("style"), std::string_view("script")}) {
                // The haystack is cut just past the block name, so the search can only succeed at
                // i + 1, meaning the name must follow '<' directly. The scan then jumps to the '>'
                // after the matching closing tag, or to the end of the body when that tag is
                // missing.
                if (findNoCase(body.substr(0, i + 1 + block.size()), block, i + 1) == i + 1) {
                    const std::size_t end = findNoCase(body, std::string("</") + std::string(block), close);
                    close = end == std::string_view::npos ? body.size() - 1 : body.find('>', end);
                    if (close == std::string_view::npos)
                        close = body.size() - 1;
                }
            }
            i = close;
            // A tag acts as a word break. For example, "<p>Hi</p><script>x()</script>there" gives
            // "Hi there".
            space = !text.empty();
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v') {
            // Whitespace runs collapse to one space. Leading whitespace is dropped, and trailing
            // whitespace is never written, because the space is only added before the next
            // character.
            space = !text.empty();
            continue;
        }
        if (space) {
            text.push_back(' ');
            space = false;
        }
        if (markup && c == '&') {
            // Only these six entities are decoded; any other entity is copied as written. &nbsp;
            // adds its space directly, outside the collapsing.
            static constexpr std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
            bool replaced = false;
            for (const auto &[entity, character] : entities) {
                if (body.substr(i, entity.size()) == entity) {
                    text.push_back(character);
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        text.push_back(c);
    }
    return text;
}

} // namespace

std::string previewOf(std::string_view body)
{
    const std::string text = plainTextOf(body);
    std::size_t position = 0;
    // Counts 140 UTF-8 characters by lead bytes: in "héllo", é takes 2 bytes. min keeps the cut
    // inside the text when the last sequence was truncated by the 2048-byte limit.
    for (int characters = 0; characters < 140 && position < text.size(); ++characters)
        position += sequenceLength(static_cast<unsigned char>(text[position]));
    return text.substr(0, std::min(position, text.size()));
}

nlohmann::json attachmentJson(const AttachmentRecord &attachment)
{
    // Ids are written as decimal strings. downloadUrl points at the path that registerMailRoutes
    // serves as /mail/attachments/{id}/download.
    return {{"id", std::to_string(attachment.id)},
            {"fileName", attachment.fileName},
            {"contentType", attachment.contentType},
            {"fileSize", attachment.size},
            {"downloadUrl", "/api/v1/mail/attachments/" + std::to_string(attachment.id) + "/download"}};
}

nlohmann::json messageListJson(const MessageRecord &message, std::int64_t attachmentCount)
{
    // sender falls back to the email address when the name is empty.
    return {{"id", std::to_string(message.id)},
            {"accountId", std::to_string(message.accountId)},
            {"folder", message.folder},
            {"sender", message.senderName.empty() ? message.senderEmail : message.senderName},
            {"senderEmail", message.senderEmail},
            {"recipient", message.recipient},
            {"replyTo", message.replyTo},
            {"subject", message.subject},
            {"preview", previewOf(message.body)},
            {"receivedAt", isoFromMillis(message.receivedAt)},
            {"read", message.read},
            {"spamScore", message.spamScore},
            {"scamScore", message.scamScore},
            {"trustScore", message.trustScore},
            {"confidenceScore", message.confidenceScore},
            {"riskLevel", message.riskLevel},
            {"verificationLevel", message.verificationLevel},
            {"verified", message.verified},
            {"brandWarning", message.brandWarning},
            {"analysisPending", message.analysisPending},
            {"reportCount", message.reportCount},
            {"attachmentCount", attachmentCount}};
}

nlohmann::json messageDetailJson(const MessageRecord &message,
                                 const std::vector<AttachmentRecord> &attachments, std::string_view language)
{
    // The detail repeats every list field, with the attachment count taken from the vector.
    nlohmann::json json = messageListJson(message, static_cast<std::int64_t>(attachments.size()));
    json["body"] = message.body;
    json["cc"] = message.cc;
    // Parsing does not throw: invalid JSON gives a discarded value, which is not an array and so
    // becomes an empty list. Only "zh" selects the Chinese text; any other language gets English.
    nlohmann::json lines =
        nlohmann::json::parse(language == "zh" ? message.analysisZh : message.analysisEn, nullptr, false);
    // A pending analysis answers an empty array even when stored text exists.
    json["aiAnalysis"] = lines.is_array() && !message.analysisPending ? lines : nlohmann::json::array();
    nlohmann::json list = nlohmann::json::array();
    for (const AttachmentRecord &attachment : attachments)
        list.push_back(attachmentJson(attachment));
    json["attachments"] = std::move(list);
    return json;
}

} // namespace roruvidor::server
