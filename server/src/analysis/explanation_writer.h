// The explanation lines of an analysis, in the reader's language. Values taken
// from the message (domains, file names, phrases) are made display-safe first.
#pragma once

#include "analysis_types.h"
#include "attachment_risk.h"

#include <string>
#include <string_view>

namespace roruvidor::analysis {

enum class Language
{
    English,
    Chinese
};

// "zh", "zh-CN", "zh_TW" ... give Chinese; anything else English.
Language languageFromCode(std::string_view code);

class ExplanationWriter
{
public:
    explicit ExplanationWriter(Language language)
        : m_language(language)
    {}

    // The English form always contains "Brand Impersonation": clients derive their
    // warning from that text.
    std::string brandImpersonation(std::string_view brand, std::string_view senderDomain,
                                   std::string_view brandDomain) const;
    std::string lookalikeDomain(std::string_view senderDomain, std::string_view brandDomain) const;
    std::string punycodeDomain(std::string_view senderDomain) const;
    std::string linkTextMismatch(std::string_view shownDomain, std::string_view targetHost) const;
    std::string rawIpLink(std::string_view host) const;
    std::string riskyAttachment(std::string_view fileName, AttachmentRisk risk) const;
    std::string credentialRequest(std::string_view phrase) const;
    std::string paymentRequest(std::string_view phrase) const;
    std::string advanceFeeStory(std::string_view phrase) const;
    std::string replyToMismatch(std::string_view replyDomain, std::string_view senderDomain) const;
    std::string communityReports(int count) const;
    std::string urgencyWording(std::string_view phrase) const;
    std::string lowReputation(int reputation) const;
    std::string promotionalWording(std::string_view phrase) const;
    // The learning filter decided: from the user's own marks, or from scam reports others confirmed.
    std::string learnedSpam(bool ownMarks) const;
    std::string learnedHam() const;
    std::string verifiedSender(std::string_view senderDomain, std::string_view company,
                               VerificationLevel level) const;
    std::string summary(RiskLevel level, int scamScore) const;

private:
    std::string pick(std::string english, std::string chinese) const;

    Language m_language;
};

} // namespace roruvidor::analysis
