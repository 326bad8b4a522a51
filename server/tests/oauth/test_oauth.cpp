// Provider sign-in with the demo provider: the provider list, start, the consent page's Approve and Deny,
// single use, expiry, and linking a further mailbox to the signed-in user.
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "test_server.h"
#include "util/secure_random.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// One TestServer is shared by every test in this suite, so states, users and the maps below carry
// over from test to test. Each test starts its own flow and reads only the entries keyed by its
// own state.
class OAuth : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        ApiClient client(server->port());
        // Signs in Person once, so that account exists for the approve cases whose email and
        // password the consent form checks.
        client.signIn("person@example.test", "correct horse", "Person");
    }
    static void TearDownTestSuite() { delete server; }

    // Starts a demo sign-in, or a linking flow for the token's user when link is set. It checks
    // that the consent address is the server's own authorize page with the same state, then
    // records the poll secret and user code under that state.
    static std::string start(ApiClient &client, bool link = false, const std::string &token = {})
    {
        const ApiResponse started =
            client.post("/oauth/demo/start", {{"language", "en"}, {"linkAccount", link}}, token);
        EXPECT_EQ(started.status, 200) << started.body;
        const std::string state = started.json.value("state", "");
        EXPECT_EQ(started.json.value("authorizationUrl", ""),
                  "https://localhost:" + std::to_string(server->port()) +
                      "/api/v1/oauth/demo/authorize?state=" + state);
        pollSecrets[state] = started.json.value("pollSecret", "");
        userCodes[state] = started.json.value("userCode", "");
        return state;
    }

    // Posts the consent page's form the way a browser would; for deny, the email and password are
    // sent empty.
    static ApiResponse decide(ApiClient &client, const std::string &state, const std::string &decision,
                              const std::string &email = {}, const std::string &password = {})
    {
        return client.postForm(
            "/oauth/demo/authorize",
            {{"state", state}, {"decision", decision}, {"email", email}, {"password", password}});
    }

    // Polls as the starting client does: with the start's poll secret in a header.
    static ApiResponse poll(ApiClient &client, const std::string &state)
    {
        // operator[] yields an empty secret for a state not started through start, so such a poll
        // goes out without the header.
        return pollWith(client, state, pollSecrets[state]);
    }

    static ApiResponse pollWith(ApiClient &client, const std::string &state, const std::string &secret)
    {
        httplib::Headers headers;
        // An empty secret leaves the header out entirely, which is how the missing-header case is
        // produced.
        if (!secret.empty())
            headers.emplace("X-Poll-Secret", secret);
        // raw() takes the full /api/v1 path, unlike the get and post helpers used elsewhere.
        return toResponse(client.raw().Get("/api/v1/oauth/sessions/" + state, headers));
    }

    static TestServer *server;
    static std::map<std::string, std::string> pollSecrets;
    static std::map<std::string, std::string> userCodes;
};

// Static data members declared in the class need these out-of-class definitions.
TestServer *OAuth::server = nullptr;
std::map<std::string, std::string> OAuth::pollSecrets;
std::map<std::string, std::string> OAuth::userCodes;

TEST_F(OAuth, ListsTheDemoProviderFirstAndTheOthersDisabled)
{
    ApiClient client(server->port());
    const ApiResponse response = client.get("/oauth/providers");
    ASSERT_EQ(response.status, 200);
    const nlohmann::json &providers = response.json["providers"];
    // There are six entries: demo first and enabled, then the five below in this order, each
    // disabled and with its display label.
    ASSERT_EQ(providers.size(), 6u);
    EXPECT_EQ(providers[0]["id"], "demo");
    EXPECT_EQ(providers[0]["enabled"], true);
    const std::vector<std::pair<std::string, std::string>> others{{"google", "Google"},
                                                                  {"microsoft", "Microsoft"},
                                                                  {"qq", "QQ Mail"},
                                                                  {"netease", "163 Mail"},
                                                                  {"strikingly", "Strikingly Email"}};
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(providers[i + 1]["id"], others[i].first);
        EXPECT_EQ(providers[i + 1]["label"], others[i].second);
        EXPECT_EQ(providers[i + 1]["enabled"], false);
    }
    // A listed but disabled provider gives 400, an unlisted one gives 404, and a linkAccount that
    // is not a boolean gives 400.
    EXPECT_EQ(client.post("/oauth/google/start", {{"language", "en"}}).status, 400);
    EXPECT_EQ(client.post("/oauth/nowhere/start", {{"language", "en"}}).status, 404);
    EXPECT_EQ(client.post("/oauth/demo/start", {{"linkAccount", "yes"}}).status, 400);
}

TEST_F(OAuth, ConsentPageOffersApproveAndDeny)
{
    ApiClient client(server->port());
    const std::string state = start(client);
    const ApiResponse page = client.get("/oauth/demo/authorize?state=" + state);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("value=\"approve\""), std::string::npos);
    EXPECT_NE(page.body.find("value=\"deny\""), std::string::npos);
    // The state must appear as the form's value, so the form that decide posts matches what a
    // browser sends.
    EXPECT_NE(page.body.find("name=\"state\" value=\"" + state + "\""), std::string::npos);
    const auto csp = page.headers.find("Content-Security-Policy");
    ASSERT_NE(csp, page.headers.end());
    // frame-ancestors 'none' forbids showing the consent page inside a frame.
    EXPECT_NE(csp->second.find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_EQ(client.get("/oauth/demo/authorize?state=forged").status, 400);
    // Viewing the consent page decides nothing; the state is still pending.
    EXPECT_EQ(poll(client, state).json["status"], "pending");
}

// One consent attempt. name becomes the test name suffix, pageStatus is the expected answer to the
// form post, and pollStatus is the status the starting client then sees.
struct DecisionCase
{
    const char *name;
    const char *decision;
    const char *email;
    const char *password;
    int pageStatus;
    const char *pollStatus;
};

class OAuthDecision : public OAuth, public ::testing::WithParamInterface<DecisionCase>
{};

TEST_P(OAuthDecision, EndsAsDecided)
{
    ApiClient client(server->port());
    const DecisionCase &c = GetParam();
    const std::string state = start(client);
    const ApiResponse page = decide(client, state, c.decision, c.email, c.password);
    EXPECT_EQ(page.status, c.pageStatus) << page.body;
    const ApiResponse polled = poll(client, state);
    ASSERT_EQ(polled.status, 200);
    EXPECT_EQ(polled.json["status"], c.pollStatus);
    if (std::string(c.pollStatus) == "complete") {
        const std::string token = polled.json["session"]["accessToken"];
        // A completed flow yields a session for the person whose credentials were entered.
        EXPECT_EQ(client.get("/users/me", token).json["email"], "person@example.test");
        EXPECT_FALSE(polled.json["session"]["refreshToken"].get<std::string>().empty());
        // Single use: the session is handed out once, and the form cannot be sent again.
        const ApiResponse again = poll(client, state);
        EXPECT_NE(again.json["status"], "complete");
        EXPECT_FALSE(again.json.contains("session"));
        EXPECT_EQ(decide(client, state, "approve", c.email, c.password).status, 400);
    } else if (std::string(c.pollStatus) == "denied") {
        // Denial is final: it carries a message but no session, and a later approve with correct
        // credentials is refused.
        EXPECT_FALSE(polled.json["message"].get<std::string>().empty());
        EXPECT_FALSE(polled.json.contains("session"));
        EXPECT_EQ(decide(client, state, "approve", "person@example.test", "correct horse").status, 400);
    } else {
        // Still open after a failed attempt: the right password completes it.
        EXPECT_EQ(decide(client, state, "approve", "person@example.test", "correct horse").status, 200);
        EXPECT_EQ(poll(client, state).json["status"], "complete");
    }
}

// approve_any_case sends the address with a leading space and mixed case and still expects
// completion, so the address must match after trimming and regardless of case. wrong_password and
// unknown_user both give 401, so the answer does not say which part was wrong. An unknown decision
// gives 400, and all three leave the state pending.
INSTANTIATE_TEST_SUITE_P(
    Cases, OAuthDecision,
    ::testing::Values(
        DecisionCase{"approve", "approve", "person@example.test", "correct horse", 200, "complete"},
        DecisionCase{"approve_any_case", "approve", " Person@Example.TEST", "correct horse", 200, "complete"},
        DecisionCase{"deny", "deny", "", "", 200, "denied"},
        DecisionCase{"wrong_password", "approve", "person@example.test", "wrong", 401, "pending"},
        DecisionCase{"unknown_user", "approve", "ghost@example.test", "correct horse", 401, "pending"},
        DecisionCase{"unknown_decision", "maybe", "person@example.test", "correct horse", 400, "pending"}),
    [](const ::testing::TestParamInfo<DecisionCase> &info) { return std::string(info.param.name); });

TEST_F(OAuth, ExpiredStatesAreRefused)
{
    ApiClient client(server->port());
    const std::string state = start(client);
    server->context().database.write([&](Connection &writer) {
        // The state row is found by tokenDigest of the state rather than by the state itself, and
        // setting expires_at to 0 makes it expired at once.
        writer.query("UPDATE oauth_states SET expires_at = 0 WHERE state_digest = ?1", tokenDigest(state))
            .run();
    });
    const ApiResponse polled = poll(client, state);
    EXPECT_EQ(polled.json["status"], "expired");
    EXPECT_FALSE(polled.json["message"].get<std::string>().empty());
    // Once expired, the page and the form both refuse the state, yet it is kept and still polls as
    // expired.
    EXPECT_EQ(client.get("/oauth/demo/authorize?state=" + state).status, 400);
    EXPECT_EQ(decide(client, state, "approve", "person@example.test", "correct horse").status, 400);
    EXPECT_EQ(poll(client, state).json["status"], "expired");
    // A state never issued gives 404, unlike an expired one, which answers 200 with status
    // expired.
    EXPECT_EQ(poll(client, "never-issued").status, 404);
}

TEST_F(OAuth, ApprovedButUncollectedStateExpires)
{
    ApiClient client(server->port());
    const std::string state = start(client);
    ASSERT_EQ(decide(client, state, "approve", "person@example.test", "correct horse").status, 200);
    // Approval does not outlive the expiry: a session not collected before expires_at is never
    // handed out.
    server->context().database.write([&](Connection &writer) {
        writer.query("UPDATE oauth_states SET expires_at = 0 WHERE state_digest = ?1", tokenDigest(state))
            .run();
    });
    EXPECT_EQ(poll(client, state).json["status"], "expired");
}

// Whoever learns the state (it is in the consent page's address) cannot collect the session: only the
// starting client holds the poll secret, and the page shows the code that client shows.
TEST_F(OAuth, OnlyTheStartingClientCollectsTheSession)
{
    ApiClient client(server->port());
    const std::string state = start(client);
    const std::string secret = pollSecrets[state];
    // The secret must be at least 43 characters and must not contain the state, so knowing the
    // page address gives no way to it.
    ASSERT_GE(secret.size(), 43u);
    EXPECT_EQ(secret.find(state), std::string::npos);
    const std::string code = userCodes[state];
    // The code is two groups of four drawn from the digits 2-9 and the capitals other than I, L
    // and O.
    EXPECT_TRUE(std::regex_match(code, std::regex("[2-9A-HJKMNP-Z]{4}-[2-9A-HJKMNP-Z]{4}"))) << code;

    const ApiResponse page = client.get("/oauth/demo/authorize?state=" + state);
    EXPECT_NE(page.body.find(code), std::string::npos);
    EXPECT_NE(page.body.find("Only approve a request you have just started yourself."), std::string::npos);
    // The page shows the code and a warning to compare it, but never the secret.
    EXPECT_EQ(page.body.find(secret), std::string::npos);

    ASSERT_EQ(decide(client, state, "approve", "person@example.test", "correct horse").status, 200);
    // No header, a wrong secret and the secret of another, newly started state all give 404, the
    // same answer as an unknown state. The right secret still collects afterwards.
    EXPECT_EQ(pollWith(client, state, "").status, 404);
    EXPECT_EQ(pollWith(client, state, "not-the-secret").status, 404);
    EXPECT_EQ(pollWith(client, state, pollSecrets[start(client)]).status, 404);
    const ApiResponse collected = poll(client, state);
    ASSERT_EQ(collected.status, 200);
    EXPECT_EQ(collected.json["status"], "complete");
    EXPECT_TRUE(collected.json["session"].is_object());
}

TEST_F(OAuth, LinkingAddsAMailboxToTheSignedInUser)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "linker@example.test");
    const MailUser other = makeMailUser(client, "someone.else@example.test");
    // Linking needs a signed-in user, so starting it without a token gives 401.
    EXPECT_EQ(client.post("/oauth/demo/start", {{"language", "en"}, {"linkAccount", true}}).status, 401);

    const std::string state = start(client, true, user.token);
    const ApiResponse page = client.get("/oauth/demo/authorize?state=" + state);
    // The consent page names the signed-in user the mailbox will be added to.
    EXPECT_NE(page.body.find("linker@example.test"), std::string::npos);
    // Another user's address cannot be linked; the person must prove to be the signed-in user.
    EXPECT_EQ(decide(client, state, "approve", "someone.else@example.test", "correct horse battery").status,
              409);
    EXPECT_EQ(decide(client, state, "approve", "second.box@example.test", "not my password").status, 401);
    // Failed attempts leave the link flow pending.
    EXPECT_EQ(poll(client, state).json["status"], "pending");
    ASSERT_EQ(decide(client, state, "approve", "second.box@example.test", "correct horse battery").status,
              200);

    const ApiResponse polled = poll(client, state);
    ASSERT_EQ(polled.json["status"], "complete");
    const std::string token = polled.json["session"]["accessToken"];
    // The session from a linking flow belongs to the signed-in user, not to the linked address.
    EXPECT_EQ(client.get("/users/me", token).json["email"], "linker@example.test");
    const ApiResponse accounts = client.get("/mail-accounts", user.token);
    // The new mailbox is listed second, after the user's existing one, and the other user's list
    // stays at one.
    ASSERT_EQ(accounts.json.size(), 2u);
    EXPECT_EQ(accounts.json[1]["email"], "second.box@example.test");
    // The demo provider vouches for the signed-in user, not for the mailbox named in the form.
    EXPECT_EQ(accounts.json[1]["ownership"], "unproven");
    EXPECT_EQ(client.get("/mail-accounts", other.token).json.size(), 1u);
}

} // namespace
