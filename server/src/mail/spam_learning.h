// The learning spam filter's memory: token counts per user, learned from the user's Spam and Not spam
// marks, and a base shared by everyone learned from confirmed scam reports. Each learning runs inside the
// caller's write transaction; the message routes hand it to the analysis worker so no request waits for it.
#pragma once

#include "analysis/learned_tokens.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace roruvidor::server {

class Connection;

// The owner of the shared base's counts.
constexpr std::int64_t sharedFilterOwner = 0;

// Learns the user's message as spam (isSpam) or as wanted mail. A mark the other way made before is
// unlearned first; the same mark again changes nothing. Also for a synced account's Junk folder and for the
// mail a user keeps and reads. False when the message is not the user's.
bool learnFromMessage(Connection &writer, std::int64_t userId, std::int64_t messageId, bool isSpam);

// Brings the shared base in line with the report's current decision: a confirmed report's message is
// learned as spam, one no longer confirmed is unlearned. Nothing when the message is gone.
void learnFromReportDecision(Connection &writer, std::int64_t reportId);

// How many messages each owner's counts hold; for tests and tools.
analysis::LearnedTotals learnedTotalsOf(Connection &connection, std::int64_t userId);

// What the filter knows for one user (the user's counts and the shared base), read through the
// connection. Counts are read once per token and kept while the object lives.
class StoredLearnedTokens : public analysis::LearnedTokens
{
public:
    StoredLearnedTokens(Connection &connection, std::int64_t userId);

    analysis::LearnedTotals totals() const override;
    std::vector<analysis::TokenCounts> countsOf(const std::vector<std::uint64_t> &tokens) const override;

private:
    Connection &m_connection;
    std::int64_t m_userId;
    mutable std::optional<analysis::LearnedTotals> m_totals;
    mutable std::unordered_map<std::uint64_t, analysis::TokenCounts> m_counts;
};

} // namespace roruvidor::server
