// A bounded mixed load on a running server: reads, writes and uploads from several keep-alive HTTPS
// clients, with a share of malformed or oversized requests mixed in. Every request is classed by what
// it should get (2xx for a good one, 4xx for a malformed one) and timed.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace roruvidor::server::bench {

struct LoadOptions
{
    int port = 0;
    // The CA the server's certificate is checked against.
    std::filesystem::path caFile;
    std::chrono::milliseconds duration{5000};
    int clients = 4;
    // Percent of requests that are malformed or oversized (0 for a clean run).
    int malformedPercent = 10;
    std::uint32_t seed = 1;
};

struct LoadResult
{
    std::uint64_t good = 0;
    std::uint64_t malformed = 0;
    // Good requests not answered 2xx, malformed ones not answered 4xx, requests without an answer.
    std::uint64_t goodFailed = 0;
    std::uint64_t malformedNot4xx = 0;
    std::uint64_t unanswered = 0;
    // What went wrong, by request kind and status, for the first few of each.
    std::map<std::string, std::uint64_t> failures;
    double seconds = 0;
    // Latencies of every answered request, in milliseconds.
    std::vector<double> latencies;

    double requestsPerSecond() const;
    // The q-th quantile (0.5, 0.99) of the latencies.
    double latencyQuantile(double q) const;
};

// Registers its own users (names made from the seed) and runs the mix until the duration has passed.
LoadResult runLoad(const LoadOptions &options);

// Resident memory (kB) and open file descriptors of a process, read from /proc.
struct ProcessFootprint
{
    std::uint64_t rssKilobytes = 0;
    std::uint64_t openDescriptors = 0;
    // Those open on the database's files: its pool of reader connections grows (up to one per worker)
    // when more requests than ever before read at once, and keeps them.
    std::uint64_t databaseDescriptors = 0;

    // Sockets and every other file: what a leak would add to.
    std::uint64_t otherDescriptors() const { return openDescriptors - databaseDescriptors; }
};
ProcessFootprint footprintOf(int pid);

} // namespace roruvidor::server::bench
