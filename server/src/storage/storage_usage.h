// How much of their plan's storage a user has filled with uploaded files.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace roruvidor::server {

class Connection;

struct StorageUsage
{
    std::int64_t usedBytes = 0;
    std::int64_t quotaBytes = 0;

    // Never negative, also for a user left above a smaller quota.
    std::int64_t remainingBytes() const { return usedBytes >= quotaBytes ? 0 : quotaBytes - usedBytes; }
};

StorageUsage storageUsageOf(Connection &connection, std::int64_t userId);

// {"usedBytes", "quotaBytes", "remainingBytes", "usedPercent"}
nlohmann::json storageQuotaJson(const StorageUsage &usage);

} // namespace roruvidor::server
