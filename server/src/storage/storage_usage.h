// How much of their plan's storage a user has filled: uploaded files and the attachments of the mail
// they wrote (also the copies delivered to local recipients); received attachments are counted apart.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace roruvidor::server {

class Connection;

struct StorageUsage
{
    std::int64_t usedBytes = 0;
    std::int64_t quotaBytes = 0;
    std::int64_t receivedBytes = 0; // attachments of received and imported mail, outside the quota

    // Never negative, also for a user left above a smaller quota.
    std::int64_t remainingBytes() const { return usedBytes >= quotaBytes ? 0 : quotaBytes - usedBytes; }
};

StorageUsage storageUsageOf(Connection &connection, std::int64_t userId);

// {"usedBytes", "quotaBytes", "remainingBytes", "receivedBytes", "usedPercent"}
nlohmann::json storageQuotaJson(const StorageUsage &usage);

} // namespace roruvidor::server
