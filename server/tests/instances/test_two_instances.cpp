// Two server instances on one database and one data folder, as behind a load balancer: a session, a
// change and a message made through one are seen through the other, wrong passwords are counted over
// both, and each message is analysed once while both analyse.
#include "api_client.h"
#include "http/rate_limiter.h"
#include "mail/analysis_queue.h"
#include "mail_users.h"
#include "postgres_server.h"
#include "test_server.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// The first instance picks the database (the run's engine); the second opens the same one.
struct TwoInstances
{
    explicit TwoInstances(const std::function<void(ServerOptions &)> &adjust = [](ServerOptions &) {})
        : first(std::make_unique<TestServer>(adjust))
    {
        const std::filesystem::path sharedFolder = first->dataDir();
        const DatabaseLocation sharedDatabase = first->context().database.location();
        second = std::make_unique<TestServer>([&](ServerOptions &options) {
            adjust(options);
            options.dataDir = sharedFolder;
            options.database = sharedDatabase;
        });
    }
    std::unique_ptr<TestServer> first;
    std::unique_ptr<TestServer> second;
};

} // namespace

TEST(TwoInstances, ASessionFromOneReadsChangesAndSendsThroughTheOther)
{
    TwoInstances servers;
    ApiClient one(servers.first->port());
    ApiClient other(servers.second->port());
    const MailUser alice = makeMailUser(one, "alice@instances.test");
    const MailUser bob = makeMailUser(other, "bob@instances.test");

    // Alice's token, issued by the first, works on the second; what she sends there reaches Bob.
    ASSERT_EQ(other.get("/users/me", alice.token).status, 200);
    const nlohmann::json sent = sendMail(other, alice, bob.email, "Across", "Sent through the second");
    ASSERT_TRUE(sent.contains("id")) << sent.dump();
    const std::vector<std::string> inbox = folderIds(one, bob, "inbox");
    ASSERT_EQ(inbox.size(), 1u);

    // Bob reads it through the first; the second sees it read.
    ASSERT_LT(one.post("/mail/" + inbox.front() + "/read", nlohmann::json::object(), bob.token).status, 300);
    const ApiResponse detail = other.get("/mail/" + inbox.front(), bob.token);
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ(detail.json.value("read", false), true) << detail.body;

    // Signing out through one ends the session on both.
    ASSERT_EQ(one.post("/auth/logout", nlohmann::json::object(), alice.token).status, 204);
    EXPECT_EQ(other.get("/users/me", alice.token).status, 401);
}

TEST(TwoInstances, WrongPasswordsAreCountedOverBoth)
{
    TwoInstances servers;
    ApiClient one(servers.first->port());
    ApiClient other(servers.second->port());
    one.signIn("carol@instances.test", "right horse battery staple", "Carol");

    // Five wrong passwords are free, whichever instance hears them; the sixth must wait on both.
    for (int i = 0; i < 5; ++i) {
        ApiClient &client = i % 2 == 0 ? one : other;
        const ApiResponse refused = client.post(
            "/auth/login", {{"email", "carol@instances.test"}, {"password", "wrong " + std::to_string(i)}});
        ASSERT_EQ(refused.status, 401) << i << ": " << refused.body;
    }
    EXPECT_EQ(one.post("/auth/login", {{"email", "carol@instances.test"}, {"password", "wrong 5"}}).status,
              401);
    for (ApiClient *client : {&one, &other}) {
        const ApiResponse waiting = client->post(
            "/auth/login", {{"email", "carol@instances.test"}, {"password", "right horse battery staple"}});
        EXPECT_EQ(waiting.status, 429) << waiting.body;
        EXPECT_TRUE(waiting.headers.count("Retry-After")) << waiting.body;
    }
}

TEST(TwoInstances, TheRateLimitCountsRequestsThroughBoth)
{
    TwoInstances servers([](ServerOptions &options) { options.rateLimitPerMinute = 6; });
    ApiClient one(servers.first->port());
    ApiClient other(servers.second->port());
    const std::string token =
        accessOf(one.signIn("frank@instances.test", "right horse battery staple", "Frank"));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(one.get("/users/me", token).status, 200) << i;
    // The instances share every second; here the first shares now.
    servers.first->context().rateLimiter.synchronize();
    int allowed = 0;
    ApiResponse answer;
    while (allowed < 10 && (answer = other.get("/users/me", token)).status == 200)
        ++allowed;
    // Two were left (a third may have refilled on a slow run); on its own the second would allow six.
    EXPECT_GE(allowed, 2);
    EXPECT_LE(allowed, 3);
    EXPECT_EQ(answer.status, 429) << answer.body;
}

TEST(TwoInstances, EachQueuedMessageIsAnalysedOnceWhileBothAnalyse)
{
    TwoInstances servers;
    AnalysisQueue &firstQueue = servers.first->context().analysisQueue;
    AnalysisQueue &secondQueue = servers.second->context().analysisQueue;
    firstQueue.setPaused(true);
    secondQueue.setPaused(true);
    ApiClient one(servers.first->port());
    const MailUser dave = makeMailUser(one, "dave@instances.test");
    const MailUser erin = makeMailUser(one, "erin@instances.test");
    constexpr int messages = 40;
    for (int i = 0; i < messages; ++i)
        sendMail(one, dave, erin.email, "Message " + std::to_string(i), "Body " + std::to_string(i));

    // Both instances hold every pending message in their queues, as after a restart of each.
    firstQueue.enqueuePendingMessages();
    secondQueue.enqueuePendingMessages();
    const std::int64_t before = firstQueue.analysedCount() + secondQueue.analysedCount();
    std::thread drainFirst([&] { firstQueue.drain(); });
    secondQueue.drain();
    drainFirst.join();

    const std::int64_t pending = servers.first->context().database.read([](Connection &reader) {
        Statement row = reader.query("SELECT COUNT(*) FROM messages WHERE analysis_state = 'pending'");
        row.step();
        return row.integer(0);
    });
    const std::int64_t analysed = servers.first->context().database.read([](Connection &reader) {
        Statement row = reader.query("SELECT COUNT(*) FROM messages WHERE analysis_state = 'complete'");
        row.step();
        return row.integer(0);
    });
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(firstQueue.analysedCount() + secondQueue.analysedCount() - before, analysed);
    EXPECT_GE(analysed, messages);
}
