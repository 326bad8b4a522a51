// The learning filter's verdict from token counts, and the tokens it counts.
#include "analysis/spam_tokens.h"
#include "analysis/token_classifier.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

// Totals and counts are given by position: the first and the third both count as spam learned, as
// SharedBaseCountsTowardsEnoughSpam shows with the first at zero, and the second counts as wanted
// mail.
struct VerdictCase
{
    const char *name;
    LearnedTotals totals;
    TokenCounts each; // every one of the message's 20 tokens
    // When not ready the probability stays exactly 0.5, whatever the tokens say.
    bool ready;
    double minimum;
    double maximum;
    double ownShare; // -1: not looked at
};

class Verdict : public ::testing::TestWithParam<VerdictCase>
{};

TEST_P(Verdict, FollowsTheCounts)
{
    const VerdictCase &c = GetParam();
    // The same counts are repeated for all 20 tokens, so one table row describes the whole
    // message.
    const LearnedVerdict verdict = classifyTokens(std::vector<TokenCounts>(20, c.each), c.totals);
    EXPECT_EQ(verdict.ready, c.ready);
    EXPECT_GE(verdict.probability, c.minimum);
    EXPECT_LE(verdict.probability, c.maximum);
    // ownShare is 1.0 when the spam counts come only from the first position and 0.0 when they
    // come only from the third.
    if (c.ownShare >= 0) {
        EXPECT_NEAR(verdict.ownShare, c.ownShare, 1e-9);
    }
}

// Cases set one position to kEnough - 1 to show each class needs at least this many learned
// messages before any verdict.
constexpr std::int64_t kEnough = kMinLearnedOfEach;

// UnseenTokensSayNothing and EvenTokensSayNothing show that tokens never seen, or seen 30 times in
// each of two equal piles, leave the probability at or near 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, Verdict,
    ::testing::Values(
        VerdictCase{"TooLittleSpamLearned", {kEnough - 1, kEnough, 0}, {50, 0, 0}, false, 0.5, 0.5, -1},
        VerdictCase{"TooLittleWantedMailLearned", {kEnough, kEnough - 1, 0}, {0, 50, 0}, false, 0.5, 0.5, -1},
        VerdictCase{
            "SharedBaseCountsTowardsEnoughSpam", {0, kEnough, kEnough}, {0, 0, 0}, true, 0.5, 0.5, -1},
        VerdictCase{"UnseenTokensSayNothing", {kEnough, kEnough, 0}, {0, 0, 0}, true, 0.5, 0.5, -1},
        VerdictCase{"TokensOfTheUsersSpam", {kEnough, kEnough, 0}, {40, 0, 0}, true, 0.99, 1.0, 1.0},
        VerdictCase{
            "TokensOfConfirmedReportsOnly", {kEnough, kEnough, kEnough}, {0, 0, 40}, true, 0.99, 1.0, 0.0},
        VerdictCase{"TokensOfWantedMail", {kEnough, kEnough, 0}, {0, 40, 0}, true, 0.0, 0.01, -1},
        VerdictCase{"EvenTokensSayNothing", {kEnough, kEnough, 0}, {30, 30, 0}, true, 0.45, 0.55, -1}),
    [](const ::testing::TestParamInfo<VerdictCase> &info) { return std::string(info.param.name); });

TEST(Verdict, LargerClassIsScaledSoItsRareWordsDoNotDrownTheOther)
{
    // Thirty rare words of a large pile of wanted mail against ten words seen in a fifth of the spam.
    std::vector<TokenCounts> counts(30, TokenCounts{0, 3, 0});
    counts.insert(counts.end(), 10, TokenCounts{20, 0, 0});
    // The rare words are in 3 of 2000 wanted messages, 0.15 %, the others in 20 of 100 spam, 20 %;
    // the verdict must lean to spam though the wanted-mail tokens outnumber the spam ones three to
    // one.
    EXPECT_GT(classifyTokens(counts, {100, 2000, 0}).probability, 0.5);
}

TEST(Verdict, AbsenceFromTheFewSpamLearnedIsWeakerEvidence)
{
    // Ten words in 2 % of a large pile of wanted mail and never in spam, ten in 2 % of a small pile of spam
    // and never in wanted mail: the spam's never says less, having been asked fewer times.
    std::vector<TokenCounts> counts(10, TokenCounts{0, 20, 0});
    counts.insert(counts.end(), 10, TokenCounts{1, 0, 0});
    // Rates match, 20 of 1000 and 1 of 50, both 2 %, yet the probability must exceed 0.6: never
    // appearing among 50 spam weighs less than never appearing among 1000 wanted messages.
    EXPECT_GT(classifyTokens(counts, {50, 1000, 0}).probability, 0.6);
}

TEST(SpamTokens, PlaceMattersAndEachTokenCountsOnce)
{
    const std::vector<std::string> hosts = {"shop.example.com", "shop.example.com"};
    TokenSource source;
    source.subject = "Sale";
    source.visibleText = "sale sale SALE";
    // Taken by address, so the vector must outlive the call; the host is listed twice to show it
    // yields one token.
    source.linkHosts = &hosts;
    const std::vector<std::uint64_t> tokens = spamTokens(source);
    EXPECT_TRUE(std::is_sorted(tokens.begin(), tokens.end()));
    // Sorted with no equal neighbours means each token appears once, and lets the checks below use
    // binary_search.
    EXPECT_EQ(std::adjacent_find(tokens.begin(), tokens.end()), tokens.end());
    const auto has = [&](std::string_view text) {
        return std::binary_search(tokens.begin(), tokens.end(), tokenHash(text));
    };
    EXPECT_TRUE(has("subject:sale"));
    EXPECT_TRUE(has("sale"));
    EXPECT_TRUE(has("url:shop.example.com"));
    EXPECT_TRUE(has("url-site:example.com"));
    // Capital forms give no token of their own, while subject words carry a "subject:" prefix and
    // so differ from body words.
    EXPECT_FALSE(has("SALE"));
}

TEST(SpamTokens, InputOfTheAnalyserGivesTheSameTokensAsItsParts)
{
    AnalysisInput input;
    input.subject = "Weekly news";
    input.senderEmail = "News@Shop.Example.com";
    input.body = "<html><body><p>Hello <a href=\"http://shop.example.com/x\">shop</a></p></body></html>";
    input.headers = {{"list-id", "Shop <news.shop.example.com>"}};
    // From the whole input the sender address is lowered, the List-Id value loses its display name
    // and angle brackets, and HTML yields tokens such as "body:html" but no token for a tag like
    // "<p>".
    const std::vector<std::uint64_t> tokens = spamTokensOf(input);
    for (const std::string_view text :
         {"from:news@shop.example.com", "from-domain:shop.example.com", "from-site:example.com",
          "list-id:news.shop.example.com", "url:shop.example.com", "body:html", "hello", "rule:html body"}) {
        EXPECT_TRUE(std::binary_search(tokens.begin(), tokens.end(), tokenHash(text))) << text;
    }
    EXPECT_FALSE(std::binary_search(tokens.begin(), tokens.end(), tokenHash("<p>")));
}

// A list's marks other than its List-Id, and the footer it adds, are on all of its mail: the tokens are those
// of what was posted, with the list's name.
struct ListMarksCase
{
    const char *name;
    std::vector<HeaderField> headers;
    std::string footer;
};

class ListMarks : public ::testing::TestWithParam<ListMarksCase>
{};

// The copy differs from the post only by the list's extra headers and footer; both carry the same
// List-Id, so equal token vectors mean those extras add no token.
TEST_P(ListMarks, AddNothingButTheListsName)
{
    AnalysisInput posted;
    posted.subject = "Cheap meds";
    posted.senderEmail = "seller@pills.example";
    posted.body = "Buy cheap meds at http://pills.example/buy today.\n\nBest prices.\n";
    posted.headers = {{"list-id", "<users.lists.example.org>"}};
    AnalysisInput throughTheList = posted;
    throughTheList.body += GetParam().footer;
    throughTheList.headers.insert(throughTheList.headers.end(), GetParam().headers.begin(),
                                  GetParam().headers.end());
    // Comparing the sorted vectors element by element makes any extra or missing token fail the
    // case.
    EXPECT_EQ(spamTokensOf(throughTheList), spamTokensOf(posted));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListMarks,
    ::testing::Values(ListMarksCase{"ListHeaders",
                                    {{"list-unsubscribe", "<mailto:users-leave@lists.example.org>"},
                                     {"list-post", "<mailto:users@lists.example.org>"},
                                     {"precedence", "bulk"}},
                                    ""},
                      ListMarksCase{"MailmanFooter",
                                    {},
                                    "_______________________________________________\nUsers mailing list\n"
                                    "https://lists.example.org/mailman/listinfo/users\n"},
                      ListMarksCase{
                          "FooterWithItsLinksAndHeaders",
                          {{"list-unsubscribe", "<https://lists.example.org/leave>"}, {"precedence", "list"}},
                          "-- \nTo unsubscribe: https://lists.example.org/leave or visit "
                          "http://sponsor.example.net/\n"}),
    [](const ::testing::TestParamInfo<ListMarksCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace roruvidor::analysis
