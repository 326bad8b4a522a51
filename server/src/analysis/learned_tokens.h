// What the learning spam filter has learned, as the analyser reads it: per token, how many messages
// learned as spam and as wanted mail had it. The server keeps the counts in its database (one set per
// user, plus a base shared by everyone learned from confirmed scam reports); the analyser only reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace roruvidor::analysis {

struct TokenCounts
{
    std::int64_t spam = 0;       // the user's own messages learned as spam
    std::int64_t ham = 0;        // the user's own messages learned as wanted
    std::int64_t sharedSpam = 0; // confirmed scam reports of anyone
};

struct LearnedTotals
{
    std::int64_t spam = 0;
    std::int64_t ham = 0;
    std::int64_t sharedSpam = 0;
};

class LearnedTokens
{
public:
    virtual ~LearnedTokens() = default;
    virtual LearnedTotals totals() const = 0;
    // One entry per token, in the same order.
    virtual std::vector<TokenCounts> countsOf(const std::vector<std::uint64_t> &tokens) const = 0;
};

} // namespace roruvidor::analysis
