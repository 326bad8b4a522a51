// Resolving a mail server's name within a deadline: the system resolver has no time-out of its own that a
// caller can set, so it runs on a thread of its own that is left behind when the deadline passes.
#pragma once

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace roruvidor::server {

struct ResolvedAddress
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = 0;
    int socketType = 0;
    int protocol = 0;

    const sockaddr *address() const { return reinterpret_cast<const sockaddr *>(&storage); }
};

// The TCP addresses of host, in the resolver's order. Throws MailServerError: NameNotFound when the name
// does not resolve, TimedOut when the answer has not come by deadline.
std::vector<ResolvedAddress> resolveWithin(const std::string &host, int port,
                                           std::chrono::steady_clock::time_point deadline);

} // namespace roruvidor::server
