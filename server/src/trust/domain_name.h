// The form in which the trust lists keep a domain name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

// The domain trimmed, lower-cased and without a trailing dot, when it is a plain host name of at least
// two labels (letters, digits, hyphens; international names in their "xn--" form); nothing otherwise.
std::optional<std::string> normalizedDomainName(std::string_view text);

} // namespace roruvidor::server
