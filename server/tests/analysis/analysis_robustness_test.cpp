// Hostile and broken input: the analyser must return a well-formed result for
// anything, since it reads mail from strangers.
#include "analysis/security_analyzer.h"
#include "analysis/text_utils.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

using namespace std::string_literals;

std::string repeated(std::string_view piece, std::size_t totalBytes)
{
    std::string out;
    out.reserve(totalBytes + piece.size());
    while (out.size() < totalBytes) {
        out += piece;
    }
    return out;
}

// Checks only the form of a result, whatever the input. Every score must lie in 0..100 and there
// must be at least one explanation line. Each line must be valid UTF-8 and shorter than 1024
// bytes, and the risk level must agree with riskLevelFor on the scam score and brand warning.
void expectWellFormed(const AnalysisResult &result)
{
    for (const int score : {result.spamScore, result.scamScore, result.trustScore, result.confidenceScore}) {
        EXPECT_GE(score, 0);
        EXPECT_LE(score, 100);
    }
    // A failure here returns from this helper alone and skips the line and risk-level checks; the
    // calling test carries on.
    ASSERT_FALSE(result.explanation.empty());
    for (const std::string &line : result.explanation) {
        EXPECT_TRUE(isValidUtf8(line)) << line;
        EXPECT_LT(line.size(), 1024U);
    }
    EXPECT_EQ(result.riskLevel, riskLevelFor(result.scamScore, result.brandWarning));
}

// One hostile scenario. name becomes the gtest instance name through the generator given to
// INSTANTIATE_TEST_SUITE_P, and make builds a fresh input on each call.
struct HostileCase
{
    const char *name;
    std::function<AnalysisInput()> make;
    // What is known of the answer beyond its form, in either language; none where only the form is.
    std::function<void(const AnalysisResult &)> expectKnown = {};
};

class HostileInputTest : public testing::TestWithParam<HostileCase>
{};

// Runs every scenario once per language. make is called inside the loop, so each run starts from
// an unchanged input, and the language set here replaces any language the scenario wrote.
TEST_P(HostileInputTest, GivesAWellFormedResult)
{
    for (const char *language : {"en", "zh"}) {
        AnalysisInput input = GetParam().make();
        input.language = language;
        const AnalysisResult result = analyzeMessage(input);
        expectWellFormed(result);
        if (GetParam().expectKnown) {
            // Tags any failure from the scenario's own checks with the language that produced it,
            // since the same checks run for both.
            SCOPED_TRACE(language);
            GetParam().expectKnown(result);
        }
    }
}

// The last argument names each instance after HostileCase::name, and gtest needs those names
// unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInputTest,
    testing::Values(
        HostileCase{"empty", [] { return AnalysisInput{}; }},
        HostileCase{"fiveMegabytePlainBody",
                    [] {
                        AnalysisInput in;
                        in.senderEmail = "a@example.org";
                        // About five MiB of one sentence, sent as plain text, that mixes urgency
                        // wording with a raw IP link.
                        in.body = repeated("urgent verify your account http://10.0.0.1/ ", 5 * 1024 * 1024);
                        return in;
                    }},
        HostileCase{"fiveMegabyteHtmlOfAnchors",
                    [] {
                        AnalysisInput in;
                        // The anchors are never closed, and every one shows a brand domain while
                        // leading to another host. The body runs to about five MiB.
                        in.body = "<html>" + repeated("<a href=\"https://evil.example\">www.paypal.com ",
                                                      5 * 1024 * 1024);
                        return in;
                    },
                    [](const AnalysisResult &result) {
                        // Within the examined first MiB every anchor shows paypal.com and leads elsewhere.
                        EXPECT_TRUE(result.hasSignal(SignalKind::LinkTextMismatch));
                        EXPECT_TRUE(result.brandWarning);
                        EXPECT_EQ(result.impersonatedBrand, "PayPal");
                        // 60 is where riskLevelFor gives High even without a brand warning.
                        EXPECT_GE(result.scamScore, 60);
                    }},
        HostileCase{"fiveMegabyteOfOpenTags",
                    [] {
                        AnalysisInput in;
                        // Every construct that needs a closing mark is left open: a tag inside a
                        // tag, a quote, a script, a comment and a style block, repeated to about
                        // five MiB.
                        in.body = "<div>" + repeated("<a <a href=\"<script <!-- <style", 5 * 1024 * 1024);
                        return in;
                    }},
        HostileCase{"unterminatedEverything",
                    [] {
                        AnalysisInput in;
                        // A short body that ends mid-attribute. It holds two numeric character
                        // references past U+10FFFF, the largest Unicode code point, and a bare
                        // ampersand at the very end.
                        in.body = "<html><body><a href=\"https://x.example/&#x110000;&#99999999999;&";
                        return in;
                    }},
        HostileCase{"invalidUtf8Everywhere",
                    [] {
                        AnalysisInput in;
                        // The same bytes are spliced into every text field, including attachment
                        // names, company records and trusted domains, around otherwise valid text.
                        const std::string junk = "\xFF\xFE\xC3\x28\xE2\x82\xED\xA0\x80\xF8\x88\x80\x80\x80";
                        in.senderEmail = "a" + junk + "@" + junk + ".com";
                        in.senderName = junk + "PayPal" + junk;
                        in.replyTo = "b@" + junk;
                        in.subject = junk + "紧急" + junk;
                        in.body = "<a href=\"https://" + junk + "/\">www." + junk + ".com</a>" + junk;
                        in.attachments = {{junk + ".exe", junk}};
                        in.verifiedCompanies = {{junk, junk + ".example", true}};
                        in.trustedDomains = {junk};
                        in.language = junk;
                        return in;
                    }},
        HostileCase{"controlAndBidiInNames",
                    [] {
                        AnalysisInput in;
                        in.senderEmail = "x@paypa1.com";
                        // The s suffix builds a std::string; it is what keeps the NUL inside
                        // "scan.exe\0.pdf"s below, where a plain literal would end the name at the
                        // NUL.
                        in.senderName = "Pay\u202EPal\r\nSupport"s;
                        // A right-to-left override shows "invoiceexe.pdf"; trailing line ends, a NUL that
                        // ends the name on disk, and a zero-width space hide the real extension.
                        in.attachments = {{"invoice\u202Efdp.exe", ""},
                                          {"report.exe\r\n", ""},
                                          {"scan.exe\0.pdf"s, ""},
                                          {"setup.msi\u200B", ""}};
                        return in;
                    },
                    [](const AnalysisResult &result) {
                        EXPECT_TRUE(result.hasSignal(SignalKind::LookalikeDomain));
                        EXPECT_TRUE(result.hasSignal(SignalKind::RiskyAttachment));
                        // Counts lines that name one of the attachments; each bool adds 0 or 1.
                        std::size_t attachmentLines = 0;
                        for (const std::string &line : result.explanation) {
                            attachmentLines += line.find(".exe") != std::string::npos ||
                                               line.find(".msi") != std::string::npos;
                            // Control and direction characters never reach a shown line.
                            EXPECT_EQ(line.find("\u202E"), std::string::npos) << line;
                            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
                            EXPECT_EQ(line.find('\0'), std::string::npos) << line;
                        }
                        // Four risky attachments give three lines, matching the cap on attachment
                        // lines seen in the analyser tests.
                        EXPECT_EQ(attachmentLines, 3U);
                    }},
        HostileCase{"extremeNumbers",
                    [] {
                        AnalysisInput in;
                        in.senderEmail = "x@example.org";
                        in.communityReportCount = INT_MAX;
                        in.senderReputation = INT_MIN;
                        in.domainReputation = INT_MAX;
                        return in;
                    },
                    [](const AnalysisResult &result) {
                        // Reports count 36 at most, a reputation below 0 counts as 0 (20 points): no
                        // overflow.
                        EXPECT_EQ(result.scamScore, 56);
                        // Trust bottoms out at 0 even though the domain reputation is INT_MAX.
                        EXPECT_EQ(result.trustScore, 0);
                        // 56 lies in 35..59, the Medium band of riskLevelFor.
                        EXPECT_EQ(result.riskLevel, RiskLevel::Medium);
                        EXPECT_TRUE(result.hasSignal(SignalKind::CommunityReports));
                        EXPECT_TRUE(result.hasSignal(SignalKind::LowReputation));
                    }},
        HostileCase{"negativeReports",
                    [] {
                        AnalysisInput in;
                        in.communityReportCount = -5;
                        in.senderReputation = 1000;
                        return in;
                    },
                    [](const AnalysisResult &result) {
                        // Below zero reports count as none, above 100 a reputation counts as 100.
                        EXPECT_EQ(result.scamScore, 0);
                        EXPECT_EQ(result.trustScore, 80);
                        // Negative reports fire no CommunityReports signal and a reputation
                        // clamped to 100 fires no LowReputation, so no signal fires at all.
                        EXPECT_TRUE(result.signals.empty());
                    }},
        HostileCase{"longAndMalformedDomains",
                    [] {
                        AnalysisInput in;
                        // 16-byte labels repeated to 5000 bytes give 313 labels, 5008 bytes before
                        // "com", far past the 253-byte limit DNS puts on a name.
                        in.senderEmail = "x@" + repeated("xn--99999999999.", 5000) + "com";
                        in.replyTo = "@@@....";
                        in.verifiedCompanies = {
                            {"", "", true}, {"Dot", ".", true}, {"X", repeated("a.", 3000), true}};
                        in.trustedDomains = {"", ".", "..."};
                        return in;
                    }},
        HostileCase{"hugeHeaders",
                    [] {
                        AnalysisInput in;
                        // 1 << 20 is 1,048,576 bytes of local part; the display name and subject
                        // repeat their words to the same length.
                        in.senderEmail = repeated("a", 1 << 20) + "@example.org";
                        in.senderName = repeated("PayPal ", 1 << 20);
                        in.subject = repeated("!!URGENT ", 1 << 20);
                        // Ten thousand archive attachments with 1004-byte names, about 10 MB of
                        // names in all.
                        in.attachments.assign(10000, {repeated("x", 1000) + ".zip", "application/zip"});
                        return in;
                    }}),
    [](const testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

// A single invalid byte in an attachment name must reach the explanation as valid UTF-8. The
// expected line holds the three-byte replacement character where the bad byte stood. Since this is
// the only signal, its line comes first, before the summary.
TEST(HostileInput, InvalidBytesInValuesBecomeReplacementCharacters)
{
    AnalysisInput input;
    input.senderEmail = "a@example.org";
    input.attachments = {{"bad\xFF.exe", ""}};
    const AnalysisResult result = analyzeMessage(input);
    ASSERT_TRUE(result.hasSignal(SignalKind::RiskyAttachment));
    EXPECT_EQ(result.explanation.front(),
              "Risky attachment: bad\xEF\xBF\xBD.exe is a program that runs when opened.");
}

TEST(HostileInput, EmptyMessageHasLowConfidence)
{
    // With no sender, subject or body nothing fires, and confidence is pinned at 30.
    const AnalysisResult result = analyzeMessage(AnalysisInput{});
    EXPECT_EQ(result.scamScore, 0);
    EXPECT_EQ(result.confidenceScore, 30);
    EXPECT_EQ(result.riskLevel, RiskLevel::Low);
}

} // namespace
} // namespace roruvidor::analysis
