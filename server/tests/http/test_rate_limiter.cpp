// The request rate limit shared by instances on one database: each decides from its own buckets, and
// after they share (every second in the server) a caller's requests through all of them count together.
// The limiters run on a clock the tests move.
#include "http/rate_limiter.h"
#include "test_database.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
using namespace std::chrono_literals;

namespace {

struct FakeClock
{
    RateLimiter::Clock::time_point now{std::chrono::hours(1)};
    std::function<RateLimiter::Clock::time_point()> function()
    {
        return [this] { return now; };
    }
};

// Requests of `key` the limiter lets through, asking until it refuses (at most `most`).
int allowedUntilRefused(RateLimiter &limiter, const std::string &key, int most = 1000)
{
    int allowed = 0;
    while (allowed < most && limiter.allow(key))
        ++allowed;
    return allowed;
}

struct SharingCase
{
    const char *label;
    int takenByFirst;                // requests through the first instance before both share
    std::chrono::seconds afterwards; // time passing after sharing
    int leftOnSecond;                // what the second then lets through
};

class SharedRateLimit : public ::testing::TestWithParam<SharingCase>
{};

TEST_P(SharedRateLimit, TheSecondInstanceAllowsOnlyWhatTheFirstLeft)
{
    const SharingCase &c = GetParam();
    FakeClock clock;
    TestDatabase database;
    RateLimiter first(60, &*database, clock.function());
    RateLimiter second(60, &*database, clock.function());
    for (int i = 0; i < c.takenByFirst; ++i)
        ASSERT_TRUE(first.allow("user:7")) << i;
    // The second has seen the caller too (its bucket exists), then both share.
    ASSERT_TRUE(second.allow("user:7"));
    first.synchronize();
    second.synchronize();
    clock.now += c.afterwards;
    EXPECT_EQ(allowedUntilRefused(second, "user:7"), c.leftOnSecond) << c.label;
    // Another caller's bucket is untouched.
    EXPECT_EQ(allowedUntilRefused(second, "user:8"), 60) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedRateLimit,
                         ::testing::Values(SharingCase{"half taken", 30, 0s, 29},
                                           SharingCase{"all taken", 59, 0s, 0},
                                           SharingCase{"all taken, refilled for 10 s", 59, 10s, 10},
                                           SharingCase{"all taken, a minute later", 59, 60s, 60},
                                           SharingCase{"nothing taken by the first", 0, 0s, 59}));

TEST(SharedRateLimitOrder, WhatAnInstanceAllowsWhileSharingIsNotForgotten)
{
    FakeClock clock;
    TestDatabase database;
    RateLimiter first(10, &*database, clock.function());
    RateLimiter second(10, &*database, clock.function());
    ASSERT_EQ(allowedUntilRefused(first, "address:192.0.2.1", 4), 4);
    first.synchronize();
    ASSERT_EQ(allowedUntilRefused(second, "address:192.0.2.1", 3), 3);
    second.synchronize();
    // The first learns of the second's three at its next sharing, after two more of its own.
    ASSERT_EQ(allowedUntilRefused(first, "address:192.0.2.1", 2), 2);
    first.synchronize();
    EXPECT_EQ(allowedUntilRefused(first, "address:192.0.2.1"), 1);
    // The second still goes by what it learnt at its own sharing (3 left) until it shares again.
    EXPECT_EQ(allowedUntilRefused(second, "address:192.0.2.1"), 3);
    second.synchronize();
    EXPECT_EQ(allowedUntilRefused(second, "address:192.0.2.1"), 0);
}

TEST(SharedRateLimitOrder, ACallerNewToAnInstanceStartsFromTheSharedBucket)
{
    FakeClock clock;
    TestDatabase database;
    RateLimiter first(10, &*database, clock.function());
    RateLimiter second(10, &*database, clock.function());
    ASSERT_EQ(allowedUntilRefused(first, "user:3", 8), 8);
    first.synchronize();
    clock.now += 6s; // one token back
    EXPECT_EQ(allowedUntilRefused(second, "user:3"), 3);
}

TEST(SharedRateLimitOrder, WithoutADatabaseAnInstanceKeepsItsOwnBuckets)
{
    FakeClock clock;
    RateLimiter alone(5, nullptr, clock.function());
    EXPECT_EQ(allowedUntilRefused(alone, "user:1"), 5);
    alone.synchronize();
    clock.now += 12s;
    EXPECT_EQ(allowedUntilRefused(alone, "user:1"), 1);
}

} // namespace
