/*
 * Checks the domain helpers the analyser builds on: the domain of an address, the real host of a
 * URL, the registrable domain, numeric hosts, punycode decoding, lookalike skeletons and a bounded
 * edit distance. findLookalike ties these together. It compares a sender domain against the
 * built-in brands, merged by knownBrands with verified companies, and yields the imitated brand's
 * domain or nothing. Each table pairs an input with its expected output and prints the input on
 * failure.
 */
#include "analysis/domain_names.h"
#include "analysis/domain_similarity.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

using Pair = std::pair<std::string, std::string>;

TEST(DomainOfAddress, ExtractsLowerCaseDomain)
{
    // The address inside angle brackets wins over the display name, and an @ inside a quoted name
    // is skipped. A trailing root dot is dropped, and anything with no domain after @ gives an
    // empty string.
    const std::vector<Pair> cases{{"alice@Example.COM", "example.com"},
                                  {"PayPal <service@PayPa1.com>", "paypa1.com"},
                                  {"x@mail.example.org.", "mail.example.org"},
                                  {"\"a@b\" <c@d.example>", "d.example"},
                                  {"no-domain", ""},
                                  {"trailing@", ""},
                                  {"", ""}};
    for (const auto &[address, domain] : cases) {
        EXPECT_EQ(domainOfAddress(address), domain) << address;
    }
}

TEST(HostOfUrl, FindsTheRealHost)
{
    // The host is what follows the user information, so a domain placed before '@' is ignored.
    // Ports are dropped, IPv6 literals keep their brackets, and leading spaces and a fragment are
    // tolerated. mailto and javascript URLs, and a URL with no host, give an empty string.
    const std::vector<Pair> cases{{"https://www.PayPal.com/signin?x=1", "www.paypal.com"},
                                  {"http://paypal.com@evil.example/login", "evil.example"},
                                  {"http://192.168.10.5:8080/a", "192.168.10.5"},
                                  {"HTTPS://[2001:db8::1]/x", "[2001:db8::1]"},
                                  {"  https://example.org#frag", "example.org"},
                                  {"mailto:someone@example.org", ""},
                                  {"javascript:alert(1)", ""},
                                  {"https://", ""}};
    for (const auto &[url, host] : cases) {
        EXPECT_EQ(hostOfUrl(url), host) << url;
    }
}

TEST(RegistrableDomain, KeepsTheRegisteredName)
{
    // One label is kept in front of the public suffix, which may span two labels as in co.uk or
    // com.cn. A brand name placed in front of another domain does not survive, and single-label
    // names and IPv4 addresses come back unchanged.
    const std::vector<Pair> cases{{"www.paypal.com", "paypal.com"},
                                  {"paypal.com", "paypal.com"},
                                  {"a.b.amazon.co.uk", "amazon.co.uk"},
                                  {"www.icbc.com.cn", "icbc.com.cn"},
                                  {"paypal.com.evil.net", "evil.net"},
                                  {"localhost", "localhost"},
                                  {"10.0.0.1", "10.0.0.1"}};
    for (const auto &[domain, registrable] : cases) {
        EXPECT_EQ(registrableDomain(domain), registrable) << domain;
    }
}

TEST(IpAddressHost, RecognisesNumericHosts)
{
    // Dotted, single-integer, hexadecimal and bracketed IPv6 forms all count as numeric hosts.
    // Names that merely start with digits do not, nor does the empty string.
    for (const char *host : {"192.168.0.1", "3232235521", "0xC0A80001", "[::1]", "10.0.0.1"}) {
        EXPECT_TRUE(isIpAddressHost(host)) << host;
    }
    for (const char *host : {"paypal.com", "1password.com", "365.example", ""}) {
        EXPECT_FALSE(isIpAddressHost(host)) << host;
    }
}

TEST(Punycode, DecodesLabelsAndRefusesMalformedOnes)
{
    // Labels go in without their xn-- prefix and come back as UTF-32. Malformed labels give
    // std::nullopt rather than partial text.
    EXPECT_EQ(decodePunycode("pypal-4ve"), std::u32string(U"p\u0430ypal"));
    EXPECT_EQ(decodePunycode("80ak6aa92e"), std::u32string(U"\u0430\u0440\u0440\u04CF\u0435"));
    // The last hyphen ends the basic part, so with nothing encoded after it the final '-' is
    // dropped.
    EXPECT_EQ(decodePunycode("-> $1.00 <--"), std::u32string(U"-> $1.00 <-")); // any ASCII is basic
    EXPECT_EQ(decodePunycode("pypal-4v!"), std::nullopt);                      // not a digit
    EXPECT_EQ(decodePunycode("pypal-4"), std::nullopt);                        // cut short
    EXPECT_EQ(decodePunycode("p\xC3\xA4-4ve"), std::nullopt);                  // non-ASCII basic part
    EXPECT_EQ(decodePunycode("99999999999999"), std::nullopt);                 // overflows
    EXPECT_EQ(decodePunycode(""), std::nullopt);
    // A label counts as international when it is an xn-- label or when it holds raw non-ASCII
    // bytes.
    EXPECT_TRUE(hasInternationalLabel("xn--pypal-4ve.com"));
    EXPECT_TRUE(hasInternationalLabel("p\xD0\xB0ypal.com"));
    EXPECT_FALSE(hasInternationalLabel("paypal.com"));
}

TEST(DomainSkeleton, FoldsLookalikeCharacters)
{
    // Both sides of a comparison fold the same way: '1' and 'i' become 'l', '0' becomes 'o', and
    // "rn" becomes 'm'. So a zero for an o, "rn" for an m and i for l all meet on one skeleton.
    // Punycode labels are decoded first and an accented letter folds to its base letter. A label
    // that fails to decode stays encoded, with its bad byte shown as '*'.
    const std::vector<Pair> cases{{"paypa1.com", "paypal.com"},
                                  {"micros0ft.com", "mlcrosoft.com"},
                                  {"xn--pypal-4ve.com", "paypal.com"},
                                  {"xn--80ak6aa92e.com", "apple.com"},
                                  {"rnicrosoft.com", "mlcrosoft.com"},
                                  {"g\xC3\xB6ogle.com", "google.com"},
                                  {"xn--broken-\xFF.com", "xn--broken-*.com"}};
    for (const auto &[domain, skeleton] : cases) {
        EXPECT_EQ(domainSkeleton(domain), skeleton) << domain;
    }
}

TEST(EditDistance, CountsEditsAndSwapsWithinTheLimit)
{
    // The third argument is a limit; any distance above it is reported as limit + 1, and swapping
    // two neighbouring letters counts as one edit. For "a" against "abcdefgh", the seven
    // insertions exceed 2, so the result is 3.
    EXPECT_EQ(editDistance("paypal", "paypal", 2), 0U);
    EXPECT_EQ(editDistance("paypall", "paypal", 2), 1U);
    EXPECT_EQ(editDistance("mlcrosoft", "mlcorsoft", 2), 1U); // neighbour swap
    EXPECT_EQ(editDistance("amazon", "amzaon", 2), 1U);
    EXPECT_EQ(editDistance("paypal", "google", 1), 2U); // limit + 1
    EXPECT_EQ(editDistance("a", "abcdefgh", 2), 3U);
}

// One sender domain and the brand domain it should be matched to.
struct LookalikeCase
{
    const char *name;
    std::string senderDomain;
    std::string imitated; // empty: no lookalike
};

class LookalikeTest : public testing::TestWithParam<LookalikeCase>
{};

TEST_P(LookalikeTest, FindsTheImitatedBrandDomain)
{
    const LookalikeCase &c = GetParam();
    // knownBrands adds the given companies to the built-in brands. Only the verified one becomes a
    // brand, as the unverifiedCompanyIsNoBrand case expects.
    const std::vector<Brand> brands = knownBrands(
        {{"Acme Bank", "acmebank.example", true}, {"Pending Corp", "pendingcorp.example", false}});
    const std::optional<LookalikeMatch> match = findLookalike(c.senderDomain, brands);
    // A missing match is compared as the empty string, which is how the table spells "no
    // lookalike".
    EXPECT_EQ(match ? match->brandDomain : std::string(), c.imitated);
}

// Matches cover digit swaps, punycode, the brand name with a hyphenated suffix, the brand as a
// subdomain of another domain, one extra or swapped letter, and the brand under another suffix.
// The brand's own domain, its subdomains and its country domains do not match. "ample.com", one
// edit from a five-letter brand, does not match either, because short names need an exact
// skeleton.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookalikeTest,
    testing::Values(LookalikeCase{"digitForLetter", "paypa1.com", "paypal.com"},
                    LookalikeCase{"punycodeCyrillic", "xn--pypal-4ve.com", "paypal.com"},
                    LookalikeCase{"digitAndHyphenSuffix", "micros0ft-support.com", "microsoft.com"},
                    LookalikeCase{"brandAsSubdomainOfOther", "paypal.com.account-check.net", "paypal.com"},
                    LookalikeCase{"extraLetter", "gooogle.com", "google.com"},
                    LookalikeCase{"swappedLetters", "amzaon.com", "amazon.com"},
                    LookalikeCase{"countryDomain", "amazon-billing.co.uk", "amazon.com"},
                    LookalikeCase{"wholeCyrillicApple", "xn--80ak6aa92e.com", "apple.com"},
                    LookalikeCase{"verifiedCompanyImitated", "acmebamk.example", "acmebank.example"},
                    LookalikeCase{"brandItself", "paypal.com", ""},
                    LookalikeCase{"brandSubdomain", "email.paypal.com", ""},
                    LookalikeCase{"brandCountryDomain", "amazon.co.uk", ""},
                    LookalikeCase{"shortNameNeedsExactSkeleton", "ample.com", ""},
                    LookalikeCase{"unrelated", "example.org", ""},
                    LookalikeCase{"unverifiedCompanyIsNoBrand", "pendingcorp-billing.example", ""},
                    LookalikeCase{"ipAddress", "192.168.1.1", ""}, LookalikeCase{"empty", "", ""}),
    [](const testing::TestParamInfo<LookalikeCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace roruvidor::analysis
