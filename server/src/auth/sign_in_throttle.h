// Growing delays after failed password checks, counted per account and per client network (an IPv4
// address, or the /64 of an IPv6 address, which one host usually holds whole). A few failures are free;
// after them each failure makes the next attempt wait twice as long as the one before, up to a ceiling,
// so the owner of an attacked account never waits longer than that ceiling once the attack stops. The counts
// live in the database, so every server instance on it counts the same attempts.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace roruvidor::server {

class Connection;
class Database;

class SignInThrottle
{
public:
    // The wall clock: instances on several machines compare the times they store.
    using Clock = std::chrono::system_clock;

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

    explicit SignInThrottle(Database &database, std::function<Clock::time_point()> now = Clock::now);

    // How long the caller must wait before a password check for this account from this address; zero when
    // it may go ahead.
    std::chrono::seconds retryAfter(std::string_view account, std::string_view remoteAddress);

    // Checks and counts in one step: when nothing must wait (zero), the check about to run is counted as a
    // failure for the account and the network already, so checks sent in parallel wait like a sequence.
    std::chrono::seconds reserve(std::string_view account, std::string_view remoteAddress);

    // Ends a reserved check. A failure keeps its count and its delay runs from now; the right password
    // clears the account's failures and gives back the network's reserved one (not the network's others: a
    // guesser with an account of its own must not reset the count of its address); an attempt that ended
    // before the password was judged gives back both.
    void settleFailure(std::string_view account, std::string_view remoteAddress);
    void settleSuccess(std::string_view account, std::string_view remoteAddress);
    void release(std::string_view account, std::string_view remoteAddress);

    // "2001:db8:1:2::/64" for any address of that network, the address itself for IPv4 (also when it is
    // IPv4-mapped IPv6), the text unchanged when it is not an address.
    static std::string networkOf(std::string_view remoteAddress);

private:
    struct Failures
    {
        int count = 0;
        Clock::time_point last;
    };

    static Failures load(Connection &connection, const std::string &key);
    static void store(Connection &writer, const std::string &key, const Failures &failures);
    static std::chrono::seconds waitFor(const Failures &failures, const Policy &policy,
                                        Clock::time_point now);
    static void giveBack(Connection &writer, const std::string &key);
    void sweep(Connection &writer, Clock::time_point now);

    Database &m_database;
    std::function<Clock::time_point()> m_now;
    std::mutex m_sweepMutex;
    Clock::time_point m_lastSweep;
};

// One password check reserved with SignInThrottle::reserve(); given back when it ends unsettled (a bad
// request, a failure of the server), so only judged passwords count.
class SignInAttempt
{
public:
    SignInAttempt(SignInThrottle &throttle, std::string account, std::string remoteAddress);
    SignInAttempt(const SignInAttempt &) = delete;
    SignInAttempt &operator=(const SignInAttempt &) = delete;
    ~SignInAttempt();

    // Above zero: nothing was reserved, the caller must refuse and say how long to wait.
    std::chrono::seconds wait() const { return m_wait; }
    void failed();
    void succeeded();

private:
    SignInThrottle &m_throttle;
    std::string m_account;
    std::string m_remoteAddress;
    std::chrono::seconds m_wait;
    bool m_open;
};

} // namespace roruvidor::server
