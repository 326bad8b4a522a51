// Linked mail accounts in the database. An address belongs to at most one user: the user registered
// with it, or the user who linked it first.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace roruvidor::server {

class Connection;

struct MailAccountRecord
{
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string email;
    std::string displayName;
    std::string username;
    std::string provider;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastSyncedAt;
};

std::optional<MailAccountRecord> findMailAccount(Connection &connection, std::int64_t id,
                                                 std::int64_t userId);

nlohmann::json mailAccountJson(const MailAccountRecord &account);

// Creates or updates the user's account for the address (lower-case, already validated); throws 409 when
// the address is another user's. Empty names keep the stored ones (or take a default).
MailAccountRecord linkMailAccount(Connection &writer, std::int64_t userId, const std::string &email,
                                  const std::string &displayName, const std::string &username,
                                  const std::string &provider);

} // namespace roruvidor::server
