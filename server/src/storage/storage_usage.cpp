#include "storage/storage_usage.h"

#include "billing/billing_plans.h"
#include "db/connection.h"

namespace roruvidor::server {

StorageUsage storageUsageOf(Connection &connection, std::int64_t userId)
{
    StorageUsage usage;
    // Stored files and mail attachments (sent, received and imported copies alike) share the quota.
    Statement row =
        connection.query("SELECT (SELECT COALESCE(SUM(size), 0) FROM storage_files WHERE user_id = ?1) "
                         "+ (SELECT COALESCE(SUM(size), 0) FROM attachments WHERE user_id = ?1)",
                         userId);
    row.step();
    usage.usedBytes = row.integer(0);
    usage.quotaBytes = subscriptionOf(connection, userId).plan.storageQuotaBytes;
    return usage;
}

nlohmann::json storageQuotaJson(const StorageUsage &usage)
{
    const double percent = usage.quotaBytes > 0 ? 100.0 * static_cast<double>(usage.usedBytes) /
                                                      static_cast<double>(usage.quotaBytes)
                                                : 0.0;
    return {{"usedBytes", usage.usedBytes},
            {"quotaBytes", usage.quotaBytes},
            {"remainingBytes", usage.remainingBytes()},
            {"usedPercent", percent}};
}

} // namespace roruvidor::server
