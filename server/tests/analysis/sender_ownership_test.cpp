// A sender whose ownership of the address is not proven gets nothing from its domain: neither a verified
// company's badge nor a trusted domain's standing.
#include "analysis/security_analyzer.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

// One row of the table: name becomes the test name's suffix, sender and proven go into the input,
// and level is the verification level the analysis must report.
struct OwnershipCase
{
    const char *name;
    const char *sender;
    bool proven;
    VerificationLevel level;
};

class SenderOwnership : public ::testing::TestWithParam<OwnershipCase>
{};

TEST_P(SenderOwnership, DecidesWhetherTheDomainVouchesForTheSender)
{
    AnalysisInput input;
    input.senderEmail = GetParam().sender;
    input.senderName = "Security Team";
    input.subject = "Account notice";
    input.body = "Please review the recent changes to your account.";
    // The only verified company is tied to acmebank.example, so a sender at that domain is the one
    // case that could reach Gold.
    input.verifiedCompanies = {{"Acme Bank", "acmebank.example", true}};
    input.trustedDomains = {"trusted.example"};
    input.senderOwnershipProven = GetParam().proven;
    const AnalysisResult result = analyzeMessage(input);
    EXPECT_EQ(result.verificationLevel, GetParam().level);
    // The verified flag has to agree with the level: it is true for any level other than None.
    EXPECT_EQ(result.verified, GetParam().level != VerificationLevel::None);
}

// The subdomain row checks that an unproven sender under mail.acmebank.example is not matched to
// the company either, while the proven row at the bare domain expects Gold.
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderOwnership,
    ::testing::Values(OwnershipCase{"proven", "security@acmebank.example", true, VerificationLevel::Gold},
                      OwnershipCase{"unproven", "security@acmebank.example", false, VerificationLevel::None},
                      OwnershipCase{"unprovenSubdomain", "it@mail.acmebank.example", false,
                                    VerificationLevel::None}),
    [](const ::testing::TestParamInfo<OwnershipCase> &info) { return std::string(info.param.name); });

TEST(SenderOwnership, UnprovenSenderOfATrustedDomainIsScoredLikeAnyone)
{
    AnalysisInput input;
    input.senderEmail = "office@trusted.example";
    input.subject = "Invoice";
    input.body = "Urgent: verify your password now to avoid suspension.";
    input.trustedDomains = {"trusted.example"};
    // This first call keeps whatever default senderOwnershipProven has; the flag is the only thing
    // that differs before the second call, so any score gap comes from it.
    const AnalysisResult trusted = analyzeMessage(input);
    input.senderOwnershipProven = false;
    const AnalysisResult unproven = analyzeMessage(input);
    // Both scores must move: once ownership is unproven, the password-urgency body must look more
    // like a scam and earn less trust.
    EXPECT_GT(unproven.scamScore, trusted.scamScore);
    EXPECT_LT(unproven.trustScore, trusted.trustScore);
}

} // namespace
} // namespace roruvidor::analysis
