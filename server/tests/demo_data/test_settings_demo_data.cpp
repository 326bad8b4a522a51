// The settings part of the demo seed: what it adds is served by the endpoints, and running it again adds
// nothing.
#include "api_client.h"
#include "db/database.h"
#include "demo_data/settings_demo_data.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Returns the id from the users row with this email, or 0 when no row matches, so a missing user
// yields id 0 and no test failure here.
std::int64_t userIdOf(TestServer &server, const std::string &email)
{
    return server.context().database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT id FROM users WHERE email = ?1", email);
        return row.step() ? row.integer(0) : 0;
    });
}

// The table name is pasted into the SQL, so only the fixed names below are passed; COUNT(*) always
// gives one row, which is why the step result goes unchecked.
std::int64_t rowCount(TestServer &server, const char *table)
{
    return server.context().database.read([&](Connection &reader) {
        Statement row = reader.query(std::string("SELECT COUNT(*) FROM ") + table);
        row.step();
        return row.integer(0);
    });
}

TEST(SettingsDemoData, IsServedAndAddsNothingTheSecondTime)
{
    TestServer server;
    ApiClient client(server.port());
    const std::string demo = accessOf(client.signIn("demo@example.test", "correct horse", "Demo"));
    const std::string admin = accessOf(client.signIn("admin@example.test", "correct horse", "Admin"));
    // Promotion happens after both sign-ins, so the admin token from the line above is obtained
    // before the account becomes an admin.
    server.promoteToAdmin("admin@example.test");
    const std::int64_t demoId = userIdOf(server, "demo@example.test");
    const std::int64_t adminId = userIdOf(server, "admin@example.test");

    // The six tables the seeding writes to; their row counts after the second run must equal those
    // after the first.
    const char *const tables[] = {"trusted_domains", "verified_companies", "storage_files",
                                  "notifications",   "subscriptions",      "audit_log"};
    std::vector<std::int64_t> counts;
    // Run 0 only records the counts; run 1 compares its counts with them, so a second seeding that
    // added, say, one notification would turn {…, 3, …} into {…, 4, …} and fail.
    for (int run = 0; run < 2; ++run) {
        seedDemoTrustLists(server.context().database);
        seedDemoSettings(server.context(), demoId, adminId);
        std::vector<std::int64_t> now;
        for (const char *table : tables)
            now.push_back(rowCount(server, table));
        if (run == 1) {
            EXPECT_EQ(now, counts);
        }
        counts = now;
    }

    const ApiResponse companies = client.get("/verification/verified-companies", demo);
    ASSERT_EQ(companies.status, 200);
    EXPECT_GE(companies.json.size(), 5u);
    EXPECT_GE(client.get("/verification/trusted-domains", demo).json.size(), 5u);

    const ApiResponse files = client.get("/storage/files", demo);
    // Exactly two stored files, and each one's download must be as long as the fileSize the
    // listing reports.
    ASSERT_EQ(files.json.size(), 2u);
    for (const nlohmann::json &file : files.json) {
        const ApiResponse download = client.get(file["downloadUrl"].get<std::string>(), demo);
        EXPECT_EQ(download.status, 200);
        EXPECT_EQ(download.body.size(), file["fileSize"].get<std::size_t>());
    }

    const ApiResponse notifications = client.get("/notifications", demo);
    bool evidenceReady = false;
    for (const nlohmann::json &item : notifications.json)
        evidenceReady |= item["content"] == "security-evidence.zip is protected by a secure download link.";
    EXPECT_TRUE(evidenceReady);
    EXPECT_EQ(client.get("/notifications/unread-count", demo).json["unreadCount"], 1);

    EXPECT_EQ(client.get("/billing/subscription", admin).json["plan"], "TEAM");
    EXPECT_EQ(client.get("/app/version").status, 200);
    // A non-empty audit page filtered to DEMO_SEED shows that the seeding records itself in the
    // audit log.
    EXPECT_FALSE(client.get("/admin/audit-logs?action=DEMO_SEED", admin).json["content"].empty());
}

} // namespace
