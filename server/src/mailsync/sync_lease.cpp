/*
 * Claims and releases the per-account lease with single conditional UPDATE statements, so the
 * check and the change happen together.
 */
#include "mailsync/sync_lease.h"

#include "db/connection.h"

namespace roruvidor::server {

bool claimSyncLease(Connection &writer, std::int64_t accountId, const std::string &holder, std::int64_t now,
                    std::int64_t until)
{
    writer
        .query("UPDATE mail_accounts SET sync_lease_holder = ?2, sync_lease_until = ?4 WHERE id = ?1 AND "
               "(sync_lease_until IS NULL OR sync_lease_until < ?3 OR sync_lease_holder = ?2)",
               accountId, holder, now, until)
        .run();
    // False also for an account id with no row.
    return writer.changes() == 1;
}

void releaseSyncLease(Connection &writer, std::int64_t accountId, const std::string &holder)
{
    // Matching the holder keeps an instance whose lease ran out from clearing one another instance
    // has since claimed.
    writer
        .query("UPDATE mail_accounts SET sync_lease_holder = NULL, sync_lease_until = NULL WHERE id = ?1 AND "
               "sync_lease_holder = ?2",
               accountId, holder)
        .run();
}

} // namespace roruvidor::server
