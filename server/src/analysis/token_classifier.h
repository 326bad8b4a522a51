// The learning filter's verdict on one message from its token counts: Robinson's per-token probabilities
// (with his prior for rarely seen tokens) combined by Fisher's chi-square method, as the classic adaptive
// filters do. Spam counts are the user's own plus the shared base's; wanted-mail counts are the user's own.
#pragma once

#include "learned_tokens.h"

#include <vector>

namespace roruvidor::analysis {

// The filter speaks only after it has learned this many messages of each kind. The classic filters wait for
// about 200; a user who marks mail rarely would wait months for that, while 50 of each already separate
// a mailbox's own spam from its own wanted mail well (and the rules still count beside it).
constexpr std::int64_t kMinLearnedOfEach = 50;

struct LearnedVerdict
{
    bool ready = false;       // enough of both kinds learned
    double probability = 0.5; // of spam, 0 to 1
    // Of the spam evidence behind the verdict, the share from the user's own marks (the rest is the
    // shared base of confirmed scam reports).
    double ownShare = 1.0;
};

LearnedVerdict classifyTokens(const std::vector<TokenCounts> &counts, const LearnedTotals &totals);

} // namespace roruvidor::analysis
