// The learning spam filter: a user's Spam and Not spam marks move the scores of similar mail for that user
// only (a reversed mark takes the first back), and the base shared by everyone moves only when an
// administrator confirms a scam report.
#include "analysis/security_analyzer.h"
#include "analysis/token_classifier.h"
#include "api_client.h"
#include "db/database.h"
#include "mail/analysis_queue.h"
#include "mail/message_analysis.h"
#include "mail/message_store.h"
#include "mail/spam_learning.h"
#include "mail_users.h"
#include "test_server.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
namespace analysis = roruvidor::analysis;

namespace {

// The words of three kinds of mail; each message takes a few, so no two are the same.
const std::vector<std::string> projectWords = {"release", "branch",  "compiler",  "patch",  "review",
                                               "kernel",  "merge",   "changelog", "build",  "tests",
                                               "module",  "package", "debugger",  "commit", "thread"};
// Exercises the learning filter end to end: each test starts a server, stores messages straight
// into the database with insertMessage, lets users mark them through the HTTP API, drains the
// analysis queue and rescores a probe with analyseStoredMessage to see what changed. learnBase
// first teaches kMinLearnedOfEach project messages as ham and as many offer messages as spam,
// since below that the filter leaves scores alone. Garden mail is the third kind, never in the
// base, so its score moves only through the marks a test makes. A final table checks which earlier
// message makes a sender count as seen before.
const std::vector<std::string> offerWords = {"pharmacy", "pills",  "casino",   "jackpot", "replica",
                                             "watches",  "viagra", "discount", "bonus",   "lottery",
                                             "prize",    "rolex",  "cheapest", "winner",  "deal"};
// The ten garden words are never part of the learned base; probe and marked messages are all built
// from them.
const std::vector<std::string> gardenWords = {"tulip",     "orchard", "seedlings", "compost", "bulbs",
                                              "hydrangea", "mulch",   "perennial", "pruning", "trellis"};

std::string wordsFor(const std::vector<std::string> &words, int seed, int count)
{
    std::string text;
    // The word at step i is index (seed*7 + i*3) mod size; for projectWords, seed 1 and count 3
    // give indices 7, 10 and 13, "changelog module commit ", each word followed by a space. Since
    // 3 divides 15, only five positions of a fifteen-word list come up, so a 12-word body repeats
    // words; with the ten garden words a count of 10 uses each word once.
    for (int i = 0; i < count; ++i)
        text += words[static_cast<std::size_t>(seed * 7 + i * 3) % words.size()] + " ";
    return text;
}

class SpamLearning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<TestServer>();
        client = std::make_unique<ApiClient>(server->port());
        reader = makeMailUser(*client, "reader@example.test");
        neighbour = makeMailUser(*client, "neighbour@example.test");
    }

    Database &database() { return server->context().database; }

    std::int64_t userIdOf(const MailUser &user)
    {
        // The user id is found from the mail_accounts row that user.accountId names.
        return database().read([&](Connection &reader) {
            Statement row =
                reader.query("SELECT user_id FROM mail_accounts WHERE id = ?1", std::stoll(user.accountId));
            row.step();
            return row.integer(0);
        });
    }

    // Stores an arrived message in the user's inbox, as an account sync does, and answers its id.
    std::int64_t arrive(const MailUser &user, const std::string &sender, const std::string &subject,
                        const std::string &body, bool anonymous = false)
    {
        NewMessage message;
        message.userId = userIdOf(user);
        message.accountId = std::stoll(user.accountId);
        // With anonymous set, the sender name and the recipient are left empty; garden mail is
        // always stored this way.
        message.senderName = anonymous ? "" : "Sender";
        message.senderEmail = sender;
        message.recipient = anonymous ? "" : user.email;
        message.subject = subject;
        message.body = body;
        message.origin = "import";
        // Returns the id from the write, so callers can mark or analyse the message by id.
        return database().write([&](Connection &writer) { return insertMessage(writer, message); });
    }

    // What the filter needs before it speaks: a hundred messages of each kind the user kept or junked.
    void learnBase(const MailUser &user)
    {
        const std::int64_t userId = userIdOf(user);
        // Each round adds one ham from one of five dev addresses at project.test and one spam from
        // its own offersN.test domain, then learns both in one write; after the loop each kind
        // counts kMinLearnedOfEach.
        for (int i = 0; i < static_cast<int>(analysis::kMinLearnedOfEach); ++i) {
            const std::int64_t ham =
                arrive(user, "dev" + std::to_string(i % 5) + "@project.test",
                       "Re: " + wordsFor(projectWords, i, 3), wordsFor(projectWords, i, 12));
            const std::int64_t spam = arrive(user, "promo@offers" + std::to_string(i) + ".test",
                                             wordsFor(offerWords, i, 3), wordsFor(offerWords, i, 12));
            database().write([&](Connection &writer) {
                // learnFromMessage answers whether it learned; a failed ASSERT here leaves only
                // the lambda, and the loop carries on.
                ASSERT_TRUE(learnFromMessage(writer, userId, ham, false));
                ASSERT_TRUE(learnFromMessage(writer, userId, spam, true));
            });
        }
    }

    std::int64_t gardenMail(const MailUser &user, int seed)
    {
        // Every garden message comes from the same sender; the seed changes only which words are
        // taken and in what order.
        return arrive(user, "news@garden-club.test", "Garden notes " + wordsFor(gardenWords, seed, 2),
                      "Hello, " + wordsFor(gardenWords, seed, 10) + "See you at the club.", true);
    }

    analysis::AnalysisResult analysed(std::int64_t messageId)
    {
        // The result is dereferenced without a check, so the message must exist; english holds the
        // score, rules and explanation lines in English.
        return database().read(
            [&](Connection &reader) { return analyseStoredMessage(reader, messageId)->english; });
    }

    void mark(const MailUser &user, std::int64_t id, const std::string &action)
    {
        // Every mark must answer 200; the actions used are "spam" and "not-spam".
        ASSERT_EQ(
            client->post("/mail/" + std::to_string(id) + "/" + action, nlohmann::json::object(), user.token)
                .status,
            200);
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<ApiClient> client;
    MailUser reader;
    MailUser neighbour;
};

bool explains(const analysis::AnalysisResult &result, const std::string &line)
{
    // Looks for an exact explanation line, not a substring.
    return std::find(result.explanation.begin(), result.explanation.end(), line) != result.explanation.end();
}

TEST_F(SpamLearning, MarksMoveSimilarMailAndReversedMarksMoveItBack)
{
    learnBase(reader);
    // The probe is stored before the marks and is never marked itself, so its score changes only
    // through what the marks teach.
    const std::int64_t probe = gardenMail(reader, 99);
    const int before = analysed(probe).spamScore;
    // Before any garden mail is marked, the probe must sit under the spam folder threshold, so a
    // later rise into spam comes from the marks.
    ASSERT_LT(before, analysis::kSpamFolderThreshold);

    std::vector<std::int64_t> marked;
    for (int i = 0; i < 10; ++i)
        marked.push_back(gardenMail(reader, i));
    for (const std::int64_t id : marked)
        mark(reader, id, "spam");
    // Draining lets any learning queued by the marks finish before the probe is rescored.
    server->context().analysisQueue.drain();
    const analysis::AnalysisResult afterSpam = analysed(probe);
    EXPECT_GT(afterSpam.spamScore, before);
    EXPECT_TRUE(analysis::isFiledAsSpam(afterSpam)) << afterSpam.spamScore;
    EXPECT_TRUE(explains(afterSpam, "You marked similar mail as spam."));
    // A repeated mark teaches nothing more.
    mark(reader, marked.front(), "spam");
    server->context().analysisQueue.drain();
    EXPECT_EQ(analysed(probe).spamScore, afterSpam.spamScore);
    // A message already learned as spam adds nothing: the spam total stays at the base plus the
    // ten marks.
    EXPECT_EQ(database().read([&](Connection &c) { return learnedTotalsOf(c, userIdOf(reader)); }).spam,
              analysis::kMinLearnedOfEach + 10);

    // Unmarking moves each learned message from spam to ham rather than forgetting it, so spam
    // falls back to the base, ham gains ten, and the probe ends below where it started.
    for (const std::int64_t id : marked)
        mark(reader, id, "not-spam");
    server->context().analysisQueue.drain();
    const analysis::AnalysisResult afterReversal = analysed(probe);
    EXPECT_LT(afterReversal.spamScore, before);
    EXPECT_FALSE(explains(afterReversal, "You marked similar mail as spam."));
    const analysis::LearnedTotals totals =
        database().read([&](Connection &c) { return learnedTotalsOf(c, userIdOf(reader)); });
    EXPECT_EQ(totals.spam, analysis::kMinLearnedOfEach);
    EXPECT_EQ(totals.ham, analysis::kMinLearnedOfEach + 10);
}

TEST_F(SpamLearning, ChineseExplanationNamesTheLearnedEvidence)
{
    learnBase(reader);
    for (int i = 0; i < 10; ++i)
        mark(reader, gardenMail(reader, i), "spam");
    server->context().analysisQueue.drain();
    const std::int64_t probe = gardenMail(reader, 42);
    // The same stored analysis carries an English and a Chinese result, and both must name the
    // learned evidence.
    const StoredAnalysis analysis =
        *database().read([&](Connection &c) { return analyseStoredMessage(c, probe); });
    EXPECT_TRUE(explains(analysis.english, "You marked similar mail as spam."));
    EXPECT_TRUE(explains(analysis.chinese, "你曾将类似邮件标记为垃圾邮件。"));
}

TEST_F(SpamLearning, TheFilterWaitsUntilItHasLearnedEnoughOfBothKinds)
{
    // Without learnBase the filter has too little of either kind, so ten spam marks leave the
    // probe's score unchanged.
    const std::int64_t probe = gardenMail(reader, 99);
    const int before = analysed(probe).spamScore;
    for (int i = 0; i < 10; ++i)
        mark(reader, gardenMail(reader, i), "spam");
    server->context().analysisQueue.drain();
    EXPECT_EQ(analysed(probe).spamScore, before);
}

TEST_F(SpamLearning, OneUsersMarksNeverChangeAnotherUsersScores)
{
    learnBase(reader);
    learnBase(neighbour);
    // The neighbour's probe is scored before the reader's marks and again after; score and
    // explanation must match exactly.
    const std::int64_t theirs = gardenMail(neighbour, 99);
    const analysis::AnalysisResult before = analysed(theirs);
    for (int i = 0; i < 10; ++i)
        mark(reader, gardenMail(reader, i), "spam");
    server->context().analysisQueue.drain();
    EXPECT_GT(analysed(gardenMail(reader, 99)).spamScore, before.spamScore);
    const analysis::AnalysisResult after = analysed(theirs);
    EXPECT_EQ(after.spamScore, before.spamScore);
    EXPECT_EQ(after.explanation, before.explanation);
    // Nor can a user teach the filter with someone else's message.
    EXPECT_EQ(
        client->post("/mail/" + std::to_string(theirs) + "/spam", nlohmann::json::object(), reader.token)
            .status,
        404);
    database().write(
        [&](Connection &writer) { EXPECT_FALSE(learnFromMessage(writer, userIdOf(reader), theirs, true)); });
}

TEST_F(SpamLearning, TheSharedBaseMovesOnlyWhenAReportIsConfirmed)
{
    const std::int64_t scam =
        arrive(reader, "security@paypa1-alerts.test", "Verify your account now",
               "Your account is suspended. Verify your password at http://paypa1-alerts.test");
    // The shared totals are read through the neighbour, who marks nothing, so any shared spam seen
    // there comes from the base everyone shares.
    const auto sharedSpam = [&] {
        return database()
            .read([&](Connection &c) { return learnedTotalsOf(c, userIdOf(neighbour)); })
            .sharedSpam;
    };
    // The report's id is kept to build the admin review path later.
    const ApiResponse report = client->post("/reports/emails/" + std::to_string(scam) + "/scam",
                                            {{"reason", "Phishing"}}, reader.token);
    ASSERT_EQ(report.status, 200) << report.body;
    mark(reader, scam, "spam");
    server->context().analysisQueue.drain();
    EXPECT_EQ(sharedSpam(), 0) << "a report waiting for review, or a user's own mark, teaches nobody else";

    // The administrator signs in before promoteToAdmin, and the token obtained then is accepted
    // for the review afterwards.
    const std::string admin = accessOf(client->signIn("admin@example.test", "correct horse", "Admin"));
    server->promoteToAdmin("admin@example.test");
    const std::string review = "/admin/reports/scam/" + report.json["id"].get<std::string>() + "/review";
    // Draining after each review lets any learning it queued finish before the shared totals are
    // read.
    ASSERT_EQ(client->post(review, {{"status", "CONFIRMED"}}, admin).status, 200);
    server->context().analysisQueue.drain();
    EXPECT_EQ(sharedSpam(), 1);
    ASSERT_EQ(client->post(review, {{"status", "CONFIRMED"}}, admin).status, 200);
    server->context().analysisQueue.drain();
    EXPECT_EQ(sharedSpam(), 1) << "confirmed twice, learned once";
    // Dismissing a report that was confirmed takes its learning back out of the shared base.
    ASSERT_EQ(client->post(review, {{"status", "DISMISSED"}}, admin).status, 200);
    server->context().analysisQueue.drain();
    EXPECT_EQ(sharedSpam(), 0);
}

// Whether the sender counts as seen before depends on where the earlier message from it is and who sent it.
struct SeenCase
{
    const char *name;
    const char *earlierSender;
    const char *earlierFolder;
    const char *sender;
    bool seen;
};

class SeenBeforeTable : public ::testing::TestWithParam<SeenCase>
{};

TEST_P(SeenBeforeTable, CountsOnlyMailTheUserKept)
{
    const SeenCase &c = GetParam();
    // Each table row starts a fresh server with one user, so no case sees another case's mail.
    TestServer server;
    ApiClient client(server.port());
    const MailUser user = makeMailUser(client, "reader@example.test");
    Database &database = server.context().database;
    const auto [userId, accountId] = database.read([&](Connection &reader) {
        Statement row =
            reader.query("SELECT user_id, id FROM mail_accounts WHERE id = ?1", std::stoll(user.accountId));
        row.step();
        return std::pair{row.integer(0), row.integer(1)};
    });
    // Stores a message for that user with a given sender, folder and arrival time; the earlier
    // message arrives at 1000 and the probe at 2000.
    const auto store = [&](const std::string &sender, const std::string &folder, std::int64_t receivedAt) {
        NewMessage message;
        message.userId = userId;
        message.accountId = accountId;
        message.folder = folder;
        message.senderName = "Sender";
        message.senderEmail = sender;
        message.subject = "Weekly news";
        message.body = "This week in the shop.";
        message.receivedAt = receivedAt;
        message.origin = "import";
        return database.write([&](Connection &writer) { return insertMessage(writer, message); });
    };
    const std::int64_t earlier = store(c.earlierSender, c.earlierFolder, 1000);
    // The earlier message is analysed before the probe is scored, since mail still pending
    // analysis does not count for a sender, as the pending row in the sender-history table shows.
    ASSERT_TRUE(analyzeStoredMessage(database, earlier));
    const std::int64_t probe = store(c.sender, "inbox", 2000);
    const analysis::AnalysisResult result =
        database.read([&](Connection &reader) { return analyseStoredMessage(reader, probe)->english; });
    // Seen-before shows up as the spam rule "sender seen before" in the English result.
    const bool seen = std::find(result.spamRules.begin(), result.spamRules.end(), "sender seen before") !=
                      result.spamRules.end();
    EXPECT_EQ(seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeenBeforeTable,
    ::testing::Values(
        SeenCase{"SameDomainInTheInbox", "news@shop.test", "inbox", "offers@shop.test", true},
        SeenCase{"SameDomainArchived", "news@shop.test", "archive", "news@shop.test", true},
        SeenCase{"SameDomainOtherCase", "News@Shop.Test", "inbox", "news@shop.test", true},
        SeenCase{"OnlyInSpam", "news@shop.test", "spam", "news@shop.test", false},
        SeenCase{"OnlyInTrash", "news@shop.test", "trash", "news@shop.test", false},
        SeenCase{"OtherDomain", "news@shop.test", "inbox", "news@shop-deals.test", false},
        SeenCase{"DomainEndingTheSame", "news@shop.test", "inbox", "news@evilshop.test", false},
        SeenCase{"FreeMailOtherAddress", "friend@gmail.com", "inbox", "stranger@gmail.com", false},
        SeenCase{"FreeMailSameAddress", "friend@gmail.com", "inbox", "friend@gmail.com", true},
        SeenCase{"WildcardInTheDomainIsLiteral", "news@sh_p.test", "inbox", "news@shop.test", false}),
    [](const ::testing::TestParamInfo<SeenCase> &info) { return std::string(info.param.name); });

} // namespace
