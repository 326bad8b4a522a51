#include "auth/sign_in_throttle.h"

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

SignInThrottle::SignInThrottle(std::function<Clock::time_point()> now)
    : m_now(std::move(now))
    , m_lastSweep(m_now())
{}

std::string SignInThrottle::networkOf(std::string_view remoteAddress)
{
    const std::string text(remoteAddress);
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        return text;
    const bool mappedV4 =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char b) { return b == 0; }) &&
        bytes[10] == 0xff && bytes[11] == 0xff;
    if (mappedV4) {
        char v4[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, bytes.data() + 12, v4, sizeof v4))
            return v4;
    }
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    char v6[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, bytes.data(), v6, sizeof v6))
        return text;
    return std::string(v6) + "/64";
}

std::chrono::seconds SignInThrottle::waitFor(const std::string &key, const Policy &policy,
                                             Clock::time_point now) const
{
    const auto found = m_failures.find(key);
    if (found == m_failures.end())
        return std::chrono::seconds(0);
    const auto until = found->second.last + delayAfter(found->second.count, policy);
    if (until <= now)
        return std::chrono::seconds(0);
    // Rounded up, so a client that waits what Retry-After says is let through.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

std::chrono::seconds SignInThrottle::retryAfter(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    std::lock_guard lock(m_mutex);
    sweep(now);
    return std::max(waitFor(accountKey(account), accountPolicy, now),
                    waitFor(networkKey(remoteAddress), networkPolicy, now));
}

std::chrono::seconds SignInThrottle::reserve(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    std::lock_guard lock(m_mutex);
    sweep(now);
    const std::chrono::seconds wait = std::max(waitFor(accountKey(account), accountPolicy, now),
                                               waitFor(networkKey(remoteAddress), networkPolicy, now));
    if (wait.count() > 0)
        return wait;
    for (const std::string &key : {accountKey(account), networkKey(remoteAddress)}) {
        Failures &failures = m_failures[key];
        if (now - failures.last > memory)
            failures.count = 0;
        ++failures.count;
        failures.last = now;
    }
    return wait;
}

void SignInThrottle::settleFailure(std::string_view account, std::string_view remoteAddress)
{
    const Clock::time_point now = m_now();
    std::lock_guard lock(m_mutex);
    for (const std::string &key : {accountKey(account), networkKey(remoteAddress)}) {
        Failures &failures = m_failures[key];
        failures.count = std::max(failures.count, 1);
        failures.last = std::max(failures.last, now);
    }
}

void SignInThrottle::settleSuccess(std::string_view account, std::string_view remoteAddress)
{
    std::lock_guard lock(m_mutex);
    m_failures.erase(accountKey(account));
    giveBack(networkKey(remoteAddress));
}

void SignInThrottle::release(std::string_view account, std::string_view remoteAddress)
{
    std::lock_guard lock(m_mutex);
    giveBack(accountKey(account));
    giveBack(networkKey(remoteAddress));
}

void SignInThrottle::giveBack(const std::string &key)
{
    const auto found = m_failures.find(key);
    if (found != m_failures.end() && --found->second.count <= 0)
        m_failures.erase(found);
}

void SignInThrottle::sweep(Clock::time_point now)
{
    if (now - m_lastSweep < std::chrono::minutes(1))
        return;
    m_lastSweep = now;
    std::erase_if(m_failures, [&](const auto &entry) { return now - entry.second.last > memory; });
}

SignInAttempt::SignInAttempt(SignInThrottle &throttle, std::string account, std::string remoteAddress)
    : m_throttle(throttle)
    , m_account(std::move(account))
    , m_remoteAddress(std::move(remoteAddress))
    , m_wait(throttle.reserve(m_account, m_remoteAddress))
    , m_open(m_wait.count() <= 0)
{}

SignInAttempt::~SignInAttempt()
{
    if (m_open)
        m_throttle.release(m_account, m_remoteAddress);
}

void SignInAttempt::failed()
{
    if (std::exchange(m_open, false))
        m_throttle.settleFailure(m_account, m_remoteAddress);
}

void SignInAttempt::succeeded()
{
    if (std::exchange(m_open, false))
        m_throttle.settleSuccess(m_account, m_remoteAddress);
}

} // namespace roruvidor::server
