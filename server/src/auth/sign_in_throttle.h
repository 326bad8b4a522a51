// Growing delays after failed password checks, counted per account and per client network (an IPv4
// address, or the /64 of an IPv6 address, which one host usually holds whole). A few failures are free;
// after them each failure makes the next attempt wait twice as long as the one before, up to a ceiling,
// so the owner of an attacked account never waits longer than that ceiling once the attack stops.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace roruvidor::server {

class SignInThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    struct Policy
    {
        int freeFailures = 0;
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds maxDelay{60};
    };

    static constexpr Policy accountPolicy{5, std::chrono::seconds(1), std::chrono::seconds(60)};
    static constexpr Policy networkPolicy{20, std::chrono::seconds(1), std::chrono::seconds(120)};
    // Failures older than this are forgotten.
    static constexpr std::chrono::minutes memory{15};

    explicit SignInThrottle(std::function<Clock::time_point()> now = Clock::now);

    // How long the caller must wait before a password check for this account from this address; zero when
    // it may go ahead.
    std::chrono::seconds retryAfter(std::string_view account, std::string_view remoteAddress);

    void recordFailure(std::string_view account, std::string_view remoteAddress);

    // The right password clears the account's failures (not the network's: a guesser with an account of
    // its own must not reset the count of its address).
    void recordSuccess(std::string_view account);

    // "2001:db8:1:2::/64" for any address of that network, the address itself for IPv4 (also when it is
    // IPv4-mapped IPv6), the text unchanged when it is not an address.
    static std::string networkOf(std::string_view remoteAddress);

private:
    struct Failures
    {
        int count = 0;
        Clock::time_point last;
    };

    std::chrono::seconds waitFor(const std::string &key, const Policy &policy, Clock::time_point now) const;
    void sweep(Clock::time_point now);

    std::function<Clock::time_point()> m_now;
    std::mutex m_mutex;
    std::unordered_map<std::string, Failures> m_failures;
    Clock::time_point m_lastSweep;
};

} // namespace roruvidor::server
