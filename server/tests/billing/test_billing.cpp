// Billing: the plans on offer, the default FREE subscription, plan changes (paid plans only from an
// administrator) with their storage quota, and refused bodies.
#include "../storage/storage_uploads.h"
#include "api_client.h"
#include "db/database.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// 2^30 bytes, the quota the tests expect for the FREE plan.
constexpr std::int64_t gibibyte = 1073741824;

// Each test gets its own server and a payer signed in during SetUp. server is declared before
// client, so it is built first; client reads server.port() when it is constructed.
class BillingTest : public ::testing::Test
{
protected:
    void SetUp() override { token = accessOf(client.signIn("payer@example.test", "correct horse", "Payer")); }

    // The token is issued before promoteToAdmin runs and is still used on administrator routes.
    // The tests therefore rely on a token issued before the promotion being accepted for those
    // routes.
    std::string adminToken()
    {
        const std::string admin =
            accessOf(client.signIn("billing.admin@example.test", "correct horse", "Admin"));
        server.promoteToAdmin("billing.admin@example.test");
        return admin;
    }
    std::string payerId() { return client.get("/users/me", token).json["id"].get<std::string>(); }

    TestServer server;
    ApiClient client{server.port()};
    std::string token;
};

TEST_F(BillingTest, PlansAreOfferedCheapestFirstWithGrowingStorage)
{
    const ApiResponse plans = client.get("/billing/plans", token);
    ASSERT_EQ(plans.status, 200);
    // Three plans are expected, FREE first at no cost with one gibibyte. Both price and quota must
    // rise strictly from each plan to the next.
    ASSERT_EQ(plans.json.size(), 3u);
    EXPECT_EQ(plans.json[0]["code"], "FREE");
    EXPECT_EQ(plans.json[0]["monthlyPriceCents"], 0);
    EXPECT_EQ(plans.json[0]["storageQuotaBytes"], gibibyte);
    EXPECT_EQ(plans.json[1]["code"], "PRO");
    EXPECT_EQ(plans.json[2]["code"], "TEAM");
    for (std::size_t i = 1; i < plans.json.size(); ++i) {
        EXPECT_GT(plans.json[i]["monthlyPriceCents"], plans.json[i - 1]["monthlyPriceCents"]);
        EXPECT_GT(plans.json[i]["storageQuotaBytes"], plans.json[i - 1]["storageQuotaBytes"]);
    }
}

TEST_F(BillingTest, NewUserIsOnFreeWithOneGibibyte)
{
    // A new account starts on FREE with nothing to pay, and the storage quota reports the full
    // gibibyte as remaining.
    const ApiResponse subscription = client.get("/billing/subscription", token);
    ASSERT_EQ(subscription.status, 200);
    EXPECT_EQ(subscription.json["plan"], "FREE");
    EXPECT_EQ(subscription.json["storageQuotaBytes"], gibibyte);
    EXPECT_EQ(subscription.json["paymentRequired"], false);
    const ApiResponse quota = client.get("/storage/quota", token);
    EXPECT_EQ(quota.json["quotaBytes"], gibibyte);
    EXPECT_EQ(quota.json["remainingBytes"], gibibyte);
    EXPECT_EQ(quota.json["usedBytes"], 0);
}

class BillingUpgradeTest : public BillingTest, public ::testing::WithParamInterface<const char *>
{};

// An administrator sets any plan; the quota follows.
TEST_P(BillingUpgradeTest, AdministratorChangesPlanAndQuota)
{
    const std::string code = GetParam();
    // The expected quota comes from the plan listing, so this test does not hard-code the paid
    // quotas. ASSERT_GT stops the test if the code is not listed.
    const ApiResponse plans = client.get("/billing/plans", token);
    std::int64_t planQuota = 0;
    for (const nlohmann::json &plan : plans.json)
        if (plan["code"] == code)
            planQuota = plan["storageQuotaBytes"];
    ASSERT_GT(planQuota, 0);

    const ApiResponse upgraded =
        client.post("/admin/users/" + payerId() + "/plan", {{"plan", code}}, adminToken());
    ASSERT_EQ(upgraded.status, 200) << upgraded.body;
    EXPECT_EQ(upgraded.json["plan"], code);
    EXPECT_EQ(upgraded.json["storageQuotaBytes"], planQuota);
    // A plan set by an administrator is reported as active at once, FREE included, which is also a
    // parameter here.
    EXPECT_EQ(upgraded.json["checkoutStatus"], "active");
    EXPECT_EQ(client.get("/billing/subscription", token).json["plan"], code);
    EXPECT_EQ(client.get("/storage/quota", token).json["quotaBytes"], planQuota);
}

INSTANTIATE_TEST_SUITE_P(Plans, BillingUpgradeTest, ::testing::Values("PRO", "TEAM", "FREE"));

struct SelfServiceCase
{
    const char *plan;
    int status;
};

class BillingSelfService : public BillingTest, public ::testing::WithParamInterface<SelfServiceCase>
{};

// Without a payment a user cannot take a paid plan; a free one is always at hand.
TEST_P(BillingSelfService, PaidPlansNeedAnAdministrator)
{
    // Self-service upgrades are refused with 403 for paid plans and accepted with 200 for FREE. In
    // every case the account stays on FREE with its gibibyte.
    const ApiResponse answer = client.post("/billing/upgrade", {{"plan", GetParam().plan}}, token);
    EXPECT_EQ(answer.status, GetParam().status) << answer.body;
    EXPECT_EQ(client.get("/billing/subscription", token).json["plan"], "FREE");
    EXPECT_EQ(client.get("/storage/quota", token).json["quotaBytes"], gibibyte);
}

INSTANTIATE_TEST_SUITE_P(Plans, BillingSelfService,
                         ::testing::Values(SelfServiceCase{"PRO", 403}, SelfServiceCase{"TEAM", 403},
                                           SelfServiceCase{"FREE", 200}),
                         [](const ::testing::TestParamInfo<SelfServiceCase> &info) {
                             // The plan code doubles as the test name suffix.
                             return info.param.plan;
                         });

TEST_F(BillingTest, PlanCodeIsReadWithoutRegardToCase)
{
    // The code " pro " is trimmed and upper-cased before lookup, so it selects PRO.
    const ApiResponse upgraded =
        client.post("/admin/users/" + payerId() + "/plan", {{"plan", " pro "}}, adminToken());
    ASSERT_EQ(upgraded.status, 200) << upgraded.body;
    EXPECT_EQ(upgraded.json["plan"], "PRO");
}

TEST_F(BillingTest, MovingToAPlanSmallerThanTheStoredFilesIsRefused)
{
    // The test puts the payer on PRO, stores 5000 bytes, then lowers FREE's quota in the database
    // to 1000 bytes. A move to FREE would now leave the stored files over quota.
    ASSERT_EQ(client.post("/admin/users/" + payerId() + "/plan", {{"plan", "PRO"}}, adminToken()).status,
              200);
    ASSERT_EQ(uploadFile(client, token, "kept.bin", patternedBytes(5000, 9)).status, 201);
    server.context().database.write([](Connection &writer) {
        writer.query("UPDATE billing_plans SET storage_quota_bytes = 1000 WHERE code = 'FREE'").run();
    });

    const ApiResponse refused = client.post("/billing/upgrade", {{"plan", "FREE"}}, token);
    // The downgrade is refused with 409, and both the plan and the stored file stay as they were.
    EXPECT_EQ(refused.status, 409);
    EXPECT_TRUE(refused.json["message"].is_string());
    EXPECT_EQ(client.get("/billing/subscription", token).json["plan"], "PRO");
    EXPECT_EQ(client.get("/storage/files", token).json.size(), 1u);
}

struct BadUpgrade
{
    const char *name;
    std::string body;
};

class BillingBadBodyTest : public BillingTest, public ::testing::WithParamInterface<BadUpgrade>
{};

TEST_P(BillingBadBodyTest, IsRefusedWithAMessageAndKeepsThePlan)
{
    // postRaw sends the body text unchanged under a JSON content type, so malformed and wrongly
    // typed bodies reach the server as written.
    const ApiResponse response =
        client.postRaw("/billing/upgrade", GetParam().body, "application/json", token);
    EXPECT_EQ(response.status, 400) << response.body;
    ASSERT_TRUE(response.json.is_object());
    EXPECT_TRUE(response.json["message"].is_string());
    EXPECT_EQ(client.get("/billing/subscription", token).json["plan"], "FREE");
}

// Each body must be refused with 400 and a message: an empty body, no plan, a number, a blank
// string, an unknown code, form encoding, and an array instead of an object.
INSTANTIATE_TEST_SUITE_P(Bodies, BillingBadBodyTest,
                         ::testing::Values(BadUpgrade{"Empty", ""}, BadUpgrade{"NoPlan", "{}"},
                                           BadUpgrade{"PlanNumber", R"({"plan": 2})"},
                                           BadUpgrade{"PlanBlank", R"({"plan": "  "})"},
                                           BadUpgrade{"UnknownPlan", R"({"plan": "GOLD"})"},
                                           BadUpgrade{"NotJson", "plan=PRO"},
                                           BadUpgrade{"Array", R"(["PRO"])"}),
                         [](const ::testing::TestParamInfo<BadUpgrade> &info) { return info.param.name; });

} // namespace
