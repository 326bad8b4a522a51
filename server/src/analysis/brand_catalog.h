// The brands whose names phishing borrows: a small built-in table of well-known
// brands plus the verified companies the administrators maintain.
#pragma once

#include "analysis_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

struct Brand
{
    std::string name;                 // as shown in explanation lines
    std::vector<std::string> aliases; // lower-case names that count as naming the brand
    std::vector<std::string> domains; // lower-case domains the brand sends from; the first one is its own
};

// Built-in brands first, then every verified company (an unverified entry is not
// a brand yet). Companies without a usable name or domain are left out.
std::vector<Brand> knownBrands(const std::vector<VerifiedCompany> &companies);

// True when the sender domain is one of the brand's domains or below one.
bool isBrandDomain(const Brand &brand, std::string_view senderDomain);

// True when text (lower-cased) names the brand as a whole word.
bool namesBrand(const Brand &brand, std::string_view lowerText);

} // namespace roruvidor::analysis
