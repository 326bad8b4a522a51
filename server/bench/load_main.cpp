// A bounded mixed load against the reference server on loopback, for the figures of the hardening note:
// the built server is started on a fresh data dir, warmed up, then loaded in rounds of two runs, clean and
// with a share of malformed or oversized requests; its memory and descriptors are taken after each round.
//
//   roruvidor-load SERVER [--seconds 60] [--clients 8] [--malformed 10] [--seed N] [--rounds 2]
//
// The first round fills what a loaded server keeps up to its bounds (SQLite's page cache of each
// connection grows with the mail the writes add, the allocator's arenas with the worker threads), so the
// rounds after it are compared with it: growth there is what a leak looks like.
//
// Prints requests per second, p50 and p99 latency and the error counts of each run. Exits 1 when a good
// request was not answered 2xx, a malformed one not 4xx, the server died, or memory or descriptors grew by
// more than 10 % from the end of the first round to the end of the last.
#include "load_mix.h"
#include "server_process.h"
#include "test_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

using namespace roruvidor::server;

namespace {

void print(const char *name, const bench::LoadResult &result)
{
    std::printf("%-10s %8.0f req/s  p50 %6.1f ms  p99 %7.1f ms  requests %llu (good %llu, malformed %llu)  "
                "good not 2xx %llu, malformed not 4xx %llu, unanswered %llu\n",
                name, result.requestsPerSecond(), result.latencyQuantile(0.5), result.latencyQuantile(0.99),
                static_cast<unsigned long long>(result.good + result.malformed),
                static_cast<unsigned long long>(result.good),
                static_cast<unsigned long long>(result.malformed),
                static_cast<unsigned long long>(result.goodFailed),
                static_cast<unsigned long long>(result.malformedNot4xx),
                static_cast<unsigned long long>(result.unanswered));
    for (const auto &[what, count] : result.failures)
        std::printf("           %llu x %s\n", static_cast<unsigned long long>(count), what.c_str());
}

bool clean(const bench::LoadResult &result)
{
    return result.goodFailed == 0 && result.malformedNot4xx == 0 && result.unanswered == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: roruvidor-load SERVER [--seconds 60] [--clients 8] [--malformed 10] [--seed N] "
                     "[--rounds 2]\n");
        return 2;
    }
    int seconds = 60;
    int clients = 8;
    int malformed = 10;
    int rounds = 2;
    std::uint32_t seed = static_cast<std::uint32_t>(::getpid());
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--seconds")
            seconds = value;
        else if (name == "--clients")
            clients = value;
        else if (name == "--malformed")
            malformed = value;
        else if (name == "--seed")
            seed = static_cast<std::uint32_t>(value);
        else if (name == "--rounds")
            rounds = std::max(1, value);
    }

    char pattern[] = "/tmp/roruvidor-load-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;
    testing::ServerProcess server(argv[1], root / "data", testing::freeLoopbackPort());
    if (!server.start()) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    bench::LoadOptions options;
    options.port = server.port();
    options.caFile = testing::devCertDir() / "ca.pem";
    options.clients = clients;
    options.seed = seed;

    const auto footprint = [&server](const char *when) {
        // The clients have closed their connections; the server's workers wind down.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const bench::ProcessFootprint now = bench::footprintOf(server.pid());
        std::printf("%-16s server RSS %llu kB, open descriptors %llu (%llu of them the database's)\n", when,
                    static_cast<unsigned long long>(now.rssKilobytes),
                    static_cast<unsigned long long>(now.openDescriptors),
                    static_cast<unsigned long long>(now.databaseDescriptors));
        return now;
    };
    std::printf("%d clients, %d s per run, seed %u\n", clients, seconds, seed);
    // Sessions and worker threads.
    options.duration = std::chrono::seconds(3);
    options.malformedPercent = malformed;
    bench::runLoad(options);
    footprint("after warm-up");

    bool allClean = true;
    std::optional<bench::ProcessFootprint> afterFirst;
    bench::ProcessFootprint last;
    for (int round = 1; round <= rounds; ++round) {
        options.duration = std::chrono::seconds(seconds);
        options.malformedPercent = 0;
        ++options.seed;
        const bench::LoadResult cleanRun = bench::runLoad(options);
        options.malformedPercent = malformed;
        ++options.seed;
        const bench::LoadResult mixedRun = bench::runLoad(options);
        print("clean", cleanRun);
        const std::string mixedName = std::to_string(malformed) + "% bad";
        print(mixedName.c_str(), mixedRun);
        allClean = allClean && clean(cleanRun) && clean(mixedRun);
        const std::string when = "after round " + std::to_string(round);
        last = footprint(when.c_str());
        if (!afterFirst)
            afterFirst = last;
    }
    const bool alive = ::kill(server.pid(), 0) == 0 && last.rssKilobytes > 0;
    std::printf(
        "from round 1 to round %d: RSS %+.1f %%, descriptors but the database's %llu -> %llu, %s\n", rounds,
        100.0 * (static_cast<double>(last.rssKilobytes) / static_cast<double>(afterFirst->rssKilobytes) - 1),
        static_cast<unsigned long long>(afterFirst->otherDescriptors()),
        static_cast<unsigned long long>(last.otherDescriptors()), alive ? "alive" : "DEAD");
    const bool grew = last.rssKilobytes * 10 > afterFirst->rssKilobytes * 11 ||
                      last.otherDescriptors() * 10 > afterFirst->otherDescriptors() * 11;
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return alive && allClean && !grew ? 0 : 1;
}
