// Reading Authentication-Results: only the topmost field of the trusted receiving host counts, and only
// its dkim and dmarc passes name domains; comments, quoting, folding and case do not change the reading.
#include "accounts/eml_import.h"
#include "mail/authentication_results.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;

namespace {

// Authserv-id of the receiving host whose results the cases treat as counting.
constexpr const char *trusted = "mx.provider.test";

// `domains` is the exact expected list, compared with vector equality, so order, lower case and
// the absence of repeats all matter.
struct FieldsCase
{
    const char *name;
    std::vector<std::string> fields; // topmost first
    std::string authservId;
    std::vector<std::string> domains;
};

class AuthenticationResultsFields : public ::testing::TestWithParam<FieldsCase>
{};

TEST_P(AuthenticationResultsFields, NameTheDomainsTheTrustedHostAuthenticated)
{
    EXPECT_EQ(authenticatedDomains(GetParam().fields, GetParam().authservId), GetParam().domains);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AuthenticationResultsFields,
    ::testing::Values(
        FieldsCase{"dkim_pass",
                   {"mx.provider.test; dkim=pass header.d=paypal.com header.s=s1"},
                   trusted,
                   {"paypal.com"}},
        FieldsCase{"dmarc_pass",
                   {"mx.provider.test; spf=pass smtp.mailfrom=x.test; dmarc=pass header.from=PayPal.com"},
                   trusted,
                   {"paypal.com"}},
        FieldsCase{"dkim_identity",
                   {"mx.provider.test; dkim=pass header.i=@mail.shop.test"},
                   trusted,
                   {"mail.shop.test"}},
        FieldsCase{"both_once",
                   {"mx.provider.test; dkim=pass header.d=shop.test; dmarc=pass header.from=shop.test"},
                   trusted,
                   {"shop.test"}},
        FieldsCase{"failures",
                   {"mx.provider.test; dkim=fail header.d=paypal.com; dmarc=none header.from=paypal.com"},
                   trusted,
                   {}},
        FieldsCase{"spf_alone", {"mx.provider.test; spf=pass smtp.mailfrom=paypal.com"}, trusted, {}},
        FieldsCase{"no_results", {"mx.provider.test; none"}, trusted, {}},
        FieldsCase{"nobody_trusted", {"mx.provider.test; dkim=pass header.d=paypal.com"}, "", {}},
        FieldsCase{"another_host", {"mx.attacker.test; dkim=pass header.d=paypal.com"}, trusted, {}},
        // The trusted host's topmost field decides; one below it came with the message.
        FieldsCase{"forged_below",
                   {"mx.provider.test; dkim=fail header.d=paypal.com",
                    "mx.provider.test; dkim=pass header.d=paypal.com"},
                   trusted,
                   {}},
        FieldsCase{
            "other_host_above",
            {"relay.test; dkim=fail header.d=shop.test", "mx.provider.test; dkim=pass header.d=shop.test"},
            trusted,
            {"shop.test"}},
        FieldsCase{"comments_quotes_folding",
                   {" MX.Provider.TEST (checked; twice)\r\n\t1; DKIM=Pass (good\r\n signature) "
                    "header.d=\"Shop.Test\" header.b=\"ab;cd\"; dmarc=pass (p=reject) header.from=shop.test"},
                   trusted,
                   {"shop.test"}},
        FieldsCase{"version_and_reason",
                   {"mx.provider.test 1; dkim/1=pass reason=\"ok\" header.d=shop.test"},
                   trusted,
                   {"shop.test"}},
        FieldsCase{"not_a_domain",
                   {"mx.provider.test; dkim=pass header.d=bad/domain; dmarc=pass header.from=com"},
                   trusted,
                   {}}),
    [](const ::testing::TestParamInfo<FieldsCase> &info) { return std::string(info.param.name); });

struct HeaderBlockCase
{
    const char *name;
    std::string headers;
    std::vector<std::string> domains;
};

class AuthenticationResultsHeaders : public ::testing::TestWithParam<HeaderBlockCase>
{};

// From raw header text and from a whole message read by the import's parser alike.
TEST_P(AuthenticationResultsHeaders, AreReadFromRawTextAndParsedMessages)
{
    // The same header text is read three ways: as raw header text, parsed as a whole message with
    // the trusted host, and parsed without one.
    EXPECT_EQ(authenticatedDomainsOfHeaders(GetParam().headers, trusted), GetParam().domains);
    const auto parsed = parseEml(GetParam().headers, trusted);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->authenticatedDomains, GetParam().domains);
    // Parsed without a trusted host, a message is expected to yield no authenticated domains.
    const auto untrusted = parseEml(GetParam().headers);
    ASSERT_TRUE(untrusted);
    EXPECT_TRUE(untrusted->authenticatedDomains.empty());
}

// A folded field is unfolded before reading. An Authentication-Results line after the blank line
// is body text and is ignored. The field name matches in lower case, and lines ending in a bare LF
// are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthenticationResultsHeaders,
    ::testing::Values(
        HeaderBlockCase{"folded",
                        "Authentication-Results: mx.provider.test;\r\n dkim=pass\r\n\theader.d=shop.test\r\n"
                        "From: a@shop.test\r\nSubject: x\r\n\r\nbody\r\n",
                        {"shop.test"}},
        HeaderBlockCase{"body_is_not_a_header",
                        "From: a@shop.test\r\nSubject: x\r\n\r\n"
                        "Authentication-Results: mx.provider.test; dkim=pass header.d=shop.test\r\n",
                        {}},
        HeaderBlockCase{"lower_case_name",
                        "authentication-results: mx.provider.test; dmarc=pass header.from=shop.test\n"
                        "From: a@shop.test\n\nbody\n",
                        {"shop.test"}}),
    [](const ::testing::TestParamInfo<HeaderBlockCase> &info) { return std::string(info.param.name); });

// `aligned` is the sender's domain in lower case when a vouched domain matches it, otherwise an
// empty string.
struct AlignmentCase
{
    const char *name;
    const char *sender;
    std::vector<std::string> domains;
    const char *aligned;
};

class SenderAlignment : public ::testing::TestWithParam<AlignmentCase>
{};

TEST_P(SenderAlignment, VouchesForTheSameOrARelatedDomainOnly)
{
    EXPECT_EQ(alignedSenderDomain(GetParam().sender, GetParam().domains), GetParam().aligned);
}

// Alignment holds when the sender's domain equals a vouched domain or either one sits below the
// other at a label boundary, and the result is always the sender's domain: "mail.paypal.com" in
// "sender_below" and "paypal.com" from "PayPal.com" in "signer_below". "evilpaypal.com" only
// shares a suffix, so it does not align, and an empty list gives "".
INSTANTIATE_TEST_SUITE_P(
    Cases, SenderAlignment,
    ::testing::Values(AlignmentCase{"same", "service@paypal.com", {"paypal.com"}, "paypal.com"},
                      AlignmentCase{"sender_below", "x@mail.paypal.com", {"paypal.com"}, "mail.paypal.com"},
                      AlignmentCase{"signer_below", "x@PayPal.com", {"mail.paypal.com"}, "paypal.com"},
                      AlignmentCase{"suffix_only", "x@paypal.com", {"evilpaypal.com"}, ""},
                      AlignmentCase{"unrelated", "x@paypal.com", {"attacker.test"}, ""},
                      AlignmentCase{"nothing", "x@paypal.com", {}, ""}),
    [](const ::testing::TestParamInfo<AlignmentCase> &info) { return std::string(info.param.name); });

} // namespace
