#include "http/rate_limiter.h"

#include <algorithm>

namespace roruvidor::server {

RateLimiter::RateLimiter(int perMinute)
    : m_perMinute(std::max(0, perMinute))
    , m_lastSweep(Clock::now())
{}

bool RateLimiter::allow(const std::string &key)
{
    if (m_perMinute <= 0)
        return true;
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(m_mutex);
    sweep(now);
    const double capacity = m_perMinute;
    auto [entry, inserted] = m_buckets.try_emplace(key, Bucket{capacity, now});
    Bucket &bucket = entry->second;
    if (!inserted) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.tokens = std::min(capacity, bucket.tokens + elapsed * capacity / 60.0);
        bucket.updated = now;
    }
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::sweep(Clock::time_point now)
{
    // A bucket untouched for a minute is full again and can be forgotten.
    if (now - m_lastSweep < std::chrono::minutes(1))
        return;
    m_lastSweep = now;
    std::erase_if(m_buckets,
                  [&](const auto &entry) { return now - entry.second.updated > std::chrono::minutes(1); });
}

} // namespace roruvidor::server
