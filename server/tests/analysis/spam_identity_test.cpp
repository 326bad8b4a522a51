// Bulk mail people asked for stays in the inbox: a mailing list's or a known sender's identity counts
// against spam, and the looks of bulk mail (HTML, pictures, prices, unsubscribe wording) do not file a
// message by themselves; the same body from a throwaway sender with no identity is filed.
#include "analysis/security_analyzer.h"

#include <gtest/gtest.h>
#include <string>

namespace roruvidor::analysis {
namespace {

// The offer body packs HTML, an image, coloured text, a percentage, prices, "Order now", a
// toll-free number and unsubscribe wording; the kept and filed rows share it so that only the
// sender's identity separates them.
const char *const kOfferBody =
    "<html><body><img src=\"http://news.example-shop.test/banner.png\"><font color=\"red\">Spring sale: "
    "save up to 40%</font><p>Our best price on garden furniture, $199 only, free delivery. Order now or "
    "call toll free 1-800-555-0142.</p><p>You are receiving this because you subscribed. To unsubscribe, "
    "<a href=\"http://news.example-shop.test/unsubscribe\">click here</a>.</p></body></html>";

// This body has the same HTML, image, prices and unsubscribe wording as kOfferBody but none of its
// sales pressure, to show that looks alone do not file a message.
const char *const kLooksOnlyBody =
    "<html><body><img src=\"http://news.example-shop.test/banner.png\"><font color=\"blue\">This week in "
    "the shop</font><p>New garden chairs from $49, a discount on parasols and our catalogue for the "
    "summer.</p><p>You are receiving this because you subscribed. To unsubscribe, <a "
    "href=\"http://news.example-shop.test/unsubscribe\">click here</a>.</p></body></html>";

// listHeaders adds list-id, list-unsubscribe and precedence headers, seenBefore sets
// senderSeenBefore and also predicts whether the "sender seen before" rule is named, and filed is
// the expected isFiledAsSpam outcome.
struct IdentityCase
{
    const char *name;
    const char *senderEmail;
    const char *senderName;
    const char *recipient;
    const char *body;
    bool listHeaders;
    bool seenBefore;
    bool filed;
};

class SenderIdentity : public ::testing::TestWithParam<IdentityCase>
{};

TEST_P(SenderIdentity, DecidesWhetherBulkMailIsFiled)
{
    const IdentityCase &c = GetParam();
    AnalysisInput input;
    input.senderEmail = c.senderEmail;
    input.senderName = c.senderName;
    input.recipient = c.recipient;
    input.subject = "Spring sale in the garden shop";
    input.body = c.body;
    input.senderSeenBefore = c.seenBefore;
    // Headers are assigned only for list rows; other rows keep the input's default headers.
    if (c.listHeaders) {
        input.headers = {{"list-id", "Garden shop news <news.example-shop.test>"},
                         {"list-unsubscribe", "<http://news.example-shop.test/unsubscribe>"},
                         {"precedence", "bulk"}};
    }
    const AnalysisResult result = analyzeMessage(input);
    // Printing spamScore on failure shows how far the message landed from the filing decision.
    EXPECT_EQ(isFiledAsSpam(result), c.filed) << "spamScore " << result.spamScore;
    // The rule must be named exactly when the sender was marked as seen, so that rule depends on
    // the flag alone.
    const bool named = std::find(result.spamRules.begin(), result.spamRules.end(), "sender seen before") !=
                       result.spamRules.end();
    EXPECT_EQ(named, c.seenBefore);
}

// The third row shows that copied list headers do not rescue a throwaway sender with no display
// name and undisclosed recipients.
INSTANTIATE_TEST_SUITE_P(
    Table, SenderIdentity,
    ::testing::Values(IdentityCase{"ListNewsletterFromAKnownSenderStays", "news@example-shop.test",
                                   "Example Shop", "reader@example.org", kOfferBody, true, true, false},
                      IdentityCase{"SameBodyFromANumberedThrowawaySenderIsFiled", "offers4471@mailer-x9.test",
                                   "", "undisclosed-recipients:;", kOfferBody, false, false, true},
                      IdentityCase{"ThrowawaySenderWithCopiedListHeadersIsStillFiled",
                                   "offers4471@mailer-x9.test", "", "undisclosed-recipients:;", kOfferBody,
                                   true, false, true},
                      IdentityCase{"HtmlPicturesPricesAndUnsubscribeWordingAloneStay",
                                   "news@example-shop.test", "Example Shop", "reader@example.org",
                                   kLooksOnlyBody, false, false, false}),
    [](const ::testing::TestParamInfo<IdentityCase> &info) { return std::string(info.param.name); });

TEST(SenderIdentity, PrecedenceListCountsLikeBulk)
{
    AnalysisInput input;
    input.senderEmail = "news@example-shop.test";
    input.senderName = "Example Shop";
    input.recipient = "reader@example.org";
    input.subject = "Weekly";
    input.body = kLooksOnlyBody;
    // The baseline has no headers; each precedence value below is compared against it alone.
    const int without = analyzeMessage(input).spamScore;
    // "BULK" checks that the value is matched without regard to case, and "list" must count like
    // "bulk".
    for (const char *value : {"bulk", "list", "BULK"}) {
        input.headers = {{"precedence", value}};
        EXPECT_LT(analyzeMessage(input).spamScore, without) << value;
    }
    // Assigning headers replaces the previous set, and an unrelated precedence value must leave
    // the score exactly unchanged.
    input.headers = {{"precedence", "first-class"}};
    EXPECT_EQ(analyzeMessage(input).spamScore, without);
}

} // namespace
} // namespace roruvidor::analysis
