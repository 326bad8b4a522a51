// Administration: users, the audit log and its filters, the scam-report review, statistics, operations
// status and dashboard counters.
#include "../storage/storage_uploads.h"
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "test_server.h"
#include "util/clock.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Each test builds its own server, so counts start from the admin and the reporter made in SetUp.
class AdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The admin signs in as an ordinary user and is promoted afterwards; the token taken
        // before promotion is the one used for every admin call below.
        admin = accessOf(client.signIn("admin@example.test", "correct horse", "Admin"));
        server.promoteToAdmin("admin@example.test");
        reporter = makeMailUser(client, "reporter@example.test");
    }

    // A message received in the reporter's inbox (as a sync imports it), already analysed to the given
    // risk level.
    std::string inboxMessage(const std::string &sender, const std::string &riskLevel)
    {
        // INSERT ... SELECT takes user_id and the account id from the reporter's mail_accounts
        // row; ?1 fills sender name and address, ?2 (current time in milliseconds) fills
        // received_at and created_at, and RETURNING id gives the new id, turned into a string for
        // URLs.
        return std::to_string(server.context().database.write([&](Connection &writer) {
            return writer.insert(
                "INSERT INTO messages (user_id, account_id, folder, sender_name, sender_email, "
                "subject, body, "
                "received_at, analysis_state, risk_level, created_at, origin) SELECT user_id, id, "
                "'inbox', ?1, ?1, 'Account notice', 'Confirm your password', ?2, 'complete', ?3, "
                "?2, 'import' FROM mail_accounts "
                "WHERE id = ?4 RETURNING id",
                sender, nowMillis(), riskLevel, std::stoll(reporter.accountId));
        }));
    }

    std::string reportedMessage()
    {
        // A HIGH message from a lookalike billing address is the one reported.
        const std::string message = inboxMessage("billing@paypa1.test", "HIGH");
        const ApiResponse report =
            client.post("/reports/emails/" + message + "/scam",
                        {{"reason", "Phishing"}, {"evidence", "Asks for a password"}}, reporter.token);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void; on failure an empty id comes back and the caller's later checks fail.
        EXPECT_EQ(report.status, 200) << report.body;
        return report.json.value("id", std::string());
    }

    ApiResponse auditLogs(const std::string &query)
    {
        // The query string is appended only when given, so an empty filter asks for the unfiltered
        // log.
        return client.get("/admin/audit-logs" + (query.empty() ? "" : "?" + query), admin);
    }

    // Declared before client because members are built in declaration order and client needs the
    // server's port.
    TestServer server{[](ServerOptions &options) {
        // Fixture messages arrive analysed; the queue must not re-analyse them during a test.
        options.analysisDelay = std::chrono::hours(1);
    }};
    ApiClient client{server.port()};
    std::string admin;
    MailUser reporter;
};

TEST_F(AdminTest, UsersAreListedWithNameLanguageAndRole)
{
    const ApiResponse users = client.get("/admin/users", admin);
    ASSERT_EQ(users.status, 200);
    // Only the two users from SetUp exist, the admin listed first.
    ASSERT_EQ(users.json.size(), 2u);
    EXPECT_EQ(users.json[0]["email"], "admin@example.test");
    EXPECT_EQ(users.json[0]["displayName"], "Admin");
    EXPECT_EQ(users.json[0]["language"], "en");
    EXPECT_EQ(users.json[0]["admin"], true);
    EXPECT_EQ(users.json[1]["email"], "reporter@example.test");
    EXPECT_EQ(users.json[1]["admin"], false);
}

struct AuditFilter
{
    const char *name;
    const char *query;
    const char *expectedAction; // every entry has it; empty: no such condition
    const char *expectedUser;   // every entry has it; empty: no such condition
    bool expectEmpty;
};

class AuditFilterTest : public AdminTest, public ::testing::WithParamInterface<AuditFilter>
{};

TEST_P(AuditFilterTest, KeepsOnlyMatchingEntriesNewestFirst)
{
    // Two audited actions by different users, the reporter's plan change and the admin's
    // trusted-domain save, so each filter has entries to keep and to drop.
    ASSERT_EQ(client.post("/billing/upgrade", {{"plan", "FREE"}}, reporter.token).status, 200);
    ASSERT_EQ(
        client.post("/admin/trusted-domains", {{"domain", "a.test"}, {"companyName", "A"}}, admin).status,
        200);

    const AuditFilter &filter = GetParam();
    const ApiResponse logs = auditLogs(filter.query);
    ASSERT_EQ(logs.status, 200) << logs.body;
    const nlohmann::json &content = logs.json["content"];
    ASSERT_TRUE(content.is_array());
    EXPECT_EQ(content.empty(), filter.expectEmpty);
    // totalElements equals the page size, so all matching entries fit on the first page.
    EXPECT_EQ(logs.json["totalElements"], content.size());
    // createdAt values are compared as strings, newest first; the start value sorts after any
    // timestamp beginning with a four-digit year, so the first entry always passes.
    std::string previous = "9999";
    for (const nlohmann::json &entry : content) {
        // An empty expected value, meaning no condition, is detected by its first character.
        if (*filter.expectedAction) {
            EXPECT_EQ(entry["action"], filter.expectedAction);
        }
        if (*filter.expectedUser) {
            EXPECT_EQ(entry["userEmail"], filter.expectedUser);
        }
        ASSERT_TRUE(entry["details"].is_string());
        // details is a JSON object serialised into a string.
        EXPECT_TRUE(nlohmann::json::parse(entry["details"].get<std::string>()).is_object());
        EXPECT_LE(entry["createdAt"].get<std::string>(), previous);
        previous = entry["createdAt"];
    }
}

// action matches part of the name in any case (billing finds BILLING_UPGRADE); userEmail is
// URL-encoded and matched in any case; the admin's action filtered by the reporter finds nothing;
// %25 decodes to a percent sign, which matches literally instead of as a wildcard, so nothing is
// found.
INSTANTIATE_TEST_SUITE_P(
    Filters, AuditFilterTest,
    ::testing::Values(
        AuditFilter{"None", "", "", "", false},
        AuditFilter{"ExactAction", "action=BILLING_UPGRADE", "BILLING_UPGRADE", "", false},
        AuditFilter{"PartOfActionAnyCase", "action=billing", "BILLING_UPGRADE", "", false},
        AuditFilter{"User", "userEmail=REPORTER%40example.test", "", "reporter@example.test", false},
        AuditFilter{"ActionAndUser", "action=TRUSTED_DOMAIN_SAVE&userEmail=admin%40example.test",
                    "TRUSTED_DOMAIN_SAVE", "admin@example.test", false},
        AuditFilter{"ActionOfAnotherUser", "action=TRUSTED_DOMAIN_SAVE&userEmail=reporter", "", "", true},
        AuditFilter{"WildcardIsLiteral", "action=%25", "", "", true}),
    [](const ::testing::TestParamInfo<AuditFilter> &info) { return info.param.name; });

TEST_F(AdminTest, AuditDetailsNameTheChange)
{
    ASSERT_EQ(client.post("/billing/upgrade", {{"plan", "FREE"}}, reporter.token).status, 200);
    const ApiResponse logs = auditLogs("action=BILLING_UPGRADE");
    ASSERT_EQ(logs.json["content"].size(), 1u);
    const nlohmann::json details =
        nlohmann::json::parse(logs.json["content"][0]["details"].get<std::string>());
    // The details record the requested plan and the response status, 200.
    EXPECT_EQ(details["plan"], "FREE");
    EXPECT_EQ(details["status"], 200);
}

TEST_F(AdminTest, ReviewMovesReportOutOfThePendingQueue)
{
    const std::string reportId = reportedMessage();
    // The pending report shows the reporter's address and the domain part of the reported sender.
    const ApiResponse pending = client.get("/admin/reports/scam?status=PENDING", admin);
    ASSERT_EQ(pending.status, 200);
    ASSERT_EQ(pending.json["content"].size(), 1u);
    EXPECT_EQ(pending.json["content"][0]["id"], reportId);
    EXPECT_EQ(pending.json["content"][0]["reporterEmail"], "reporter@example.test");
    EXPECT_EQ(pending.json["content"][0]["senderDomain"], "paypa1.test");

    // Confirming with a note stores the note and the reviewing admin's address.
    const ApiResponse reviewed =
        client.post("/admin/reports/scam/" + reportId + "/review",
                    {{"status", "CONFIRMED"}, {"note", "Confirmed phishing evidence"}}, admin);
    ASSERT_EQ(reviewed.status, 200) << reviewed.body;
    EXPECT_EQ(reviewed.json["id"], reportId);
    EXPECT_EQ(reviewed.json["status"], "CONFIRMED");
    EXPECT_EQ(reviewed.json["reviewNote"], "Confirmed phishing evidence");
    EXPECT_EQ(reviewed.json["reviewedByEmail"], "admin@example.test");

    // After review the report leaves the PENDING filter, shows under CONFIRMED and with no filter,
    // and the reporter's own history has the new status.
    EXPECT_TRUE(client.get("/admin/reports/scam?status=PENDING", admin).json["content"].empty());
    EXPECT_EQ(client.get("/admin/reports/scam?status=CONFIRMED", admin).json["content"].size(), 1u);
    EXPECT_EQ(client.get("/admin/reports/scam", admin).json["content"].size(), 1u);
    const ApiResponse history = client.get("/reports/scam", reporter.token);
    ASSERT_EQ(history.json["content"].size(), 1u);
    EXPECT_EQ(history.json["content"][0]["status"], "CONFIRMED");
}

TEST_F(AdminTest, DismissalWithoutNoteKeepsNoNote)
{
    const std::string reportId = reportedMessage();
    // The status is sent in lower case and accepted; the response returns it upper-cased.
    const ApiResponse reviewed =
        client.post("/admin/reports/scam/" + reportId + "/review", {{"status", "dismissed"}}, admin);
    ASSERT_EQ(reviewed.status, 200) << reviewed.body;
    EXPECT_EQ(reviewed.json["status"], "DISMISSED");
    // With no note the key is left out of the response rather than sent empty.
    EXPECT_FALSE(reviewed.json.contains("reviewNote"));
}

struct BadReview
{
    const char *name;
    nlohmann::json body;
};

class BadReviewTest : public AdminTest, public ::testing::WithParamInterface<BadReview>
{};

TEST_P(BadReviewTest, IsRefusedAndLeavesTheReportPending)
{
    const std::string reportId = reportedMessage();
    const ApiResponse response =
        client.post("/admin/reports/scam/" + reportId + "/review", GetParam().body, admin);
    EXPECT_EQ(response.status, 400) << response.body;
    ASSERT_TRUE(response.json.is_object());
    EXPECT_TRUE(response.json["message"].is_string());
    EXPECT_EQ(client.get("/admin/reports/scam?status=PENDING", admin).json["content"].size(), 1u);
}

// Refused bodies: no status, a move back to PENDING, an unknown or numeric status, a numeric note,
// and a note of 2001 characters.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadReviewTest,
    ::testing::Values(BadReview{"NoStatus", nlohmann::json::object()},
                      BadReview{"BackToPending", {{"status", "PENDING"}}},
                      BadReview{"UnknownStatus", {{"status", "MAYBE"}}},
                      BadReview{"StatusNumber", {{"status", 1}}},
                      BadReview{"NoteNumber", {{"status", "CONFIRMED"}, {"note", 5}}},
                      BadReview{"NoteTooLong", {{"status", "CONFIRMED"}, {"note", std::string(2001, 'n')}}}),
    [](const ::testing::TestParamInfo<BadReview> &info) { return info.param.name; });

TEST_F(AdminTest, ReviewOfUnknownReportIs404AndUnknownStatusFilterIs400)
{
    // An id with no report in this fresh server.
    const ApiResponse review =
        client.post("/admin/reports/scam/424242/review", {{"status", "CONFIRMED"}}, admin);
    EXPECT_EQ(review.status, 404);
    EXPECT_TRUE(review.json["message"].is_string());
    // OPEN is no report status, so the filter is refused with 400 instead of returning an empty
    // page.
    const ApiResponse queue = client.get("/admin/reports/scam?status=OPEN", admin);
    EXPECT_EQ(queue.status, 400);
    EXPECT_TRUE(queue.json["message"].is_string());
}

TEST_F(AdminTest, StatisticsCountAnalysedMessagesPerRiskLevel)
{
    // Inserted as already analysed: three LOW, one HIGH, one CRITICAL.
    for (const char *level : {"LOW", "LOW", "LOW", "HIGH", "CRITICAL"})
        inboxMessage("news@example.test", level);
    // One more HIGH, and a report whose confirmation creates reputation records.
    const std::string reportId = reportedMessage();
    ASSERT_EQ(
        client.post("/admin/reports/scam/" + reportId + "/review", {{"status", "CONFIRMED"}}, admin).status,
        200);
    // Marking the CRITICAL message pending takes it out of the counts: 6 messages minus 1 gives
    // analyzedEmails 5 and a CRITICAL bucket of 0.
    server.context().database.write([](Connection &writer) {
        writer.query("UPDATE messages SET analysis_state = 'pending' WHERE risk_level = 'CRITICAL'").run();
    });

    const ApiResponse stats = client.get("/admin/scams", admin);
    ASSERT_EQ(stats.status, 200);
    EXPECT_EQ(stats.json["totalReports"], 1);
    EXPECT_EQ(stats.json["analyzedEmails"], 5);
    // The confirmed report yields one sender and one domain reputation record.
    EXPECT_EQ(stats.json["senderReputationRecords"], 1);
    EXPECT_EQ(stats.json["domainReputationRecords"], 1);
    // Buckets come in fixed order from LOW to CRITICAL and are listed even at zero; HIGH is 2, the
    // inserted one plus the reported one.
    const nlohmann::json expected = nlohmann::json::array({{{"riskLevel", "LOW"}, {"count", 3}},
                                                           {{"riskLevel", "MEDIUM"}, {"count", 0}},
                                                           {{"riskLevel", "HIGH"}, {"count", 2}},
                                                           {{"riskLevel", "CRITICAL"}, {"count", 0}}});
    EXPECT_EQ(stats.json["riskBuckets"], expected);
}

TEST_F(AdminTest, DashboardCountsEveryKind)
{
    reportedMessage();
    inboxMessage("news@example.test", "LOW");
    // The upload is the single stored file.
    ASSERT_EQ(uploadFile(client, reporter.token, "a.bin", "abc").status, 201);

    const ApiResponse dashboard = client.get("/admin/dashboard", admin);
    ASSERT_EQ(dashboard.status, 200);
    // 2 users, the reporter's 1 mail account, 2 messages (the reported one and the LOW one), 1
    // report and 1 file.
    EXPECT_EQ(dashboard.json["users"], 2);
    EXPECT_EQ(dashboard.json["mailAccounts"], 1);
    EXPECT_EQ(dashboard.json["emails"], 2);
    EXPECT_EQ(dashboard.json["scamReports"], 1);
    EXPECT_EQ(dashboard.json["storageFiles"], 1);
    // The dashboard's audit count matches the unfiltered log total, and the calls above make it
    // non-zero.
    EXPECT_EQ(dashboard.json["auditEvents"], auditLogs("").json["totalElements"]);
    EXPECT_GT(dashboard.json["auditEvents"], 0);
}

// The parameter is the per-minute rate limit; each test starts its own server with it, apart from
// the AdminTest fixture.
class OperationsTest : public ::testing::TestWithParam<int>
{};

TEST_P(OperationsTest, ReportsTheRunningProcessAndRateLimit)
{
    const int perMinute = GetParam();
    // perMinute is captured by value and written into the server options.
    TestServer server([perMinute](ServerOptions &options) { options.rateLimitPerMinute = perMinute; });
    ApiClient client(server.port());
    const std::string admin = accessOf(client.signIn("admin@example.test", "correct horse", "Admin"));
    server.promoteToAdmin("admin@example.test");

    const ApiResponse status = client.get("/admin/operations", admin);
    ASSERT_EQ(status.status, 200) << status.body;
    EXPECT_EQ(status.json["status"], "UP");
    ASSERT_TRUE(status.json["uptimeSeconds"].is_number());
    EXPECT_GE(status.json["uptimeSeconds"].get<double>(), 0.0);
    EXPECT_GT(status.json["heapUsedBytes"].get<std::int64_t>(), 0);
    EXPECT_GT(status.json["nonHeapUsedBytes"].get<std::int64_t>(), 0);
    // The test's own threads and the server's worker pool live in this process.
    EXPECT_GT(status.json["liveThreads"].get<std::int64_t>(), 8);
    EXPECT_GE(status.json["processors"].get<std::int64_t>(), 1);
    // A limit of 0 is reported as rate limiting disabled, a positive one as enabled, with the
    // number echoed back.
    EXPECT_EQ(status.json["rateLimitEnabled"], perMinute > 0);
    EXPECT_EQ(status.json["rateLimitRequestsPerMinute"], perMinute);
}

// 0 covers the disabled case and 120 an enabled one.
INSTANTIATE_TEST_SUITE_P(RateLimits, OperationsTest, ::testing::Values(0, 120));

} // namespace
