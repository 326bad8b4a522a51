// Whether an IP address is on the public Internet. Mail servers found through DNS or the built-in table are
// contacted only on such addresses, so a hostile DNS answer cannot point the server into the operator's own
// network.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <sys/socket.h>

namespace roruvidor::server {

// Host byte order.
bool isPublicIPv4(std::uint32_t address);
bool isPublicIPv6(const std::array<std::uint8_t, 16> &address);

// AF_INET or AF_INET6; any other family is not public.
bool isPublicAddress(const sockaddr *address);

// A numeric IPv4 or IPv6 address; text that is neither is not public.
bool isPublicAddress(std::string_view text);

} // namespace roruvidor::server
