// Sign-in and registration rules, token rotation, logout and expiry, and what the database keeps.
#include "api_client.h"
#include "db/database.h"
#include "http/json_fields.h"
#include "test_server.h"
#include "util/secure_random.h"

#include <gtest/gtest.h>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Registered once in SetUpTestSuite and signed into by many tests, so its password must stay as it
// is.
constexpr const char *knownEmail = "known@example.test";
constexpr const char *knownPassword = "correct horse";

class Auth : public ::testing::Test
{
protected:
    // One server serves every Auth test and every AuthLogin case, so accounts and sessions persist
    // between tests; each test signs in afresh and registers addresses no other test uses.
    static void SetUpTestSuite()
    {
        server = new TestServer();
        // Passing a name with an unknown address registers it, as the login table shows.
        ApiClient(server->port()).signIn(knownEmail, knownPassword, "Known Person");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Created and deleted by the suite hooks; null outside them.
    static TestServer *server;
};

TestServer *Auth::server = nullptr;

// One request to /auth/login and its expected status; the body is sent as written, so cases can
// send wrong JSON types.
struct LoginCase
{
    const char *name;
    nlohmann::json body;
    int status;
    const char *message; // expected exact message for failures, or nullptr
};

class AuthLogin : public Auth, public ::testing::WithParamInterface<LoginCase>
{};

TEST_P(AuthLogin, FollowsTheSignInRule)
{
    ApiClient client(server->port());
    const LoginCase &c = GetParam();
    const ApiResponse response = client.post("/auth/login", c.body);
    ASSERT_EQ(response.status, c.status) << response.body;
    ASSERT_TRUE(response.json.is_object());
    if (c.status == 200) {
        EXPECT_FALSE(response.json.value("accessToken", "").empty());
        EXPECT_FALSE(response.json.value("refreshToken", "").empty());
        const ApiResponse me = client.get("/users/me", response.json["accessToken"]);
        ASSERT_EQ(me.status, 200);
        EXPECT_EQ(me.json["email"], asciiLower(trimmed(c.body["email"].get<std::string>())));
    } else {
        // Every failure, 400 or 401, carries a string message, even when the case names no exact
        // text.
        ASSERT_TRUE(response.json["message"].is_string());
        if (c.message) {
            EXPECT_EQ(response.json["message"], c.message);
        }
    }
}

// Registration needs an unknown address and a non-blank name, and a known address always needs its
// password, name or not; names may be 200 bytes but not 60000, and passwords need 8 characters. As
// the server is shared, an address used here must stay unused elsewhere, or a case such as
// unknown_address_without_name could change outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthLogin,
    ::testing::Values(
        LoginCase{"registers_unknown_address_with_name",
                  {{"email", "new.person@example.test"},
                   {"password", "long enough"},
                   {"name", "New"},
                   {"language", "zh"}},
                  200,
                  nullptr},
        LoginCase{"signs_in_known_address",
                  {{"email", knownEmail}, {"password", knownPassword}, {"name", ""}},
                  200,
                  nullptr},
        LoginCase{"address_case_and_spaces_ignored",
                  {{"email", "  Known@Example.TEST "}, {"password", knownPassword}},
                  200,
                  nullptr},
        LoginCase{"known_address_with_name_signs_in",
                  {{"email", knownEmail}, {"password", knownPassword}, {"name", "X"}},
                  200,
                  nullptr},
        LoginCase{"wrong_password",
                  {{"email", knownEmail}, {"password", "wrong horse"}},
                  401,
                  "Invalid email or password."},
        LoginCase{"known_address_with_name_and_wrong_password_is_not_taken_over",
                  {{"email", knownEmail}, {"password", "another password"}, {"name", "Intruder"}},
                  401,
                  "Invalid email or password."},
        LoginCase{"unknown_address_without_name",
                  {{"email", "nobody@example.test"}, {"password", "whatever1"}},
                  401,
                  "Invalid email or password."},
        LoginCase{"blank_name_does_not_register",
                  {{"email", "blank@example.test"}, {"password", "whatever1"}, {"name", "   "}},
                  401,
                  "Invalid email or password."},
        LoginCase{"short_password_on_register",
                  {{"email", "short@example.test"}, {"password", "short"}, {"name", "S"}},
                  400,
                  "Choose a password of at least 8 characters."},
        LoginCase{"name_too_long_on_register",
                  {{"email", "long.name@example.test"},
                   {"password", "long enough"},
                   {"name", std::string(60'000, 'n')}},
                  400,
                  "Choose a name of at most 200 characters."},
        LoginCase{"name_of_200_bytes_registers",
                  {{"email", "fair.name@example.test"},
                   {"password", "long enough"},
                   {"name", std::string(200, 'n')}},
                  200,
                  nullptr},
        LoginCase{"invalid_address",
                  {{"email", "not-an-address"}, {"password", "whatever1"}},
                  400,
                  "Enter a valid email address."},
        LoginCase{"missing_password", {{"email", knownEmail}}, 400, nullptr},
        LoginCase{"address_of_wrong_kind", {{"email", 42}, {"password", "whatever1"}}, 400, nullptr},
        LoginCase{"name_of_wrong_kind",
                  {{"email", knownEmail}, {"password", knownPassword}, {"name", true}},
                  400,
                  nullptr}),
    [](const ::testing::TestParamInfo<LoginCase> &info) { return std::string(info.param.name); });

TEST_F(Auth, CurrentUserDescribesTheRegistration)
{
    ApiClient client(server->port());
    const std::string token = accessOf(client.signIn("me@example.test", "correct horse", "Me Myself"));
    const ApiResponse me = client.get("/users/me", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json["name"], "Me Myself");
    EXPECT_EQ(me.json["email"], "me@example.test");
    // A fresh registration is not an admin.
    EXPECT_EQ(me.json["admin"], false);
    // A later sign-in with another name does not rename the account.
    const std::string again = accessOf(client.signIn("me@example.test", "correct horse", "Someone Else"));
    EXPECT_EQ(client.get("/users/me", again).json["name"], "Me Myself");
}

TEST_F(Auth, RefreshRotates)
{
    ApiClient client(server->port());
    const nlohmann::json first = client.signIn(knownEmail, knownPassword);
    const ApiResponse second = client.post("/auth/refresh", {{"refreshToken", first["refreshToken"]}});
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_NE(second.json["refreshToken"], first["refreshToken"]);
    EXPECT_NE(second.json["accessToken"], first["accessToken"]);
    EXPECT_EQ(client.get("/users/me", second.json["accessToken"]).status, 200);
    // The rotated refresh token is itself accepted, so rotation can go on.
    const ApiResponse third = client.post("/auth/refresh", {{"refreshToken", second.json["refreshToken"]}});
    EXPECT_EQ(third.status, 200);
}

TEST_F(Auth, SignOutEverywhereEndsEverySessionOfTheUser)
{
    ApiClient client(server->port());
    const nlohmann::json first = client.signIn(knownEmail, knownPassword);
    const nlohmann::json second = client.signIn(knownEmail, knownPassword);
    const nlohmann::json stranger = client.signIn("stranger@example.test", "correct horse", "Stranger");
    // One session's access token ends all of the user's sessions; the other user's session is
    // untouched.
    EXPECT_EQ(client.post("/auth/logout-all", nlohmann::json::object(), first["accessToken"]).status, 204);
    // Both the access and the refresh token of each session are refused afterwards.
    for (const nlohmann::json *session : {&first, &second}) {
        EXPECT_EQ(client.get("/users/me", (*session)["accessToken"]).status, 401);
        EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", (*session)["refreshToken"]}}).status, 401);
    }
    EXPECT_EQ(client.get("/users/me", stranger["accessToken"]).status, 200);
}

// A spent refresh token used again means someone else holds it: the whole session ends, the newer tokens
// included; other sessions of the user stay.
TEST_F(Auth, ASpentRefreshTokenUsedAgainEndsTheSession)
{
    ApiClient client(server->port());
    const nlohmann::json first = client.signIn(knownEmail, knownPassword);
    const nlohmann::json other = client.signIn(knownEmail, knownPassword);
    const ApiResponse second = client.post("/auth/refresh", {{"refreshToken", first["refreshToken"]}});
    // The first session has now been rotated once, while the other sign-in has not been touched.
    ASSERT_EQ(second.status, 200);

    const ApiResponse reused = client.post("/auth/refresh", {{"refreshToken", first["refreshToken"]}});
    EXPECT_EQ(reused.status, 401);
    // The refusal of a reused token still carries a message.
    EXPECT_TRUE(reused.json["message"].is_string());
    EXPECT_EQ(client.get("/users/me", second.json["accessToken"]).status, 401);
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", second.json["refreshToken"]}}).status, 401);
    EXPECT_EQ(client.get("/users/me", other["accessToken"]).status, 200);
}

// However often it is refreshed, a session ends its lifetime after the sign-in.
TEST(AuthSessionLifetime, EndsAfterTheSignInWhateverTheRefreshes)
{
    // A separate server with a two-second session lifetime; the suite's shared server keeps its
    // own options.
    TestServer shortLived([](ServerOptions &options) { options.sessionLifetimeSeconds = 2; });
    ApiClient client(shortLived.port());
    const nlohmann::json session = client.signIn("lifetime@example.test", "correct horse", "Lifetime");
    // Refreshing within the lifetime succeeds but does not extend the session.
    const ApiResponse renewed = client.post("/auth/refresh", {{"refreshToken", session["refreshToken"]}});
    ASSERT_EQ(renewed.status, 200);
    // Sleeps 100 ms past the lifetime; the sign-in and first refresh must finish within the two
    // seconds for the refresh above to succeed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", renewed.json["refreshToken"]}}).status, 401);
    EXPECT_EQ(client.get("/users/me", renewed.json["accessToken"]).status, 401);
}

TEST_F(Auth, RefreshRefusesUnknownAndMalformedTokens)
{
    ApiClient client(server->port());
    // An unknown token string is unauthorised, 401, while a missing or non-string field is a bad
    // request, 400.
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", "made-up"}}).status, 401);
    EXPECT_EQ(client.post("/auth/refresh", nlohmann::json::object()).status, 400);
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", 12}}).status, 400);
    // An access token is not a refresh token.
    const nlohmann::json session = client.signIn(knownEmail, knownPassword);
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", session["accessToken"]}}).status, 401);
}

TEST_F(Auth, LogoutRevokesBothTokens)
{
    ApiClient client(server->port());
    const nlohmann::json session = client.signIn(knownEmail, knownPassword);
    const nlohmann::json other = client.signIn(knownEmail, knownPassword);
    // Only the access token is sent, yet the session's refresh token ends too.
    const ApiResponse logout = client.post("/auth/logout", nlohmann::json::object(), session["accessToken"]);
    EXPECT_EQ(logout.status, 204);
    EXPECT_EQ(client.get("/users/me", session["accessToken"]).status, 401);
    EXPECT_EQ(client.post("/auth/refresh", {{"refreshToken", session["refreshToken"]}}).status, 401);
    // Another sign-in of the same user is a session of its own and stays.
    EXPECT_EQ(client.get("/users/me", other["accessToken"]).status, 200);
}

TEST_F(Auth, ExpiredAccessTokenIsRefusedAndRefreshStillWorks)
{
    ApiClient client(server->port());
    const nlohmann::json session = client.signIn(knownEmail, knownPassword);
    // Expires the access token straight in the database; the row is found by the token's digest,
    // not by the token itself.
    server->context().database.write([&](Connection &writer) {
        writer
            .query("UPDATE session_tokens SET expires_at = 0 WHERE token_digest = ?1",
                   tokenDigest(session["accessToken"].get<std::string>()))
            .run();
    });
    const ApiResponse expired = client.get("/users/me", session["accessToken"]);
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(expired.json["message"].is_string());
    // Only the access token's row changed, so the refresh token still renews the session.
    const ApiResponse renewed = client.post("/auth/refresh", {{"refreshToken", session["refreshToken"]}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(client.get("/users/me", renewed.json["accessToken"]).status, 200);
}

TEST_F(Auth, AccessTokenLifetimeFollowsTheOption)
{
    TestServer shortLived([](ServerOptions &options) { options.accessTtlSeconds = 42; });
    ApiClient client(shortLived.port());
    const nlohmann::json session = client.signIn("ttl@example.test", "correct horse", "Ttl");
    // The reply gives the lifetime in seconds.
    EXPECT_EQ(session["expiresIn"], 42);
    const std::int64_t lifetime = shortLived.context().database.read([&](Connection &reader) {
        Statement row =
            reader.query("SELECT expires_at - (SELECT created_at FROM sessions WHERE id = session_id) "
                         "FROM session_tokens WHERE token_digest = ?1",
                         tokenDigest(session["accessToken"].get<std::string>()));
        row.step();
        return row.integer(0);
    });
    // Stored expiry minus the session's creation time must be 41000 to 43000, so times are kept in
    // milliseconds and the 42-second option holds within a second.
    EXPECT_GE(lifetime, 41000);
    EXPECT_LE(lifetime, 43000);
}

TEST_F(Auth, DatabaseHoldsNoPasswordOrLiveToken)
{
    ApiClient client(server->port());
    const nlohmann::json session = client.signIn("secret@example.test", "my secret words", "Secret");
    const auto [hash, tokenRows] = server->context().database.read([&](Connection &reader) {
        Statement user = reader.query("SELECT password_hash FROM users WHERE email = 'secret@example.test'");
        user.step();
        // The raw tokens are looked up as digests; a count of zero shows neither is stored as
        // given.
        Statement tokens = reader.query("SELECT COUNT(*) FROM session_tokens WHERE token_digest IN (?1, ?2)",
                                        session["accessToken"].get<std::string>(),
                                        session["refreshToken"].get<std::string>());
        tokens.step();
        return std::pair{user.text(0), tokens.integer(0)};
    });
    // rfind from position 0 matches only at the start, so the stored hash must begin with the
    // argon2id prefix.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    // The plain password appears nowhere in the stored hash.
    EXPECT_EQ(hash.find("my secret words"), std::string::npos);
    EXPECT_EQ(tokenRows, 0);
}

} // namespace
