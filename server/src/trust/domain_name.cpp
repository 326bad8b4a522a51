/*
 * Checks a host name for the trust lists and puts it in canonical form: it trims, lower-cases,
 * drops one trailing dot, then checks each dot-separated label.
 */
#include "trust/domain_name.h"

#include "http/json_fields.h"

namespace roruvidor::server {

std::optional<std::string> normalizedDomainName(std::string_view text)
{
    std::string domain = asciiLower(trimmed(text));
    if (!domain.empty() && domain.back() == '.')
        domain.pop_back();
    if (domain.empty() || domain.size() > 253)
        return std::nullopt;
    int labels = 0;
    std::size_t start = 0;
    // Example: " Mail.Example.COM." yields "mail.example.com" with three labels. "localhost" has
    // only one label and is refused, and "a..b" or "a.b.." fails on an empty label.
    while (start <= domain.size()) {
        const std::size_t dot = domain.find('.', start);
        const std::size_t end = dot == std::string::npos ? domain.size() : dot;
        const std::string_view label = std::string_view(domain).substr(start, end - start);
        // 63 and 253 are the DNS length limits for a label and for a whole name.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return std::nullopt;
        for (const char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
                return std::nullopt;
        ++labels;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (labels < 2)
        return std::nullopt;
    return domain;
}

} // namespace roruvidor::server
