// The message security analyser on any message: sender, names, subject, body, attachments and numbers all
// taken from the input. Invariants: every score from 0 to 100, the risk level the one of its score and
// brand warning, each signal once and in order, the impersonated brand named exactly when warned, every
// explanation line valid UTF-8 and short, the summary last; the same input gives the same result.
#include "analysis/security_analyzer.h"
#include "analysis/text_utils.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

using namespace roruvidor::analysis;

namespace {

// The input cut at NUL bytes into fields, in a fixed order.
std::vector<std::string> fields(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 12) {
        const std::size_t end = text.find('\0', start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    parts.resize(12);
    return parts;
}

bool sameResult(const AnalysisResult &a, const AnalysisResult &b)
{
    return a.spamScore == b.spamScore && a.scamScore == b.scamScore && a.trustScore == b.trustScore &&
           a.confidenceScore == b.confidenceScore && a.riskLevel == b.riskLevel && a.signals == b.signals &&
           a.explanation == b.explanation && a.brandWarning == b.brandWarning;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 13)
        return 0;
    int numbers[3];
    std::memcpy(numbers, data, sizeof numbers);
    const std::uint8_t flags = data[12];
    const std::vector<std::string> part = fields(std::string_view(reinterpret_cast<const char *>(data) + 13, size - 13));

    AnalysisInput input;
    input.senderEmail = part[0];
    input.senderName = part[1];
    input.replyTo = part[2];
    input.recipient = part[3];
    input.subject = part[4];
    input.body = part[5];
    input.attachments = {{part[6], part[7]}};
    if (!part[8].empty())
        input.attachments.push_back({part[8], {}});
    input.communityReportCount = numbers[0];
    input.senderReputation = numbers[1];
    input.domainReputation = numbers[2];
    input.verifiedCompanies = {{part[9], part[10], (flags & 1) != 0}};
    input.trustedDomains = {part[11]};
    input.senderOwnershipProven = (flags & 2) != 0;
    input.language = (flags & 4) != 0 ? "zh" : "en";

    const AnalysisResult result = analyzeMessage(input);
    for (const int score : {result.spamScore, result.scamScore, result.trustScore, result.confidenceScore})
        FUZZ_CHECK(score >= 0 && score <= 100);
    FUZZ_CHECK(result.riskLevel == riskLevelFor(result.scamScore, result.brandWarning));
    FUZZ_CHECK(std::is_sorted(result.signals.begin(), result.signals.end()));
    FUZZ_CHECK(std::adjacent_find(result.signals.begin(), result.signals.end()) == result.signals.end());
    FUZZ_CHECK(result.brandWarning == !result.impersonatedBrand.empty());
    FUZZ_CHECK(result.brandWarning == result.hasSignal(SignalKind::BrandImpersonation));
    FUZZ_CHECK(result.verified == (result.verificationLevel != VerificationLevel::None));
    FUZZ_CHECK(!result.explanation.empty());
    for (const std::string &line : result.explanation) {
        FUZZ_CHECK(isValidUtf8(line));
        FUZZ_CHECK(line.size() < 1024);
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    }
    FUZZ_CHECK(sameResult(result, analyzeMessage(input)));
    return 0;
}
