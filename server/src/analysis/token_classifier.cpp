#include "token_classifier.h"

#include <algorithm>
#include <cmath>

namespace roruvidor::analysis {
namespace {

constexpr double kPriorStrength = 0.45; // Robinson's s: how much an unseen token's 0.5 weighs
constexpr double kPrior = 0.5;          // Robinson's x
constexpr double kMinDistance = 0.1;    // tokens closer than this to 0.5 say nothing
// Added to a token's count in each kind before its share of that kind is taken: a word never seen in the
// few spam learned is weaker evidence than one never seen in the many wanted messages learned.
constexpr double kRateSmoothing = 0.3;
constexpr std::size_t kMaxTokens = 150; // the most decided tokens only

// The probability that a chi-square value with `degrees` (even) degrees of freedom is at least x2.
double chiSquareTail(double x2, std::size_t degrees)
{
    const double m = x2 / 2.0;
    double term = std::exp(-m);
    double sum = term;
    for (std::size_t i = 1; i < degrees / 2; ++i) {
        term *= m / static_cast<double>(i);
        sum += term;
    }
    return std::min(sum, 1.0);
}

struct Scored
{
    double probability;
    double ownSpam; // share of this token's spam count from the user's own marks
};

} // namespace

LearnedVerdict classifyTokens(const std::vector<TokenCounts> &counts, const LearnedTotals &totals)
{
    LearnedVerdict verdict;
    const double spamMessages = static_cast<double>(totals.spam + totals.sharedSpam);
    const double hamMessages = static_cast<double>(totals.ham);
    verdict.ready = totals.spam + totals.sharedSpam >= kMinLearnedOfEach && totals.ham >= kMinLearnedOfEach;
    if (!verdict.ready) {
        return verdict;
    }
    std::vector<Scored> scored;
    for (const TokenCounts &count : counts) {
        const double spam = static_cast<double>(std::max<std::int64_t>(0, count.spam + count.sharedSpam));
        const double ham = static_cast<double>(std::max<std::int64_t>(0, count.ham));
        if (spam + ham <= 0) {
            continue;
        }
        const double spamRatio = std::min(1.0, (spam + kRateSmoothing) / (spamMessages + 2 * kRateSmoothing));
        const double hamRatio = std::min(1.0, (ham + kRateSmoothing) / (hamMessages + 2 * kRateSmoothing));
        const double raw = spamRatio / (spamRatio + hamRatio);
        // How often the token was seen, with the larger class scaled down to the smaller: otherwise the
        // many rare words of the larger class outweigh everything in a long message.
        const double n = spam * std::min(1.0, hamMessages / spamMessages) +
                         ham * std::min(1.0, spamMessages / hamMessages);
        const double probability = (kPriorStrength * kPrior + n * raw) / (kPriorStrength + n);
        if (std::abs(probability - 0.5) >= kMinDistance) {
            scored.push_back(
                {probability,
                 spam > 0 ? static_cast<double>(std::max<std::int64_t>(0, count.spam)) / spam : 1.0});
        }
    }
    if (scored.empty()) {
        return verdict;
    }
    if (scored.size() > kMaxTokens) {
        std::nth_element(scored.begin(), scored.begin() + kMaxTokens, scored.end(),
                         [](const Scored &a, const Scored &b) {
                             return std::abs(a.probability - 0.5) > std::abs(b.probability - 0.5);
                         });
        scored.resize(kMaxTokens);
    }
    double logHam = 0;  // ln of the product of p
    double logSpam = 0; // ln of the product of 1 - p
    double ownWeight = 0;
    double spamWeight = 0;
    for (const Scored &token : scored) {
        const double p = std::clamp(token.probability, 1e-6, 1 - 1e-6);
        logHam += std::log(p);
        logSpam += std::log(1 - p);
        if (p > 0.5) {
            spamWeight += p - 0.5;
            ownWeight += (p - 0.5) * token.ownSpam;
        }
    }
    const std::size_t degrees = 2 * scored.size();
    const double spamIndicator = 1.0 - chiSquareTail(-2.0 * logSpam, degrees);
    const double hamIndicator = 1.0 - chiSquareTail(-2.0 * logHam, degrees);
    verdict.probability = std::clamp((1.0 + spamIndicator - hamIndicator) / 2.0, 0.0, 1.0);
    verdict.ownShare = spamWeight > 0 ? ownWeight / spamWeight : 1.0;
    return verdict;
}

} // namespace roruvidor::analysis
