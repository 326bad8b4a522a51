/*
 * Runs getaddrinfo on a detached thread so that resolveWithin can give up at a deadline. The
 * caller and the thread share a Resolution through shared_ptr, so a thread still resolving after
 * the caller has thrown writes into state that stays alive until it lets go. The thread stores its
 * results and signals under the mutex. The caller waits on the condition variable and turns a
 * time-out, a resolver error or an empty answer into MailServerError.
 */
#include "mailservers/name_resolution.h"

#include "mailservers/connect_checked.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <thread>

namespace roruvidor::server {

namespace {

// Shared by the caller and the resolving thread; whichever lets go last frees it.
struct Resolution
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    std::vector<ResolvedAddress> addresses;
};

// std::thread hands resolve copies it holds itself, so these references stay valid after the
// caller's strings are gone.
void resolve(const std::shared_ptr<Resolution> &resolution, const std::string &host, const std::string &port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so AI_NUMERICSERV avoids a service-name lookup.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::vector<ResolvedAddress> addresses;
    for (const addrinfo *entry = found; entry != nullptr; entry = entry->ai_next) {
        // An address longer than sockaddr_storage is skipped rather than copied past its end.
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        ResolvedAddress address;
        std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        address.family = entry->ai_family;
        address.socketType = entry->ai_socktype;
        address.protocol = entry->ai_protocol;
        addresses.push_back(address);
    }
    if (found != nullptr)
        freeaddrinfo(found);
    const std::lock_guard lock(resolution->mutex);
    resolution->status = status;
    resolution->addresses = std::move(addresses);
    resolution->finished = true;
    resolution->done.notify_all();
}

} // namespace

std::vector<ResolvedAddress> resolveWithin(const std::string &host, int port,
                                           std::chrono::steady_clock::time_point deadline)
{
    using Kind = MailServerError::Kind;
    const auto resolution = std::make_shared<Resolution>();
    std::thread(resolve, resolution, host, std::to_string(port)).detach();
    std::unique_lock lock(resolution->mutex);
    // The predicate covers spurious wake-ups and a thread that finished before the wait began. On
    // a time-out the thread is simply left running.
    if (!resolution->done.wait_until(lock, deadline, [&resolution] { return resolution->finished; }))
        throw MailServerError(Kind::TimedOut, host, port, "no answer from the name resolver");
    if (resolution->status != 0)
        throw MailServerError(Kind::NameNotFound, host, port, gai_strerror(resolution->status));
    if (resolution->addresses.empty())
        throw MailServerError(Kind::NameNotFound, host, port, "no address");
    return resolution->addresses;
}

} // namespace roruvidor::server
