// Domain names and the patterns the providers file maps to servers: "example.org" names that domain only,
// "*.example.org" every name below it (not example.org itself). Matching ignores ASCII case and a final dot.
#pragma once

#include <string>
#include <string_view>

namespace roruvidor::server {

// Lower case, without a final dot.
std::string normalizedDomain(std::string_view domain);

// The normalised domain after an address's last '@'; empty when there is none.
std::string addressDomain(std::string_view address);

// Letters, digits, '-' and '_' in dot-separated labels of 1-63 characters, 253 at most in all.
bool isValidDomainName(std::string_view domain);

// A valid domain name, optionally preceded by "*." .
bool isValidDomainPattern(std::string_view pattern);

bool domainMatches(std::string_view pattern, std::string_view domain);

// True for the names reserved for testing and local use (RFC 2606, 6761, 6762, 7686): .test, .example,
// .invalid, .localhost, .local, .onion, .arpa. No public DNS answers for them, so they are not asked.
bool isReservedDomain(std::string_view domain);

} // namespace roruvidor::server
