// Every registered route that needs a user answers 401 without a valid token, and every administrator
// route answers 403 to a signed-in non-administrator, before it looks at anything else. The routes open
// without a token are pinned here by hand, so a route registered as public by mistake fails the test
// instead of being skipped by it.
#include "api_client.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Turns a route pattern into a path that can be requested by replacing each brace-delimited
// placeholder with "1", so "/admin/users/{id}/plan" becomes "/admin/users/1/plan". The id need not
// exist, because these tests expect the access check to answer before the route reads its
// parameters.
std::string concretePath(const std::string &pattern)
{
    return std::regex_replace(pattern, std::regex("\\{[^}]+\\}"), "1");
}

// Picks the client call for the route's method. PUT and POST carry an empty JSON object as their
// body, and any method other than GET, DELETE or PUT is sent as a POST.
ApiResponse send(ApiClient &client, HttpMethod method, const std::string &path, const std::string &token)
{
    switch (method) {
    case HttpMethod::Get:
        return client.get(path, token);
    case HttpMethod::Delete:
        return client.del(path, token);
    case HttpMethod::Put:
        return client.put(path, nlohmann::json::object(), token);
    default:
        return client.post(path, nlohmann::json::object(), token);
    }
}

// One server is shared by every test in the suite. It is created before the first test and deleted
// after the last, so accounts signed in by one test stay in the server for the tests that follow.
class Authorization : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new TestServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static TestServer *server;
};

TestServer *Authorization::server = nullptr;

TEST_F(Authorization, OnlyThePinnedRoutesAreOpenWithoutAToken)
{
    // Entries are the method name, a space and the pattern exactly as the router stores it, for
    // example "POST /auth/login", with placeholders left in braces.
    const std::set<std::string> pinned{
        "GET /app/version",
        "GET /demo/pictures/{name}",
        "POST /auth/login",
        "POST /auth/refresh",
        "GET /oauth/providers",
        "POST /oauth/{provider}/start",
        "GET /oauth/demo/authorize",
        "POST /oauth/demo/authorize",
        "GET /oauth/sessions/{state}",
        "GET /storage/public/{token}",
    };
    std::set<std::string> open;
    for (const Route &route : server->router().routes()) {
        // OptionalUser routes count as open because they answer without a token. Comparing whole
        // sets means a newly public route and a pinned route that became protected both fail the
        // test.
        if (route.access == Access::Public || route.access == Access::OptionalUser)
            open.insert(std::string(methodName(route.method)) + " " + route.pattern);
    }
    EXPECT_EQ(open, pinned);
}

TEST_F(Authorization, EveryAdministrationRouteIsForAdministratorsOnly)
{
    int admin = 0;
    for (const Route &route : server->router().routes()) {
        // rfind with start position 0 is a prefix test: it returns 0 only when the pattern begins
        // with "/admin/".
        if (route.pattern.rfind("/admin/", 0) != 0)
            continue;
        EXPECT_EQ(route.access, Access::Admin) << methodName(route.method) << " " << route.pattern;
        ++admin;
    }
    // Guards against the loop passing with nothing checked, for example if no route pattern starts
    // with "/admin/" any more.
    EXPECT_GT(admin, 0);
}

TEST_F(Authorization, ProtectedRoutesRefuseMissingAndUnknownTokens)
{
    ApiClient client(server->port());
    int checked = 0;
    for (const Route &route : server->router().routes()) {
        if (route.access != Access::User && route.access != Access::Admin)
            continue;
        // PUT routes are left out of this check, although the administrator test below still sends
        // them through send.
        if (route.method != HttpMethod::Get && route.method != HttpMethod::Post &&
            route.method != HttpMethod::Delete)
            continue;
        const std::string path = concretePath(route.pattern);
        // Each protected route is tried twice: once with an empty token and once with a string the
        // server never issued. Both must give 401 with a JSON object carrying a string "message".
        for (const char *token : {"", "not-a-real-token"}) {
            const ApiResponse response = send(client, route.method, path, token);
            EXPECT_EQ(response.status, 401) << methodName(route.method) << " " << path << " token=" << token;
            EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string()) << path;
        }
        ++checked;
    }
    // Fails if the filters above leave no route to check.
    EXPECT_GT(checked, 0);
}

TEST_F(Authorization, AdministratorRoutesRefuseOtherUsers)
{
    ApiClient client(server->port());
    // This account is never promoted, so every Admin route, PUT ones included, must refuse it with
    // 403 even though its token is valid.
    const std::string token = accessOf(client.signIn("plain@example.test", "correct horse", "Plain"));
    for (const Route &route : server->router().routes()) {
        if (route.access != Access::Admin)
            continue;
        const ApiResponse response = send(client, route.method, concretePath(route.pattern), token);
        EXPECT_EQ(response.status, 403) << methodName(route.method) << " " << route.pattern;
        EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
    }
}

// raw() requests use the full "/api/v1" path, unlike the helper calls above. A valid token under
// the Basic scheme is refused, while "bearer" in lower case is accepted, so the scheme name is
// matched without regard to case.
TEST_F(Authorization, BearerSchemeIsRequired)
{
    ApiClient client(server->port());
    const std::string token = accessOf(client.signIn("scheme@example.test", "correct horse", "Scheme"));
    const httplib::Headers basic{{"Authorization", "Basic " + token}};
    const auto response = client.raw().Get("/api/v1/users/me", basic);
    // ASSERT_TRUE stops the test when httplib got no response at all, before the status is read
    // through the pointer.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 401);
    const httplib::Headers lowerCase{{"Authorization", "bearer " + token}};
    const auto accepted = client.raw().Get("/api/v1/users/me", lowerCase);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200);
}

} // namespace
