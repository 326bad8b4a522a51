/*
 * Keeps the learning filter's per-owner state in three tables. spam_filter_marks records which way
 * each message was learned. spam_filter_totals holds message counts and a learning sequence, and
 * spam_filter_tokens holds per-token counts stamped with that sequence. setMark is the one path
 * that changes them: it compares the stored mark with the wanted one, unlearns the old side and
 * learns the new one through applyMessage. learnFromMessage feeds user marks and
 * learnFromReportDecision feeds sharedFilterOwner, while StoredLearnedTokens reads one user's
 * counts plus the shared base and caches them per token.
 */
#include "mail/spam_learning.h"

#include "analysis/spam_tokens.h"
#include "db/connection.h"
#include "mail/analysed_headers.h"
#include "mail/message_record.h"
#include "mail/spam_token_expiry.h"

namespace roruvidor::server {

namespace {

// How often (in learned messages) an owner's tokens are checked for expiry; each check deletes a bounded
// batch (spam_token_expiry.h), so the learning's write transaction stays short.
constexpr std::int64_t expiryCheckInterval = 16;

// Learning and unlearning both derive tokens here from the stored row and attachment names and
// types, so an unchanged message yields the same tokens each time. Returns nullopt when the
// message row is gone.
std::optional<std::vector<std::uint64_t>> tokensOfMessage(Connection &connection, std::int64_t messageId)
{
    analysis::AnalysisInput input;
    {
        // The inner scope destroys this statement before findAttachments queries the same
        // connection.
        Statement row = connection.query(
            "SELECT sender_email, sender_name, subject, body, analysed_headers FROM messages WHERE id = ?1",
            messageId);
        if (!row.step())
            return std::nullopt;
        input.senderEmail = row.text(0);
        input.senderName = row.text(1);
        input.subject = row.text(2);
        input.body = row.text(3);
        input.headers = parseHeaderLines(row.text(4));
    }
    for (const AttachmentRecord &attachment : findAttachments(connection, messageId))
        input.attachments.push_back({attachment.fileName, attachment.contentType});
    return analysis::spamTokensOf(input);
}

// The upsert creates the totals row with sequence 1 or increments it, and a second query reads the
// value back; a first learning returns 1, the next 2.
std::int64_t nextSequence(Connection &writer, std::int64_t owner)
{
    writer
        .query(
            "INSERT INTO spam_filter_totals (owner_id, learned_sequence) VALUES (?1, 1) "
            "ON CONFLICT (owner_id) DO UPDATE SET learned_sequence = spam_filter_totals.learned_sequence + 1",
            owner)
        .run();
    Statement row =
        writer.query("SELECT learned_sequence FROM spam_filter_totals WHERE owner_id = ?1", owner);
    row.step();
    return row.integer(0);
}

// Adds (delta 1) or takes away (delta -1) one message of the kind from the owner's counts.
void applyMessage(Connection &writer, std::int64_t owner, const std::vector<std::uint64_t> &tokens, bool spam,
                  int delta)
{
    // Every call advances the sequence, unlearning included.
    const std::int64_t sequence = nextSequence(writer, owner);
    // Exactly one delta is nonzero; for example, spam = false and delta = -1 give spamDelta 0 and
    // hamDelta -1.
    const int spamDelta = spam ? delta : 0;
    const int hamDelta = spam ? 0 : delta;
    writer
        .query("UPDATE spam_filter_totals SET spam_messages = GREATEST(0, spam_messages + ?2), "
               "ham_messages = GREATEST(0, ham_messages + ?3) WHERE owner_id = ?1",
               owner, spamDelta, hamDelta)
        .run();
    for (const std::uint64_t token : tokens) {
        const auto key = static_cast<std::int64_t>(token);
        // Learning adds to the counts and restamps learned_at with the current sequence, so a
        // re-seen token becomes young again for expiry.
        if (delta > 0) {
            writer
                .query("INSERT INTO spam_filter_tokens (owner_id, token, spam_count, ham_count, learned_at) "
                       "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (owner_id, token) DO UPDATE SET "
                       "spam_count = spam_filter_tokens.spam_count + excluded.spam_count, ham_count = "
                       "spam_filter_tokens.ham_count + "
                       "excluded.ham_count, learned_at = excluded.learned_at",
                       owner, key, spamDelta, hamDelta, sequence)
                .run();
        } else {
            // Unlearning keeps learned_at, and a token whose two counts both reach zero is
            // deleted.
            writer
                .query("UPDATE spam_filter_tokens SET spam_count = GREATEST(0, spam_count + ?3), ham_count = "
                       "GREATEST(0, ham_count + ?4) WHERE owner_id = ?1 AND token = ?2",
                       owner, key, spamDelta, hamDelta)
                .run();
            writer
                .query("DELETE FROM spam_filter_tokens WHERE owner_id = ?1 AND token = ?2 AND spam_count = 0 "
                       "AND ham_count = 0",
                       owner, key)
                .run();
        }
    }
    // The check runs at sequences 16, 32, 48 and so on, counted per owner.
    if (sequence % expiryCheckInterval == 0)
        expireLearnedTokens(writer, owner);
}

// Makes the message count for the owner as `spam`, as wanted mail, or (nullopt) not at all.
void setMark(Connection &writer, std::int64_t owner, std::int64_t messageId, std::optional<bool> spam)
{
    std::optional<bool> previous;
    {
        Statement row =
            writer.query("SELECT is_spam FROM spam_filter_marks WHERE owner_id = ?1 AND message_id = ?2",
                         owner, messageId);
        if (row.step())
            previous = row.boolean(0);
    }
    // Asking for the stored mark again, including no mark when none is stored, changes nothing.
    if (previous == spam)
        return;
    const std::optional<std::vector<std::uint64_t>> tokens = tokensOfMessage(writer, messageId);
    // When the message is gone, counts and the mark row are left as they are.
    if (!tokens)
        return;
    // `if (spam)` tests for presence, so false learns the message as wanted mail. For example, a
    // stored true and a wanted false unlearn it as spam, learn it as ham and store false.
    if (previous)
        applyMessage(writer, owner, *tokens, *previous, -1);
    if (spam) {
        applyMessage(writer, owner, *tokens, *spam, 1);
        writer
            .query("INSERT INTO spam_filter_marks (owner_id, message_id, is_spam) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (owner_id, message_id) DO UPDATE SET is_spam = excluded.is_spam",
                   owner, messageId, *spam)
            .run();
    } else {
        writer
            .query("DELETE FROM spam_filter_marks WHERE owner_id = ?1 AND message_id = ?2", owner, messageId)
            .run();
    }
}

// An owner with no totals row gets default-constructed totals.
analysis::LearnedTotals ownerTotals(Connection &connection, std::int64_t owner)
{
    Statement row = connection.query(
        "SELECT spam_messages, ham_messages FROM spam_filter_totals WHERE owner_id = ?1", owner);
    if (!row.step())
        return {};
    // The third field is left zero here; learnedTotalsOf fills in the shared count.
    return {row.integer(0), row.integer(1), 0};
}

} // namespace

bool learnFromMessage(Connection &writer, std::int64_t userId, std::int64_t messageId, bool isSpam)
{
    Statement owner =
        writer.query("SELECT 1 FROM messages WHERE id = ?1 AND user_id = ?2", messageId, userId);
    // Also refuses the shared owner's id, so user marks never write into the shared base.
    if (!owner.step() || userId == sharedFilterOwner)
        return false;
    setMark(writer, userId, messageId, isSpam);
    return true;
}

void learnFromReportDecision(Connection &writer, std::int64_t reportId)
{
    Statement row = writer.query("SELECT message_id, status FROM scam_reports WHERE id = ?1", reportId);
    // A report without a message, or a missing report, changes nothing.
    if (!row.step() || row.isNull(0))
        return;
    const std::int64_t messageId = row.integer(0);
    const bool confirmed = row.text(1) == "CONFIRMED";
    // Any status other than CONFIRMED removes the shared mark, which unlearns it if it was
    // learned.
    setMark(writer, sharedFilterOwner, messageId, confirmed ? std::optional<bool>(true) : std::nullopt);
}

analysis::LearnedTotals learnedTotalsOf(Connection &connection, std::int64_t userId)
{
    analysis::LearnedTotals totals = ownerTotals(connection, userId);
    // Only the shared base's spam count is taken; its ham count is not used.
    totals.sharedSpam = ownerTotals(connection, sharedFilterOwner).spam;
    return totals;
}

StoredLearnedTokens::StoredLearnedTokens(Connection &connection, std::int64_t userId)
    : m_connection(connection)
    , m_userId(userId)
{}

analysis::LearnedTotals StoredLearnedTokens::totals() const
{
    // Totals are read on the first call and reused for the object's lifetime.
    if (!m_totals)
        m_totals = learnedTotalsOf(m_connection, m_userId);
    return *m_totals;
}

std::vector<analysis::TokenCounts>
StoredLearnedTokens::countsOf(const std::vector<std::uint64_t> &tokens) const
{
    std::vector<analysis::TokenCounts> counts;
    counts.reserve(tokens.size());
    for (const std::uint64_t token : tokens) {
        // One query fetches both the user's row and the shared row for an uncached token. A token
        // with neither row is still cached with found's default values, so a repeated token costs
        // one query.
        auto known = m_counts.find(token);
        if (known == m_counts.end()) {
            analysis::TokenCounts found;
            Statement row =
                m_connection.query("SELECT owner_id, spam_count, ham_count FROM spam_filter_tokens "
                                   "WHERE owner_id IN (?1, ?2) AND token = ?3",
                                   m_userId, sharedFilterOwner, static_cast<std::int64_t>(token));
            while (row.step()) {
                // Only the spam count is taken from the shared row.
                if (row.integer(0) == sharedFilterOwner) {
                    found.sharedSpam = row.integer(1);
                } else {
                    found.spam = row.integer(1);
                    found.ham = row.integer(2);
                }
            }
            known = m_counts.emplace(token, found).first;
        }
        counts.push_back(known->second);
    }
    return counts;
}

} // namespace roruvidor::server
