/*
 * Decides whether a message speaks in a brand's voice by looking for fixed phrases built from each
 * alias: a greeting to the brand's customer, a possessive such as "your paypal", a sign-off such
 * as "paypal team", or a subject in which the brand names an account or order. Both functions
 * expect lower-cased text and Brand values from knownBrands. The pressing flag comes from the
 * caller and unlocks the weaker possessive and "brand:" patterns.
 */
#include "brand_claims.h"

#include "quoted_text.h"
#include "text_utils.h"

namespace roruvidor::analysis {
namespace {

// Sign-offs count only in the last 300 bytes of the text, where a signature sits; a shorter text
// is searched whole.
constexpr std::size_t kSignatureBytes = 300;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool speaksAsBrand(const Brand &brand, std::string_view ownText, bool pressing)
{
    const std::string_view tail =
        ownText.substr(ownText.size() > kSignatureBytes ? ownText.size() - kSignatureBytes : 0);
    for (const std::string &alias : brand.aliases) {
        if (!containsWord(ownText, alias)) {
            continue; // every claim names the brand: one pass rules most brands out
        }
        for (const std::string_view before : {"dear ", "尊敬的"}) {
            // The greeting may appear anywhere. Chinese forms have no space, so "尊敬的支付宝" is the
            // joined phrase searched for.
            if (containsWord(ownText, std::string(before) + alias)) {
                return true;
            }
        }
        // In the body, "your <brand>" counts only together with pressing words; in the subject it
        // counts on its own.
        if (pressing) {
            for (const std::string_view before : {"your ", "您的", "你的"}) {
                if (containsWord(ownText, std::string(before) + alias)) {
                    return true;
                }
            }
        }
        for (const std::string_view after : {" team", " support", " security", " customer service",
                                             " account services", "团队", "客服", "安全中心"}) {
            if (containsWord(tail, alias + std::string(after))) {
                return true;
            }
        }
    }
    return false;
}

bool subjectSpeaksAsBrand(const Brand &brand, std::string_view lowerSubject, bool pressing)
{
    // A reply or forward subject is rejected before any alias is tried.
    if (isReplyOrForwardSubject(lowerSubject)) {
        return false;
    }
    const std::string_view subject = trimAscii(lowerSubject);
    for (const std::string &alias : brand.aliases) {
        for (const std::string_view before : {"your ", "您的", "你的"}) {
            if (containsWord(subject, std::string(before) + alias)) {
                return true;
            }
        }
        // The brand naming the reader's account, order or bill: "PayPal account …", "Apple ID", "淘宝订单".
        for (const std::string_view after : {" account", " id", " order", " invoice", " receipt", " billing",
                                             "账户", "帐户", "账号", "订单", "账单"}) {
            if (containsWord(subject, alias + std::string(after))) {
                return true;
            }
        }
        // containsWord is tested first: a match means the subject is at least as long as the
        // alias, so substr(alias.size()) stays in range. The colon may be ASCII or full-width;
        // startsWith compares the full-width one as its three UTF-8 bytes.
        if (pressing && containsWord(subject, alias) &&
            (startsWith(subject.substr(alias.size()), ":") ||
             startsWith(subject.substr(alias.size()), "：")) &&
            startsWith(subject, alias)) {
            return true;
        }
    }
    return false;
}

} // namespace roruvidor::analysis
