// A token bucket per caller (a session, or the remote address for calls without one): perMinute
// requests fill the bucket over a minute, and a full bucket allows a burst of that size.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace roruvidor::server {

class RateLimiter
{
public:
    explicit RateLimiter(int perMinute);

    // Takes one request from the key's bucket; false when it is empty.
    bool allow(const std::string &key);

    bool enabled() const { return m_perMinute > 0; }
    int perMinute() const { return m_perMinute; }

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket
    {
        double tokens = 0;
        Clock::time_point updated;
    };

    void sweep(Clock::time_point now);

    int m_perMinute;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep;
};

} // namespace roruvidor::server
