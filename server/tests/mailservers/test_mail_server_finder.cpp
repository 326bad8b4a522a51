// Finding an address's servers: providers file, then the built-in table, then DNS SRV records.
#include "mailservers/builtin_providers.h"
#include "mailservers/mail_server_finder.h"

#include <gtest/gtest.h>
#include <map>

using namespace roruvidor::server;

namespace {

// Answers from a fixed table and remembers every name asked.
struct FakeDns
{
    // SRV answers keyed by the full query name, such as _imaps._tcp.example.org; names not listed
    // get an empty answer.
    std::map<std::string, std::vector<SrvRecord>> records;
    // Shared between this struct and every lambda from lookup, so queries made through a copied
    // lambda still land in the list the test inspects.
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    // The lambda copies records at this moment, so every record must be added before the finder is
    // built.
    MailServerFinder::SrvLookup lookup() const
    {
        return [records = records, asked = asked](const std::string &name) {
            asked->push_back(name);
            const auto found = records.find(name);
            return found == records.end() ? std::vector<SrvRecord>{} : found->second;
        };
    }
};

// One section maps an exact domain and a wildcard pattern to an internal address on both services,
// with an authserv-id.
ProvidersFile operatorFile()
{
    return ProvidersFile::parse("[gmail.com *.corp.example]\n"
                                "imap = 10.0.0.5:993 tls\n"
                                "smtp = 10.0.0.5:587 starttls\n"
                                "authserv-id = mx.corp.example\n",
                                ProvidersFile::Format::Ini, "providers.ini", "/");
}

// Expected settings when only the built-in table can answer; IMAP is always expected on 993 with
// implicit TLS.
struct BuiltinCase
{
    const char *address;
    const char *imapHost;
    const char *smtpHost;
    int smtpPort;
    TransportSecurity smtpSecurity;
    bool savesSent;
};

class BuiltinProviders : public ::testing::TestWithParam<BuiltinCase>
{};

TEST_P(BuiltinProviders, GiveThePublishedSettings)
{
    const BuiltinCase &c = GetParam();
    FakeDns dns;
    // No providers file, so the built-in table is consulted first.
    const MailServerFinder finder(std::nullopt, dns.lookup());
    const std::optional<MailServerSettings> settings = finder.find(c.address);
    ASSERT_TRUE(settings.has_value()) << c.address;
    EXPECT_EQ(settings->imap.host, c.imapHost);
    EXPECT_EQ(settings->imap.port, 993);
    EXPECT_EQ(settings->imap.security, TransportSecurity::Tls);
    EXPECT_EQ(settings->smtp.host, c.smtpHost);
    EXPECT_EQ(settings->smtp.port, c.smtpPort);
    EXPECT_EQ(settings->smtp.security, c.smtpSecurity);
    EXPECT_EQ(settings->providerSavesSent, c.savesSent);
    EXPECT_FALSE(settings->operatorNamed) << "built-in hosts are reached on public addresses only";
    EXPECT_TRUE(settings->caFile.empty());
    EXPECT_EQ(settings->source, "built-in");
    EXPECT_TRUE(dns.asked->empty()) << "DNS is asked only when nothing else knows the domain";
}

// Rows include a mixed-case address and alias domains that resolve to another domain's servers.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinProviders,
    ::testing::Values(
        BuiltinCase{"ann@gmail.com", "imap.gmail.com", "smtp.gmail.com", 465, TransportSecurity::Tls, true},
        BuiltinCase{"Ann@GoogleMail.COM", "imap.gmail.com", "smtp.gmail.com", 465, TransportSecurity::Tls,
                    true},
        BuiltinCase{"bo@hotmail.com", "outlook.office365.com", "smtp-mail.outlook.com", 587,
                    TransportSecurity::StartTls, true},
        BuiltinCase{"li@qq.com", "imap.qq.com", "smtp.qq.com", 465, TransportSecurity::Tls, false},
        BuiltinCase{"li@foxmail.com", "imap.qq.com", "smtp.qq.com", 465, TransportSecurity::Tls, false},
        BuiltinCase{"wang@163.com", "imap.163.com", "smtp.163.com", 465, TransportSecurity::Tls, false},
        BuiltinCase{"wang@126.com", "imap.126.com", "smtp.126.com", 465, TransportSecurity::Tls, false},
        BuiltinCase{"zhao@139.com", "imap.139.com", "smtp.139.com", 465, TransportSecurity::Tls, false},
        BuiltinCase{"kim@icloud.com", "imap.mail.me.com", "smtp.mail.me.com", 587,
                    TransportSecurity::StartTls, false}));

// Lookup is by exact domain: a subdomain, a look-alike with extra labels or an unknown domain gets
// nothing.
TEST(BuiltinProviderTable, KnowsOnlyWholeDomains)
{
    EXPECT_TRUE(builtinProviderSettings("gmail.com").has_value());
    EXPECT_FALSE(builtinProviderSettings("mail.gmail.com").has_value());
    EXPECT_FALSE(builtinProviderSettings("gmail.com.evil.net").has_value());
    EXPECT_FALSE(builtinProviderSettings("unknown-provider.org").has_value());
}

// The first address's domain is also in the built-in table. The file's entry must win, giving the
// internal host and authserv-id, marked operator-named.
TEST(MailServerFinderOrder, ProvidersFileComesBeforeTheBuiltInTable)
{
    FakeDns dns;
    const MailServerFinder finder(operatorFile(), dns.lookup());
    const std::optional<MailServerSettings> gmail = finder.find("ann@gmail.com");
    ASSERT_TRUE(gmail.has_value());
    EXPECT_EQ(gmail->imap.host, "10.0.0.5");
    EXPECT_TRUE(gmail->operatorNamed);
    EXPECT_EQ(gmail->source, "providers file");
    EXPECT_EQ(gmail->authservId, "mx.corp.example");

    // eu.corp.example matches only through the wildcard pattern; neither lookup reaches DNS.
    const std::optional<MailServerSettings> corp = finder.find("bo@eu.corp.example");
    ASSERT_TRUE(corp.has_value());
    EXPECT_EQ(corp->smtp.security, TransportSecurity::StartTls);
    EXPECT_TRUE(dns.asked->empty());
}

TEST(MailServerFinderOrder, DnsRecordsWhenNeitherTableKnowsTheDomain)
{
    FakeDns dns;
    // Each service gets an implicit-TLS and a STARTTLS query. An SRV target of "." means the
    // service is not offered there.
    dns.records["_imaps._tcp.example.org"] = {{10, 0, 993, "imap.example.org"}};
    dns.records["_imap._tcp.example.org"] = {{0, 0, 0, "."}};
    // Both submission records share priority 5, so weight decides between them; the test expects
    // the higher weight, 3, to pick smtp2.
    dns.records["_submission._tcp.example.org"] = {{5, 1, 587, "smtp1.example.org"},
                                                   {5, 3, 587, "smtp2.example.org"}};
    const MailServerFinder finder(operatorFile(), dns.lookup());
    // The mixed-case domain is lowercased before any query, as the asked list shows.
    const std::optional<MailServerSettings> settings = finder.find("ann@Example.org");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->imap.host, "imap.example.org");
    EXPECT_EQ(settings->imap.port, 993);
    EXPECT_EQ(settings->imap.security, TransportSecurity::Tls);
    EXPECT_EQ(settings->smtp.host, "smtp2.example.org");
    EXPECT_EQ(settings->smtp.security, TransportSecurity::StartTls);
    EXPECT_FALSE(settings->operatorNamed);
    EXPECT_FALSE(settings->providerSavesSent);
    EXPECT_EQ(settings->source, "dns");
    // All four names are asked even though _imaps answered: IMAP before submission, implicit TLS
    // before STARTTLS. No _submissions record exists, so the STARTTLS record sets the SMTP
    // security.
    EXPECT_EQ(*dns.asked,
              (std::vector<std::string>{"_imaps._tcp.example.org", "_imap._tcp.example.org",
                                        "_submissions._tcp.example.org", "_submission._tcp.example.org"}));
}

TEST(MailServerFinderOrder, NothingFoundIsALocalMailbox)
{
    FakeDns dns;
    // readonly.org offers IMAP but no submission service.
    dns.records["_imaps._tcp.readonly.org"] = {{10, 0, 993, "imap.readonly.org"}};
    // hosted.org has both services, but their targets lie outside hosted.org.
    dns.records["_imaps._tcp.hosted.org"] = {{0, 1, 993, "imap.provider.net"}};
    dns.records["_submissions._tcp.hosted.org"] = {{0, 1, 465, "smtp.provider.net"}};
    const MailServerFinder finder(std::nullopt, dns.lookup());
    EXPECT_FALSE(finder.find("ann@unknown.org").has_value());
    EXPECT_FALSE(finder.find("ann@readonly.org").has_value()) << "no submission server: not a linked mailbox";
    EXPECT_FALSE(finder.find("ann@hosted.org").has_value())
        << "servers outside the domain need the providers file";
    EXPECT_FALSE(finder.find("no-domain").has_value());
    // A missing @ or an invalid domain gives nothing.
    EXPECT_FALSE(finder.find("ann@bad..domain").has_value());

    // Cleared so the reserved-name check sees only queries from the next call.
    dns.asked->clear();
    EXPECT_FALSE(finder.find("demo@roruvidor.test").has_value());
    EXPECT_TRUE(dns.asked->empty()) << "reserved test names are not asked";
}

} // namespace
