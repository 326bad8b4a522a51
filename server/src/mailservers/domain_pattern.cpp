/*
 * Works on domain names in ASCII only. normalizedDomain lowers A–Z and drops one final dot, and
 * addressDomain, domainMatches and isReservedDomain all compare normalised forms.
 * isValidDomainName checks characters and lengths, and isValidDomainPattern applies it after an
 * optional leading "*.".
 */
#include "mailservers/domain_pattern.h"

#include <array>

namespace roruvidor::server {

namespace {

// Works byte by byte without a locale, so non-ASCII bytes pass through unchanged.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLabelCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

// Only one final dot is dropped: "a.org.." becomes "a.org.".
std::string normalizedDomain(std::string_view domain)
{
    if (!domain.empty() && domain.back() == '.')
        domain.remove_suffix(1);
    std::string result;
    result.reserve(domain.size());
    for (const char c : domain)
        result.push_back(lowered(c));
    return result;
}

std::string addressDomain(std::string_view address)
{
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return {};
    return normalizedDomain(address.substr(at + 1));
}

bool isValidDomainName(std::string_view domain)
{
    if (!domain.empty() && domain.back() == '.')
        domain.remove_suffix(1);
    // The 253 limit is counted without the final dot.
    if (domain.empty() || domain.size() > 253)
        return false;
    std::size_t labelLength = 0;
    for (const char c : domain) {
        if (c == '.') {
            if (labelLength == 0)
                return false;
            labelLength = 0;
            continue;
        }
        // An empty label (a leading dot or "..") or a label longer than 63 characters fails.
        if (!isLabelCharacter(c) || ++labelLength > 63)
            return false;
    }
    // Rejects a name that still ends in a dot after the one removed above, such as "a.org..".
    return labelLength > 0;
}

bool isValidDomainPattern(std::string_view pattern)
{
    if (pattern.starts_with("*."))
        pattern.remove_prefix(2);
    return isValidDomainName(pattern);
}

bool domainMatches(std::string_view pattern, std::string_view domain)
{
    const std::string name = normalizedDomain(domain);
    std::string wanted = normalizedDomain(pattern);
    if (!wanted.starts_with("*."))
        return name == wanted;
    wanted.erase(0, 1); // keeps the dot: "*.example.org" -> ".example.org"
    // The name must be longer than ".example.org" and end with it, so "mail.example.org" matches
    // while "example.org" and "badexample.org" do not.
    return name.size() > wanted.size() && endsWith(name, wanted);
}

bool isReservedDomain(std::string_view domain)
{
    static constexpr std::array<std::string_view, 7> reserved = {"test",  "example", "invalid", "localhost",
                                                                 "local", "onion",   "arpa"};
    const std::string name = normalizedDomain(domain);
    for (const std::string_view top : reserved) {
        // The dot check keeps "mytest" from matching "test", while "a.test" does.
        if (name == top ||
            (name.size() > top.size() && endsWith(name, top) && name[name.size() - top.size() - 1] == '.'))
            return true;
    }
    return false;
}

} // namespace roruvidor::server
