// Reading the Authentication-Results header fields that a receiving mail server adds (RFC 8601): which
// sender domains it found authentic. Only the host whose authserv-id the caller trusts (the account's own
// provider) counts, and only its topmost field: anything below it came with the message and may be forged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

// The domains of the topmost field whose authserv-id is `trustedAuthservId` (compared without case): those
// of each dkim=pass (header.d, else the domain of header.i) and each dmarc=pass (header.from), lower-case,
// each once. `fieldValues` are the values of the message's Authentication-Results fields, topmost first.
// Nothing when `trustedAuthservId` is empty or no field is that host's.
std::vector<std::string> authenticatedDomains(const std::vector<std::string> &fieldValues,
                                              std::string_view trustedAuthservId);

// The same from a message's raw header block (folded lines allowed; reading stops at the first empty line).
std::vector<std::string> authenticatedDomainsOfHeaders(std::string_view rawHeaders,
                                                       std::string_view trustedAuthservId);

// The sender's domain when one of `domains` vouches for it (the same domain, or one of them a subdomain of
// the other, as DMARC's relaxed alignment allows); empty otherwise.
std::string alignedSenderDomain(std::string_view senderEmail, const std::vector<std::string> &domains);

} // namespace roruvidor::server
