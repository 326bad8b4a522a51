// Finds sender domains built to pass for a brand's domain.
#pragma once

#include "brand_catalog.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

// Edit distance counting insertions, deletions, substitutions and swaps of two
// neighbours (optimal string alignment); stops early and returns limit + 1 once
// the distance exceeds limit.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit);

struct LookalikeMatch
{
    std::size_t brandIndex = 0; // into the brands given
    std::string brandDomain;    // the brand's own domain it imitates
};

// The first brand whose own domain the sender domain imitates, compared on
// skeletons (see domainSkeleton): a label of the sender domain (or a hyphen-
// separated part of one) equal to the brand's name label ("paypal-secure.com",
// "paypal.com.evil.net", "paypa1.com", "xn--pypal-4ve.com") or within a small edit
// distance of it (1 for names of 6 to 8 letters, 2 from 9 letters; names of 5 or
// fewer letters must match exactly, as short words collide too easily). A sender
// on one of the brand's own domains never imitates that brand.
std::optional<LookalikeMatch> findLookalike(std::string_view senderDomain, const std::vector<Brand> &brands);

} // namespace roruvidor::analysis
