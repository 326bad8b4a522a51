// A token bucket per caller (a user, or the remote address for calls without a session): perMinute
// requests fill the bucket over a minute, and a full bucket allows a burst of that size. Each instance
// decides from its own buckets, so a request never waits for the database; synchronize() (every second)
// adds what it let through to the buckets in the database and takes over what the other instances let
// through, so together they allow about perMinute, overshooting by at most a second's worth.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace roruvidor::server {

class Connection;
class Database;

class RateLimiter
{
public:
    // The wall clock: instances on several machines compare the times they store.
    using Clock = std::chrono::system_clock;

    // Without a database the buckets stay this instance's own.
    explicit RateLimiter(int perMinute, Database *database = nullptr,
                         std::function<Clock::time_point()> now = Clock::now);

    // Takes one request from the key's bucket; false when it is empty.
    bool allow(const std::string &key);

    // Shares the requests let through since the last call with the other instances on the database.
    void synchronize();

    bool enabled() const { return m_perMinute > 0; }
    int perMinute() const { return m_perMinute; }

private:
    struct Bucket
    {
        double tokens = 0;
        Clock::time_point updated;
        int unshared = 0; // requests let through since the last synchronize()
    };

    // tokens after elapsedMillis of refilling, at most a full bucket.
    double refilled(double tokens, std::int64_t elapsedMillis) const;
    void refill(Bucket &bucket, Clock::time_point now) const;
    // The caller's bucket as stored, refilled up to now; full without a row.
    double storedTokens(Connection &connection, const std::string &key, Clock::time_point now) const;
    // The caller's bucket as the instances last shared it; full without a database or a row.
    double sharedTokens(const std::string &key, Clock::time_point now) const;
    void sweep(Clock::time_point now);

    int m_perMinute;
    Database *m_database;
    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep;
    Clock::time_point m_lastSharedSweep;
};

} // namespace roruvidor::server
