// The weighted rules behind the spam score: signs of bulk mail that classic rule-based filters use
// (HTML made of pictures and fonts, shouting subjects, selling, money and removal wording, anonymous
// senders) and signs of a conversation (replies, quoted text, mailing-list footers) that lower it.
//
// Every rule is a yes/no question about the message; the spam score is the sum of the points of the
// rules that fire (negative ones included). A mailing list's or a known sender's identity
// (List-Id, List-Unsubscribe, Precedence, a sender already in the user's kept mail) counts against spam, and
// the looks of bulk mail alone never add up to filing. The points were set from how often each rule
// fires in legitimate mail and in spam of a public development collection of real messages, so that
// 60 points are reached by about 1 in 100 legitimate messages and by most spam.
#pragma once

#include "analysis_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

// What the rules read, prepared once per message. Views into text the caller keeps alive.
struct SpamEvidence
{
    std::string_view subject;     // as written
    std::string_view senderEmail; // bare address
    std::string_view senderName;
    std::string_view recipient;
    std::string_view body;         // as written, plain text or HTML
    std::string_view lowerBody;    // the same, ASCII lower-cased
    std::string_view visibleText;  // what a reader sees (the body itself when plain text)
    std::string_view lowerVisible; // the same, ASCII lower-cased
    bool html = false;
    const std::vector<HeaderField> *headers = nullptr; // may be null
    bool senderSeenBefore = false;
    int senderKeptCount = 0; // messages from this very address the user kept before
};

struct SpamRuleHit
{
    std::string_view name;
    int points;
    // How the message looks (HTML, pictures, prices, unsubscribe wording): wanted newsletters look the
    // same, so these points together count only up to kMaxStylePoints.
    bool style = false;
};

constexpr int kMaxStylePoints = 35;

// From this many kept messages of the very same address on, the sender is one the user reads: the mail a
// user keeps and never marks is wanted, as the classic filters' sender whitelists learn automatically.
constexpr int kSenderKeptOften = 5;

// Every rule that fires, in the order of the rule table. Linear in the size of the texts.
std::vector<SpamRuleHit> spamRuleHits(const SpamEvidence &evidence);

// The sum of the hits' points (the style ones capped); below 0 for a conversation, and not capped above, so
// the spam score can tell much evidence from some.
int spamPointsOf(const std::vector<SpamRuleHit> &hits);

} // namespace roruvidor::analysis
