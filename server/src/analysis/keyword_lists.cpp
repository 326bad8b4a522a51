/*
 * Holds the phrase list of each PhraseCategory as a compile-time array of string views and hands
 * the lists out through phrasesOf. The arrays have static storage, so a returned span stays valid
 * for the whole program, and callers never copy or free it. The lists overlap, so one phrase can
 * count in several categories at once. English entries are lower-case, and each list's Chinese
 * entries follow its English ones.
 */
#include "keyword_lists.h"

#include <array>

namespace roruvidor::analysis {
namespace {

// "24小时内" is listed both with and without a space, so either spelling in a message matches.
constexpr auto kUrgency = std::to_array<std::string_view>(
    {"urgent", "immediately", "immediate action", "action required", "act now", "within 24 hours",
     "within 48 hours", "within 12 hours", "as soon as possible", "right away", "final notice",
     "final warning", "last warning", "last chance", "expires today", "will be suspended", "will be closed",
     "will be locked", "will be terminated", "has been suspended", "has been locked", "account suspended",
     "time-sensitive", "respond now",
     // Chinese
     "紧急", "立即", "立刻", "马上", "24小时内", "24 小时内", "尽快", "最后通知", "将被冻结", "已被冻结",
     "将被停用", "逾期"});

// The Chinese account phrases appear in both the 账户 and 帐户 spellings, so either written form
// matches.
constexpr auto kCredential = std::to_array<std::string_view>(
    {"verify your account", "verify your identity", "verify your email", "confirm your account",
     "confirm your identity", "confirm your password", "update your account", "validate your account",
     "reset your password", "enter your password", "your password", "login details", "login credentials",
     "sign-in details", "username and password", "security code", "verification code", "one-time code",
     "social security number", "log in to your account", "sign in to your account",
     // Chinese
     "密码", "验证码", "验证您的账户", "验证你的账户", "验证您的帐户", "核实身份", "身份验证", "登录您的账户",
     "登录你的账户", "账户信息", "身份证号", "银行卡号"});

constexpr auto kPayment = std::to_array<std::string_view>(
    {"wire transfer", "bank transfer", "gift card", "payment details", "payment information",
     "billing information", "update your payment", "credit card", "card number", "pay now",
     "payment is overdue", "overdue invoice", "outstanding invoice", "outstanding balance", "unpaid invoice",
     "bitcoin", "crypto wallet", "western union", "send money", "processing fee", "claim your refund",
     // Chinese
     "转账", "汇款", "立即支付", "支付账单", "付款信息", "银行卡", "信用卡", "礼品卡", "手续费", "退款",
     "缴费", "比特币"});

// "unsubscribe" is also in kBulk, and "click here" is also in kMarketing, so one message can add
// to both categories.
constexpr auto kPromotional = std::to_array<std::string_view>(
    {"unsubscribe", "limited time", "special offer", "exclusive offer", "buy now", "order now", "shop now",
     "free gift", "100% free", "you have won", "you've won", "winner", "congratulations", "lottery", "prize",
     "discount", "% off", "best price", "click here",
     // Chinese
     "退订", "优惠", "免费", "中奖", "恭喜", "特价", "折扣", "限时", "促销", "大奖", "点击这里"});

// Short entries such as "bulk e" and "remove you" are only required to start a word, so they also
// catch longer forms like "bulk email" or "remove your".
constexpr auto kBulk = std::to_array<std::string_view>(
    {"to be removed", "remove you", "removed from", "removal", "opt-out", "opt out", "unsubscribe",
     "you are receiving", "you received this", "sent in compliance", "this is not spam", "not spam",
     "one time mail", "one-time mail", "bulk e", "your email address was", "this message is sent",
     "no longer wish", "do not wish to receive", "wish to be removed", "to stop receiving",
     // Chinese
     "退订", "取消订阅", "不想再收到"});

constexpr auto kMarketing = std::to_array<std::string_view>(
    {"click here", "order now", "order today", "buy now", "free", "guarantee", "risk free", "risk-free",
     "no obligation", "act now", "limited time", "special offer", "satisfaction", "amazing", "incredible",
     "lowest price", "best price", "save up to", "100%", "call now", "call toll", "toll free", "toll-free",
     "visit our web", "offer expires", "don't delay", "order online", "money back", "money-back", "winner",
     "congratulations", "as seen on", "discount", "bonus",
     // Chinese
     "优惠", "免费", "特价", "折扣", "限时", "促销", "点击这里", "中奖", "恭喜"});

// "$" alone matches any dollar sign. "us$" and "usd" are also listed in kAdvanceFee.
constexpr auto kMoney = std::to_array<std::string_view>(
    {"money", "cash", "income", "earn", "million", "dollars", "mortgage", "loan", "credit", "debt",
     "investment", "profit", "per month", "per week", "a day", "financial", "rates", "refinance", "us$",
     "usd", "$",
     // Chinese
     "赚钱", "收入", "投资", "贷款", "万元", "利润"});

// Percentages such as "20%" are listed as phrases of their own and match wherever that exact text
// starts a word.
constexpr auto kAdvanceFee = std::to_array<std::string_view>(
    {"next of kin", "next-of-kin", "beneficiary", "foreign partner", "foreign account", "barrister",
     "late husband", "late father", "deceased", "inheritance", "trust and confidence",
     "strictly confidential", "utmost confidential", "transfer the sum", "sum of us",
     "million united states dollars", "million us dollars", "us$", "usd", "with due respect", "god fearing",
     "bank draft", "diplomatic", "security company", "consignment", "your assistance", "over-invoiced",
     "contract sum", "crude oil", "reply urgently", "private email", "modalities", "your bank account", "20%",
     "25%", "30%", "35%",
     // Chinese
     "遗产", "受益人", "巨额资金", "转移资金"});

} // namespace

// The switch covers every enumerator. The empty span after it is returned only for a value outside
// them, and a loop over that span does nothing.
std::span<const std::string_view> phrasesOf(PhraseCategory category)
{
    switch (category) {
    case PhraseCategory::Urgency:
        return kUrgency;
    case PhraseCategory::Credential:
        return kCredential;
    case PhraseCategory::Payment:
        return kPayment;
    case PhraseCategory::Promotional:
        return kPromotional;
    case PhraseCategory::Bulk:
        return kBulk;
    case PhraseCategory::Marketing:
        return kMarketing;
    case PhraseCategory::Money:
        return kMoney;
    case PhraseCategory::AdvanceFee:
        return kAdvanceFee;
    }
    return {};
}

} // namespace roruvidor::analysis
