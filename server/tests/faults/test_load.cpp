// A few seconds of the mixed load of server/bench/load_mix.h against the built server: every good request
// answered 2xx, every malformed or oversized one 4xx, none unanswered, and the server's memory and open
// descriptors (but the database's pooled connections) after the load within 10 % of before. (roruvidor-load
// runs the same for a minute.)
#include "load_mix.h"
#include "server_process.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

void expectClean(const bench::LoadResult &result)
{
    EXPECT_GT(result.good, 0U);
    EXPECT_EQ(result.goodFailed, 0U);
    EXPECT_EQ(result.malformedNot4xx, 0U);
    EXPECT_EQ(result.unanswered, 0U);
    for (const auto &[what, count] : result.failures)
        ADD_FAILURE() << count << " x " << what;
}

TEST(Load, MixedLoadIsAnsweredAsItShouldAndLeavesNothingBehind)
{
    char pattern[] = "/tmp/roruvidor-load-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    ServerProcess server(RORUVIDOR_SERVER_EXECUTABLE, root / "data", freeLoopbackPort());
    ASSERT_TRUE(server.start());

    bench::LoadOptions options;
    options.port = server.port();
    options.caFile = devCertDir() / "ca.pem";
    options.clients = 4;
    options.duration = std::chrono::seconds(2);
    options.malformedPercent = 10;
    // The warm-up, the clean load and the mixed one, allocates what a loaded server keeps: sessions,
    // caches (SQLite's page cache grows with the mail the writes add), worker threads and their arenas.
    expectClean(bench::runLoad(options));
    options.seed = 2;
    options.malformedPercent = 0;
    expectClean(bench::runLoad(options));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const bench::ProcessFootprint before = bench::footprintOf(server.pid());

    options.seed = 3;
    options.malformedPercent = 10;
    const bench::LoadResult mixed = bench::runLoad(options);
    expectClean(mixed);
    EXPECT_GT(mixed.malformed, 0U);

    // Connections the load closed leave the server as its workers notice, later on a busy machine; a
    // leaked one never does.
    const auto settled = [&before](const bench::ProcessFootprint &now) {
        return now.otherDescriptors() * 10 <= before.otherDescriptors() * 11;
    };
    bench::ProcessFootprint after = bench::footprintOf(server.pid());
    for (int waited = 0; waited < 30 && after.rssKilobytes > 0 && (waited < 4 || !settled(after)); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        after = bench::footprintOf(server.pid());
    }
    ASSERT_GT(after.rssKilobytes, 0U) << "the server is gone";
    // Each of the database's connections (two descriptors each) caches the pages it reads, up to SQLite's
    // default of 2,000 KiB, and every round adds mail to read: the caches grow round after round until
    // they are full. That is bounded, not a leak; beyond it, 10 %.
    const std::uint64_t connections = (after.databaseDescriptors + 1) / 2;
    constexpr std::uint64_t pageCacheKilobytes = 2'000;
    EXPECT_LE(after.rssKilobytes * 10, before.rssKilobytes * 11 + connections * pageCacheKilobytes * 10)
        << "RSS " << before.rssKilobytes << " kB -> " << after.rssKilobytes << " kB, database descriptors "
        << before.databaseDescriptors << " -> " << after.databaseDescriptors;
    EXPECT_LE(after.otherDescriptors() * 10, before.otherDescriptors() * 11)
        << "descriptors other than the database's " << before.otherDescriptors() << " -> "
        << after.otherDescriptors() << " (all " << before.openDescriptors << " -> " << after.openDescriptors
        << ")";
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace
