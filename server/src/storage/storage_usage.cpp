#include "storage/storage_usage.h"

#include "billing/billing_plans.h"
#include "db/connection.h"

namespace roruvidor::server {

StorageUsage storageUsageOf(Connection &connection, std::int64_t userId)
{
    StorageUsage usage;
    // The quota holds what the user's own actions stored: files, the attachments of their sent mail and
    // drafts, and the copies their mail delivered to local recipients (the sender pays for those). What
    // others sent or the user's mailboxes imported is counted apart, so nobody can fill another's quota.
    Statement row = connection.query(
        "SELECT (SELECT COALESCE(SUM(size), 0) FROM storage_files WHERE user_id = ?1) "
        "+ (SELECT COALESCE(SUM(a.size), 0) FROM attachments a JOIN messages m ON m.id = a.message_id "
        "   WHERE a.user_id = ?1 AND m.origin = 'compose') "
        "+ (SELECT COALESCE(SUM(a.size), 0) FROM attachments a JOIN messages m ON m.id = a.message_id "
        "   WHERE m.origin = 'delivery' AND m.sender_email IN "
        "   (SELECT email FROM mail_accounts WHERE user_id = ?1)), "
        "(SELECT COALESCE(SUM(a.size), 0) FROM attachments a JOIN messages m ON m.id = a.message_id "
        "   WHERE a.user_id = ?1 AND m.origin <> 'compose')",
        userId);
    row.step();
    usage.usedBytes = row.integer(0);
    usage.receivedBytes = row.integer(1);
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
            {"receivedBytes", usage.receivedBytes},
            {"usedPercent", percent}};
}

} // namespace roruvidor::server
