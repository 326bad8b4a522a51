/*
 * Drives analyzeMessage end to end from plainMessage, a message that fires no signal. Each case
 * changes a few fields, then checks the signals, the explanation lines in English or Chinese, and
 * the scam, spam and trust scores. It also checks the risk and verification levels, the brand
 * warning, and whether isFiledAsSpam files the result. The explanation is a list of lines whose
 * last line is the summary, so helpers search lines for fragments and join them for failure
 * output. riskLevelFor and spamScoreOfPoints are checked on their own at their boundaries, along
 * with the level names.
 */
#include "analysis/security_analyzer.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace roruvidor::analysis {
namespace {

// The base for most tests: an ordinary note from example.org, plus one verified company so that
// cases can send from its domain or imitate it.
AnalysisInput plainMessage()
{
    AnalysisInput input;
    input.senderEmail = "dana@example.org";
    input.senderName = "Dana Lee";
    input.recipient = "demo@roruvidor.test";
    input.subject = "Lunch on Friday";
    input.body = "Hi, shall we meet at noon? Dana";
    input.verifiedCompanies = {{"Acme Bank", "acmebank.example", true}};
    return input;
}

// True when any line contains fragment, so tests can check wording without fixing the whole line.
bool hasLineContaining(const AnalysisResult &result, std::string_view fragment)
{
    return std::any_of(result.explanation.begin(), result.explanation.end(),
                       [&](const std::string &line) { return line.find(fragment) != std::string::npos; });
}

// Every line, one per row, for failure messages.
std::string joined(const AnalysisResult &result)
{
    std::string text;
    for (const std::string &line : result.explanation) {
        text += line + "\n";
    }
    return text;
}

// Nothing fires, the spam score is spamScoreOfPoints(0), which the scale table puts between 1 and
// 9, and the only line is the summary.
TEST(SecurityAnalyzer, PlainMessageFiresNothing)
{
    const AnalysisResult result = analyzeMessage(plainMessage());
    EXPECT_TRUE(result.signals.empty()) << joined(result);
    EXPECT_EQ(result.scamScore, 0);
    EXPECT_EQ(result.spamScore, spamScoreOfPoints(0));
    EXPECT_LT(result.spamScore, 10);
    EXPECT_EQ(result.riskLevel, RiskLevel::Low);
    EXPECT_EQ(result.verificationLevel, VerificationLevel::None);
    EXPECT_FALSE(result.brandWarning);
    EXPECT_EQ(result.trustScore, 80); // unverified senders stay below the verified ones
    ASSERT_EQ(result.explanation.size(), 1U);
    EXPECT_EQ(result.explanation.front(),
              "Summary: low risk (scam score 0/100); no strong scam signals found.");
}

// A change to the fixture, the signal it must fire, and a fragment of that signal's line in each
// language.
struct SignalCase
{
    const char *name;
    std::function<void(AnalysisInput &)> change;
    SignalKind signal;
    std::string english;
    std::string chinese;
};

class SignalTest : public testing::TestWithParam<SignalCase>
{};

// Every case runs twice, each time from a fresh fixture. The fragment is matched as a substring,
// the summary must be the last line in the chosen language, and the change must lift the scam or
// spam score above zero.
TEST_P(SignalTest, FiresWithItsLineInBothLanguages)
{
    const SignalCase &c = GetParam();
    for (const char *language : {"en", "zh"}) {
        AnalysisInput input = plainMessage();
        c.change(input);
        input.language = language;
        const AnalysisResult result = analyzeMessage(input);
        const std::string &fragment = std::string_view(language) == "en" ? c.english : c.chinese;
        EXPECT_TRUE(result.hasSignal(c.signal)) << language << "\n" << joined(result);
        EXPECT_TRUE(hasLineContaining(result, fragment)) << language << "\n" << joined(result);
        ASSERT_FALSE(result.explanation.empty());
        // rfind from position 0 looks only at the start, so a result of 0 means the line begins
        // with the prefix.
        EXPECT_EQ(
            result.explanation.back().rfind(std::string_view(language) == "en" ? "Summary: " : "结论：", 0),
            0U)
            << result.explanation.back();
        EXPECT_GT(result.scamScore + result.spamScore, 0);
        EXPECT_EQ(result.riskLevel, riskLevelFor(result.scamScore, result.brandWarning));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    testing::Values(
        SignalCase{"lookalikeDomain", [](AnalysisInput &in) { in.senderEmail = "service@paypa1.com"; },
                   SignalKind::LookalikeDomain, "Lookalike domain: paypa1.com imitates paypal.com.",
                   "相似域名：paypa1.com 仿冒了 paypal.com。"},
        SignalCase{"punycodeDomain", [](AnalysisInput &in) { in.senderEmail = "x@xn--pypal-4ve.com"; },
                   SignalKind::PunycodeDomain, "Punycode domain: xn--pypal-4ve.com uses encoded",
                   "Punycode 域名：xn--pypal-4ve.com 使用了编码的国际化字符"},
        SignalCase{
            "brandNamedByUnrelatedDomain",
            [](AnalysisInput &in) {
                // A brand named in the display name while the address belongs to an unrelated
                // domain.
                in.senderName = "PayPal Service";
                in.senderEmail = "no-reply@mailer-notice.example";
            },
            SignalKind::BrandImpersonation,
            "Brand Impersonation: the message presents itself as PayPal but comes from "
            "mailer-notice.example, not from paypal.com.",
            "品牌仿冒（Brand Impersonation）：邮件以 PayPal 的名义发出，但发件域名是 mailer-notice.example"},
        SignalCase{"urgencyEnglish", [](AnalysisInput &in) { in.body = "Please reply IMMEDIATELY."; },
                   SignalKind::UrgencyWording, "Urgency wording: \"immediately\" pressures",
                   "紧迫措辞：“immediately”"},
        SignalCase{"urgencyChinese", [](AnalysisInput &in) { in.body = "请立即处理此事。"; },
                   SignalKind::UrgencyWording, "Urgency wording: \"立即\"",
                   "紧迫措辞：“立即” 在催促收件人尽快行动。"},
        SignalCase{"credentialEnglish",
                   [](AnalysisInput &in) { in.body = "Please confirm your password here."; },
                   SignalKind::CredentialRequest, "Credential request: the message asks for sign-in",
                   "索要凭据：邮件要求提供登录或身份信息"},
        SignalCase{"credentialChinese", [](AnalysisInput &in) { in.subject = "请回复短信验证码"; },
                   SignalKind::CredentialRequest, "(\"验证码\")", "（“验证码”）"},
        SignalCase{"paymentEnglish",
                   [](AnalysisInput &in) { in.body = "Buy a Gift Card and send me the codes."; },
                   SignalKind::PaymentRequest,
                   "Payment request: the message asks for money or payment details "
                   "(\"gift card\").",
                   "付款请求：邮件要求付款或提供支付信息（“gift card”）。"},
        SignalCase{"advanceFeeStory",
                   [](AnalysisInput &in) {
                       // A story of an estate, next of kin and a promised share of a sum, with no
                       // link or brand.
                       in.body = "I am the barrister of the deceased; as next of kin you will receive 30% "
                                 "of the sum.";
                   },
                   SignalKind::AdvanceFeeStory, "Advance-fee story: the message promises a share",
                   "预付款骗局：邮件以协助转移巨款可获分成为诱饵"},
        SignalCase{"paymentChinese", [](AnalysisInput &in) { in.body = "请转账到以下账户"; },
                   SignalKind::PaymentRequest, "(\"转账\")", "（“转账”）"},
        SignalCase{"linkTextMismatch",
                   [](AnalysisInput &in) {
                       // The anchor text names the brand's own domain while the href leads to
                       // another host.
                       in.body =
                           "<p>Log in at <a href=\"https://login.evil.example/x\">www.paypal.com</a></p>";
                   },
                   SignalKind::LinkTextMismatch,
                   "Link mismatch: a link shows www.paypal.com but leads to login.evil.example.",
                   "链接不一致：链接文字显示 www.paypal.com，实际指向 login.evil.example。"},
        SignalCase{"linkUserInfoTrick",
                   [](AnalysisInput &in) {
                       // The part before '@' in the href is user information, so the real host is
                       // the IP address while the text shows the brand domain.
                       in.body = "<a href=\"https://paypal.com@203.0.113.50/\">https://paypal.com/</a>";
                   },
                   SignalKind::LinkTextMismatch, "shows paypal.com but leads to 203.0.113.50",
                   "链接文字显示 paypal.com，实际指向 203.0.113.50"},
        SignalCase{
            "rawIpInText", [](AnalysisInput &in) { in.body = "Download: http://203.0.113.9/file now"; },
            SignalKind::RawIpLink, "Raw IP link: a link points to the numeric address 203.0.113.9 instead",
            "IP 地址链接：链接指向数字地址 203.0.113.9，而不是域名。"},
        SignalCase{"rawIpInHref",
                   [](AnalysisInput &in) {
                       // A single-quoted href with a port; the expected line names the address
                       // without the port.
                       in.body = "<div><a href='http://198.51.100.4:8080/login'>Sign in</a></div>";
                   },
                   SignalKind::RawIpLink, "numeric address 198.51.100.4", "数字地址 198.51.100.4"},
        SignalCase{"executableAttachment",
                   [](AnalysisInput &in) {
                       // Only the last extension counts, so a document name in front of .exe does
                       // not hide the program.
                       in.attachments = {{"invoice.pdf.exe", "application/octet-stream"}};
                   },
                   SignalKind::RiskyAttachment,
                   "Risky attachment: invoice.pdf.exe is a program that runs when opened.",
                   "危险附件：invoice.pdf.exe 是打开即会运行的程序。"},
        SignalCase{"macroAttachment",
                   [](AnalysisInput &in) {
                       // Extension matching ignores case, and the name may hold spaces and digits.
                       in.attachments = {{"Salary 2024.DOCM", ""}};
                   },
                   SignalKind::RiskyAttachment, "Salary 2024.DOCM is a document with macros",
                   "Salary 2024.DOCM 是带宏的文档"},
        SignalCase{"archiveAttachment",
                   [](AnalysisInput &in) {
                       in.attachments = {{"photos.zip", "application/zip"}};
                   },
                   SignalKind::RiskyAttachment, "photos.zip is an archive that can hide harmful files.",
                   "photos.zip 是压缩包"},
        SignalCase{"executableByMediaType",
                   [](AnalysisInput &in) {
                       // With no extension at all, the media type, read before its parameters,
                       // marks the file as a program.
                       in.attachments = {{"report", "application/x-msdownload; name=report"}};
                   },
                   SignalKind::RiskyAttachment, "report is a program", "report 是打开即会运行的程序"},
        SignalCase{"trailingDotsHideExtension",
                   [](AnalysisInput &in) {
                       // Trailing dots and spaces are ignored, so the extension read is .exe.
                       in.attachments = {{"setup.exe. . ", ""}};
                   },
                   SignalKind::RiskyAttachment, "is a program", "是打开即会运行的程序"},
        SignalCase{"replyToOtherDomain",
                   [](AnalysisInput &in) { in.replyTo = "Payout <collect@payout.example>"; },
                   SignalKind::ReplyToMismatch,
                   "Reply-to mismatch: replies go to payout.example, not to the sender's domain example.org.",
                   "回复地址不一致：回复将发往 payout.example，而不是发件域名 example.org。"},
        SignalCase{"communityReports", [](AnalysisInput &in) { in.communityReportCount = 2; },
                   SignalKind::CommunityReports,
                   "Community reports: 2 scam reports against this sender or its domain.",
                   "社区举报：该发件人或其域名已被举报诈骗 2 次。"},
        SignalCase{"communityReportSingular", [](AnalysisInput &in) { in.communityReportCount = 1; },
                   SignalKind::CommunityReports, "Community reports: 1 scam report against",
                   "已被举报诈骗 1 次"},
        SignalCase{"lowReputation", [](AnalysisInput &in) { in.domainReputation = 30; },
                   SignalKind::LowReputation, "Low reputation: the sender's reputation is 30/100.",
                   "信誉较低：发件人信誉为 30/100。"},
        SignalCase{"promotionalWording", [](AnalysisInput &in) { in.subject = "Limited time: 50% off"; },
                   SignalKind::PromotionalWording,
                   "Promotional wording: \"limited time\" is typical of bulk mail.",
                   "营销措辞：“limited time” 是群发邮件的常见用语。"}),
    [](const testing::TestParamInfo<SignalCase> &info) { return std::string(info.param.name); });

// Sender, reply-to and link may differ in subdomain as long as they share the registrable domain
// example.org. Link text that is not a domain, such as "Click", raises no mismatch.
TEST(SecurityAnalyzer, SameRegisteredDomainIsNoMismatch)
{
    AnalysisInput input = plainMessage();
    input.senderEmail = "news@mail.example.org";
    input.replyTo = "support@example.org";
    input.body =
        "<a href=\"https://www.example.org/offers\">example.org</a> <a href=\"https://x.example\">Click</a>";
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_FALSE(result.hasSignal(SignalKind::ReplyToMismatch)) << joined(result);
    EXPECT_FALSE(result.hasSignal(SignalKind::LinkTextMismatch)) << joined(result);
}

// The verification table shows Gold needs the company's domain or a subdomain, a domain reputation
// of at least 90 and no reports. Here the reputation is 96 with 0 reports, and the link stays on
// the company's own domain.
TEST(SecurityAnalyzer, VerifiedGoldSenderScoresLow)
{
    AnalysisInput input = plainMessage();
    input.senderEmail = "statements@mail.acmebank.example";
    input.senderName = "Acme Bank";
    input.subject = "Your monthly statement is ready";
    input.body = "<html><body><p>Dear customer, your statement for May is available.</p>"
                 "<p><a href=\"https://www.acmebank.example/statements\">acmebank.example/statements</a></p>"
                 "</body></html>";
    input.senderReputation = 94;
    input.domainReputation = 96;
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_EQ(result.verificationLevel, VerificationLevel::Gold);
    EXPECT_TRUE(result.verified);
    EXPECT_FALSE(result.brandWarning);
    EXPECT_LT(result.scamScore, 35);
    EXPECT_EQ(result.riskLevel, RiskLevel::Low);
    EXPECT_GE(result.trustScore, 90);
    EXPECT_TRUE(hasLineContaining(result,
                                  "Gold verified sender: mail.acmebank.example belongs to the verified "
                                  "company Acme Bank"))
        << joined(result);
}

// A lookalike sender address and the brand it should be found to imitate.
struct PhishingCase
{
    const char *name;
    std::string senderEmail;
    std::string brand;
};

class PhishingTest : public testing::TestWithParam<PhishingCase>
{};

TEST_P(PhishingTest, LookalikeSenderIsHighRiskBrandImpersonation)
{
    AnalysisInput input = plainMessage();
    input.senderEmail = GetParam().senderEmail;
    input.senderName = "Account Security";
    input.subject = "Action required: verify your account";
    input.body = "<p>Your account will be suspended within 24 hours.</p>"
                 "<p><a href=\"https://" +
                 GetParam().senderEmail.substr(GetParam().senderEmail.find('@') + 1) +
                 "/login\">Sign in</a></p>";
    for (const char *language : {"en", "zh"}) {
        input.language = language;
        const AnalysisResult result = analyzeMessage(input);
        EXPECT_TRUE(result.brandWarning);
        EXPECT_EQ(result.impersonatedBrand, GetParam().brand);
        EXPECT_TRUE(result.hasSignal(SignalKind::LookalikeDomain));
        EXPECT_GE(result.scamScore, 60);
        // Accepts High or any level ranked above it.
        EXPECT_GE(result.riskLevel, RiskLevel::High);
        EXPECT_EQ(result.verificationLevel, VerificationLevel::None);
        EXPECT_LT(result.trustScore, 50);
        EXPECT_TRUE(hasLineContaining(result, "Brand Impersonation")) << joined(result);
        if (std::string_view(language) == "en") {
            // In English the brand impersonation line comes first, ahead of every other line; in
            // Chinese only its presence is checked.
            EXPECT_EQ(result.explanation.front().rfind("Brand Impersonation", 0), 0U) << joined(result);
        } else {
            EXPECT_TRUE(hasLineContaining(result, "品牌仿冒")) << joined(result);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhishingTest,
    testing::Values(PhishingCase{"digitSwap", "service@paypa1.com", "PayPal"},
                    PhishingCase{"punycode", "service@xn--pypal-4ve.com", "PayPal"},
                    PhishingCase{"digitAndSuffix", "it@micros0ft-support.com", "Microsoft"},
                    PhishingCase{"verifiedCompanyLookalike", "alerts@acmebamk.example", "Acme Bank"}),
    [](const testing::TestParamInfo<PhishingCase> &info) { return std::string(info.param.name); });

// A change to the fixture, whether it must raise a brand warning, and the brand expected in
// impersonatedBrand, empty when there is no warning.
struct BrandCase
{
    const char *name;
    std::function<void(AnalysisInput &)> change;
    bool warning;
    std::string brand;
};

class BrandWarningTest : public testing::TestWithParam<BrandCase>
{};

// A brand warning must come with the BrandImpersonation signal and with a risk of at least High.
TEST_P(BrandWarningTest, WarnsOnlyWhenABrandIsBorrowed)
{
    AnalysisInput input = plainMessage();
    GetParam().change(input);
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_EQ(result.brandWarning, GetParam().warning) << joined(result);
    EXPECT_EQ(result.impersonatedBrand, GetParam().brand);
    EXPECT_EQ(result.hasSignal(SignalKind::BrandImpersonation), GetParam().warning);
    if (GetParam().warning) {
        EXPECT_GE(result.riskLevel, RiskLevel::High);
    }
}

// A brand named in a notice addressed to the reader warns; news about a brand, a reply subject and
// a brand inside another word do not. In the body a brand warns only beside a request such as a
// password. Mail from the brand's own domain or its subdomains, from another brand's domain, from
// a verified company or from a trusted domain does not warn.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrandWarningTest,
    testing::Values(
        BrandCase{"brandInSubject", [](AnalysisInput &in) { in.subject = "Your Amazon order has shipped"; },
                  true, "Amazon"},
        BrandCase{"brandsOrderInSubject",
                  [](AnalysisInput &in) { in.subject = "Amazon order #114-20 on hold"; }, true, "Amazon"},
        BrandCase{"brandDiscussedInSubject",
                  [](AnalysisInput &in) { in.subject = "Google buys a search start-up"; }, false, ""},
        BrandCase{"brandAccountInReplySubject",
                  [](AnalysisInput &in) { in.subject = "Re: Your PayPal account"; }, false, ""},
        BrandCase{"chineseBrandInSubject", [](AnalysisInput &in) { in.subject = "支付宝账户通知"; }, true,
                  "Alipay"},
        BrandCase{"verifiedCompanyNameInDisplayName",
                  [](AnalysisInput &in) { in.senderName = "ACME BANK Support"; }, true, "Acme Bank"},
        BrandCase{"brandInBodyWithoutPressure",
                  [](AnalysisInput &in) { in.body = "Our review of the new Apple laptop and Google phone."; },
                  false, ""},
        BrandCase{
            "brandInBodyWithCredentialRequest",
            [](AnalysisInput &in) { in.body = "Your Apple ID is locked. Enter your password to unlock it."; },
            true, "Apple"},
        BrandCase{"brandOwnDomain",
                  [](AnalysisInput &in) {
                      in.senderName = "PayPal";
                      in.senderEmail = "service@paypal.com";
                  },
                  false, ""},
        BrandCase{"brandSubdomain",
                  [](AnalysisInput &in) {
                      in.senderName = "PayPal";
                      in.senderEmail = "service@mail.paypal.com";
                  },
                  false, ""},
        BrandCase{"otherBrandsOwnDomain",
                  [](AnalysisInput &in) {
                      in.senderEmail = "news@apple.com";
                      // Sent from one brand's own domain while naming another brand.
                      in.subject = "Google Maps now on your watch";
                  },
                  false, ""},
        BrandCase{"verifiedSenderNamesBrand",
                  [](AnalysisInput &in) {
                      in.senderEmail = "info@acmebank.example";
                      in.subject = "Pay with PayPal now";
                  },
                  false, ""},
        BrandCase{"trustedSenderNamesBrand",
                  [](AnalysisInput &in) {
                      // Listing the domain as trusted exempts its mail from the brand check.
                      in.trustedDomains = {"partner.example"};
                      in.senderEmail = "deals@partner.example";
                      in.subject = "Microsoft 365 licences";
                  },
                  false, ""},
        BrandCase{"wordInsideAnotherWord", [](AnalysisInput &in) { in.subject = "Pineapple recipes"; }, false,
                  ""}),
    [](const testing::TestParamInfo<BrandCase> &info) { return std::string(info.param.name); });

// Lessons from real mail, as small fixtures: talking about a brand, quoting a phishing message or
// selling something is not impersonating a brand; bulk mail and advance-fee stories read as spam.
struct ArrivalCase
{
    const char *name;
    std::function<void(AnalysisInput &)> change;
    bool brandWarning;
    // An upper bound only; the result may be lower.
    RiskLevel maxRisk;
    bool filedAsSpam;
    // When set, this signal must be among those fired; when empty, signals are not checked.
    std::optional<SignalKind> signal;
};

class ArrivalTest : public testing::TestWithParam<ArrivalCase>
{};

TEST_P(ArrivalTest, WarnsAndFilesOnlyWhatDeservesIt)
{
    const ArrivalCase &c = GetParam();
    AnalysisInput input = plainMessage();
    c.change(input);
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_EQ(result.brandWarning, c.brandWarning) << result.impersonatedBrand << "\n" << joined(result);
    EXPECT_LE(result.riskLevel, c.maxRisk) << joined(result);
    EXPECT_EQ(isFiledAsSpam(result), c.filedAsSpam) << "spam score " << result.spamScore;
    if (c.signal) {
        EXPECT_TRUE(result.hasSignal(*c.signal)) << joined(result);
    }
}

// A list footer with a divider, the list name and its listinfo link, appended to a list post.
const std::string kListFooter = "\n_______________________________________________\n"
                                "Tools-talk mailing list\nhttps://lists.tools.example/listinfo/tools-talk\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalTest,
    testing::Values(
        ArrivalCase{"newsletterMentionsBrandsFromItsOwnDomain",
                    [](AnalysisInput &in) {
                        in.senderName = "DevTools Weekly";
                        in.senderEmail = "newsletter@devtools.example";
                        in.subject = "This week: Microsoft ships a new compiler, Google updates Go";
                        in.body = "<html><body><h1>DevTools Weekly</h1><p>Microsoft released a new compiler "
                                  "preview, and Google published Go 1.30 with faster builds.</p>"
                                  "<p><a href=\"https://devtools.example/issues/42\">Read the issue</a></p>"
                                  "<p>You get this because you subscribed. <a "
                                  "href=\"https://devtools.example/unsubscribe\">Unsubscribe</a></p>"
                                  "</body></html>";
                    },
                    false, RiskLevel::Low, false, std::nullopt},
        ArrivalCase{"verifiedCompanysHtmlNewsletter",
                    [](AnalysisInput &in) {
                        in.senderName = "Acme Bank";
                        in.senderEmail = "offers@news.acmebank.example";
                        in.subject = "Save 20% on your first year: our new savings account!";
                        in.body = "<html><body><img src=\"https://news.acmebank.example/h.png\">"
                                  "<font color=\"navy\">Free transfers, bonus interest and a guaranteed rate "
                                  "for twelve months.</font> <a href=\"https://acmebank.example/save\">Click "
                                  "here</a> to open one. <a href=\"https://acmebank.example/u\">Unsubscribe"
                                  "</a></body></html>";
                    },
                    false, RiskLevel::Low, false, std::nullopt},
        ArrivalCase{"listDiscussionOfABrand",
                    [](AnalysisInput &in) {
                        in.senderName = "Ravi Shah";
                        in.senderEmail = "ravi@uni.example";
                        // Addressed to the list itself, with a list tag in a reply subject.
                        in.recipient = "tools-talk@lists.tools.example";
                        in.subject = "Re: [tools-talk] Apple's new developer licence";
                        // The brand and the account wording sit only in the quoted line. The
                        // urgency word outside the quote must not lift the risk above Low.
                        in.body = "Kim wrote:\n> Apple now wants your Apple ID for every download.\n\n"
                                  "Which means you have to act immediately if you rely on their SDK. "
                                  "I'd rather wait for the lawyers." +
                                  kListFooter;
                    },
                    false, RiskLevel::Low, false, std::nullopt},
        ArrivalCase{"replyQuotingAPhishingMessage",
                    [](AnalysisInput &in) {
                        in.subject = "Fwd: Your PayPal account will be suspended";
                        // The forwarded divider starts quoted text, so the phishing wording below
                        // it is not counted as the sender's own words.
                        in.body = "Is this real? Looks like phishing to me.\n\n"
                                  "---------- Forwarded message ----------\n"
                                  "Dear PayPal customer, your account will be suspended within 24 hours.\n"
                                  "Verify your account and enter your password here.\nThe PayPal Team\n";
                    },
                    false, RiskLevel::Low, false, std::nullopt},
        ArrivalCase{"replyQuotingAPhishingMessageWithAngleBrackets",
                    [](AnalysisInput &in) {
                        in.subject = "Re: Action required: verify your Apple ID";
                        // The same idea with '>' quoting under a reply subject.
                        in.body = "Don't click it, it's phishing; I reported it.\n\n"
                                  "> Dear Apple customer,\n> your Apple ID will be locked within 24 hours.\n"
                                  "> Confirm your password now.\n> Apple Support\n";
                    },
                    false, RiskLevel::Low, false, std::nullopt},
        ArrivalCase{"bulkSpamWithoutABrand",
                    [](AnalysisInput &in) {
                        in.senderName = "";
                        in.senderEmail = "offers4471@promo-mailer.example";
                        // Bulk-mail traits pile up: no display name, a numbered sender,
                        // undisclosed recipients, a shouting subject, colours, a toll-free number
                        // and a removal line. The result must be filed as spam yet stay at Medium
                        // risk or below.
                        in.recipient = "undisclosed-recipients:;";
                        in.subject = "LOWEST MORTGAGE RATES - SAVE 60% TODAY!!!";
                        in.body = "<html><body><font color=\"red\" size=\"5\">Refinance NOW!</font>"
                                  "<img src=\"http://promo-mailer.example/r.gif\">"
                                  "<p>Cut your monthly payment, lowest price guaranteed, no obligation. "
                                  "Call toll free 1-800-555-0199 or <a href=\"http://promo-mailer.example/"
                                  "go\">click here</a>!!!</p><p>To be removed from our list reply "
                                  "REMOVE.</p></body></html>";
                    },
                    false, RiskLevel::Medium, true, std::nullopt},
        ArrivalCase{"advanceFeeScam",
                    [](AnalysisInput &in) {
                        in.senderName = "Dr. James Okoro";
                        in.senderEmail = "jokoro2291@freemail.example";
                        // A reply-to on another domain, a huge sum, a promised share and a request
                        // for bank details.
                        in.replyTo = "okoro.private@other-mail.example";
                        in.subject = "URGENT BUSINESS PROPOSAL";
                        in.body = "Dear Friend,\nWith due respect I seek your assistance to transfer the sum "
                                  "of US$25,500,000 (twenty-five million United States dollars) left by a "
                                  "deceased foreign contractor without next of kin. You will receive 30% of "
                                  "the sum. Treat this as strictly confidential and reply urgently with your "
                                  "bank account details.\nBarrister James Okoro";
                    },
                    false, RiskLevel::Critical, true, SignalKind::AdvanceFeeStory},
        ArrivalCase{"phishingSignedAsTheBrand",
                    [](AnalysisInput &in) {
                        in.senderName = "Account Services";
                        in.senderEmail = "no-reply@secure-notice.example";
                        in.subject = "Action required on your account";
                        // The brand appears only in the sign-off, not in the name, the address or
                        // the subject, and that alone must warn.
                        in.body = "We noticed unusual activity. Verify your account within 24 hours or it "
                                  "will be suspended.\n\nThanks,\nThe PayPal Team";
                    },
                    true, RiskLevel::Critical, false, SignalKind::BrandImpersonation},
        ArrivalCase{"linkShowingTheBrandsDomain",
                    [](AnalysisInput &in) {
                        in.subject = "Statement available";
                        // The only brand is in link text showing its domain, and the link leads
                        // elsewhere.
                        in.body = "<p>See <a href=\"https://statements.evil.example/x\">www.hsbc.com</a></p>";
                    },
                    true, RiskLevel::Critical, false, SignalKind::BrandImpersonation}),
    [](const testing::TestParamInfo<ArrivalCase> &info) { return std::string(info.param.name); });

// A sender, the company's verified flag, the domain reputation, the report count and the level
// expected from them.
struct VerificationCase
{
    const char *name;
    std::string senderEmail;
    bool companyVerified;
    int domainReputation;
    int reports;
    VerificationLevel expected;
};

class VerificationTest : public testing::TestWithParam<VerificationCase>
{};

TEST_P(VerificationTest, LevelFollowsCompanyReputationAndReports)
{
    const VerificationCase &c = GetParam();
    AnalysisInput input = plainMessage();
    input.senderEmail = c.senderEmail;
    // The company domain is stored in mixed case and still matches the lower-case sender domain.
    input.verifiedCompanies = {{"Acme Bank", "AcmeBank.example", c.companyVerified}};
    input.domainReputation = c.domainReputation;
    input.communityReportCount = c.reports;
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_EQ(result.verificationLevel, c.expected);
    EXPECT_EQ(result.verified, c.expected != VerificationLevel::None);
}

// Gold starts at a domain reputation of 90 with no reports, and 89 or a single report gives Blue.
// An unverified company gives None. The sender domain must equal the company's or end in a dot
// before it, so a longer domain or a prefix without a dot gives None, as does an address without
// @.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerificationTest,
    testing::Values(
        VerificationCase{"gold", "a@acmebank.example", true, 90, 0, VerificationLevel::Gold},
        VerificationCase{"goldSubdomain", "a@mail.acmebank.example", true, 100, 0, VerificationLevel::Gold},
        VerificationCase{"reputationBelowGold", "a@acmebank.example", true, 89, 0, VerificationLevel::Blue},
        VerificationCase{"reportedIsBlue", "a@acmebank.example", true, 99, 1, VerificationLevel::Blue},
        VerificationCase{"unverifiedCompany", "a@acmebank.example", false, 99, 0, VerificationLevel::None},
        VerificationCase{"otherDomain", "a@acmebank.example.net", true, 99, 0, VerificationLevel::None},
        VerificationCase{"suffixWithoutDot", "a@notacmebank.example", true, 99, 0, VerificationLevel::None},
        VerificationCase{"noDomain", "acmebank.example", true, 99, 0, VerificationLevel::None}),
    [](const testing::TestParamInfo<VerificationCase> &info) { return std::string(info.param.name); });

// Each report adds 12 to the scam score until it reaches 36 at three reports. Trust falls from 80
// to 71, 61 and 52, then stays.
TEST(SecurityAnalyzer, CommunityReportsRaiseTheScoreUpToTheirCap)
{
    std::vector<int> scam;
    std::vector<int> trust;
    for (int reports = 0; reports <= 5; ++reports) {
        AnalysisInput input = plainMessage();
        input.communityReportCount = reports;
        const AnalysisResult result = analyzeMessage(input);
        scam.push_back(result.scamScore);
        trust.push_back(result.trustScore);
    }
    EXPECT_EQ(scam, (std::vector<int>{0, 12, 24, 36, 36, 36}));
    EXPECT_EQ(trust, (std::vector<int>{80, 71, 61, 52, 52, 52}));
}

// The same payment wording weighs half from a verified sender: 15 halved is 7.5, kept as 7.
TEST(SecurityAnalyzer, VerifiedSenderWordingWeighsHalf)
{
    AnalysisInput stranger = plainMessage();
    stranger.subject = "Invoice: payment is overdue";
    stranger.body = "Please pay now by bank transfer.";
    AnalysisInput verified = stranger;
    verified.senderEmail = "billing@acmebank.example";
    const AnalysisResult fromStranger = analyzeMessage(stranger);
    const AnalysisResult fromVerified = analyzeMessage(verified);
    EXPECT_EQ(fromStranger.scamScore, 15); // payment request
    EXPECT_EQ(fromVerified.scamScore, 7);
    EXPECT_TRUE(fromVerified.hasSignal(SignalKind::PaymentRequest));
}

struct LevelCase
{
    int score;
    bool brandWarning;
    RiskLevel expected;
};

class RiskLevelTest : public testing::TestWithParam<LevelCase>
{};

// Without a brand warning the bands are 0..34 Low, 35..59 Medium, 60..79 High, and 80 and up
// Critical. A brand warning lifts anything below 80 to High.
TEST_P(RiskLevelTest, ThresholdsAt35And60And80)
{
    EXPECT_EQ(riskLevelFor(GetParam().score, GetParam().brandWarning), GetParam().expected)
        << GetParam().score << " " << GetParam().brandWarning;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RiskLevelTest,
    testing::Values(LevelCase{0, false, RiskLevel::Low}, LevelCase{34, false, RiskLevel::Low},
                    LevelCase{35, false, RiskLevel::Medium}, LevelCase{59, false, RiskLevel::Medium},
                    LevelCase{60, false, RiskLevel::High}, LevelCase{79, false, RiskLevel::High},
                    LevelCase{80, false, RiskLevel::Critical}, LevelCase{100, false, RiskLevel::Critical},
                    LevelCase{0, true, RiskLevel::High}, LevelCase{59, true, RiskLevel::High},
                    LevelCase{80, true, RiskLevel::Critical}));

// Points fed to spamScoreOfPoints and the inclusive range the score must land in.
struct ScaleCase
{
    const char *name;
    double points;
    int minimum;
    int maximum;
};

class SpamScale : public testing::TestWithParam<ScaleCase>
{};

TEST_P(SpamScale, PointsGiveTheScore)
{
    const int score = spamScoreOfPoints(GetParam().points);
    EXPECT_GE(score, GetParam().minimum);
    EXPECT_LE(score, GetParam().maximum);
}

// Between 10 and 60 points the score equals the points; outside that band it bends toward 0 and
// 100, giving 1..9 at 0 points and 0..2 at -100. kSpamFolderThreshold is at least 62, so 100
// points stay below it and 170 reach it.
INSTANTIATE_TEST_SUITE_P(
    Table, SpamScale,
    testing::Values(ScaleCase{"MiddleIsThePoints", 42, 42, 42}, ScaleCase{"LowEdge", 10, 10, 10},
                    ScaleCase{"HighEdge", 60, 60, 60}, ScaleCase{"NothingKnown", 0, 1, 9},
                    ScaleCase{"Conversation", -100, 0, 2}, ScaleCase{"FarBelow", -1e9, 0, 0},
                    // One strong sign is not enough to file; two are.
                    ScaleCase{"OneStrongSign", 100, 61, kSpamFolderThreshold - 1},
                    ScaleCase{"TwoStrongSigns", 170, kSpamFolderThreshold, 80},
                    ScaleCase{"FarAbove", 1e9, 100, 100}),
    [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

// 241 samples from -400 to 800 in steps of 5, and the score must never fall. The two strict checks
// show it still moves outside the 10..60 band.
TEST(SpamScale, RisesWithThePoints)
{
    int previous = spamScoreOfPoints(-400);
    for (double points = -400; points <= 800; points += 5) {
        const int score = spamScoreOfPoints(points);
        EXPECT_GE(score, previous) << points;
        previous = score;
    }
    EXPECT_LT(spamScoreOfPoints(-50), spamScoreOfPoints(0));
    EXPECT_LT(spamScoreOfPoints(150), spamScoreOfPoints(300));
}

// Pins the upper-case name of every risk and verification level.
TEST(SecurityAnalyzer, WireNames)
{
    EXPECT_EQ(riskLevelName(RiskLevel::Low), "LOW");
    EXPECT_EQ(riskLevelName(RiskLevel::Medium), "MEDIUM");
    EXPECT_EQ(riskLevelName(RiskLevel::High), "HIGH");
    EXPECT_EQ(riskLevelName(RiskLevel::Critical), "CRITICAL");
    EXPECT_EQ(verificationLevelName(VerificationLevel::None), "NONE");
    EXPECT_EQ(verificationLevelName(VerificationLevel::Blue), "BLUE");
    EXPECT_EQ(verificationLevelName(VerificationLevel::Gold), "GOLD");
}

// Chinese is chosen for "zh" in any case and for "zh" followed by a region subtag. Other codes,
// the empty code and "zhx" fall back to English.
TEST(SecurityAnalyzer, LanguageCodeChoosesTheLines)
{
    AnalysisInput input = plainMessage();
    for (const auto &[code, summaryStart] :
         std::vector<std::pair<std::string, std::string>>{{"zh-CN", "结论："},
                                                          {"ZH", "结论："},
                                                          {"fr", "Summary: "},
                                                          {"", "Summary: "},
                                                          {"zhx", "Summary: "}}) {
        input.language = code;
        const AnalysisResult result = analyzeMessage(input);
        EXPECT_EQ(result.explanation.back().rfind(summaryStart, 0), 0U) << code;
    }
}

// The input fires many signals at once. Two runs must agree on every field checked, and the pile
// of signals drives the scam score to its ceiling of 100.
TEST(SecurityAnalyzer, SameInputGivesTheSameResult)
{
    AnalysisInput input = plainMessage();
    input.senderEmail = "it@micros0ft-support.com";
    input.replyTo = "x@other.example";
    input.subject = "URGENT!! Microsoft 365 password expires today";
    input.body = "<a href=\"http://192.0.2.1/\">www.microsoft.com</a> gift card";
    input.attachments = {{"a.zip", ""}, {"b.exe", ""}, {"c.docm", ""}, {"d.js", ""}};
    input.communityReportCount = 1;
    const AnalysisResult first = analyzeMessage(input);
    const AnalysisResult second = analyzeMessage(input);
    EXPECT_EQ(first.scamScore, second.scamScore);
    EXPECT_EQ(first.spamScore, second.spamScore);
    EXPECT_EQ(first.trustScore, second.trustScore);
    EXPECT_EQ(first.confidenceScore, second.confidenceScore);
    EXPECT_EQ(first.signals, second.signals);
    EXPECT_EQ(first.explanation, second.explanation);
    EXPECT_EQ(first.scamScore, 100);
    EXPECT_EQ(first.riskLevel, RiskLevel::Critical);
    // Three attachment lines at most, whatever the number of risky files.
    EXPECT_EQ(std::count_if(first.explanation.begin(), first.explanation.end(),
                            [](const std::string &line) { return line.rfind("Risky attachment", 0) == 0; }),
              3);
}

} // namespace
} // namespace roruvidor::analysis
