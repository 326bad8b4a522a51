#include "auth/user_json.h"

namespace roruvidor::server {

nlohmann::json currentUserJson(const AuthenticatedUser &user)
{
    return {{"id", std::to_string(user.id)},
            {"name", user.displayName},
            {"email", user.email},
            {"admin", user.admin},
            {"language", user.language}};
}

nlohmann::json sessionJson(const TokenPair &pair, std::int64_t accessTtlSeconds)
{
    return {{"accessToken", pair.accessToken},
            {"refreshToken", pair.refreshToken},
            {"tokenType", "Bearer"},
            {"expiresIn", accessTtlSeconds}};
}

std::string normalizedLanguage(std::string_view language)
{
    if (language.size() >= 2 && (language[0] == 'z' || language[0] == 'Z') &&
        (language[1] == 'h' || language[1] == 'H'))
        return "zh";
    return "en";
}

} // namespace roruvidor::server
