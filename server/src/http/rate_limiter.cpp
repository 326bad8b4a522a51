/*
 * Keeps a token bucket per key in memory and, when given a database, merges these buckets with the
 * rows of rate_limit_buckets so that several instances share one budget. allow() decides from
 * memory alone and reads the stored row only for a key this instance has not seen yet.
 * synchronize() subtracts the requests let through since its last call from the stored rows and
 * copies the results back into memory. Times are stored as milliseconds of the system clock.
 */
#include "http/rate_limiter.h"

#include "db/database.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace roruvidor::server {

namespace {

std::int64_t millisOf(RateLimiter::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

RateLimiter::RateLimiter(int perMinute, Database *database, std::function<Clock::time_point()> now)
    : m_perMinute(std::max(0, perMinute))
    , m_database(database)
    , m_now(std::move(now))
    , m_lastSweep(m_now())
    , m_lastSharedSweep(m_lastSweep)
{}

double RateLimiter::refilled(double tokens, std::int64_t elapsedMillis) const
{
    const double capacity = m_perMinute;
    // The bucket refills at perMinute per 60,000 ms: with 60 per minute, 500 ms adds 0.5 token.
    // The result never exceeds a full bucket, and a negative elapsed time adds nothing.
    return std::min(capacity, tokens + static_cast<double>(std::max<std::int64_t>(0, elapsedMillis)) *
                                           capacity / 60'000.0);
}

void RateLimiter::refill(Bucket &bucket, Clock::time_point now) const
{
    bucket.tokens = refilled(
        bucket.tokens, std::chrono::duration_cast<std::chrono::milliseconds>(now - bucket.updated).count());
    bucket.updated = now;
}

double RateLimiter::storedTokens(Connection &connection, const std::string &key, Clock::time_point now) const
{
    Statement row =
        connection.query("SELECT tokens, updated_at FROM rate_limit_buckets WHERE limit_key = ?1", key);
    return row.step() ? refilled(row.real(0), millisOf(now) - row.integer(1)) : m_perMinute;
}

double RateLimiter::sharedTokens(const std::string &key, Clock::time_point now) const
{
    if (m_database == nullptr)
        return m_perMinute;
    return m_database->read([&](Connection &reader) { return storedTokens(reader, key, now); });
}

bool RateLimiter::allow(const std::string &key)
{
    if (m_perMinute <= 0)
        return true;
    const Clock::time_point now = m_now();
    // A caller new to this instance starts from what the others left of its bucket: one read, outside the
    // lock, once per caller and minute.
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        known = m_buckets.contains(key);
    }
    // startingTokens is used only if try_emplace inserts below; if another thread inserts the key
    // in the meantime, its bucket wins.
    const double startingTokens = known ? 0.0 : sharedTokens(key, now);
    std::lock_guard lock(m_mutex);
    sweep(now);
    auto [entry, inserted] = m_buckets.try_emplace(key, Bucket{startingTokens, now, 0});
    Bucket &bucket = entry->second;
    if (!inserted)
        refill(bucket, now);
    // A bucket holding less than one whole token refuses the request without taking anything.
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    ++bucket.unshared;
    return true;
}

void RateLimiter::synchronize()
{
    if (m_database == nullptr || m_perMinute <= 0)
        return;
    std::vector<std::pair<std::string, int>> taken;
    {
        std::lock_guard lock(m_mutex);
        for (auto &[key, bucket] : m_buckets) {
            // The counts are taken and reset under the lock, so requests allowed during the
            // database write are counted for the next call.
            if (bucket.unshared > 0)
                taken.emplace_back(key, std::exchange(bucket.unshared, 0));
        }
    }
    const Clock::time_point now = m_now();
    // A bucket untouched for a minute is full again: its row can go.
    const bool sweepRows = now - m_lastSharedSweep >= std::chrono::minutes(1);
    if (taken.empty() && !sweepRows)
        return;
    std::vector<std::pair<std::string, double>> shared;
    m_database->write([&](Connection &writer) {
        for (const auto &[key, count] : taken) {
            // If the row holds 30 tokens after refilling and this instance let 5 through, 25 is
            // stored, and the stored value never goes below 0.
            const double tokens = std::max(0.0, storedTokens(writer, key, now) - count);
            writer
                .query("INSERT INTO rate_limit_buckets (limit_key, tokens, updated_at) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (limit_key) DO UPDATE SET tokens = excluded.tokens, "
                       "updated_at = excluded.updated_at",
                       key, tokens, millisOf(now))
                .run();
            shared.emplace_back(key, tokens);
        }
        if (sweepRows)
            writer.query("DELETE FROM rate_limit_buckets WHERE updated_at < ?1", millisOf(now) - 60'000)
                .run();
    });
    if (sweepRows)
        m_lastSharedSweep = now;
    // The shared buckets as of `now`, less what this instance let through while they were written.
    std::lock_guard lock(m_mutex);
    for (const auto &[key, tokens] : shared) {
        const auto found = m_buckets.find(key);
        if (found == m_buckets.end())
            continue;
        Bucket &bucket = found->second;
        // Requests allowed while the write ran are already counted in unshared again and are
        // subtracted from the shared value.
        bucket.tokens = tokens - bucket.unshared;
        bucket.updated = now;
    }
}

void RateLimiter::sweep(Clock::time_point now)
{
    // A bucket untouched for a minute is full again and can be forgotten, once it has been shared.
    if (now - m_lastSweep < std::chrono::minutes(1))
        return;
    m_lastSweep = now;
    std::erase_if(m_buckets, [&](const auto &entry) {
        // An entry with unshared requests is kept however old it is, and others are dropped once
        // they have been idle for more than a minute.
        return entry.second.unshared == 0 && now - entry.second.updated > std::chrono::minutes(1);
    });
}

} // namespace roruvidor::server
