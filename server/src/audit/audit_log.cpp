/*
 * Appends one audit row through the caller's open write connection, storing the details object as
 * JSON text and stamping the current time in milliseconds.
 */
#include "audit/audit_log.h"

#include "db/connection.h"
#include "util/clock.h"
#include "util/json_text.h"

namespace roruvidor::server {

void writeAuditEntry(Connection &writer, const AuditEntry &entry)
{
    writer
        .query("INSERT INTO audit_log (user_id, user_email, action, details, created_at) VALUES (?1, ?2, ?3, "
               "?4, ?5)",
               entry.userId, entry.userEmail, entry.action, jsonText(entry.details), nowMillis())
        .run();
}

} // namespace roruvidor::server
