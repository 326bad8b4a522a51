// Scam reports lower the sender's and the domain's reputation once an administrator confirms them, once
// per reporter; a shared free-mail domain is judged per sender. Reports are kept
// with reason and evidence in the reporter's history, and notify the reporter; the draft analysis runs
// the same analyser.
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Fixture for every suite in this file. Each suite gets a fresh server that lives until its last
// test, so tests within a suite share users and reputation data. That is why each test uses its
// own addresses and domains.
class Reputation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        // The cached token belongs to the previous suite's server, which has been deleted.
        // Clearing it makes adminToken register a reviewer on the new server.
        reviewerToken.clear();
    }
    // Runs once per suite, after its last test, so the server outlives every test that reads it.
    static void TearDownTestSuite() { delete server; }
    static TestServer *server;

    // The administrator of this suite's server, made at first use.
    static std::string adminToken()
    {
        // The token is cached, so the fixed reviewer address is registered at most once per
        // server, however many tests call review.
        if (reviewerToken.empty()) {
            ApiClient client(server->port());
            const MailUser admin = makeMailUser(client, "reviewer@example.test");
            // The token obtained before promotion is the one every later review call sends.
            server->promoteToAdmin(admin.email);
            reviewerToken = admin.token;
        }
        return reviewerToken;
    }
    static inline std::string reviewerToken;
    // Confirms or dismisses a report through the admin endpoint. A failing ASSERT_EQ here returns
    // only from this helper, and the calling test carries on.
    static void review(const std::string &reportId, const char *status)
    {
        ApiClient client(server->port());
        ASSERT_EQ(
            client.post("/admin/reports/scam/" + reportId + "/review", {{"status", status}}, adminToken())
                .status,
            200);
    }
};

TestServer *Reputation::server = nullptr;

// Lookups for an address nobody has reported still answer 200, with full trust and no reports.
TEST_F(Reputation, UnknownSenderAndDomainAreTrusted)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "reader@example.test");
    // The path is URL-encoded, with %2B for '+' and %40 for '@'. The reply gives the decoded
    // address in lower case.
    const ApiResponse sender = client.get("/reputation/senders/New%2BPerson%40Fresh.test", user.token);
    ASSERT_EQ(sender.status, 200) << sender.body;
    EXPECT_EQ(sender.json["senderEmail"], "new+person@fresh.test");
    EXPECT_EQ(sender.json["trustScore"], 100);
    EXPECT_EQ(sender.json["reportCount"], 0);
    const ApiResponse domain = client.get("/reputation/domains/fresh.test", user.token);
    EXPECT_EQ(domain.json["trustScore"], 100);
    // A domain with no history is reported as not verified.
    EXPECT_EQ(domain.json["verified"], false);
}

TEST_F(Reputation, ConfirmedReportsLowerReputationOncePerReporterAndMessage)
{
    ApiClient client(server->port());
    const MailUser scammer = makeMailUser(client, "prize@scam.test");
    const MailUser first = makeMailUser(client, "first@example.test");
    const MailUser second = makeMailUser(client, "second@example.test");
    sendMail(client, scammer, "first@example.test, second@example.test", "You won", "Send a fee to claim");
    const std::string atFirst = folderIds(client, first, "inbox").at(0);
    const std::string atSecond = folderIds(client, second, "inbox").at(0);

    const ApiResponse report =
        client.post("/reports/emails/" + atFirst + "/scam",
                    {{"reason", "Phishing"}, {"evidence", "  asks for a fee  "}}, first.token);
    ASSERT_EQ(report.status, 200) << report.body;
    // A new report is still pending, so it counts nothing yet.
    EXPECT_EQ(report.json["reportCount"], 0);
    EXPECT_GE(report.json["confidenceScore"].get<int>(), 50);
    EXPECT_FALSE(report.json["id"].get<std::string>().empty());

    // A second report by the same reporter on the same message returns the same id. It replaces
    // the reason: the history below shows the later text and keeps only one entry.
    const ApiResponse again =
        client.post("/reports/emails/" + atFirst + "/scam", {{"reason", "Phishing, really"}}, first.token);
    EXPECT_EQ(again.json["id"], report.json["id"]);
    const ApiResponse other =
        client.post("/reports/emails/" + atSecond + "/scam", {{"reason", "Scam"}}, second.token);
    // Pending reports lower nothing.
    EXPECT_EQ(client.get("/reputation/senders/prize%40scam.test", first.token).json["trustScore"], 100);
    review(report.json["id"], "CONFIRMED");
    review(other.json["id"], "CONFIRMED");
    // The second identical confirmation must not count the report again.
    review(other.json["id"], "CONFIRMED");

    const ApiResponse sender = client.get("/reputation/senders/prize%40scam.test", first.token);
    EXPECT_EQ(sender.json["reportCount"], 2);
    // Each confirmed reporter costs the sender 15 points: 100 − 2 × 15 = 70.
    EXPECT_EQ(sender.json["trustScore"], 70);
    const ApiResponse domain = client.get("/reputation/domains/scam.test", first.token);
    EXPECT_EQ(domain.json["reportCount"], 2);
    // Each confirmed reporter costs the domain 10 points: 100 − 2 × 10 = 80.
    EXPECT_EQ(domain.json["trustScore"], 80);
    const ApiResponse message = client.get("/mail/" + atFirst + "?analyze=false", first.token);
    // The message's count covers every confirmed report on its sender, including the other
    // reporter's, not just reports on this one message.
    EXPECT_EQ(message.json["reportCount"], 2);

    const ApiResponse history = client.get("/reports/scam", first.token);
    ASSERT_EQ(history.status, 200);
    // The history lists only this reporter's reports, and only one of them despite two posts.
    ASSERT_EQ(history.json["content"].size(), 1u);
    const nlohmann::json &entry = history.json["content"][0];
    EXPECT_EQ(entry["reason"], "Phishing, really");
    EXPECT_EQ(entry["emailId"], atFirst);
    EXPECT_EQ(entry["reporterEmail"], "first@example.test");
    EXPECT_EQ(entry["senderEmail"], "prize@scam.test");
    EXPECT_EQ(entry["senderDomain"], "scam.test");
    EXPECT_EQ(entry["subject"], "You won");
    EXPECT_EQ(entry["status"], "CONFIRMED");

    // Notifications have no endpoint in these tests, so they are read straight from the database.
    // Only one notice is expected although the report was posted twice.
    const auto notices = server->context().database.read([](Connection &reader) {
        Statement row =
            reader.query("SELECT n.title, n.content FROM notifications n JOIN users u ON u.id = n.user_id "
                         "WHERE u.email = 'first@example.test'");
        std::vector<std::pair<std::string, std::string>> found;
        while (row.step())
            found.emplace_back(row.text(0), row.text(1));
        return found;
    });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "Scam report received");
    EXPECT_EQ(notices[0].second, "RoruvIdor recorded your report and refreshed sender reputation.");
}

// Parameter for ReportOnOwnMail: name becomes the test-name suffix, and folder is where the
// reported message is taken from.
struct OwnMailCase
{
    const char *name;
    const char *folder;
};

class ReportOnOwnMail : public Reputation, public ::testing::WithParamInterface<OwnMailCase>
{};

// Mail the user wrote (sent, drafted, or sent to themselves) is no evidence against its sender's domain.
TEST_P(ReportOnOwnMail, IsRefusedAndLowersNothing)
{
    ApiClient client(server->port());
    const std::string folder = GetParam().folder;
    // The folder name goes into both the address and the domain. Each case then checks a domain no
    // other case in the suite touches.
    const MailUser user = makeMailUser(client, "own." + folder + "@victim-" + folder + ".test");
    // Every case builds all three kinds of own mail, so whichever folder is chosen has a message
    // to report: a mail to oneself here, and a draft below.
    sendMail(client, user, user.email, "Note to self", "text");
    // The draft has an empty recipient list and only has to exist in the drafts folder.
    ASSERT_EQ(client
                  .post("/mail/drafts",
                        {{"accountId", user.accountId}, {"to", ""}, {"subject", "d"}, {"body", "b"}},
                        user.token)
                  .status,
              200);
    const std::string id = folderIds(client, user, folder).at(0);
    const ApiResponse report =
        client.post("/reports/emails/" + id + "/scam", {{"reason", "Scam"}}, user.token);
    // Reporting one's own mail is refused outright, not stored as pending.
    EXPECT_EQ(report.status, 400) << report.body;
    EXPECT_EQ(client.get("/reputation/domains/victim-" + folder + ".test", user.token).json["trustScore"],
              100);
    EXPECT_TRUE(client.get("/reports/scam", user.token).json["content"].empty());
}

// The third argument names each case by its name field, so the runs show up as
// Cases/ReportOnOwnMail.sent and so on.
INSTANTIATE_TEST_SUITE_P(Cases, ReportOnOwnMail,
                         ::testing::Values(OwnMailCase{"sent", "sent"}, OwnMailCase{"drafts", "drafts"},
                                           OwnMailCase{"inbox", "inbox"}),
                         [](const ::testing::TestParamInfo<OwnMailCase> &info) {
                             return std::string(info.param.name);
                         });

// One reporter moves a sender and a domain by one report, however many messages they report.
TEST_F(Reputation, OneReporterCountsOncePerSenderAndPerDomain)
{
    // The senders alpha and beta share bulk.test, so the domain sees one reporter through two
    // senders.
    ApiClient client(server->port());
    const MailUser first = makeMailUser(client, "alpha@bulk.test");
    const MailUser second = makeMailUser(client, "beta@bulk.test");
    const MailUser reporter = makeMailUser(client, "zealous@example.test");
    for (int i = 0; i < 3; ++i)
        sendMail(client, first, reporter.email, "Offer " + std::to_string(i), "text");
    sendMail(client, second, reporter.email, "Offer from beta", "text");
    // All four messages are reported and confirmed: three from alpha and one from beta.
    for (const std::string &id : folderIds(client, reporter, "inbox")) {
        const ApiResponse report =
            client.post("/reports/emails/" + id + "/scam", {{"reason", "Spam"}}, reporter.token);
        ASSERT_EQ(report.status, 200);
        review(report.json["id"], "CONFIRMED");
    }

    const ApiResponse alpha = client.get("/reputation/senders/alpha%40bulk.test", reporter.token);
    EXPECT_EQ(alpha.json["reportCount"], 1);
    // Three confirmed reports from one reporter still cost alpha only one penalty: 100 − 15 = 85.
    EXPECT_EQ(alpha.json["trustScore"], 85);
    const ApiResponse beta = client.get("/reputation/senders/beta%40bulk.test", reporter.token);
    EXPECT_EQ(beta.json["reportCount"], 1);
    EXPECT_EQ(beta.json["trustScore"], 85);
    const ApiResponse domain = client.get("/reputation/domains/bulk.test", reporter.token);
    EXPECT_EQ(domain.json["reportCount"], 1);
    // The domain counts the reporter once across both senders: 100 − 10 = 90.
    EXPECT_EQ(domain.json["trustScore"], 90);
    // Every message still gets its own history entry, even though reputation counted the reporter
    // once.
    EXPECT_EQ(client.get("/reports/scam", reporter.token).json["content"].size(), 4u);
}

// An administrator's confirmation takes the penalty, a dismissal gives it back, confirming again takes it
// anew; the same decision twice changes nothing.
TEST_F(Reputation, ReviewTakesAndGivesBackThePenalty)
{
    ApiClient client(server->port());
    const MailUser sender = makeMailUser(client, "news@wronged.test");
    const MailUser reporter = makeMailUser(client, "hasty@example.test");
    // The token is fetched once before the loop, so the admin account is created or reused only a
    // single time.
    const std::string adminTokenText = adminToken();
    sendMail(client, sender, reporter.email, "Newsletter", "text");
    const std::string id = folderIds(client, reporter, "inbox").at(0);
    const ApiResponse report =
        client.post("/reports/emails/" + id + "/scam", {{"reason", "Scam"}}, reporter.token);
    ASSERT_EQ(report.status, 200);
    const std::string reportId = report.json["id"];
    // Reads the standing in a fixed order: sender trust, sender count, domain trust, domain count.
    const auto standing = [&] {
        const ApiResponse s = client.get("/reputation/senders/news%40wronged.test", reporter.token);
        const ApiResponse d = client.get("/reputation/domains/wronged.test", reporter.token);
        return std::vector<int>{s.json["trustScore"].get<int>(), s.json["reportCount"].get<int>(),
                                d.json["trustScore"].get<int>(), d.json["reportCount"].get<int>()};
    };
    EXPECT_EQ(standing(), (std::vector<int>{100, 0, 100, 0}));

    // Each step gives the decision and the standing expected after it. Repeated decisions must
    // leave the standing as it was.
    const std::vector<std::pair<const char *, std::vector<int>>> steps{{"CONFIRMED", {85, 1, 90, 1}},
                                                                       {"CONFIRMED", {85, 1, 90, 1}},
                                                                       {"DISMISSED", {100, 0, 100, 0}},
                                                                       {"DISMISSED", {100, 0, 100, 0}},
                                                                       {"CONFIRMED", {85, 1, 90, 1}}};
    for (const auto &[status, expected] : steps) {
        ASSERT_EQ(
            client.post("/admin/reports/scam/" + reportId + "/review", {{"status", status}}, adminTokenText)
                .status,
            200);
        // The status is streamed into the failure message, so a mismatch shows which step failed.
        EXPECT_EQ(standing(), expected) << status;
    }
}

struct MobCase
{
    const char *name;
    const char *domain;
    bool sharedDomain; // judged per sender only
};

class MobReports : public Reputation, public ::testing::WithParamInterface<MobCase>
{};

// Ten fresh accounts reporting one sender move nothing while their reports wait; once confirmed they
// lower the sender, and its domain unless it is a shared free-mail domain.
TEST_P(MobReports, WaitForTheReviewAndSpareSharedDomains)
{
    ApiClient client(server->port());
    const std::string domain = GetParam().domain;
    // The case name is part of the target's address, so each case has its own sender even where
    // domains are shared.
    const MailUser target = makeMailUser(client, "target." + std::string(GetParam().name) + "@" + domain);
    std::vector<std::string> reports;
    // Ten reporters, each a separate account, send one report each about the same sender.
    for (int i = 0; i < 10; ++i) {
        const MailUser reporter =
            makeMailUser(client, "mob" + std::to_string(i) + "." + GetParam().name + "@example.test");
        sendMail(client, target, reporter.email, "Hello", "text");
        const ApiResponse report =
            client.post("/reports/emails/" + folderIds(client, reporter, "inbox").at(0) + "/scam",
                        {{"reason", "Scam"}}, reporter.token);
        ASSERT_EQ(report.status, 200) << report.body;
        reports.push_back(report.json["id"]);
    }
    // Reads trustScore from whatever reputation path it is given, using the target's own token.
    const auto trust = [&](const std::string &path) {
        return client.get(path, target.token).json["trustScore"].get<int>();
    };
    const std::string senderPath =
        "/reputation/senders/target." + std::string(GetParam().name) + "%40" + domain;
    EXPECT_EQ(trust(senderPath), 100);
    EXPECT_EQ(trust("/reputation/domains/" + domain), 100);
    for (const std::string &id : reports)
        review(id, "CONFIRMED");
    // At 15 points per reporter, ten would reach 100 − 150 = −50. The expected 0 means the score
    // stops at zero.
    EXPECT_EQ(trust(senderPath), 0);
    // A company domain loses 10 per reporter: 100 − 10 × 10 = 0. A shared free-mail domain stays
    // at 100.
    EXPECT_EQ(trust("/reputation/domains/" + domain), GetParam().sharedDomain ? 100 : 0);
}

// Two cases use shared free-mail domains and one uses a company domain.
INSTANTIATE_TEST_SUITE_P(Cases, MobReports,
                         ::testing::Values(MobCase{"freemail", "proton.me", true},
                                           MobCase{"freemail_kr", "naver.com", true},
                                           MobCase{"company", "mob-target.test", false}),
                         [](const ::testing::TestParamInfo<MobCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Reputation, ReportNeedsAReason)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "reasonless@example.test");
    const MailUser sender = makeMailUser(client, "sender.of.reasonless@example.test");
    sendMail(client, sender, user.email, "Hello", "note");
    const std::string id = folderIds(client, user, "inbox").at(0);
    // A report with no reason field is refused.
    EXPECT_EQ(client.post("/reports/emails/" + id + "/scam", nlohmann::json::object(), user.token).status,
              400);
    // A reason that is not a string, here an array, is refused as well.
    EXPECT_EQ(
        client.post("/reports/emails/" + id + "/scam", {{"reason", nlohmann::json::array({"x"})}}, user.token)
            .status,
        400);
    // Neither refused request leaves a history entry.
    EXPECT_TRUE(client.get("/reports/scam", user.token).json["content"].empty());
}

// Parameter for DraftAnalysis: language is sent with the draft, and risky selects the
// phishing-like draft over the plain one.
struct DraftCase
{
    const char *name;
    const char *language;
    bool risky;
};

class DraftAnalysis : public Reputation, public ::testing::WithParamInterface<DraftCase>
{};

TEST_P(DraftAnalysis, ScoresTheDraft)
{
    ApiClient client(server->port());
    // All four cases run in one suite against one server. The counter gives each case a new user.
    static int counter = 0;
    const MailUser user = makeMailUser(client, "drafter" + std::to_string(++counter) + "@example.test");
    const DraftCase &c = GetParam();
    // The risky draft combines warning signs: a lookalike sender domain, urgency, a request for
    // password and card number, and a link to a bare IP address. The plain draft comes from the
    // user's own address.
    const nlohmann::json body =
        c.risky
            ? nlohmann::json{{"senderEmail", "security@paypa1-support.test"},
                             {"sender", "PayPal Security"},
                             {"subject", "Urgent: confirm your password"},
                             {"body",
                              "Your account is locked. Verify your password and card number immediately at "
                              "http://198.51.100.4/verify"},
                             {"language", c.language}}
            : nlohmann::json{{"senderEmail", user.email},
                             {"sender", "Me"},
                             {"subject", "Minutes of Tuesday"},
                             {"body", "Attached are the minutes of our meeting."},
                             {"language", c.language}};
    const ApiResponse response = client.post("/scam/analyze", body, user.token);
    ASSERT_EQ(response.status, 200) << response.body;
    // All three scores must be integers from 0 to 100.
    for (const char *key : {"spamScore", "scamScore", "trustScore"}) {
        ASSERT_TRUE(response.json[key].is_number_integer()) << key;
        EXPECT_GE(response.json[key].get<int>(), 0);
        EXPECT_LE(response.json[key].get<int>(), 100);
    }
    ASSERT_TRUE(response.json["explanation"].is_array());
    ASSERT_FALSE(response.json["explanation"].empty());
    // Risky drafts must score at least 60 and not be rated LOW. Plain drafts must stay under 35
    // and be rated LOW.
    if (c.risky) {
        EXPECT_GE(response.json["scamScore"].get<int>(), 60);
        EXPECT_NE(response.json["riskLevel"], "LOW");
    } else {
        EXPECT_LT(response.json["scamScore"].get<int>(), 35);
        EXPECT_EQ(response.json["riskLevel"], "LOW");
    }
    const std::string line = response.json["explanation"].back();
    // In UTF-8, ASCII and continuation bytes are below 0xE4. A byte at or above it starts a
    // character from U+4000 upward, which covers the common Chinese characters. So the last
    // explanation line must contain one exactly when zh was requested.
    const bool chinese =
        std::any_of(line.begin(), line.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0xe4; });
    EXPECT_EQ(chinese, std::string(c.language) == "zh") << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DraftAnalysis,
    ::testing::Values(DraftCase{"risky_en", "en", true}, DraftCase{"risky_zh", "zh", true},
                      DraftCase{"plain_en", "en", false}, DraftCase{"plain_zh", "zh", false}),
    [](const ::testing::TestParamInfo<DraftCase> &info) { return std::string(info.param.name); });

TEST_F(Reputation, DraftAnalysisRefusesWrongKinds)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "kinds@example.test");
    // A body that is a number instead of text is refused.
    EXPECT_EQ(client.post("/scam/analyze", {{"body", 12}}, user.token).status, 400);
    // A null subject is accepted when the body is text.
    EXPECT_EQ(client.post("/scam/analyze", {{"subject", nullptr}, {"body", "fine"}}, user.token).status, 200);
}

} // namespace
