/*
 * Turns the built-in brand table and the administrators' company list into one list of Brand
 * values, and answers the two questions asked of a brand: whether a sender domain belongs to it
 * and whether a text names it. knownBrands builds the list; the other two functions only read the
 * Brand values it returns. The list's order is fixed: built-ins first, then companies in input
 * order.
 */
#include "brand_catalog.h"

#include "domain_names.h"
#include "text_utils.h"

#include <array>

namespace roruvidor::analysis {
namespace {

struct BuiltInBrand
{
    std::string_view name;
    std::string_view aliases; // '|'-separated
    std::string_view domains; // '|'-separated, own domain first
};

// Real domains only; a brand named without one of these is suspicious. Free mail
// services (gmail.com, outlook.com, icloud.com) are left out: anyone can send from them.
constexpr auto kBuiltInBrands = std::to_array<BuiltInBrand>({
    {"PayPal", "paypal", "paypal.com|paypal.me"},
    {"Apple", "apple|icloud|itunes|苹果公司", "apple.com|itunes.com"},
    {"Microsoft", "microsoft|office 365|microsoft 365|微软", "microsoft.com|office.com|microsoftonline.com"},
    {"Google", "google|gmail|谷歌", "google.com|youtube.com"},
    {"Amazon", "amazon|亚马逊", "amazon.com|amazon.co.uk|amazon.de|amazon.cn|amazon.co.jp"},
    {"HSBC", "hsbc|汇丰", "hsbc.com|hsbc.co.uk|hsbc.com.hk|hsbc.com.cn"},
    {"Bank of America", "bank of america|bankofamerica", "bankofamerica.com|bofa.com"},
    {"Alipay", "alipay|支付宝", "alipay.com|alipay.cn|antgroup.com"},
    {"Taobao", "taobao|淘宝", "taobao.com|tmall.com|alibaba.com"},
    {"ICBC", "icbc|工商银行", "icbc.com.cn|icbc.com"},
});

// Splits a '|'-separated list and keeps empty parts: "a||b" gives "a", "", "b", and an empty text
// gives one empty string. The built-in entries carry no leading, trailing or doubled bars.
std::vector<std::string> splitBars(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs while start <= size, so a trailing bar still yields its empty last part.
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        parts.emplace_back(text.substr(start, end - start));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return parts;
}

} // namespace

std::vector<Brand> knownBrands(const std::vector<VerifiedCompany> &companies)
{
    std::vector<Brand> brands;
    brands.reserve(kBuiltInBrands.size() + companies.size());
    for (const BuiltInBrand &builtIn : kBuiltInBrands) {
        brands.push_back({std::string(builtIn.name), splitBars(builtIn.aliases), splitBars(builtIn.domains)});
    }
    for (const VerifiedCompany &company : companies) {
        const std::string name = displaySafe(company.companyName, 60);
        const std::string alias = asciiLower(trimAscii(company.companyName));
        // Prefixing "@" lets domainOfAddress trim, drop trailing dots and lower-case the stored
        // domain just as it does a sender's, so the two compare byte for byte.
        const std::string domain = domainOfAddress("@" + company.domain);
        // Very short names ("A1") would match ordinary words.
        if (!company.verified || alias.size() < 3 || domain.find('.') == std::string::npos) {
            // The length test counts bytes, so a two-letter Latin name is dropped while a single
            // Chinese character (three bytes in UTF-8) passes. A domain without a dot is also
            // dropped.
            continue;
        }
        // A company brand has exactly one alias and one domain, so that domain is also the one
        // findLookalike compares against.
        brands.push_back({name, {alias}, {domain}});
    }
    return brands;
}

bool isBrandDomain(const Brand &brand, std::string_view senderDomain)
{
    for (const std::string &domain : brand.domains) {
        // The comparison is byte for byte, so the sender domain must already be lower-case, as
        // domainOfAddress returns it.
        if (isSameOrSubdomain(senderDomain, domain)) {
            return true;
        }
    }
    return false;
}

bool namesBrand(const Brand &brand, std::string_view lowerText)
{
    for (const std::string &alias : brand.aliases) {
        if (containsWord(lowerText, alias)) {
            return true;
        }
    }
    return false;
}

} // namespace roruvidor::analysis
