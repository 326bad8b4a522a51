/*
 * Exercises the rule-based spam checks by building a SpamEvidence from a Message whose defaults
 * are an ordinary personal note, changing one field per case, and looking up rule hits by their
 * exact name. One parameterized suite requires each rule to fire with the sign of points its case
 * gives. A second suite reuses the same case type for look-alike inputs that must leave the rule
 * silent, so together they pin each boundary from both sides. A table then checks how spamPointsOf
 * adds hits, capping the flagged style hits before the rest is added.
 */
#include "analysis/spam_rules.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

// Owns the texts an evidence views, so each case can change them freely.
struct Message
{
    // Together the defaults fire no rule, as OrdinaryMessageFiresNothing checks, so editing them
    // can make a case below pass or fail for a reason other than its own change.
    std::string subject = "Notes from Tuesday";
    std::string senderEmail = "kim@example.org";
    std::string senderName = "Kim Park";
    std::string recipient = "team@example.org";
    std::string body =
        "Hi all, here are my notes from Tuesday's meeting about the build server. We agreed to "
        "move the nightly jobs to the new machine and to keep the old one for a month, until the "
        "backups have been checked twice. Kim";
    bool html = false;
    std::vector<HeaderField> headers;
    bool senderSeenBefore = false;
    int senderKeptCount = 0;

    // Builds fresh evidence on every call, so a test may change fields and call again, as
    // CapitalsInSubjectAndTextCountOnce does; the evidence views this object's texts and goes out
    // of scope before the hits are returned.
    std::vector<SpamRuleHit> hits()
    {
        // Kept in a member, not a local, so the lowered text lives as long as the Message the
        // evidence views; recomputed each call so later body edits are seen.
        m_lowerBody = lower(body);
        SpamEvidence evidence;
        evidence.subject = subject;
        evidence.senderEmail = senderEmail;
        evidence.senderName = senderName;
        evidence.recipient = recipient;
        evidence.body = body;
        evidence.lowerBody = m_lowerBody;
        evidence.visibleText = body; // the cases below keep their HTML text visible as written
        evidence.lowerVisible = m_lowerBody;
        evidence.html = html;
        evidence.headers = &headers;
        evidence.senderSeenBefore = senderSeenBefore;
        evidence.senderKeptCount = senderKeptCount;
        return spamRuleHits(evidence);
    }

private:
    // Lowers only ASCII A to Z and keeps every other byte, including each byte of a UTF-8
    // sequence, so the text keeps its length and no sequence is split.
    static std::string lower(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return text;
    }

    std::string m_lowerBody;
};

// Matches by exact name, so a check with EXPECT_FALSE holds for any name that no rule uses.
bool fired(const std::vector<SpamRuleHit> &hits, std::string_view name)
{
    return std::any_of(hits.begin(), hits.end(), [&](const SpamRuleHit &hit) { return hit.name == name; });
}

TEST(SpamRules, OrdinaryMessageFiresNothing)
{
    Message message;
    const std::vector<SpamRuleHit> hits = message.hits();
    EXPECT_TRUE(hits.empty()) << (hits.empty() ? "" : std::string(hits.front().name));
    EXPECT_EQ(spamPointsOf(hits), 0);
}

// Name becomes the test's name, change edits a default Message, and rule is the hit name looked
// for; the silent suite never reads forSpam.
struct RuleCase
{
    const char *name;
    std::function<void(Message &)> change;
    std::string_view rule;
    bool forSpam; // points for spam (positive) or against (negative)
};

class SpamRuleTest : public testing::TestWithParam<RuleCase>
{};

// Requires the named hit and then compares its sign: a hit of zero points counts as against spam,
// so a zero-point rule whose case says forSpam fails.
TEST_P(SpamRuleTest, FiresOnItsSign)
{
    Message message;
    GetParam().change(message);
    const std::vector<SpamRuleHit> hits = message.hits();
    const auto hit = std::find_if(hits.begin(), hits.end(),
                                  [&](const SpamRuleHit &h) { return h.name == GetParam().rule; });
    ASSERT_NE(hit, hits.end());
    EXPECT_EQ(hit->points > 0, GetParam().forSpam);
}

// Cases with forSpam false are signs of real conversation and must give zero points or fewer.
INSTANTIATE_TEST_SUITE_P(
    Rules, SpamRuleTest,
    testing::Values(
        RuleCase{"subjectInCapitals", [](Message &m) { m.subject = "MAKE THIS YEAR COUNT"; },
                 "subject in capitals", true},
        RuleCase{"subjectGap", [](Message &m) { m.subject = "Lose weight now          18231"; },
                 "subject with a gap", true},
        RuleCase{"senderNumbered", [](Message &m) { m.senderEmail = "sale4492@offers.example"; },
                 "sender address numbered", true},
        RuleCase{"undisclosedRecipients", [](Message &m) { m.recipient = "undisclosed-recipients:;"; },
                 "no visible recipient", true},
        RuleCase{
            "twoRemovalNotices",
            [](Message &m) { m.body += " To be removed, reply REMOVE. To stop receiving these, opt out."; },
            "removal notices", true},
        RuleCase{"tollFree", [](Message &m) { m.body += " Call 1 (888) 555-0100."; }, "toll-free number",
                 true},
        RuleCase{"exclamations", [](Message &m) { m.body += " Wow!!! Really!"; }, "many exclamation marks",
                 true},
        RuleCase{"impersonalGreeting", [](Message &m) { m.body = "Dear Friend, " + m.body; },
                 "impersonal greeting", true},
        RuleCase{"htmlPictures",
                 [](Message &m) {
                     m.html = true;
                     // With html set and only a picture in the body, the message has no readable
                     // text beside the image.
                     m.body = "<html><body><img src=\"http://x.example/a.gif\"></body></html>";
                 },
                 "html pictures", true},
        RuleCase{"replySubject", [](Message &m) { m.subject = "[build] Re: Notes from Tuesday"; },
                 "reply subject", false},
        RuleCase{"quotedText", [](Message &m) { m.body = "Agreed.\n\n> move the nightly jobs\n" + m.body; },
                 "quoted text", false},
        RuleCase{"replyHeading", [](Message &m) { m.body = "Agreed.\n\nOn Tuesday, Kim wrote:\n" + m.body; },
                 "reply heading", false},
        RuleCase{"listFooter",
                 [](Message &m) {
                     // This footer comes with no list header; listFooterWithListHeaders adds a
                     // List-Id to the same text and the rule then stays silent.
                     m.body += "\n_______________________________________________\nBuild mailing list\n"
                               "https://lists.example.org/mailman/listinfo/build\n";
                 },
                 "mailing-list footer", false},
        RuleCase{"senderKeptOften",
                 [](Message &m) {
                     m.senderSeenBefore = true;
                     // Exactly kSenderKeptOften fires, while senderKeptFourTimes, one less, does
                     // not, so the threshold is inclusive.
                     m.senderKeptCount = kSenderKeptOften;
                 },
                 "sender kept often", false},
        RuleCase{"removalWordingOfTheSenderOnListMail",
                 [](Message &m) {
                     m.body += " To be removed, reply REMOVE. To stop receiving these, opt out.";
                     // A List-Unsubscribe header alone does not silence removal wording in the
                     // poster's text; unsubscribeInTheListsFooter places such wording below a "--
                     // " line and the rule then stays silent.
                     m.headers = {{"list-unsubscribe", "<https://lists.example.org/leave>"}};
                 },
                 "removal notices", true}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

class SpamRuleSilent : public testing::TestWithParam<RuleCase>
{};

TEST_P(SpamRuleSilent, DoesNotFireWithoutItsSign)
{
    Message message;
    GetParam().change(message);
    EXPECT_FALSE(fired(message.hits(), GetParam().rule));
}

// Same text as the listFooter case, so the two cases differ only by the List-Id header.
const std::string kMailmanFooter = "\n_______________________________________________\nBuild mailing list\n"
                                   "https://lists.example.org/mailman/listinfo/build\n";

INSTANTIATE_TEST_SUITE_P(
    Rules, SpamRuleSilent,
    testing::Values(
        // The list headers say it already.
        RuleCase{"listFooterWithListHeaders",
                 [](Message &m) {
                     m.body += kMailmanFooter;
                     m.headers = {{"list-id", "<build.lists.example.org>"}};
                 },
                 "mailing-list footer", false},
        RuleCase{"senderKeptFourTimes",
                 [](Message &m) {
                     m.senderSeenBefore = true;
                     m.senderKeptCount = kSenderKeptOften - 1;
                 },
                 "sender kept often", false},
        // Wording of a list's footer is not the poster's.
        RuleCase{"unsubscribeInTheListsFooter",
                 [](Message &m) {
                     m.body += "\n-- \nTo unsubscribe, to opt out or to be removed: "
                               "https://lists.example.org/leave\n";
                     m.headers = {{"list-unsubscribe", "<https://lists.example.org/leave>"}};
                 },
                 "removal notices", true}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

TEST(SpamRules, FoldedSubjectIsNoGapAndQuotesInHtmlAreNoReplySign)
{
    Message message;
    // A line break followed by indentation is a folded header line, not the run of spaces the gap
    // rule looks for.
    message.subject = "A long subject that was\n    folded by the sender";
    message.html = true;
    // In HTML neither an escaped greater-than sign nor a line starting with one counts as quoted
    // text.
    message.body = "<p>&gt; not a quote</p>\n> neither";
    const std::vector<SpamRuleHit> hits = message.hits();
    EXPECT_FALSE(fired(hits, "subject with a gap"));
    EXPECT_FALSE(fired(hits, "quoted text"));
}

// Each hit is given as name and points, with a third value true marking hits that share the style
// cap.
struct PointsCase
{
    const char *name;
    std::vector<SpamRuleHit> hits;
    int points;
};

class SpamPoints : public testing::TestWithParam<PointsCase>
{};

// Mixed adds 45 and -6 to 39; StyleCapped caps the two flagged 30s together at kMaxStylePoints,
// then adds the unflagged 10; StyleCappedBeforeTheRest caps the flagged 60 before subtracting 40,
// so the cap bounds the flagged total, not the final sum.
TEST_P(SpamPoints, SumTheHitsWithTheStyleOnesCapped)
{
    EXPECT_EQ(spamPointsOf(GetParam().hits), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpamPoints,
    testing::Values(
        PointsCase{"NoHits", {}, 0}, PointsCase{"Mixed", {{"a", 45}, {"b", -6}}, 39},
        // Not cut at 100 or 0: more evidence stays more.
        PointsCase{"AboveHundred", {{"a", 80}, {"b", 70}}, 150},
        PointsCase{"Conversation", {{"a", 20}, {"b", -50}}, -30},
        PointsCase{"StyleCapped", {{"a", 30, true}, {"b", 30, true}, {"c", 10}}, kMaxStylePoints + 10},
        PointsCase{"StyleCappedBeforeTheRest", {{"a", 60, true}, {"b", -40}}, kMaxStylePoints - 40}),
    [](const testing::TestParamInfo<PointsCase> &info) { return std::string(info.param.name); });

TEST(SpamRules, CapitalsInSubjectAndTextCountOnce)
{
    Message message;
    message.subject = "LAST CHANCE TO WIN BIG";
    message.body = std::string(30, ' ');
    for (int i = 0; i < 30; ++i) {
        message.body += "WINNER PRIZE ";
    }
    // With the subject in capitals too, only the subject rule fires, so capitals in both places
    // count once.
    const std::vector<SpamRuleHit> shouting = message.hits();
    EXPECT_TRUE(fired(shouting, "subject in capitals"));
    EXPECT_FALSE(fired(shouting, "text in capitals"));
    // Same body, ordinary subject: the text rule now fires, so it was held back only because the
    // subject rule fired.
    message.subject = "Last chance to win big";
    const std::vector<SpamRuleHit> textOnly = message.hits();
    EXPECT_FALSE(fired(textOnly, "subject in capitals"));
    EXPECT_TRUE(fired(textOnly, "text in capitals"));
}

} // namespace
} // namespace roruvidor::analysis
