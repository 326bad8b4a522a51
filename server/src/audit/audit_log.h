// The audit log: one entry per changing request (action, user, details as JSON text, time).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace roruvidor::server {

class Connection;

struct AuditEntry
{
    std::optional<std::int64_t> userId;
    std::optional<std::string> userEmail;
    std::string action;
    nlohmann::json details = nlohmann::json::object();
};

// Writes the entry inside the caller's write transaction.
void writeAuditEntry(Connection &writer, const AuditEntry &entry);

} // namespace roruvidor::server
