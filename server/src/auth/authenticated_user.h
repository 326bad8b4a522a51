// Who is calling: the user behind a valid access token.
#pragma once

#include <cstdint>
#include <string>

namespace roruvidor::server {

struct AuthenticatedUser
{
    std::int64_t id = 0;
    std::string email;
    std::string displayName;
    std::string language;
    bool admin = false;
    std::int64_t sessionId = 0;
};

} // namespace roruvidor::server
