/*
 * Turns each analysis finding into one explanation line, in English or Chinese. Each public method
 * builds both language forms and passes them to pick, which returns the form for the language
 * fixed at construction. Values taken from the message pass through safe before they are joined
 * into the text. Phrases are first wrapped in quotes by quoted or quotedZh. languageFromCode maps
 * a client's language code to the Language a writer is built with. A writer holds no state except
 * its language, so one writer can produce any number of lines.
 */
#include "explanation_writer.h"

#include "text_utils.h"

namespace roruvidor::analysis {
namespace {

// Every value in this file that comes from the message goes through this one wrapper, so all lines
// share the same displaySafe setting.
std::string safe(std::string_view value)
{
    return displaySafe(value, 80);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal + std::string&& at -O3.
std::string enclosed(std::string_view open, std::string_view phrase, std::string_view close)
{
    // Only the phrase is made safe. The opening and closing marks are added around the result, so
    // they always appear exactly as given.
    std::string text(open);
    text += safe(phrase);
    text += close;
    return text;
}

std::string quoted(std::string_view phrase)
{
    return enclosed("\"", phrase, "\"");
}

// The Chinese form wraps the phrase in full-width curly quotation marks, where the English form
// uses straight double quotes.
std::string quotedZh(std::string_view phrase)
{
    return enclosed("“", phrase, "”");
}

} // namespace

Language languageFromCode(std::string_view code)
{
    // The code is trimmed and lower-cased before the test, so " ZH-Hant " becomes "zh-hant" and
    // gives Chinese. "zhx", "en" or an empty code give English.
    const std::string lower = asciiLower(trimAscii(code));
    const bool chinese = lower == "zh" || lower.rfind("zh-", 0) == 0 || lower.rfind("zh_", 0) == 0;
    return chinese ? Language::Chinese : Language::English;
}

std::string ExplanationWriter::pick(std::string english, std::string chinese) const
{
    // Callers build both forms before this runs. Taking them by value lets the chosen one be moved
    // out instead of copied.
    return m_language == Language::Chinese ? std::move(chinese) : std::move(english);
}

std::string ExplanationWriter::brandImpersonation(std::string_view brand, std::string_view senderDomain,
                                                  std::string_view brandDomain) const
{
    // An empty sender domain is shown as "?", so the line never reads "comes from ,". The brand
    // and the brand domain are shown as given, even when empty.
    const std::string sender = senderDomain.empty() ? std::string("?") : safe(senderDomain);
    // The Chinese line keeps the English tag too, so a client that looks for it
    // still finds the warning in Chinese results.
    return pick("Brand Impersonation: the message presents itself as " + safe(brand) + " but comes from " +
                    sender + ", not from " + safe(brandDomain) + ".",
                "品牌仿冒（Brand Impersonation）：邮件以 " + safe(brand) + " 的名义发出，但发件域名是 " +
                    sender + "，而不是 " + safe(brandDomain) + "。");
}

std::string ExplanationWriter::lookalikeDomain(std::string_view senderDomain,
                                               std::string_view brandDomain) const
{
    return pick("Lookalike domain: " + safe(senderDomain) + " imitates " + safe(brandDomain) + ".",
                "相似域名：" + safe(senderDomain) + " 仿冒了 " + safe(brandDomain) + "。");
}

std::string ExplanationWriter::punycodeDomain(std::string_view senderDomain) const
{
    return pick("Punycode domain: " + safe(senderDomain) +
                    " uses encoded international characters that can disguise the real address.",
                "Punycode 域名：" + safe(senderDomain) + " 使用了编码的国际化字符，可能掩盖真实地址。");
}

std::string ExplanationWriter::linkTextMismatch(std::string_view shownDomain,
                                                std::string_view targetHost) const
{
    return pick("Link mismatch: a link shows " + safe(shownDomain) + " but leads to " + safe(targetHost) +
                    ".",
                "链接不一致：链接文字显示 " + safe(shownDomain) + "，实际指向 " + safe(targetHost) + "。");
}

std::string ExplanationWriter::rawIpLink(std::string_view host) const
{
    return pick("Raw IP link: a link points to the numeric address " + safe(host) +
                    " instead of a domain name.",
                "IP 地址链接：链接指向数字地址 " + safe(host) + "，而不是域名。");
}

std::string ExplanationWriter::riskyAttachment(std::string_view fileName, AttachmentRisk risk) const
{
    const std::string name = safe(fileName);
    // Executable and MacroDocument return inside the switch. Archive and None both break to the
    // archive line below, so every enumerator yields a line.
    switch (risk) {
    case AttachmentRisk::Executable:
        return pick("Risky attachment: " + name + " is a program that runs when opened.",
                    "危险附件：" + name + " 是打开即会运行的程序。");
    case AttachmentRisk::MacroDocument:
        return pick("Risky attachment: " + name + " is a document with macros that can run code.",
                    "危险附件：" + name + " 是带宏的文档，可能执行代码。");
    case AttachmentRisk::Archive:
    case AttachmentRisk::None:
        break;
    }
    return pick("Risky attachment: " + name + " is an archive that can hide harmful files.",
                "危险附件：" + name + " 是压缩包，可能藏有有害文件。");
}

std::string ExplanationWriter::credentialRequest(std::string_view phrase) const
{
    // The phrase is made safe and then wrapped. English puts straight quotes inside round
    // brackets, and Chinese puts curly quotes inside full-width brackets.
    return pick("Credential request: the message asks for sign-in or identity details (" + quoted(phrase) +
                    ").",
                "索要凭据：邮件要求提供登录或身份信息（" + quotedZh(phrase) + "）。");
}

std::string ExplanationWriter::paymentRequest(std::string_view phrase) const
{
    return pick("Payment request: the message asks for money or payment details (" + quoted(phrase) + ").",
                "付款请求：邮件要求付款或提供支付信息（" + quotedZh(phrase) + "）。");
}

std::string ExplanationWriter::advanceFeeStory(std::string_view phrase) const
{
    return pick("Advance-fee story: the message promises a share of a large sum for the reader's help (" +
                    quoted(phrase) + "), a classic scam.",
                "预付款骗局：邮件以协助转移巨款可获分成为诱饵（" + quotedZh(phrase) + "），这是典型骗局。");
}

std::string ExplanationWriter::replyToMismatch(std::string_view replyDomain,
                                               std::string_view senderDomain) const
{
    return pick("Reply-to mismatch: replies go to " + safe(replyDomain) + ", not to the sender's domain " +
                    safe(senderDomain) + ".",
                "回复地址不一致：回复将发往 " + safe(replyDomain) + "，而不是发件域名 " + safe(senderDomain) +
                    "。");
}

std::string ExplanationWriter::communityReports(int count) const
{
    const std::string number = std::to_string(count);
    // A count of exactly 1 gives "scam report". Any other count, 0 included, gives the plural,
    // e.g. 3 gives "Community reports: 3 scam reports against this sender or its domain." The
    // Chinese line has no plural form.
    return pick("Community reports: " + number + (count == 1 ? " scam report" : " scam reports") +
                    " against this sender or its domain.",
                "社区举报：该发件人或其域名已被举报诈骗 " + number + " 次。");
}

std::string ExplanationWriter::urgencyWording(std::string_view phrase) const
{
    return pick("Urgency wording: " + quoted(phrase) + " pressures the reader to act quickly.",
                "紧迫措辞：" + quotedZh(phrase) + " 在催促收件人尽快行动。");
}

std::string ExplanationWriter::lowReputation(int reputation) const
{
    const std::string number = std::to_string(reputation);
    // The number is printed as given, with "/100" after it, e.g. 35 gives "35/100". It is not
    // clamped here.
    return pick("Low reputation: the sender's reputation is " + number + "/100.",
                "信誉较低：发件人信誉为 " + number + "/100。");
}

std::string ExplanationWriter::promotionalWording(std::string_view phrase) const
{
    return pick("Promotional wording: " + quoted(phrase) + " is typical of bulk mail.",
                "营销措辞：" + quotedZh(phrase) + " 是群发邮件的常见用语。");
}

std::string ExplanationWriter::learnedSpam(bool ownMarks) const
{
    if (ownMarks) {
        return pick("You marked similar mail as spam.", "你曾将类似邮件标记为垃圾邮件。");
    }
    return pick("Similar mail was confirmed as a scam by reviewers.", "类似邮件已被审核确认为诈骗。");
}

std::string ExplanationWriter::learnedHam() const
{
    return pick("You marked similar mail as not spam.", "你曾将类似邮件标记为非垃圾邮件。");
}

std::string ExplanationWriter::verifiedSender(std::string_view senderDomain, std::string_view company,
                                              VerificationLevel level) const
{
    // Gold adds high reputation and no scam reports to the line. Every other level gives the plain
    // verified line.
    if (level == VerificationLevel::Gold) {
        return pick("Gold verified sender: " + safe(senderDomain) + " belongs to the verified company " +
                        safe(company) + ", with high reputation and no scam reports.",
                    "金标认证发件人：" + safe(senderDomain) + " 属于认证企业 " + safe(company) +
                        "，信誉较高且无诈骗举报。");
    }
    return pick("Verified sender: " + safe(senderDomain) + " belongs to the verified company " +
                    safe(company) + ".",
                "认证发件人：" + safe(senderDomain) + " 属于认证企业 " + safe(company) + "。");
}

std::string ExplanationWriter::summary(RiskLevel level, int scamScore) const
{
    // Every branch shares this score text, e.g. 87 gives "87/100".
    const std::string score = std::to_string(scamScore) + "/100";
    // Critical, High and Medium return inside the switch. Low breaks to the low-risk line below,
    // and that line also serves any value outside the enumerators.
    switch (level) {
    case RiskLevel::Critical:
        return pick("Summary: critical risk (scam score " + score + "); this message is very likely a scam.",
                    "结论：极高风险（诈骗评分 " + score + "），这封邮件极可能是诈骗。");
    case RiskLevel::High:
        return pick("Summary: high risk (scam score " + score +
                        "); do not open its links or attachments or share any details.",
                    "结论：高风险（诈骗评分 " + score + "），请勿打开链接或附件，也不要提供任何信息。");
    case RiskLevel::Medium:
        return pick("Summary: medium risk (scam score " + score +
                        "); confirm the sender through a trusted channel before acting.",
                    "结论：中等风险（诈骗评分 " + score + "），操作前请通过可信渠道确认发件人。");
    case RiskLevel::Low:
        break;
    }
    return pick("Summary: low risk (scam score " + score + "); no strong scam signals found.",
                "结论：低风险（诈骗评分 " + score + "），未发现明显的诈骗迹象。");
}

} // namespace roruvidor::analysis
