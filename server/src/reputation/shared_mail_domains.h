// Mail domains shared by very many unrelated people (free-mail providers). Reports against one of their
// users say nothing about the others, so such a domain is judged per sender, never as a whole.
#pragma once

#include <string_view>

namespace roruvidor::server {

// `domain` in lower case; subdomains of a shared domain are not shared (they belong to someone).
bool isSharedMailDomain(std::string_view domain);

} // namespace roruvidor::server
