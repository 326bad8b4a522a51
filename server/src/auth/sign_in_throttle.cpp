/*
 * Keeps per-account and per-network failure counts in the sign_in_failures table and turns them
 * into waits. SignInAttempt's constructor calls reserve, which counts the check as a failure
 * before it runs. The attempt then settles it as a failure, which keeps the count, or a success,
 * which clears the account and returns the network's one. An attempt destroyed unsettled releases
 * both. Counts idle longer than memory restart on reserve, and a sweep deletes them at most once a
 * minute per instance.
 */
#include "auth/sign_in_throttle.h"

#include "db/database.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdio>
#include <utility>

namespace roruvidor::server {

namespace {

std::string accountKey(std::string_view account)
{
    return "account:" + std::string(account);
}

std::string networkKey(std::string_view remoteAddress)
{
    return "network:" + SignInThrottle::networkOf(remoteAddress);
}

// With accountPolicy (5 free, 1 s first, 60 s max): 5 failures wait 0, 6 wait 1 s, 7 wait 2 s and
// 8 wait 4 s; 12 would be 64 s and is capped at 60 s.
std::chrono::seconds delayAfter(int failures, const SignInThrottle::Policy &policy)
{
    if (failures <= policy.freeFailures)
        return std::chrono::seconds(0);
    // Doubling from the first delay; the shift stays small so it cannot overflow.
    const int doublings = std::min(failures - policy.freeFailures - 1, 30);
    const auto delay = policy.firstDelay * (std::int64_t{1} << doublings);
    return std::min<std::chrono::seconds>(delay, policy.maxDelay);
}

} // namespace

SignInThrottle::SignInThrottle(Database &database, std::function<Clock::time_point()> now)
    : m_database(database)
    , m_now(std::move(now))
    , m_lastSweep(m_now())
{}

std::string SignInThrottle::networkOf(std::string_view remoteAddress)
{
    const std::string text(remoteAddress);
    std::array<unsigned char, 16> bytes{};
    // Text that does not parse as IPv6, including plain dotted IPv4, is returned as it is.
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        return text;
    // The IPv4-mapped form is ten zero bytes and two 0xff bytes, with the IPv4 address in the last
    // four.
    const bool mappedV4 =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char b) { return b == 0; }) &&
        bytes[10] == 0xff && bytes[11] == 0xff;
    if (mappedV4) {
        char v4[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, bytes.data() + 12, v4, sizeof v4))
            return v4;
    }
    // Zeroing the last eight bytes keeps the /64 prefix, so 2001:db8:1:2:aaaa::1 becomes
    // 2001:db8:1:2::/64.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    char v6[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, bytes.data(), v6, sizeof v6))
        return text;
    return std::string(v6) + "/64";
}

SignInThrottle::Failures SignInThrottle::load(Connection &connection, const std::string &key)
{
    Statement row = connection.query("SELECT failures, last_at FROM sign_in_failures WHERE key = ?1", key);
    // A missing row reads as zero failures at the epoch, which waitFor treats as no wait.
    if (!row.step())
        return {};
    return {static_cast<int>(row.integer(0)), Clock::time_point(std::chrono::milliseconds(row.integer(1)))};
}

void SignInThrottle::store(Connection &writer, const std::string &key, const Failures &failures)
{
    // A count of zero or less deletes the row, so a cleared key leaves nothing behind; otherwise
    // the row is upserted by key.
    if (failures.count <= 0) {
        writer.query("DELETE FROM sign_in_failures WHERE key = ?1", key).run();
        return;
    }
    const auto last = std::chrono::duration_cast<std::chrono::milliseconds>(failures.last.time_since_epoch());
    writer
        .query(
            "INSERT INTO sign_in_failures (key, failures, last_at) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO "
            "UPDATE SET failures = excluded.failures, last_at = excluded.last_at",
            key, failures.count, static_cast<std::int64_t>(last.count()))
        .run();
}

std::chrono::seconds SignInThrottle::waitFor(const Failures &failures, const Policy &policy,
                                             Clock::time_point now)
{
    if (failures.count == 0)
        return std::chrono::seconds(0);
    // The wait runs from the last failure: with 8 account failures and the last one 1.5 s ago,
    // until is last + 4 s, so 2.5 s remain and 3 s is reported.
    const auto until = failures.last + delayAfter(failures.count, policy);
    if (until <= now)
        return std::chrono::seconds(0);
    // Rounded up, so a client that waits what Retry-After says is let through.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

std::chrono::seconds SignInThrottle::retryAfter(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    // Read-only: reports the longer of the account and network waits without counting anything.
    return m_database.read([&](Connection &reader) {
        return std::max(waitFor(load(reader, accountKey(account)), accountPolicy, now),
                        waitFor(load(reader, networkKey(remoteAddress)), networkPolicy, now));
    });
}

std::chrono::seconds SignInThrottle::reserve(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    // One write transaction: checks sent in parallel, to any instance, are counted one after the other.
    return m_database.write([&](Connection &writer) {
        sweep(writer, now);
        const std::string keys[] = {accountKey(account), networkKey(remoteAddress)};
        Failures failures[] = {load(writer, keys[0]), load(writer, keys[1])};
        const std::chrono::seconds wait =
            std::max(waitFor(failures[0], accountPolicy, now), waitFor(failures[1], networkPolicy, now));
        // Nothing is counted while either key must wait, so refused attempts do not lengthen the
        // delay.
        if (wait.count() > 0)
            return wait;
        for (int i = 0; i < 2; ++i) {
            // A count whose last failure is older than memory starts over, so the reserved check
            // becomes failure 1 instead of adding to stale ones.
            if (now - failures[i].last > memory)
                failures[i].count = 0;
            ++failures[i].count;
            failures[i].last = now;
            store(writer, keys[i], failures[i]);
        }
        return wait;
    });
}

void SignInThrottle::settleFailure(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    m_database.write([&](Connection &writer) {
        for (const std::string &key : {accountKey(account), networkKey(remoteAddress)}) {
            Failures failures = load(writer, key);
            // The reserved count already includes this check. The max keeps it at least 1 even if
            // the row is gone and moves the delay's start to now, after the slow hash.
            failures.count = std::max(failures.count, 1);
            failures.last = std::max(failures.last, now);
            store(writer, key, failures);
        }
    });
}

void SignInThrottle::settleSuccess(std::string_view account, std::string_view remoteAddress)
{
    m_database.write([&](Connection &writer) {
        store(writer, accountKey(account), {});
        // Only one failure is taken from the network count, so the network's other failures stay.
        giveBack(writer, networkKey(remoteAddress));
    });
}

void SignInThrottle::release(std::string_view account, std::string_view remoteAddress)
{
    m_database.write([&](Connection &writer) {
        giveBack(writer, accountKey(account));
        giveBack(writer, networkKey(remoteAddress));
    });
}

// A missing row is left alone; a count of 1 drops to 0, and store then deletes the row.
void SignInThrottle::giveBack(Connection &writer, const std::string &key)
{
    Failures failures = load(writer, key);
    if (failures.count == 0)
        return;
    --failures.count;
    store(writer, key, failures);
}

// The mutex guards only the in-memory timestamp; the delete runs in the caller's transaction.
void SignInThrottle::sweep(Connection &writer, Clock::time_point now)
{
    {
        std::lock_guard lock(m_sweepMutex);
        if (now - m_lastSweep < std::chrono::minutes(1))
            return;
        m_lastSweep = now;
    }
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>((now - memory).time_since_epoch());
    writer.query("DELETE FROM sign_in_failures WHERE last_at < ?1", static_cast<std::int64_t>(before.count()))
        .run();
}

// m_wait is declared before m_open, so m_open sees reserve's result: the attempt is open only when
// reserve counted it.
SignInAttempt::SignInAttempt(SignInThrottle &throttle, std::string account, std::string remoteAddress)
    : m_throttle(throttle)
    , m_account(std::move(account))
    , m_remoteAddress(std::move(remoteAddress))
    , m_wait(throttle.reserve(m_account, m_remoteAddress))
    , m_open(m_wait.count() <= 0)
{}

// An attempt destroyed while open, such as by an exception before the password was judged, gives
// back both reserved counts.
SignInAttempt::~SignInAttempt()
{
    if (m_open)
        m_throttle.release(m_account, m_remoteAddress);
}

void SignInAttempt::failed()
{
    // The exchange makes failed and succeeded settle at most once and do nothing on a refused
    // attempt; the destructor then skips the release.
    if (std::exchange(m_open, false))
        m_throttle.settleFailure(m_account, m_remoteAddress);
}

void SignInAttempt::succeeded()
{
    if (std::exchange(m_open, false))
        m_throttle.settleSuccess(m_account, m_remoteAddress);
}

} // namespace roruvidor::server
