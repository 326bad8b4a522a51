// Looking up and creating users. Registration and the demo provider share these, so both follow the
// same address and password rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

class Connection;

inline constexpr std::size_t minimumPasswordLength = 8;

struct StoredUser
{
    std::int64_t id = 0;
    std::string email;
    std::string displayName;
    std::string passwordHash;
    std::string language;
    bool admin = false;
};

std::optional<StoredUser> findUserByEmail(Connection &connection, std::string_view email);

// Inserts a user; the password must already be hashed. Returns the new id.
std::int64_t insertUser(Connection &writer, std::string_view email, std::string_view displayName,
                        std::string_view passwordHash, std::string_view language, bool admin);

// The address as stored: trimmed and lower-cased. Throws 400 when it is not a plausible address.
std::string normalizedAddress(std::string_view email);

} // namespace roruvidor::server
