// The server's own message security analyser: deterministic heuristics over the
// sender, the links, the wording and the attachments of one message. A pure
// function of its input with no shared state, so any thread may call it.
//
// Scoring model (every score is a whole number from 0 to 100):
//
// Scam score = content points (halved, rounded down, when the sender's domain is
// a verified company's or a trusted domain) + community points + reputation
// points, capped at 100. Content points per signal that fired:
//   brand impersonation 40, lookalike domain 35, link text vs. target mismatch 25,
//   punycode or non-ASCII sender domain 20, raw IP link 20, credential request 20,
//   payment request 15, advance-fee story (three or more of its phrases) 25,
//   reply-to on another domain 15, urgency wording 10 (+5 for two or more
//   different phrases), risky attachments: executable 35, macro document 25,
//   archive 12 each, 40 at most together.
// Community points: 12 per scam report, 36 at most. Reputation points (the lower
// of the sender's and the domain's reputation): 20 below 25, 10 below 50.
//
// Risk level from the scam score: CRITICAL from 80, HIGH from 60, MEDIUM from 35,
// LOW below 35 (the client's green / amber / red steps are 35 and 60). A brand
// warning raises the level to at least HIGH, as clients count it as risky anyway.
//
// Spam points = the points of the weighted spam rules that fire (spam_rules.h: shouting,
// anonymous senders, toll-free numbers count for; the looks of bulk mail count only
// a little together; replies, quoted text, mailing-list headers and footers and a
// sender already in the user's kept mail count against; halved, rounded down, for a
// verified or trusted sender) + the learning filter's points once it has learned
// enough of this user's mail (token_classifier.h: from -60 for sure wanted mail to
// +60 for sure spam) + 30 % of the scam score. The spam score is those points on a
// 0 to 100 scale (spamScoreOfPoints): the same number from 10 to 60, and beyond
// that squeezed rather than cut, so a message with more evidence still scores above
// one with less. Arriving mail from kSpamFolderThreshold up (about 125 points, two
// strong signs or the learning filter agreeing with the rules) is filed as spam;
// what the rules are unsure about stays in the inbox with its score.
//
// Trust score = the lower of the two reputations, capped by what is known about
// the sender (GOLD 100, BLUE 95, trusted domain 90, anyone else 80), minus 80 % of
// the scam score, at least 0.
//
// Confidence = 55 + 10 per scam signal (4 counted at most) + 15 for a verified
// sender + 10 when the text has 200 or more characters, at most 99; 30 for a
// message without subject and body.
//
// Verification: BLUE when the sender's domain is (below) a verified company's
// domain, GOLD when in addition the domain reputation is 90 or more and nobody
// reported it; NONE otherwise.
//
// Brand warning: the sender's domain imitates a brand's domain (see
// findLookalike), or the message presents itself as a brand while the sender is
// not on one of that brand's domains: the display name names it, the subject
// speaks for it ("Your Amazon order", "支付宝账户…", or "PayPal: …" with pressing
// words), the text greets as it ("Dear PayPal customer"), signs as it near its
// end ("The PayPal Team") or, pressing for action, credentials or money, says
// "your Apple ID", or a link shows the brand's domain (or names the brand, when
// pressing) but leads elsewhere. A message that only talks about a brand does
// not impersonate it. In a reply or forward only the sender's own words count:
// the subject and the quoted message (lines quoted with '>', text after a reply
// or forward heading) are left out, also for the pressing wording. Verified and trusted senders
// are not checked for lookalikes, and they and senders on any known brand's own
// domain may name other brands freely.
//
// Bounds: only the first MiB of the body, 4 KiB of the subject and names, 500
// links and 1000 URLs are examined, so a huge body costs no more than that.
#pragma once

#include "analysis_types.h"

namespace roruvidor::analysis {

AnalysisResult analyzeMessage(const AnalysisInput &input);

// Arriving mail (sync, import, local delivery) whose spam score reaches this goes to the Spam folder.
constexpr int kSpamFolderThreshold = 70;

// Spam points are the spam score from kSpamScaleLow to kSpamScaleHigh; below and above they approach 0 and
// 100 without reaching them, the spreads saying how fast. 70 is reached at about 125 points.
constexpr double kSpamScaleLow = 10;
constexpr double kSpamScaleLowSpread = 60;
constexpr double kSpamScaleHigh = 60;
constexpr double kSpamScaleHighSpread = 220;

// The spam score (0 to 100) of a message with these spam points. Rising with the points.
int spamScoreOfPoints(double points);

bool isFiledAsSpam(const AnalysisResult &result);

RiskLevel riskLevelFor(int scamScore, bool brandWarning);

} // namespace roruvidor::analysis
