// Trust lists: every signed-in user reads them, only administrators change them; a domain is listed once;
// bad bodies are refused with a message.
#include "api_client.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// All tests in the suite share one in-process server and two sessions, so each test depends on
// TearDown to empty both trust lists it touched.
class TrustTest : public ::testing::Test
{
protected:
    // The admin session is obtained before the promotion, yet every test expects that session to
    // pass the administrator checks. Both sign-ins use the same password and pass a display name.
    static void SetUpTestSuite()
    {
        // The server is allocated once for the whole suite and lives until TearDownTestSuite
        // deletes it.
        server = new TestServer();
        ApiClient client(server->port());
        adminSession = client.signIn("admin@example.test", "correct horse", "Admin");
        server->promoteToAdmin("admin@example.test");
        userSession = client.signIn("user@example.test", "correct horse", "User");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // This also runs after a failed test. Entries are listed with the user session and removed
    // with the admin one, one delete for each id, so the next test starts with empty lists.
    void TearDown() override
    {
        // Each test starts from empty lists.
        for (const char *list : {"trusted-domains", "verified-companies"})
            for (const nlohmann::json &item : client.get(std::string("/verification/") + list, user()).json)
                client.del(std::string("/admin/") + list + "/" + item["id"].get<std::string>(), admin());
    }

    static std::string admin() { return accessOf(adminSession); }
    static std::string user() { return accessOf(userSession); }

    static TestServer *server;
    static nlohmann::json adminSession;
    static nlohmann::json userSession;
    // A fresh client is built for each test from the shared server's port. Test objects are
    // created only after SetUpTestSuite has run, so server is set by then.
    ApiClient client{server->port()};
};

TestServer *TrustTest::server = nullptr;
nlohmann::json TrustTest::adminSession;
nlohmann::json TrustTest::userSession;

// Shows the normalisation of a saved domain: " Example.COM. " is stored as "example.com", so
// surrounding spaces and the trailing dot are dropped and the letters lowered. The company name is
// kept as sent.
TEST_F(TrustTest, AdministratorSavesTrustedDomainEveryUserReadsIt)
{
    const ApiResponse saved = client.post(
        "/admin/trusted-domains", {{"domain", " Example.COM. "}, {"companyName", "Example Ltd"}}, admin());
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.json["domain"], "example.com");
    EXPECT_EQ(saved.json["companyName"], "Example Ltd");

    const ApiResponse list = client.get("/verification/trusted-domains", user());
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["id"], saved.json["id"]);
}

// Domains are matched after normalisation, so "EXAMPLE.com" hits the entry saved as "example.com".
// It keeps its id, its name is replaced, and the list still holds one entry.
TEST_F(TrustTest, SavingAListedDomainAgainUpdatesItsEntry)
{
    const ApiResponse first = client.post("/admin/trusted-domains",
                                          {{"domain", "example.com"}, {"companyName", "Old Name"}}, admin());
    const ApiResponse second = client.post("/admin/trusted-domains",
                                           {{"domain", "EXAMPLE.com"}, {"companyName", "New Name"}}, admin());
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.json["id"], first.json["id"]);
    const ApiResponse list = client.get("/verification/trusted-domains", user());
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["companyName"], "New Name");
}

// A user is refused with 403 whether deleting, renaming an existing domain or adding a new one.
// Afterwards the list still holds both entries, with a.test first.
TEST_F(TrustTest, TrustedDomainChangesAreAdministratorsOnly)
{
    const ApiResponse a =
        client.post("/admin/trusted-domains", {{"domain", "a.test"}, {"companyName", "A"}}, admin());
    const ApiResponse b =
        client.post("/admin/trusted-domains", {{"domain", "b.test"}, {"companyName", "B"}}, admin());
    const std::string id = a.json["id"];

    EXPECT_EQ(client.del("/admin/trusted-domains/" + id, user()).status, 403);
    EXPECT_EQ(
        client.post("/admin/trusted-domains", {{"domain", "a.test"}, {"companyName", "Renamed"}}, user())
            .status,
        403);
    EXPECT_EQ(
        client.post("/admin/trusted-domains", {{"domain", "d.test"}, {"companyName", "D"}}, user()).status,
        403);
    const ApiResponse unchanged = client.get("/verification/trusted-domains", user());
    ASSERT_EQ(unchanged.json.size(), 2u);
    EXPECT_EQ(unchanged.json[0]["companyName"], "A");

    EXPECT_EQ(client.del("/admin/trusted-domains/" + id, admin()).status, 204);
    // Deleting an id that is already gone answers 404 rather than 204.
    EXPECT_EQ(client.del("/admin/trusted-domains/" + id, admin()).status, 404);
    const ApiResponse list = client.get("/verification/trusted-domains", user());
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["id"], b.json["id"]);
}

// The registration date comes back in the same year-month-day text, and a record saved as verified
// gains a verifiedAt value. The later list read returns that same value.
TEST_F(TrustTest, VerifiedCompanyKeepsItsDateAndVerificationTime)
{
    const nlohmann::json company{
        {"companyName", "Contoso"}, {"domain", "contoso.com"},          {"country", "US"},
        {"city", "Redmond"},        {"registrationDate", "1977-01-03"}, {"verified", true}};
    const ApiResponse saved = client.post("/admin/verified-companies", company, admin());
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.json["registrationDate"], "1977-01-03");
    EXPECT_EQ(saved.json["verified"], true);
    ASSERT_TRUE(saved.json.contains("verifiedAt"));

    const ApiResponse list = client.get("/verification/verified-companies", user());
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["city"], "Redmond");
    EXPECT_EQ(list.json[0]["verifiedAt"], saved.json["verifiedAt"]);
    // The reputation of the domain reads the same list.
    EXPECT_EQ(client.get("/reputation/domains/contoso.com", user()).json["verified"], true);

    // A second save for the same domain keeps the id and replaces the record: the dropped
    // registrationDate disappears, and turning verified off removes verifiedAt. The domain
    // reputation follows the change.
    nlohmann::json unverified = company;
    unverified.erase("registrationDate");
    unverified["verified"] = false;
    const ApiResponse changed = client.post("/admin/verified-companies", unverified, admin());
    ASSERT_EQ(changed.status, 200);
    EXPECT_EQ(changed.json["id"], saved.json["id"]);
    EXPECT_FALSE(changed.json.contains("registrationDate"));
    EXPECT_FALSE(changed.json.contains("verifiedAt"));
    EXPECT_EQ(client.get("/reputation/domains/contoso.com", user()).json["verified"], false);
}

// As with trusted domains, a user can neither create, update nor delete a verified company, and
// the existing entry stays unchanged.
TEST_F(TrustTest, VerifiedCompanyChangesAreAdministratorsOnly)
{
    const ApiResponse saved =
        client.post("/admin/verified-companies",
                    {{"companyName", "Contoso"}, {"domain", "contoso.com"}, {"verified", true}}, admin());
    const std::string id = saved.json["id"];
    EXPECT_EQ(
        client.post("/admin/verified-companies", {{"companyName", "X"}, {"domain", "x.test"}}, user()).status,
        403);
    EXPECT_EQ(client
                  .post("/admin/verified-companies",
                        {{"companyName", "Renamed"}, {"domain", "contoso.com"}, {"verified", false}}, user())
                  .status,
              403);
    EXPECT_EQ(client.del("/admin/verified-companies/" + id, user()).status, 403);
    const ApiResponse list = client.get("/verification/verified-companies", user());
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["companyName"], "Contoso");

    EXPECT_EQ(client.del("/admin/verified-companies/" + id, admin()).status, 204);
    EXPECT_TRUE(client.get("/verification/verified-companies", user()).json.empty());
}

// name becomes the suffix of each generated test name, so it must be a valid test-name identifier.
struct BadSave
{
    const char *name;
    const char *path;
    nlohmann::json body;
};

// Inheriting TrustTest gives each case the shared server, both sessions and the emptying TearDown.
class TrustBadBodyTest : public TrustTest, public ::testing::WithParamInterface<BadSave>
{};

// Checking both lists proves that a refused body stored nothing in either of them.
TEST_P(TrustBadBodyTest, IsRefusedWithAMessageAndStoresNothing)
{
    const BadSave &save = GetParam();
    const ApiResponse response = client.post(save.path, save.body, admin());
    EXPECT_EQ(response.status, 400) << response.body;
    ASSERT_TRUE(response.json.is_object());
    EXPECT_TRUE(response.json["message"].is_string());
    EXPECT_TRUE(client.get("/verification/trusted-domains", user()).json.empty());
    EXPECT_TRUE(client.get("/verification/verified-companies", user()).json.empty());
}

const nlohmann::json goodCompany{{"companyName", "Contoso"}, {"domain", "contoso.com"}};

// The value is taken by value and moved in, and the key either overrides a field of goodCompany or
// adds a new one.
nlohmann::json companyWith(const char *key, nlohmann::json value)
{
    nlohmann::json company = goodCompany;
    company[key] = std::move(value);
    return company;
}

// Each case breaks one rule: a missing, blank or wrongly typed field, a one-label domain, or a
// domain holding a path or a space. A 201-character company name is too long. 2023-02-29 is
// refused because 2023 is not a leap year.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TrustBadBodyTest,
    ::testing::Values(
        BadSave{"DomainMissing", "/admin/trusted-domains", {{"companyName", "A"}}},
        BadSave{"CompanyMissing", "/admin/trusted-domains", {{"domain", "a.test"}}},
        BadSave{"CompanyBlank", "/admin/trusted-domains", {{"domain", "a.test"}, {"companyName", "  "}}},
        BadSave{"DomainNumber", "/admin/trusted-domains", {{"domain", 5}, {"companyName", "A"}}},
        BadSave{"DomainOneLabel", "/admin/trusted-domains", {{"domain", "localhost"}, {"companyName", "A"}}},
        BadSave{"DomainWithPath", "/admin/trusted-domains", {{"domain", "a.test/x"}, {"companyName", "A"}}},
        BadSave{"DomainWithSpace", "/admin/trusted-domains", {{"domain", "a b.test"}, {"companyName", "A"}}},
        BadSave{"CompanyTooLong",
                "/admin/trusted-domains",
                {{"domain", "a.test"}, {"companyName", std::string(201, 'x')}}},
        BadSave{"CompanyDomainBlank", "/admin/verified-companies", companyWith("domain", " ")},
        BadSave{"DateImpossible", "/admin/verified-companies", companyWith("registrationDate", "2023-02-29")},
        BadSave{"DateOtherForm", "/admin/verified-companies", companyWith("registrationDate", "03/01/1977")},
        BadSave{"DateNumber", "/admin/verified-companies", companyWith("registrationDate", 19770103)},
        BadSave{"VerifiedText", "/admin/verified-companies", companyWith("verified", "yes")},
        BadSave{"CountryNumber", "/admin/verified-companies", companyWith("country", 1)}),
    [](const ::testing::TestParamInfo<BadSave> &info) { return info.param.name; });

// Pairs with the DateImpossible case: 2024 is a leap year, so 2024-02-29 is accepted and returned
// unchanged.
TEST_F(TrustTest, LeapDayIsAValidRegistrationDate)
{
    const ApiResponse saved =
        client.post("/admin/verified-companies", companyWith("registrationDate", "2024-02-29"), admin());
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.json["registrationDate"], "2024-02-29");
}

} // namespace
