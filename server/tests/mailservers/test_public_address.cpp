// Which addresses a mail server found through DNS or the built-in table may be reached on.
#include "mailservers/public_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

using namespace roruvidor::server;

namespace {

// One row of the table: an address written as text, and whether it should count as public.
struct AddressCase
{
    const char *address;
    bool isPublic;
};

class PublicAddresses : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(PublicAddresses, AsTheTableSays)
{
    const AddressCase &c = GetParam();
    // Uses the string_view form; the sockaddr form is exercised in BothFamiliesAndNoOther.
    EXPECT_EQ(isPublicAddress(std::string_view(c.address)), c.isPublic) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    IPv4, PublicAddresses,
    ::testing::Values(AddressCase{"8.8.8.8", true}, AddressCase{"142.250.74.109", true},
                      AddressCase{"1.1.1.1", true}, AddressCase{"100.63.255.255", true},
                      AddressCase{"100.128.0.0", true}, AddressCase{"172.15.255.255", true},
                      AddressCase{"172.32.0.0", true}, AddressCase{"223.255.255.255", true},
                      AddressCase{"0.0.0.0", false}, AddressCase{"0.1.2.3", false},
                      AddressCase{"10.0.0.1", false}, AddressCase{"10.255.255.255", false},
                      AddressCase{"100.64.0.1", false}, AddressCase{"100.127.255.255", false},
                      AddressCase{"127.0.0.1", false}, AddressCase{"127.255.0.9", false},
                      AddressCase{"169.254.169.254", false}, AddressCase{"172.16.0.1", false},
                      AddressCase{"172.31.255.255", false}, AddressCase{"192.0.0.8", false},
                      AddressCase{"192.0.2.10", false}, AddressCase{"192.88.99.1", false},
                      AddressCase{"192.168.1.1", false}, AddressCase{"198.18.0.1", false},
                      AddressCase{"198.19.255.255", false}, AddressCase{"198.51.100.7", false},
                      AddressCase{"203.0.113.200", false}, AddressCase{"224.0.0.251", false},
                      AddressCase{"239.255.255.250", false}, AddressCase{"240.0.0.1", false},
                      AddressCase{"255.255.255.255", false}));

INSTANTIATE_TEST_SUITE_P(
    IPv6, PublicAddresses,
    ::testing::Values(AddressCase{"2a00:1450:4001:80b::2005", true},
                      AddressCase{"2606:4700:4700::1111", true}, AddressCase{"2001:4860:4860::8888", true},
                      AddressCase{"::ffff:8.8.8.8", true}, AddressCase{"64:ff9b::808:808", true},
                      AddressCase{"2002:808:808::1", true}, AddressCase{"::", false},
                      AddressCase{"::1", false}, AddressCase{"::ffff:127.0.0.1", false},
                      AddressCase{"::ffff:10.1.2.3", false}, AddressCase{"::ffff:192.168.0.1", false},
                      AddressCase{"::ffff:169.254.169.254", false}, AddressCase{"::127.0.0.1", false},
                      AddressCase{"64:ff9b::a00:1", false}, AddressCase{"64:ff9b:1::8.8.8.8", false},
                      AddressCase{"2002:a00:1::1", false}, AddressCase{"2002:7f00:1::", false},
                      AddressCase{"100::1", false}, AddressCase{"2001::1", false},
                      AddressCase{"2001:0:4136:e378::1", false}, AddressCase{"2001:db8::1", false},
                      AddressCase{"3fff::1", false}, AddressCase{"fc00::1", false},
                      AddressCase{"fd12:3456::1", false}, AddressCase{"fe80::1", false},
                      AddressCase{"febf::1", false}, AddressCase{"fec0::1", false},
                      AddressCase{"ff02::1", false}, AddressCase{"ff0e::101", false}));

// Only a bare address parses. An empty string, a host name, a short dotted form and an address
// with a port are all not public.
INSTANTIATE_TEST_SUITE_P(NotAddresses, PublicAddresses,
                         ::testing::Values(AddressCase{"", false}, AddressCase{"example.org", false},
                                           AddressCase{"8.8.8", false}, AddressCase{"8.8.8.8:25", false}));

TEST(PublicSocketAddresses, BothFamiliesAndNoOther)
{
    // Zero-initialised so that only the family and address matter. inet_pton fills sin_addr in
    // network byte order.
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    inet_pton(AF_INET, "8.8.4.4", &v4.sin_addr);
    EXPECT_TRUE(isPublicAddress(reinterpret_cast<const sockaddr *>(&v4)));
    inet_pton(AF_INET, "192.168.0.10", &v4.sin_addr);
    EXPECT_FALSE(isPublicAddress(reinterpret_cast<const sockaddr *>(&v4)));

    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "2a00:1450::1", &v6.sin6_addr);
    EXPECT_TRUE(isPublicAddress(reinterpret_cast<const sockaddr *>(&v6)));
    // The v4-mapped loopback is refused through the socket form too, as in the string table.
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
    EXPECT_FALSE(isPublicAddress(reinterpret_cast<const sockaddr *>(&v6)));

    // Families other than AF_INET and AF_INET6 are refused, and so is a null pointer.
    sockaddr unix{};
    unix.sa_family = AF_UNIX;
    EXPECT_FALSE(isPublicAddress(&unix));
    EXPECT_FALSE(isPublicAddress(static_cast<const sockaddr *>(nullptr)));
}

} // namespace
