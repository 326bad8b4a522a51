/*
 * Opens the TCP connection to a mail server. The name is resolved with resolveWithin against one
 * overall deadline, and addresses isPublicAddress rejects are set aside unless internal ones are
 * allowed. The rest are tried in the resolver's order by tryConnect, each a non-blocking connect
 * bounded by poll. The peer actually reached is checked again with getpeername before the socket
 * is returned. Each failure becomes a MailServerError, whose message describe builds from the
 * kind, host, port and a detail such as the refused addresses or the last system error.
 */
#include "mailservers/connect_checked.h"

#include "mailservers/name_resolution.h"
#include "mailservers/public_address.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace roruvidor::server {

namespace {

using Clock = std::chrono::steady_clock;

// Builds the what() text for MailServerError. The final return covers a kind outside the switch's
// cases.
std::string describe(MailServerError::Kind kind, const std::string &host, int port, const std::string &detail)
{
    const std::string server = host + ":" + std::to_string(port);
    switch (kind) {
    case MailServerError::Kind::NameNotFound:
        return "the mail server name " + host + " was not found (" + detail + ")";
    case MailServerError::Kind::InternalAddressRefused:
        return "the mail server " + host + " resolves to an internal address (" + detail +
               "), which is refused";
    case MailServerError::Kind::Unreachable:
        return "the mail server " + server + " cannot be reached (" + detail + ")";
    case MailServerError::Kind::TimedOut:
        return "the mail server " + server + " did not answer in time (" + detail + ")";
    }
    return server;
}

// Gives the address as text for messages without a reverse lookup (NI_NUMERICHOST). It returns "?"
// when getnameinfo fails.
std::string numericHost(const sockaddr *address, socklen_t length)
{
    char text[NI_MAXHOST] = {};
    if (getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return "?";
    return text;
}

// Outcome of one attempt. fd is -1 on failure; error then holds the errno value, and timedOut
// tells a poll time-out apart from other failures.
struct Attempt
{
    int fd = -1;
    bool timedOut = false;
    int error = 0;
};

// The socket is created non-blocking so that connect returns EINPROGRESS and the wait can be
// bounded by poll. On success it is switched back to blocking mode and keeps close-on-exec.
Attempt tryConnect(const ResolvedAddress &candidate, std::chrono::milliseconds budget)
{
    Attempt attempt;
    const int fd =
        socket(candidate.family, candidate.socketType | SOCK_NONBLOCK | SOCK_CLOEXEC, candidate.protocol);
    if (fd < 0) {
        attempt.error = errno;
        return attempt;
    }
    // When connect returns 0 the connection is already made and the wait is skipped.
    if (connect(fd, candidate.address(), candidate.length) != 0) {
        if (errno != EINPROGRESS) {
            attempt.error = errno;
            close(fd);
            return attempt;
        }
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        const auto deadline = Clock::now() + budget;
        do {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // After a signal (EINTR), poll is restarted with only the time still left. A negative
            // remainder is clamped to 0, so poll then just checks once.
            ready = poll(&waiting, 1, static_cast<int>(std::max<long long>(0, left.count())));
        } while (ready < 0 && errno == EINTR);
        // ready 0 means the budget ran out; it is recorded as ETIMEDOUT with timedOut set. A
        // negative value is a poll error left in errno.
        if (ready <= 0) {
            attempt.timedOut = ready == 0;
            attempt.error = ready == 0 ? ETIMEDOUT : errno;
            close(fd);
            return attempt;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // Writable after a non-blocking connect means the connect finished, not that it succeeded.
        // SO_ERROR tells whether it was refused or unreachable.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            attempt.error = error != 0 ? error : errno;
            close(fd);
            return attempt;
        }
    }
    // Only O_NONBLOCK is cleared; the other status flags from F_GETFL are kept.
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    attempt.fd = fd;
    return attempt;
}

} // namespace

// The message is built from host before m_host moves from it, since the base class is initialised
// before the members.
MailServerError::MailServerError(Kind kind, std::string host, int port, const std::string &detail)
    : std::runtime_error(describe(kind, host, port, detail))
    , m_kind(kind)
    , m_host(std::move(host))
    , m_port(port)
{}

int connectChecked(const ServerEndpoint &endpoint, bool allowInternal, std::chrono::milliseconds timeout)
{
    using Kind = MailServerError::Kind;
    // Resolution and every attempt share this one deadline, so timeout bounds the whole call.
    const auto deadline = Clock::now() + timeout;
    const std::vector<ResolvedAddress> addresses = resolveWithin(endpoint.host, endpoint.port, deadline);

    std::vector<const ResolvedAddress *> allowed;
    std::string refused;
    // Each refused address is listed once, as text, for the InternalAddressRefused message. The
    // call throws only when no address is allowed at all.
    for (const ResolvedAddress &candidate : addresses) {
        const std::string text = numericHost(candidate.address(), candidate.length);
        if (allowInternal || isPublicAddress(candidate.address()))
            allowed.push_back(&candidate);
        else if (refused.find(text) == std::string::npos)
            refused += (refused.empty() ? "" : ", ") + text;
    }
    if (allowed.empty())
        throw MailServerError(Kind::InternalAddressRefused, endpoint.host, endpoint.port, refused);

    // Each address gets an equal share of the time left, so one that never answers cannot use it all.
    bool allTimedOut = true;
    std::string lastError;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        // Example: with 9000 ms left and three addresses, the first gets 3000 ms. If it fails
        // after 1000 ms, 8000 ms remain and the second gets 4000 ms, so time an early address
        // leaves unused passes on to later ones.
        const Attempt attempt = tryConnect(*allowed[i], left / static_cast<long long>(allowed.size() - i));
        if (attempt.fd < 0) {
            // TimedOut survives only while every failed attempt was a time-out. One refusal turns
            // the outcome into Unreachable.
            allTimedOut = allTimedOut && attempt.timedOut;
            lastError =
                numericHost(allowed[i]->address(), allowed[i]->length) + ": " + std::strerror(attempt.error);
            continue;
        }
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof peer;
        if (getpeername(attempt.fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0) {
            allTimedOut = false;
            lastError = std::string("no peer address: ") + std::strerror(errno);
            close(attempt.fd);
            continue;
        }
        // The address actually reached is checked, not only the resolved one. An internal peer
        // ends the call rather than moving on to the next address.
        if (!allowInternal && !isPublicAddress(reinterpret_cast<const sockaddr *>(&peer))) {
            const std::string address = numericHost(reinterpret_cast<const sockaddr *>(&peer), peerLength);
            close(attempt.fd);
            throw MailServerError(Kind::InternalAddressRefused, endpoint.host, endpoint.port, address);
        }
        return attempt.fd;
    }
    if (lastError.empty())
        lastError = "no time left";
    // The kind is TimedOut when every attempt timed out or the deadline passed before the first
    // one, and the detail then gives the whole timeout. Otherwise the kind is Unreachable, with
    // the last attempt's error.
    throw MailServerError(allTimedOut ? Kind::TimedOut : Kind::Unreachable, endpoint.host, endpoint.port,
                          allTimedOut ? "after " + std::to_string(timeout.count()) + " ms" : lastError);
}

} // namespace roruvidor::server
