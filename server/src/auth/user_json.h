// JSON forms of users shared by the session endpoints.
#pragma once

#include "auth/authenticated_user.h"
#include "auth/token_service.h"

#include <nlohmann/json.hpp>

namespace roruvidor::server {

nlohmann::json currentUserJson(const AuthenticatedUser &user);

// {"accessToken", "refreshToken", "tokenType", "expiresIn"}
nlohmann::json sessionJson(const TokenPair &pair, std::int64_t accessTtlSeconds);

// "zh" for any Chinese tag, otherwise "en".
std::string normalizedLanguage(std::string_view language);

} // namespace roruvidor::server
