// GET /admin/audit-logs: the newest entries first, a page at a time, optionally narrowed to actions and
// user addresses that contain the given texts (without regard to case).
#include "admin/admin_handlers.h"
#include "app/server_context.h"
#include "db/database.h"
#include "http/json_fields.h"
#include "http/request_context.h"
#include "util/clock.h"

namespace roruvidor::server {

namespace {

// The default page size, used when "size" is absent; integerQuery bounds "size" to
// 1..maximumPageSize.
constexpr std::int64_t defaultPageSize = 50;
constexpr std::int64_t maximumPageSize = 200;

// instr() instead of LIKE, so "%" and "_" in a filter are matched as written.
constexpr const char *auditFilter = " WHERE (?1 = '' OR instr(lower(action), lower(?1)) > 0)"
                                    " AND (?2 = '' OR instr(lower(COALESCE(user_email, '')), lower(?2)) > 0)";

} // namespace

void listAuditLogs(RequestContext &context)
{
    // An empty filter makes its "?1 = ''" clause true, so that filter matches every entry.
    const std::string action = trimmed(context.query("action").value_or(""));
    const std::string userEmail = trimmed(context.query("userEmail").value_or(""));
    // Bounding page at 1,000,000 keeps page * size within 200,000,000 for the OFFSET.
    const std::int64_t page = context.integerQuery("page", 0, 0, 1'000'000);
    const std::int64_t size = context.integerQuery("size", defaultPageSize, 1, maximumPageSize);
    context.replyJson(context.server().database.read([&](Connection &reader) {
        // The count uses the same filter and parameters as the page query, so totalElements
        // describes exactly the rows being paged.
        Statement count =
            reader.query(std::string("SELECT COUNT(*) FROM audit_log") + auditFilter, action, userEmail);
        count.step();
        const std::int64_t total = count.integer(0);
        nlohmann::json content = nlohmann::json::array();
        Statement row =
            reader.query(std::string("SELECT id, user_id, user_email, action, details, created_at "
                                     "FROM audit_log") +
                             auditFilter + " ORDER BY created_at DESC, id DESC LIMIT ?3 OFFSET ?4",
                         action, userEmail, size, page * size);
        while (row.step()) {
            nlohmann::json item{{"id", std::to_string(row.integer(0))},
                                {"action", row.text(3)},
                                {"details", row.text(4)},
                                {"createdAt", isoFromMillis(row.integer(5))}};
            // user_id and user_email can be NULL; the key is then left out instead of being sent
            // as null.
            if (!row.isNull(1))
                item["userId"] = std::to_string(row.integer(1));
            if (!row.isNull(2))
                item["userEmail"] = row.text(2);
            content.push_back(std::move(item));
        }
        return nlohmann::json{{"content", std::move(content)},
                              {"page", page},
                              {"size", size},
                              {"totalElements", total},
                              {"totalPages", std::max<std::int64_t>(1, (total + size - 1) / size)}};
    }));
}

} // namespace roruvidor::server
