// The HTTP layer over real HTTPS: every failure is a JSON object with a "message", bodies are checked for
// kind and size, administrator routes refuse other users, the rate limit answers 429, changing requests
// leave an audit entry, and many connections at once are served correctly.
#include "api_client.h"
#include "db/database.h"
#include "http/request_context.h"
#include "test_server.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Registers the three routes only these tests use; the suite hands it to TestServer so they sit
// beside the server's own routes.
void addTestRoutes(Router &router, ServerContext &)
{
    // The echo route needs a signed-in user, records audit entries under "TEST_ECHO" and reads a
    // JSON body; the trailing 1024 is the body size that the "oversized" case (about 4000 bytes)
    // goes past to get 413.
    router.add({HttpMethod::Post, "/test/echo", Access::User, "TEST_ECHO",
                [](RequestContext &context) {
                    // Each reader below answers 400 naming its field: "text" missing, blank or a
                    // number fails requiredText, a string for "flag" fails boolean, and 1.5 for
                    // "count" fails optionalInteger.
                    const JsonFields fields = context.fields();
                    nlohmann::json answer{{"text", fields.requiredText("text")},
                                          {"flag", fields.boolean("flag", false)}};
                    // "count" is echoed only when sent, so ValidBodyIsRead sees it and the other
                    // calls get a reply without it.
                    if (const auto count = fields.optionalInteger("count"))
                        answer["count"] = *count;
                    context.replyJson(answer);
                },
                BodyMode::Json, 1024});
    // No audit action and Admin access: no token gives 401, an ordinary user's token gives 403.
    router.add({HttpMethod::Get, "/test/admin", Access::Admin, {}, [](RequestContext &context) {
                    context.replyJson({{"ok", true}});
                }});
    // Public, so no token is needed; the thrown text must not reach the client, only a generic 500
    // message.
    router.add({HttpMethod::Get, "/test/throws", Access::Public, {}, [](RequestContext &) -> void {
                    throw std::runtime_error("secret detail");
                }});
}

class HttpLayer : public ::testing::Test
{
protected:
    // One server and one signed-in user serve every HttpLayer test, so audit rows pile up across
    // tests and the tests compare counts before and after instead of absolute numbers.
    static void SetUpTestSuite()
    {
        server = new TestServer({}, addTestRoutes);
        ApiClient client(server->port());
        token = accessOf(client.signIn("layer@example.test", "correct horse", "Layer"));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Counts audit rows for one action whose JSON details hold the given status; the CAST makes
    // the extracted value compare as an integer with the bound int.
    static std::int64_t auditCount(const std::string &action, int status)
    {
        return server->context().database.read([&](Connection &reader) {
            Statement row = reader.query("SELECT COUNT(*) FROM audit_log WHERE action = ?1 AND "
                                         "CAST(json_extract(details, '$.status') AS INTEGER) = ?2",
                                         action, status);
            row.step();
            return row.integer(0);
        });
    }

    static TestServer *server;
    static std::string token;
};

TestServer *HttpLayer::server = nullptr;
std::string HttpLayer::token;

// The status is only EXPECTed so the body checks still run; an ASSERT here returns from this
// helper alone, not from the calling test.
void expectJsonError(const ApiResponse &response, int status)
{
    EXPECT_EQ(response.status, status) << response.body;
    ASSERT_TRUE(response.json.is_object()) << response.body;
    ASSERT_TRUE(response.json.contains("message"));
    EXPECT_TRUE(response.json["message"].is_string());
    EXPECT_FALSE(response.json["message"].get<std::string>().empty());
}

// name becomes the test's suffix, and messageMentions is a substring the error message must
// contain.
struct BadBodyCase
{
    const char *name;
    std::string body;
    int status;
    const char *messageMentions;
};

class HttpLayerBadBody : public HttpLayer, public ::testing::WithParamInterface<BadBodyCase>
{};

TEST_P(HttpLayerBadBody, AnswersWithAStatusAndAMessage)
{
    ApiClient client(server->port());
    const BadBodyCase &c = GetParam();
    const ApiResponse response = client.postRaw("/test/echo", c.body, "application/json", token);
    expectJsonError(response, c.status);
    // Needed because a failed ASSERT in expectJsonError ends only the helper, so the test carries
    // on here even when the body is not an object.
    if (response.json.is_object()) {
        EXPECT_NE(response.json["message"].get<std::string>().find(c.messageMentions), std::string::npos)
            << response.json["message"];
    }
    // The server is still there and still right afterwards.
    EXPECT_EQ(client.post("/test/echo", {{"text", "ok"}}, token).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpLayerBadBody,
    ::testing::Values(
        BadBodyCase{"not_json", "{\"text\": ", 400, "JSON"}, BadBodyCase{"array", "[1, 2]", 400, "object"},
        BadBodyCase{"missing_field", "{}", 400, "\"text\""},
        BadBodyCase{"blank_field", "{\"text\": \"   \"}", 400, "\"text\""},
        BadBodyCase{"number_for_text", "{\"text\": 5}", 400, "\"text\""},
        BadBodyCase{"text_for_boolean", "{\"text\": \"a\", \"flag\": \"yes\"}", 400, "\"flag\""},
        BadBodyCase{"real_for_integer", "{\"text\": \"a\", \"count\": 1.5}", 400, "\"count\""},
        BadBodyCase{"oversized", "{\"text\": \"" + std::string(4000, 'x') + "\"}", 413, "large"}),
    [](const ::testing::TestParamInfo<BadBodyCase> &info) { return std::string(info.param.name); });

TEST_F(HttpLayer, ValidBodyIsRead)
{
    ApiClient client(server->port());
    const ApiResponse response =
        client.post("/test/echo", {{"text", "hello"}, {"flag", true}, {"count", 3}}, token);
    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.json, (nlohmann::json{{"text", "hello"}, {"flag", true}, {"count", 3}}));
}

// Paths shaped like other API versions must still get a JSON 404, and DELETE on the POST-only echo
// path gets 405, not 404.
TEST_F(HttpLayer, UnknownPathsAndMethodsAnswerJson)
{
    ApiClient client(server->port());
    expectJsonError(client.get("/no/such/thing", token), 404);
    expectJsonError(client.get("/api/v2/users/me", token), 404);
    expectJsonError(client.get("/api/v1x/users/me", token), 404);
    expectJsonError(client.del("/test/echo", token), 405);
}

TEST_F(HttpLayer, HandlerFailureIsA500WithoutItsDetails)
{
    ApiClient client(server->port());
    const ApiResponse response = client.get("/test/throws");
    expectJsonError(response, 500);
    EXPECT_EQ(response.body.find("secret detail"), std::string::npos);
}

// The admin token is taken before promotion and then gets 200, so the test expects the role to be
// looked up per request rather than fixed when the token was issued.
TEST_F(HttpLayer, AdministratorRouteRefusesOtherUsers)
{
    ApiClient client(server->port());
    expectJsonError(client.get("/test/admin"), 401);
    expectJsonError(client.get("/test/admin", token), 403);
    const std::string adminToken = accessOf(client.signIn("boss@example.test", "correct horse", "Boss"));
    server->promoteToAdmin("boss@example.test");
    EXPECT_EQ(client.get("/test/admin", adminToken).status, 200);
}

// A refused request is audited as well, each with its own status, so both counts rise by one.
TEST_F(HttpLayer, ChangingRequestsAreAudited)
{
    ApiClient client(server->port());
    const std::int64_t okBefore = auditCount("TEST_ECHO", 200);
    const std::int64_t badBefore = auditCount("TEST_ECHO", 400);
    ASSERT_EQ(client.post("/test/echo", {{"text", "audited"}}, token).status, 200);
    ASSERT_EQ(client.post("/test/echo", {{"text", 7}}, token).status, 400);
    EXPECT_EQ(auditCount("TEST_ECHO", 200), okBefore + 1);
    EXPECT_EQ(auditCount("TEST_ECHO", 400), badBefore + 1);
    // Sorting by id descending and stepping once reads only the newest row, which is the 400
    // request just made.
    const std::string email = server->context().database.read([](Connection &reader) {
        Statement row =
            reader.query("SELECT user_email FROM audit_log WHERE action = 'TEST_ECHO' ORDER BY id DESC");
        row.step();
        return row.text(0);
    });
    EXPECT_EQ(email, "layer@example.test");
}

// 16 threads with 12 rounds each send 192 echo requests, so exactly 192 new "TEST_ECHO" rows with
// status 200 are expected; the GETs to /users/me are not counted under that action.
TEST_F(HttpLayer, ManyConnectionsAtOnce)
{
    constexpr int clients = 16;
    constexpr int requestsEach = 12;
    const std::int64_t auditBefore = auditCount("TEST_ECHO", 200);
    // Atomic because every thread may count a failure at the same time.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            ApiClient client(server->port());
            for (int r = 0; r < requestsEach; ++r) {
                const ApiResponse me = client.get("/users/me", token);
                // Each thread and round sends different text, so an answer delivered to the wrong
                // connection shows up as a mismatch.
                const std::string text = std::to_string(i) + "-" + std::to_string(r);
                const ApiResponse echo = client.post("/test/echo", {{"text", text}}, token);
                if (me.status != 200 || me.json.value("email", "") != "layer@example.test" ||
                    echo.status != 200 || echo.json.value("text", "") != text)
                    ++failures;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(auditCount("TEST_ECHO", 200), auditBefore + clients * requestsEach);
}

TEST(HttpLayerRateLimit, AnswersTooManyRequestsPastTheLimit)
{
    // A server of its own with a limit of 3 per minute, so the shared suite server keeps its
    // default limit.
    TestServer server([](ServerOptions &options) { options.rateLimitPerMinute = 3; });
    ApiClient client(server.port());
    const std::string token = accessOf(client.signIn("limited@example.test", "correct horse", "Limited"));
    int refused = 0;
    // Of 8 requests at most 3 pass, so at least 8 − 3 = 5 must be refused with 429.
    for (int i = 0; i < 8; ++i) {
        const ApiResponse response = client.get("/users/me", token);
        if (response.status == 429) {
            ++refused;
            expectJsonError(response, 429);
        }
    }
    // At most three requests fit into the bucket, and the sign-in came from another bucket.
    EXPECT_GE(refused, 5);
}

// The limit is the user's, not the session's: signing in again gives no fresh allowance.
TEST(HttpLayerRateLimit, NewSessionsOfOneUserShareItsLimit)
{
    TestServer server([](ServerOptions &options) { options.rateLimitPerMinute = 3; });
    ApiClient client(server.port());
    const std::string first = accessOf(client.signIn("sessions@example.test", "correct horse", "Sessions"));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(client.get("/users/me", first).status, 200);
    // Signed in again as the same user after the three allowed requests used up the allowance.
    const std::string second = accessOf(client.signIn("sessions@example.test", "correct horse"));
    EXPECT_EQ(client.get("/users/me", second).status, 429);
}

} // namespace
