// Password guessing: failures per account and per client network make later attempts wait, growing to a
// ceiling, and password hashes run a few at a time. The throttle runs on a clock the tests move.
#include "api_client.h"
#include "auth/hashing_slots.h"
#include "auth/sign_in_throttle.h"
#include "test_database.h"
#include "test_server.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
using namespace std::chrono_literals;

namespace {

// The throttle reads the time only through the function returned here. Tests move now directly,
// and the throttle sees the new value on its next call. The lambda captures this, so the FakeClock
// must outlive the throttle that uses it. Time starts one hour past the clock's epoch.
struct FakeClock
{
    SignInThrottle::Clock::time_point now{std::chrono::hours(1)};
    std::function<SignInThrottle::Clock::time_point()> function()
    {
        return [this] { return now; };
    }
};

// Fixed IPv4 address used as the client's network in several tests; an IPv4 address is its own
// network (see NetworkOf).
constexpr const char *here = "192.0.2.10";

// One judged wrong password: reserved, then settled as a failure.
void failOnce(SignInThrottle &throttle, const std::string &account, const std::string &address)
{
    // An ASSERT inside a void helper only returns from the helper, so a refused reservation is
    // reported, but the calling test keeps running.
    ASSERT_EQ(throttle.reserve(account, address), 0s) << account << " from " << address;
    throttle.settleFailure(account, address);
}

// Each failure comes from a different IPv4 address, and so from a different network, while
// retryAfter asks from yet another one. Only the account's count can produce a wait. The expected
// list shows five free failures, a 1s wait after the sixth, doubling to 32s, and the twelfth
// capped at 60 instead of 64.
TEST(SignInThrottle, AccountWaitsDoubleAfterFiveFailuresUpToAMinute)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    std::vector<std::int64_t> waits;
    for (int failure = 1; failure <= 12; ++failure) {
        // Each attempt from another network, so only the account's count decides.
        failOnce(throttle, "owner@example.test", "198.51.100." + std::to_string(failure));
        const auto wait = throttle.retryAfter("owner@example.test", "203.0.113.1");
        waits.push_back(wait.count());
        // Moving the clock by exactly the wait lets the next reserve return 0s, which failOnce
        // asserts.
        clock.now += wait;
    }
    EXPECT_EQ(waits, (std::vector<std::int64_t>{0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 60}));
}

TEST(SignInThrottle, OwnerWaitsAtMostTheCeilingOnceAnAttackStops)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    int attempts = 0;
    const auto end = clock.now + 1h;
    // Simulates a guesser who always waits out the announced delay and then tries again from the
    // same address, for one simulated hour.
    while (clock.now < end) {
        const auto wait = throttle.retryAfter("owner@example.test", "198.51.100.7");
        if (wait > 0s) {
            clock.now += wait;
            continue;
        }
        failOnce(throttle, "owner@example.test", "198.51.100.7");
        ++attempts;
    }
    // An hour of guessing from one address: eleven in the first minute, then fewer and fewer, down to one
    // per two minutes once the network's wait reaches its ceiling (49 in all).
    EXPECT_LE(attempts, 50);
    // Asked from another network, only the account's own wait applies, and it is bounded by the
    // account ceiling. Once that ceiling has passed, the account is free again even though the
    // attacking network is still throttled.
    EXPECT_LE(throttle.retryAfter("owner@example.test", "203.0.113.9"),
              SignInThrottle::accountPolicy.maxDelay);
    clock.now += SignInThrottle::accountPolicy.maxDelay;
    EXPECT_EQ(throttle.retryAfter("owner@example.test", "203.0.113.9"), 0s);
}

TEST(SignInThrottle, OneNetworkIsCountedOverAllAccounts)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    // networkPolicy.freeFailures + 1 failures, each on its own account and from its own address
    // inside 2001:db8:1:2::/64. No account reaches a wait, but their shared /64 does.
    for (int i = 1; i <= SignInThrottle::networkPolicy.freeFailures + 1; ++i)
        failOnce(throttle, "user" + std::to_string(i) + "@example.test",
                 "2001:db8:1:2::" + std::to_string(i));
    // A fresh account from another address in the same /64 waits 1s, the first step of the
    // network's waits. A neighbouring /64 and an IPv4 address are not affected.
    EXPECT_EQ(throttle.retryAfter("fresh@example.test", "2001:db8:1:2:ffff::9"), 1s);
    EXPECT_EQ(throttle.retryAfter("fresh@example.test", "2001:db8:1:3::1"), 0s);
    EXPECT_EQ(throttle.retryAfter("fresh@example.test", here), 0s);
}

TEST(SignInThrottle, SuccessClearsTheAccountButNotTheNetwork)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    // Six failures on owner and sixteen on other accounts, all from here, for 22 network failures.
    // The clock skips each announced wait so every reserve succeeds.
    for (int i = 0; i < 22; ++i) {
        const std::string account =
            i < 6 ? "owner@example.test" : "other" + std::to_string(i) + "@example.test";
        clock.now += throttle.retryAfter(account, here);
        failOnce(throttle, account, here);
    }
    clock.now += throttle.retryAfter("owner@example.test", here);
    ASSERT_EQ(throttle.reserve("owner@example.test", here), 0s);
    throttle.settleSuccess("owner@example.test", here);
    // After the success, the owner is free from another network, but here keeps its network count
    // and still waits.
    EXPECT_EQ(throttle.retryAfter("owner@example.test", "203.0.113.1"), 0s);
    EXPECT_GT(throttle.retryAfter("owner@example.test", here), 0s);
}

TEST(SignInThrottle, FailuresAreForgottenAfterAQuietQuarterHour)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    // Eight failures with their waits skipped, which puts the account well past its free failures.
    for (int i = 0; i < 8; ++i) {
        clock.now += throttle.retryAfter("owner@example.test", here);
        failOnce(throttle, "owner@example.test", here);
    }
    // One second beyond the memory span with no attempt, both counts are dropped. The next failure
    // counts as the first again and leaves no wait.
    clock.now += SignInThrottle::memory + 1s;
    failOnce(throttle, "owner@example.test", here);
    EXPECT_EQ(throttle.retryAfter("owner@example.test", here), 0s);
}

// Checks sent at once are reserved one after the other: the burst gets what a sequence would.
TEST(SignInThrottle, ParallelAttemptsAreReservedLikeASequence)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    // Every thread uses its own address, so only the account limits them. The clock never moves
    // and no reservation is settled, so held reservations must count like failures. Exactly
    // freeFailures + 1 reservations succeed, the same number a sequence of failures gets with no
    // wait.
    std::atomic<int> reserved{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 24; ++i)
        threads.emplace_back([&, i] {
            if (throttle.reserve("owner@example.test", "198.51.100." + std::to_string(i)) == 0s)
                ++reserved;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(reserved.load(), SignInThrottle::accountPolicy.freeFailures + 1);
}

// settle is a plain function pointer. The capture-less lambdas in the instantiation below convert
// to it. accountWaits is the expected outcome once the extra attempt has been settled.
struct SettleCase
{
    const char *name;
    void (*settle)(SignInThrottle &, const std::string &, const std::string &);
    bool accountWaits;
};

class SettledAttempt : public ::testing::TestWithParam<SettleCase>
{};

// An attempt ended without a verdict (a bad request, a server failure) gives its reservation back; a
// failure keeps it; a success clears the account.
TEST_P(SettledAttempt, CountsOnlyJudgedFailures)
{
    FakeClock clock;
    TestDatabase database;
    SignInThrottle throttle(*database, clock.function());
    // freeFailures failures, so one more judged failure is the one that starts the account's
    // waits.
    for (int i = 0; i < SignInThrottle::accountPolicy.freeFailures; ++i)
        failOnce(throttle, "owner@example.test", "198.51.100." + std::to_string(i));
    ASSERT_EQ(throttle.reserve("owner@example.test", here), 0s);
    GetParam().settle(throttle, "owner@example.test", here);
    // A failure adds the count that starts the wait. A success clears the account. A release
    // returns the reservation, leaving freeFailures and no wait.
    EXPECT_EQ(throttle.retryAfter("owner@example.test", "203.0.113.1") > 0s, GetParam().accountWaits);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettledAttempt,
                         ::testing::Values(SettleCase{"failure",
                                                      [](SignInThrottle &t, const std::string &a,
                                                         const std::string &r) { t.settleFailure(a, r); },
                                                      true},
                                           SettleCase{"success",
                                                      [](SignInThrottle &t, const std::string &a,
                                                         const std::string &r) { t.settleSuccess(a, r); },
                                                      false},
                                           SettleCase{"unjudged",
                                                      [](SignInThrottle &t, const std::string &a,
                                                         const std::string &r) { t.release(a, r); },
                                                      false}),
                         [](const ::testing::TestParamInfo<SettleCase> &info) {
                             // The parameter's name becomes the test name suffix, so it must stay
                             // a valid gtest name: letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

struct NetworkCase
{
    const char *address;
    const char *network;
};

class NetworkOf : public ::testing::TestWithParam<NetworkCase>
{};

TEST_P(NetworkOf, GroupsIpv6By64)
{
    // The cases show how networkOf reads an address. IPv4 text is kept as it is. IPv6 is cut to
    // its first four groups, in lower case and compressed, with "/64". An IPv4-mapped IPv6 address
    // becomes its IPv4 form, so "::1" gives "::/64". Text that does not parse comes back
    // unchanged.
    EXPECT_EQ(SignInThrottle::networkOf(GetParam().address), GetParam().network);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkOf,
                         ::testing::Values(NetworkCase{"192.0.2.7", "192.0.2.7"},
                                           NetworkCase{"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
                                           NetworkCase{"2001:DB8:1:2::ffff", "2001:db8:1:2::/64"},
                                           NetworkCase{"::ffff:192.0.2.7", "192.0.2.7"},
                                           NetworkCase{"::1", "::/64"},
                                           NetworkCase{"not an address", "not an address"}));

TEST(HashingSlots, RunsAtMostItsSlotsAtOnce)
{
    // Eight threads compete for two slots. Each job raises running, records the highest value seen
    // and holds its slot for 5ms so that jobs overlap.
    HashingSlots slots(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            slots.run([&] {
                const int now = ++running;
                int seen = most.load();
                // compare_exchange_weak reloads seen when it fails. The loop ends once most holds
                // a value at least as high as now, so concurrent updates never lower the maximum.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(5ms);
                --running;
            });
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Exactly 2 proves both that no third job ran at once and that the two slots were in fact used
    // together. The last line shows that run returns the job's own result.
    EXPECT_EQ(most.load(), 2);
    EXPECT_EQ(slots.run([] { return 42; }), 42);
}

// One server for the suite, with the owner account registered once before any test. The throttle's
// counts therefore carry over between these tests.
class SignInLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        ApiClient(server->port()).signIn("owner@example.test", "owner password", "Owner");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static TestServer *server;
};

TestServer *SignInLimits::server = nullptr;

TEST_F(SignInLimits, WrongPasswordsMakeTheNextAttemptWait)
{
    ApiClient client(server->port());
    // freeFailures + 1 wrong passwords are all judged (401), which is enough to start the
    // account's waits.
    for (int i = 0; i < SignInThrottle::accountPolicy.freeFailures + 1; ++i)
        ASSERT_EQ(client
                      .post("/auth/login",
                            {{"email", "owner@example.test"}, {"password", "guess " + std::to_string(i)}})
                      .status,
                  401);
    // Once the wait has started, the right password is refused with 429 just like a wrong one, so
    // the throttle answers before the password is checked. Retry-After carries the 1-second first
    // step.
    for (const char *password : {"guess again", "owner password"}) {
        const ApiResponse refused =
            client.post("/auth/login", {{"email", "owner@example.test"}, {"password", password}});
        EXPECT_EQ(refused.status, 429) << password;
        const auto retry = refused.headers.find("Retry-After");
        ASSERT_NE(retry, refused.headers.end());
        EXPECT_EQ(retry->second, "1");
    }
    // This server runs on the real clock, so the test sleeps past the one-second wait before the
    // right password is accepted.
    std::this_thread::sleep_for(1100ms);
    EXPECT_EQ(
        client.post("/auth/login", {{"email", "owner@example.test"}, {"password", "owner password"}}).status,
        200);
}

// A burst of guesses sent in parallel passes no more checks than the same guesses one after the other.
TEST(SignInBurst, ParallelGuessesWaitLikeASequence)
{
    // A server of its own, so no earlier test's counts affect the result.
    TestServer server;
    ApiClient(server.port()).signIn("burst@example.test", "owner password", "Owner");
    std::atomic<int> judged{0};
    std::atomic<int> throttled{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            const int status = ApiClient(server.port())
                                   .post("/auth/login", {{"email", "burst@example.test"},
                                                         {"password", "guess " + std::to_string(i)}})
                                   .status;
            // Any status other than 401 or 429 is counted in neither, which makes the sum check
            // below fail.
            if (status == 401)
                ++judged;
            else if (status == 429)
                ++throttled;
        });
    for (std::thread &thread : threads)
        thread.join();
    // Five free failures, the sixth starts the waits; a slow machine may let a seventh in after a second.
    EXPECT_LE(judged.load(), SignInThrottle::accountPolicy.freeFailures + 2);
    EXPECT_EQ(judged.load() + throttled.load(), 16);
}

// The register mode's short password is refused alike for a known and an unknown address.
TEST_F(SignInLimits, ShortRegisterPasswordDoesNotTellKnownAddresses)
{
    // A body with "name" asks for register mode. A too-short password must give the same 400 and
    // the same JSON whether or not the address has an account, so the answer cannot show which
    // addresses exist.
    ApiClient client(server->port());
    const ApiResponse known = client.post(
        "/auth/login", {{"email", "owner@example.test"}, {"password", "short"}, {"name", "Someone"}});
    const ApiResponse unknown = client.post(
        "/auth/login", {{"email", "nobody@example.test"}, {"password", "short"}, {"name", "Someone"}});
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(known.status, unknown.status);
    EXPECT_EQ(known.json, unknown.json);
}

} // namespace
