// Plain value types of the message security analyser: what goes in, what comes out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

struct AttachmentInfo
{
    std::string fileName;
    std::string contentType; // media type as declared by the message, may be empty
};

struct VerifiedCompany
{
    std::string companyName;
    std::string domain;
    bool verified = false; // only verified entries make a sender BLUE or GOLD
};

// One header of the message kept for the analyser (List-Id, List-Unsubscribe, Precedence, X-Mailer, ...).
struct HeaderField
{
    std::string name; // lower case
    std::string value;
};

class LearnedTokens;

struct AnalysisInput
{
    std::string senderEmail; // bare address; "Name <a@b>" is tolerated
    std::string senderName;  // display name
    std::string replyTo;     // address, empty when the message has none
    std::string recipient;
    std::string subject;
    std::string body; // plain text or HTML
    std::vector<AttachmentInfo> attachments;
    int communityReportCount = 0; // scam reports recorded against the sender or its domain
    int senderReputation = 100;   // 0..100, 100 when nothing is known against the address
    int domainReputation = 100;   // 0..100, 100 when nothing is known against the domain
    std::vector<VerifiedCompany> verifiedCompanies;
    std::vector<std::string> trustedDomains;
    // False when the sender holds the address without proof (a mailbox linked on the server by anyone):
    // then neither a verified company nor a trusted domain vouches for it.
    bool senderOwnershipProven = true;
    std::string language = "en"; // "zh" (or "zh-…") gives Chinese lines, anything else English
    std::vector<HeaderField> headers;
    // The sender's domain (its address, for free mail providers) is in mail this user kept before.
    bool senderSeenBefore = false;
    // How many messages from this very address the user kept before; the server counts up to
    // kSenderKeptOften (spam_rules.h), all that the rules ask.
    int senderKeptCount = 0;
    // What the learning filter knows for this user, or null: the rules then decide alone.
    const LearnedTokens *learned = nullptr;
};

enum class RiskLevel
{
    Low,
    Medium,
    High,
    Critical
};

enum class VerificationLevel
{
    None,
    Blue,
    Gold
};

// Every signal that can fire, in the order their explanation lines appear.
enum class SignalKind
{
    BrandImpersonation,
    LookalikeDomain,
    PunycodeDomain,
    LinkTextMismatch,
    RawIpLink,
    RiskyAttachment,
    CredentialRequest,
    PaymentRequest,
    AdvanceFeeStory,
    ReplyToMismatch,
    CommunityReports,
    UrgencyWording,
    LowReputation,
    PromotionalWording,
    LearnedSpam,
    LearnedHam,
};

struct AnalysisResult
{
    int spamScore = 0;
    int scamScore = 0;
    int trustScore = 100;
    int confidenceScore = 0;
    RiskLevel riskLevel = RiskLevel::Low;
    VerificationLevel verificationLevel = VerificationLevel::None;
    bool verified = false;
    bool brandWarning = false;
    std::string impersonatedBrand;           // the brand behind brandWarning, empty otherwise
    std::vector<SignalKind> signals;         // each fired signal once, in SignalKind order
    std::vector<std::string_view> spamRules; // names of the spam rules that fired (static text)
    std::vector<std::string> explanation;    // valid UTF-8 lines; the last one is the summary
    // The learning filter's probability of spam, or -1 while it has not learned enough (or was not asked).
    double learnedProbability = -1;

    bool hasSignal(SignalKind kind) const;
};

// Wire names: "LOW", "MEDIUM", "HIGH", "CRITICAL" and "NONE", "BLUE", "GOLD".
std::string_view riskLevelName(RiskLevel level);
std::string_view verificationLevelName(VerificationLevel level);

} // namespace roruvidor::analysis
