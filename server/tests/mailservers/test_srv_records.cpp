// DNS SRV answers as the resolver hands them over, built here byte by byte, and the choice of server among
// the records of the implicit-TLS and STARTTLS services.
#include "mailservers/mail_server_finder.h"
#include "mailservers/srv_records.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;

namespace {

// A DNS response for one SRV question, with answer records appended by the test.
class DnsAnswer
{
public:
    // Header bytes: ID 0x1234, flags 0x8180 (a response with no error), one question and zero
    // answers. The question name therefore starts at offset 12, which the compression pointers
    // below rely on.
    explicit DnsAnswer(const std::string &question)
    {
        m_bytes = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 0, 0, 0, 0, 0};
        appendName(question);
        append16(33); // SRV
        append16(1);  // IN
    }

    // The owner is a pointer to the question's name (offset 12). targetTail, when given, is a compression
    // pointer for the target's last labels.
    DnsAnswer &srv(int priority, int weight, int port, const std::string &target, int targetTail = -1)
    {
        // SRV RDATA is priority, weight and port as big-endian 16-bit values, followed by the
        // target name.
        std::vector<unsigned char> data;
        const auto put16 = [&data](int value) {
            data.push_back(static_cast<unsigned char>(value >> 8));
            data.push_back(static_cast<unsigned char>(value & 0xff));
        };
        put16(priority);
        put16(weight);
        put16(port);
        encodeName(target, data, targetTail);
        return record(33, data);
    }

    // Appends one answer whose owner is the pointer 0xc00c (offset 12), class IN and TTL 300. The
    // 32-bit TTL is written as the two 16-bit halves 0 and 300, followed by the RDATA length and
    // the data.
    DnsAnswer &record(int type, const std::vector<unsigned char> &data)
    {
        append16(0xc00c);
        append16(type);
        append16(1);
        append16(0);
        append16(300);
        append16(static_cast<int>(data.size()));
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        // Bumps only the low byte of the answer count, at offset 7.
        ++m_bytes[7]; // answer count
        return *this;
    }

    const std::vector<unsigned char> &bytes() const { return m_bytes; }

private:
    // Writes length-prefixed labels, then either a zero terminator or a two-byte pointer with the
    // top bits 0xc0. "." writes no labels. Worked example: in the question
    // "_imaps._tcp.example.org", "_imaps" fills offsets 12–18 and "_tcp" 19–23, so "example"
    // starts at 24.
    static void encodeName(const std::string &name, std::vector<unsigned char> &out, int tail)
    {
        std::size_t start = 0;
        while (start < name.size() && name != ".") {
            const std::size_t dot = name.find('.', start);
            const std::string label = name.substr(start, dot - start);
            out.push_back(static_cast<unsigned char>(label.size()));
            out.insert(out.end(), label.begin(), label.end());
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
        if (tail >= 0) {
            out.push_back(static_cast<unsigned char>(0xc0 | (tail >> 8)));
            out.push_back(static_cast<unsigned char>(tail & 0xff));
        } else {
            out.push_back(0);
        }
    }
    void appendName(const std::string &name) { encodeName(name, m_bytes, -1); }
    void append16(int value)
    {
        m_bytes.push_back(static_cast<unsigned char>(value >> 8));
        m_bytes.push_back(static_cast<unsigned char>(value & 0xff));
    }

    std::vector<unsigned char> m_bytes;
};

std::vector<SrvRecord> parsed(const DnsAnswer &answer)
{
    // parseSrvAnswer takes a raw pointer and an int length, as a resolver buffer is handed over.
    return parseSrvAnswer(answer.bytes().data(), static_cast<int>(answer.bytes().size()));
}

TEST(SrvAnswer, ReadsEveryRecordWithPlainAndCompressedTargets)
{
    DnsAnswer answer("_imaps._tcp.example.org");
    answer.srv(10, 5, 993, "imap.example.org");
    answer.srv(20, 0, 9993, "backup", 24); // "backup" + pointer to "example.org" in the question
    const std::vector<SrvRecord> records = parsed(answer);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].priority, 10);
    EXPECT_EQ(records[0].weight, 5);
    EXPECT_EQ(records[0].port, 993);
    EXPECT_EQ(records[0].target, "imap.example.org");
    EXPECT_EQ(records[1].target, "backup.example.org");
    EXPECT_EQ(records[1].port, 9993);
}

TEST(SrvAnswer, SkipsOtherRecordTypes)
{
    DnsAnswer answer("_imaps._tcp.example.org");
    // A CNAME (type 5) in the answer section is stepped over using its RDATA length, and the SRV
    // record after it is still read.
    answer.record(5, {3, 'w', 'w', 'w', 0xc0, 24}); // a CNAME
    answer.srv(0, 1, 993, "imap.example.org");
    const std::vector<SrvRecord> records = parsed(answer);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, "imap.example.org");
}

TEST(SrvAnswer, RootTargetMeansTheServiceIsNotOffered)
{
    DnsAnswer answer("_imap._tcp.example.org");
    // A root target with port 0 is still returned as a record. srvServiceRefused is what
    // interprets it.
    answer.srv(0, 0, 0, ".");
    const std::vector<SrvRecord> records = parsed(answer);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, ".");
    EXPECT_TRUE(srvServiceRefused(records));
}

TEST(SrvAnswer, MalformedOrTruncatedMessagesGiveNothing)
{
    DnsAnswer answer("_imaps._tcp.example.org");
    answer.srv(10, 5, 993, "imap.example.org");
    const std::vector<unsigned char> &whole = answer.bytes();
    // The cuts fall inside the header (5), right after it (12), inside the question name (30) and
    // one byte short of the end. Each must give an empty list rather than partial records.
    for (const int cut : {0, 5, 12, 30, static_cast<int>(whole.size()) - 1})
        EXPECT_TRUE(parseSrvAnswer(whole.data(), cut).empty()) << "cut at " << cut;
    EXPECT_TRUE(parseSrvAnswer(nullptr, 0).empty());

    DnsAnswer shortData("_imaps._tcp.example.org");
    // An RDATA length of 4 cannot hold the six fixed bytes plus a name.
    shortData.record(33, {0, 1, 0, 2}); // SRV data cut short
    EXPECT_TRUE(parsed(shortData).empty());

    DnsAnswer outside("_imaps._tcp.example.org");
    // Priority 1, weight 2 and port 993 are followed by a pointer to offset 255, which lies beyond
    // this message.
    outside.record(33, {0, 1, 0, 2, 0x03, 0xe1, 0xc0, 0xff}); // target pointing past the message's end
    EXPECT_TRUE(parsed(outside).empty());
}

TEST(SrvOrder, LowestPriorityFirstThenHeaviestWeight)
{
    // The fields are priority, weight, port and target. Priority 10 gives a (weight 60) before b
    // (weight 1). c and d tie at priority 20 and weight 100 and keep their input order, and e at
    // priority 30 comes last.
    const std::vector<SrvRecord> ordered = orderedSrvRecords(
        {{20, 100, 1, "c"}, {10, 1, 2, "b"}, {10, 60, 3, "a"}, {30, 0, 4, "e"}, {20, 100, 5, "d"}});
    std::string targets;
    for (const SrvRecord &record : ordered)
        targets += record.target;
    EXPECT_EQ(targets, "abcde");
}

struct Pick
{
    const char *name;
    std::vector<SrvRecord> tls;
    std::vector<SrvRecord> startTls;
    std::optional<std::string> host;
    TransportSecurity security;
};

class SrvPick : public ::testing::TestWithParam<Pick>
{};

TEST_P(SrvPick, ChoosesAsTheMailServiceRecordsSay)
{
    const Pick &pick = GetParam();
    // The domain is given in mixed case. The expected hosts show that targets are matched without
    // regard to case and returned lowercased.
    const std::optional<ServerEndpoint> endpoint = pickSrvEndpoint("Example.org", pick.tls, pick.startTls);
    if (!pick.host) {
        // The streamed message is evaluated only when the assertion fails, that is, when endpoint
        // holds a value, so dereferencing it is defined.
        EXPECT_FALSE(endpoint.has_value()) << endpoint->host;
        return;
    }
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->host, *pick.host);
    EXPECT_EQ(endpoint->security, pick.security);
}

// At equal priority implicit TLS wins whatever the weights, while a lower priority number wins
// across the two services. Targets must be the domain or lie under it at a label boundary, and
// records with a root target, port 0 or a malformed name are passed over. The security field is
// not checked where host is std::nullopt.
INSTANTIATE_TEST_SUITE_P(
    Services, SrvPick,
    ::testing::Values(
        Pick{"ImplicitTlsAtEqualPriority",
             {{10, 0, 993, "tls.example.org"}},
             {{10, 50, 143, "plain.example.org"}},
             "tls.example.org",
             TransportSecurity::Tls},
        Pick{"LowerPriorityWinsOverImplicitTls",
             {{20, 0, 993, "tls.example.org"}},
             {{10, 0, 143, "plain.example.org"}},
             "plain.example.org",
             TransportSecurity::StartTls},
        Pick{"HeaviestWeightWithinPriority",
             {{10, 1, 993, "light.example.org"}, {10, 9, 993, "heavy.example.org"}},
             {},
             "heavy.example.org",
             TransportSecurity::Tls},
        Pick{"RefusedTlsLeavesStartTls",
             {{0, 0, 0, "."}},
             {{5, 0, 587, "Submit.Example.org"}},
             "submit.example.org",
             TransportSecurity::StartTls},
        Pick{"BothRefused", {{0, 0, 0, "."}}, {{0, 0, 0, "."}}, std::nullopt, TransportSecurity::Tls},
        Pick{"NoRecords", {}, {}, std::nullopt, TransportSecurity::Tls},
        Pick{"MalformedTargetSkipped",
             {{0, 0, 993, "bad host"}},
             {{9, 0, 143, "good.example.org"}},
             "good.example.org",
             TransportSecurity::StartTls},
        Pick{"PortZeroSkipped", {{0, 0, 0, "zero.example.org"}}, {}, std::nullopt, TransportSecurity::Tls},
        Pick{"TheDomainItselfIsATarget",
             {{0, 0, 993, "example.org"}},
             {},
             "example.org",
             TransportSecurity::Tls},
        Pick{"TargetOutsideTheDomainSkipped",
             {{0, 0, 993, "imap.provider.net"}, {0, 0, 993, "badexample.org"}},
             {{5, 0, 143, "mail.example.org"}},
             "mail.example.org",
             TransportSecurity::StartTls},
        Pick{"OnlyOutsideTargets",
             {{0, 0, 993, "imap.example.org.evil.net"}},
             {},
             std::nullopt,
             TransportSecurity::Tls}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
