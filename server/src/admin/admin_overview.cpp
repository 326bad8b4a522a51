// Users, counters, statistics and the runtime status for the administration panels.
#include "admin/admin_handlers.h"
#include "admin/process_stats.h"
#include "app/server_context.h"
#include "db/database.h"
#include "http/request_context.h"
#include "util/clock.h"

#include <array>
#include <thread>
#include <unistd.h>

namespace roruvidor::server {

namespace {

// Steps once and reads column 0 of the first row; meant for single-value queries such as COUNT(*),
// which always yields one row, or "SELECT 1", which yields 1.
std::int64_t countOf(Connection &reader, const char *sql)
{
    Statement row = reader.query(sql);
    row.step();
    return row.integer(0);
}

} // namespace

void listUsers(RequestContext &context)
{
    // Every user in one reply, with no paging; ordering by created_at and then id keeps users
    // created in the same millisecond in a stable order.
    context.replyJson(context.server().database.read([](Connection &reader) {
        nlohmann::json list = nlohmann::json::array();
        Statement row = reader.query("SELECT id, email, display_name, language, is_admin, created_at FROM "
                                     "users ORDER BY created_at, id");
        // Ids go out as decimal strings, which keeps 64-bit values exact for clients that read
        // JSON numbers as doubles.
        while (row.step())
            list.push_back({{"id", std::to_string(row.integer(0))},
                            {"email", row.text(1)},
                            {"displayName", row.text(2)},
                            {"language", row.text(3)},
                            {"admin", row.boolean(4)},
                            {"createdAt", isoFromMillis(row.integer(5))}});
        return list;
    }));
}

void dashboard(RequestContext &context)
{
    context.replyJson(context.server().database.read([](Connection &reader) {
        // Six separate counts run inside the same read call, one query per table.
        return nlohmann::json{{"users", countOf(reader, "SELECT COUNT(*) FROM users")},
                              {"mailAccounts", countOf(reader, "SELECT COUNT(*) FROM mail_accounts")},
                              {"emails", countOf(reader, "SELECT COUNT(*) FROM messages")},
                              {"scamReports", countOf(reader, "SELECT COUNT(*) FROM scam_reports")},
                              {"storageFiles", countOf(reader, "SELECT COUNT(*) FROM storage_files")},
                              {"auditEvents", countOf(reader, "SELECT COUNT(*) FROM audit_log")}};
    }));
}

void scamStatistics(RequestContext &context)
{
    context.replyJson(context.server().database.read([](Connection &reader) {
        // Every level is listed, in rising order, also when no message has it.
        static constexpr std::array levels{"LOW", "MEDIUM", "HIGH", "CRITICAL"};
        // Zero-initialised, so a level with no analysed message still reports a count of 0.
        std::array<std::int64_t, levels.size()> counts{};
        Statement row = reader.query("SELECT risk_level, COUNT(*) FROM messages "
                                     "WHERE analysis_state = 'complete' GROUP BY risk_level");
        // Each grouped row is matched against the four names; a risk_level outside them, NULL
        // included, is dropped. For example, rows ("HIGH", 3) and ("LOW", 7) give counts {7, 0, 3,
        // 0}.
        while (row.step())
            for (std::size_t i = 0; i < levels.size(); ++i)
                if (row.text(0) == levels[i])
                    counts[i] += row.integer(1);
        nlohmann::json buckets = nlohmann::json::array();
        for (std::size_t i = 0; i < levels.size(); ++i)
            buckets.push_back({{"riskLevel", levels[i]}, {"count", counts[i]}});
        return nlohmann::json{
            {"totalReports", countOf(reader, "SELECT COUNT(*) FROM scam_reports")},
            {"analyzedEmails",
             countOf(reader, "SELECT COUNT(*) FROM messages WHERE analysis_state = 'complete'")},
            {"senderReputationRecords", countOf(reader, "SELECT COUNT(*) FROM sender_reputation")},
            {"domainReputationRecords", countOf(reader, "SELECT COUNT(*) FROM domain_reputation")},
            {"riskBuckets", std::move(buckets)}};
    }));
}

void operationsStatus(RequestContext &context)
{
    const ServerContext &server = context.server();
    const ProcessStats process = readProcessStats();
    const std::int64_t now = nowMillis();
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; then hardware_concurrency is used, and that may itself report
    // 0.
    const std::int64_t processors = online > 0 ? online : std::thread::hardware_concurrency();
    const int perMinute = server.options.rateLimitPerMinute;
    bool databaseUp = true;
    // A trivial read serves as the database probe; any std::exception marks the status DOWN, and
    // the rest of the figures are still reported.
    try {
        context.server().database.read([](Connection &reader) { return countOf(reader, "SELECT 1"); });
    } catch (const std::exception &) {
        databaseUp = false;
    }
    context.replyJson({{"status", databaseUp ? "UP" : "DOWN"},
                       {"service", "roruvidor-server"},
                       {"checkedAt", isoFromMillis(now)},
                       {"uptimeSeconds", static_cast<double>(now - server.startedAtMillis) / 1000.0},
                       {"heapUsedBytes", process.heapBytes},
                       {"nonHeapUsedBytes", process.nonHeapBytes},
                       {"liveThreads", process.threads},
                       {"processors", processors},
                       {"rateLimitEnabled", perMinute > 0},
                       {"rateLimitRequestsPerMinute", perMinute > 0 ? perMinute : 0},
                       {"rateLimitStore", "memory"}});
}

} // namespace roruvidor::server
