#include "auth/user_accounts.h"

#include "db/connection.h"
#include "http/http_error.h"
#include "http/json_fields.h"
#include "util/clock.h"

namespace roruvidor::server {

std::optional<StoredUser> findUserByEmail(Connection &connection, std::string_view email)
{
    Statement row = connection.query(
        "SELECT id, email, display_name, password_hash, language, is_admin FROM users WHERE email = ?1",
        email);
    if (!row.step())
        return std::nullopt;
    return StoredUser{row.integer(0), row.text(1), row.text(2), row.text(3), row.text(4), row.boolean(5)};
}

std::int64_t insertUser(Connection &writer, std::string_view email, std::string_view displayName,
                        std::string_view passwordHash, std::string_view language, bool admin)
{
    return writer.insert(
        "INSERT INTO users (email, display_name, password_hash, language, is_admin, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id",
        email, displayName, passwordHash, language, admin, nowMillis());
}

std::string normalizedAddress(std::string_view email)
{
    std::string address = asciiLower(trimmed(email));
    if (!isPlausibleAddress(address))
        throw HttpError::badRequest("Enter a valid email address.");
    return address;
}

} // namespace roruvidor::server
