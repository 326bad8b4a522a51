// Domain names of addresses and the patterns that map them to servers.
#include "mailservers/domain_pattern.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;

namespace {

// One table row: the pattern, the domain, and whether domainMatches should accept the domain.
struct PatternCase
{
    const char *pattern;
    const char *domain;
    bool matches;
};

class DomainPatterns : public ::testing::TestWithParam<PatternCase>
{};

TEST_P(DomainPatterns, MatchAsTheOperatorWrote)
{
    const PatternCase &c = GetParam();
    EXPECT_EQ(domainMatches(c.pattern, c.domain), c.matches) << c.pattern << " vs " << c.domain;
}

// Rows cover case and a trailing dot on either side, and exact patterns rejecting subdomains and
// look-alike suffixes. They also cover *. matching one or more labels below the base, but never
// the base itself, an empty first label, or the base followed by more labels.
INSTANTIATE_TEST_SUITE_P(Table, DomainPatterns,
                         ::testing::Values(PatternCase{"example.org", "example.org", true},
                                           PatternCase{"example.org", "EXAMPLE.Org", true},
                                           PatternCase{"Example.ORG", "example.org.", true},
                                           PatternCase{"example.org", "mail.example.org", false},
                                           PatternCase{"example.org", "badexample.org", false},
                                           PatternCase{"example.org", "example.org.evil.net", false},
                                           PatternCase{"*.example.org", "mail.example.org", true},
                                           PatternCase{"*.example.org", "a.b.Example.org", true},
                                           PatternCase{"*.example.org", "example.org", false},
                                           PatternCase{"*.example.org", "badexample.org", false},
                                           PatternCase{"*.example.org", ".example.org", false},
                                           PatternCase{"*.example.org", "example.org.net", false}));

// The split is at the last @, so a quoted local part holding @ still yields the real domain. The
// result is lowercased and loses a trailing dot; no @ gives an empty string.
TEST(DomainNames, AddressDomainIsTheNormalisedPartAfterTheLastAt)
{
    EXPECT_EQ(addressDomain("Ann@Mail.Example.ORG"), "mail.example.org");
    EXPECT_EQ(addressDomain("\"a@b\"@example.org."), "example.org");
    EXPECT_EQ(addressDomain("no-at-sign"), "");
}

// Accepted: underscores, punycode labels, a single label and a trailing dot. Rejected: empty
// names, empty labels, a leading dot, spaces, slashes, @ and a wildcard.
TEST(DomainNames, ValidNamesAndPatterns)
{
    for (const char *good :
         {"example.org", "a-b.example.org", "_x.example.org", "xn--fiqs8s.cn", "localhost", "example.org."})
        EXPECT_TRUE(isValidDomainName(good)) << good;
    for (const char *bad :
         {"", ".", "a..b", ".example.org", "exa mple.org", "a/b.org", "*.example.org", "ex@mple.org"})
        EXPECT_FALSE(isValidDomainName(bad)) << bad;
    // 63 characters is the DNS label limit, so a 64-character label must fail.
    EXPECT_FALSE(isValidDomainName(std::string(64, 'a') + ".org")) << "a label of 64 characters";
    EXPECT_TRUE(isValidDomainPattern("*.example.org"));
    // Only a leading *. followed by a valid name is a pattern; a bare star, star-dot, a double
    // star, an inner star and a star without its dot are refused.
    for (const char *bad : {"*", "*.", "**.example.org", "mail.*.org", "*example.org"})
        EXPECT_FALSE(isValidDomainPattern(bad)) << bad;
}

TEST(DomainNames, ReservedNamesAreNeverLookedUp)
{
    // Reserved names match case-insensitively and with a trailing dot, but only as whole labels.
    // So contest, latest.com and localhost.com count as ordinary names.
    for (const char *reserved : {"roruvidor.test", "test", "a.example", "x.invalid", "localhost",
                                 "printer.local", "hidden.onion", "in-addr.arpa", "Mail.TEST."})
        EXPECT_TRUE(isReservedDomain(reserved)) << reserved;
    for (const char *open : {"example.org", "contest", "latest.com", "gmail.com", "localhost.com"})
        EXPECT_FALSE(isReservedDomain(open)) << open;
}

} // namespace
