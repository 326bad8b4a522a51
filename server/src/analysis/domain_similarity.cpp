/*
 * Detects sender domains that imitate a brand's own domain. Each sender label left of the public
 * suffix is reduced to its skeleton and compared with the skeleton of the brand's name label,
 * allowing a small edit distance. findLookalike walks the Brand list from knownBrands in order and
 * reports the first brand matched. editDistance does the comparison with a cut-off, so clear
 * mismatches end early.
 */
#include "domain_similarity.h"

#include "domain_names.h"

#include <algorithm>

namespace roruvidor::analysis {
namespace {

// Longer labels produce no tokens at all, which also bounds the cost of editDistance.
constexpr std::size_t kMaxTokenLength = 63;
// Brand name skeletons shorter than this are not checked; sender tokens may be one byte shorter.
constexpr std::size_t kMinNameLength = 4;

// Tolerance grows with the brand name: names of 4–5 letters need an exact skeleton match, 6–8
// allow one edit, and 9 or more allow two.
std::size_t allowedDistance(std::size_t nameLength)
{
    if (nameLength >= 9) {
        return 2;
    }
    return nameLength >= 6 ? 1 : 0;
}

// Unlike splitLabels, this drops empty parts, so "a--b" gives "a", "b".
std::vector<std::string> splitOn(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find(separator, start);
        const std::size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > start) {
            parts.emplace_back(text.substr(start, end - start));
        }
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    return parts;
}

// The labels a reader takes for the name: every label left of the public suffix,
// each whole, without hyphens, and split at hyphens.
std::vector<std::string> nameTokens(std::string_view senderDomain)
{
    // The dots in the registrable domain give the number of suffix labels to drop. "amazon.co.uk"
    // has two, so "mail.amazon.co.uk" keeps "mail" and "amazon".
    const std::string registrable = registrableDomain(senderDomain);
    const std::size_t suffixLabels =
        static_cast<std::size_t>(std::count(registrable.begin(), registrable.end(), '.'));
    // The labels come from the skeleton, which keeps the label count, so the same count strips the
    // suffix there.
    std::vector<std::string> labels = splitOn(domainSkeleton(senderDomain), '.');
    if (labels.size() <= suffixLabels) {
        return {};
    }
    labels.resize(labels.size() - suffixLabels);
    std::vector<std::string> tokens;
    for (const std::string &label : labels) {
        if (label.size() > kMaxTokenLength) {
            continue;
        }
        // Example: "pay-pal.com" gives "pay-pal", "pay", "pal" and "paypal", so both the whole
        // label and its joined form can match.
        tokens.push_back(label);
        std::string joined;
        for (const std::string &part : splitOn(label, '-')) {
            tokens.push_back(part);
            joined += part;
        }
        tokens.push_back(joined);
    }
    return tokens;
}

// Only the first label of the brand's registrable domain is compared: "amazon.co.uk" gives
// "amazon", and "icbc.com.cn" gives "lcbc" because skeletons fold 'i' to 'l'.
std::string nameLabelOf(std::string_view brandDomain)
{
    const std::string registrable = registrableDomain(brandDomain);
    return domainSkeleton(registrable.substr(0, registrable.find('.')));
}

} // namespace

// Restricted Damerau–Levenshtein distance (optimal string alignment): inserting, deleting or
// substituting a character, or swapping two adjacent characters, each costs one, so "paypla" is 1
// from "paypal". Any result above limit is reported as limit + 1.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit)
{
    const std::size_t lengthGap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    // A length gap alone needs that many insertions, so it settles the answer without filling the
    // table.
    if (lengthGap > limit) {
        return limit + 1;
    }
    // Three rolling rows: two back for the neighbour swap.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t rowMinimum = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                best = std::min(best, before[j - 2] + 1);
            }
            current[j] = best;
            rowMinimum = std::min(rowMinimum, best);
        }
        // No later row can fall below this row's smallest cell, so once that cell passes the limit
        // the answer cannot come back under it.
        if (rowMinimum > limit) {
            return limit + 1;
        }
        // Rotating the rows keeps row i-2 in before for the swap case. The old before becomes
        // current and is overwritten on the next pass.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], limit + 1);
}

std::optional<LookalikeMatch> findLookalike(std::string_view senderDomain, const std::vector<Brand> &brands)
{
    if (senderDomain.empty() || isIpAddressHost(senderDomain)) {
        return std::nullopt;
    }
    const std::vector<std::string> tokens = nameTokens(senderDomain);
    for (std::size_t index = 0; index < brands.size(); ++index) {
        const Brand &brand = brands[index];
        // A brand whose own domain covers the sender is skipped, so "mail.paypal.com" is never a
        // look-alike of PayPal.
        if (brand.domains.empty() || isBrandDomain(brand, senderDomain)) {
            continue;
        }
        const std::string name = nameLabelOf(brand.domains.front());
        if (name.size() < kMinNameLength) {
            continue;
        }
        const std::size_t allowed = allowedDistance(name.size());
        for (const std::string &token : tokens) {
            // Example: "paypa1-secure.com" yields the token "paypal", at distance 0 from PayPal's
            // name. The first brand with a close token wins, so built-in brands are matched before
            // companies.
            if (token.size() >= kMinNameLength - 1 && editDistance(token, name, allowed) <= allowed) {
                return LookalikeMatch{index, brand.domains.front()};
            }
        }
    }
    return std::nullopt;
}

} // namespace roruvidor::analysis
