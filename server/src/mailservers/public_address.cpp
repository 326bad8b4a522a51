#include "mailservers/public_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>

namespace roruvidor::server {

namespace {

struct Range4
{
    std::uint32_t base;
    int bits;
};

constexpr std::uint32_t ipv4(int a, int b, int c, int d)
{
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d);
}

// IANA's special-purpose IPv4 registry, less nothing that could be a mail server.
constexpr Range4 nonPublic4[] = {
    {ipv4(0, 0, 0, 0), 8},       // "this network", includes the unspecified address
    {ipv4(10, 0, 0, 0), 8},      // private
    {ipv4(100, 64, 0, 0), 10},   // carrier-grade NAT
    {ipv4(127, 0, 0, 0), 8},     // loopback
    {ipv4(169, 254, 0, 0), 16},  // link-local
    {ipv4(172, 16, 0, 0), 12},   // private
    {ipv4(192, 0, 0, 0), 24},    // IETF protocol assignments
    {ipv4(192, 0, 2, 0), 24},    // documentation
    {ipv4(192, 31, 196, 0), 24}, // AS112
    {ipv4(192, 52, 193, 0), 24}, // AMT
    {ipv4(192, 88, 99, 0), 24},  // 6to4 relay anycast
    {ipv4(192, 168, 0, 0), 16},  // private
    {ipv4(192, 175, 48, 0), 24}, // direct delegation AS112
    {ipv4(198, 18, 0, 0), 15},   // benchmarking
    {ipv4(198, 51, 100, 0), 24}, // documentation
    {ipv4(203, 0, 113, 0), 24},  // documentation
    {ipv4(224, 0, 0, 0), 4},     // multicast
    {ipv4(240, 0, 0, 0), 4},     // reserved, includes the broadcast address
};

bool inRange(std::uint32_t address, const Range4 &range)
{
    const std::uint32_t mask = range.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - range.bits);
    return (address & mask) == (range.base & mask);
}

std::uint32_t embeddedIPv4(const std::array<std::uint8_t, 16> &address, std::size_t at)
{
    return ipv4(address[at], address[at + 1], address[at + 2], address[at + 3]);
}

bool startsWith(const std::array<std::uint8_t, 16> &address, std::initializer_list<std::uint8_t> prefix,
                int bits)
{
    int index = 0;
    for (const std::uint8_t byte : prefix) {
        const int remaining = bits - index * 8;
        if (remaining <= 0)
            break;
        const std::uint8_t mask = remaining >= 8 ? 0xff : static_cast<std::uint8_t>(0xff << (8 - remaining));
        if ((address[index] & mask) != (byte & mask))
            return false;
        ++index;
    }
    return true;
}

} // namespace

bool isPublicIPv4(std::uint32_t address)
{
    for (const Range4 &range : nonPublic4) {
        if (inRange(address, range))
            return false;
    }
    return true;
}

bool isPublicIPv6(const std::array<std::uint8_t, 16> &address)
{
    // IPv4-mapped (::ffff:0:0/96) and the NAT64 well-known prefix (64:ff9b::/96) reach the IPv4 address
    // inside; 6to4 (2002::/16) carries one in its next 32 bits.
    if (startsWith(address, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 96) ||
        startsWith(address, {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0}, 96))
        return isPublicIPv4(embeddedIPv4(address, 12));
    if (startsWith(address, {0x20, 0x02}, 16))
        return isPublicIPv4(embeddedIPv4(address, 2));
    // Only 2000::/3 is global unicast; everything outside it (::, ::1, IPv4-compatible ::/96, 100::/64
    // discard, 64:ff9b:1::/48 local NAT64, fc00::/7 unique local, fe80::/10 link-local, fec0::/10 site-local,
    // ff00::/8 multicast) is not public.
    if (!startsWith(address, {0x20}, 3))
        return false;
    return !startsWith(address, {0x20, 0x01, 0x00}, 23) &&       // IETF protocol assignments, Teredo
           !startsWith(address, {0x20, 0x01, 0x0d, 0xb8}, 32) && // documentation
           !startsWith(address, {0x3f, 0xff}, 20);               // documentation
}

bool isPublicAddress(const sockaddr *address)
{
    if (address == nullptr)
        return false;
    if (address->sa_family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, address, sizeof v4);
        return isPublicIPv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, address, sizeof v6);
        std::array<std::uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
        return isPublicIPv6(bytes);
    }
    return false;
}

bool isPublicAddress(std::string_view text)
{
    const std::string address(text);
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return isPublicIPv4(ntohl(v4.s_addr));
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        std::array<std::uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &v6, bytes.size());
        return isPublicIPv6(bytes);
    }
    return false;
}

} // namespace roruvidor::server
