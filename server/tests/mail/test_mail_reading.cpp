// Folder pages (order, paging, search, the unified inbox), message actions, the detail with its
// analysis completing in the background, and 404 for every object of another user.
#include "api_client.h"
#include "mail/analysis_queue.h"
#include "mail_users.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Suite fixture with one TestServer and one sending user, alice, shared by every test in the
// suite. The parameterized fixtures below derive from it and reuse the same static members. Each
// suite sets them up before its first test and deletes them after its last.
class MailReading : public ::testing::Test
{
protected:
    // The server is created before the client because the client connects to the server's port.
    // alice is made here once so every test can send mail from her without creating a sender of
    // its own.
    static void SetUpTestSuite()
    {
        server = new TestServer();
        ApiClient client(server->port());
        alice = new MailUser(makeMailUser(client, "alice@example.test"));
    }
    static void TearDownTestSuite()
    {
        // alice is deleted before the server, the reverse of the order in which they were created.
        delete alice;
        delete server;
    }

    // These are static pointers because the suite's tests share them. They are null outside a
    // running suite.
    static TestServer *server;
    static MailUser *alice;
};

TestServer *MailReading::server = nullptr;
MailUser *MailReading::alice = nullptr;

// Collects the "subject" of each item of a page's "content" array, keeping the response order, so
// a test can check both which messages are on a page and their order with one comparison. at()
// throws if "content" or "subject" is missing, which fails the test instead of yielding an empty
// list.
std::vector<std::string> subjectsOf(const nlohmann::json &page)
{
    std::vector<std::string> subjects;
    for (const auto &message : page.at("content"))
        subjects.push_back(message.at("subject"));
    return subjects;
}

TEST_F(MailReading, PagesAreNewestFirst)
{
    // Each test makes its own reader, so mail sent by other tests on the shared server never
    // changes these counts.
    ApiClient client(server->port());
    const MailUser reader = makeMailUser(client, "pages@example.test");
    // Messages 0 to 4 are sent in that order, so a newest-first inbox starts with "Message 4".
    for (int i = 0; i < 5; ++i)
        sendMail(client, *alice, reader.email, "Message " + std::to_string(i), "Body " + std::to_string(i));

    // With 5 messages and a page size of 2 there are ceil(5 / 2) = 3 pages. Page 0 holds messages
    // 4 and 3, and the last page, page 2, holds only "Message 0".
    const ApiResponse first = client.get("/mail/inbox?page=0&size=2", reader.token);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(subjectsOf(first.json), (std::vector<std::string>{"Message 4", "Message 3"}));
    EXPECT_EQ(first.json["page"], 0);
    EXPECT_EQ(first.json["size"], 2);
    EXPECT_EQ(first.json["totalElements"], 5);
    EXPECT_EQ(first.json["totalPages"], 3);
    const ApiResponse last = client.get("/mail/inbox?page=2&size=2", reader.token);
    EXPECT_EQ(subjectsOf(last.json), (std::vector<std::string>{"Message 0"}));
    // A page far past the end still answers, with an empty "content" array.
    const ApiResponse beyond = client.get("/mail/inbox?page=7&size=2", reader.token);
    EXPECT_TRUE(beyond.json["content"].empty());

    // With no query the page size is 20, so all five messages fit on one page.
    const ApiResponse defaults = client.get("/mail/inbox", reader.token);
    EXPECT_EQ(defaults.json["size"], 20);
    EXPECT_EQ(defaults.json["totalPages"], 1);
    const nlohmann::json &item = defaults.json["content"][0];
    // Every list item must carry these fields with these JSON types. The text fields, the id and
    // the time among them, are strings.
    for (const char *key : {"id", "sender", "senderEmail", "recipient", "subject", "preview", "receivedAt"})
        EXPECT_TRUE(item[key].is_string()) << key;
    // A list item carries its preview; the body comes with the detail.
    EXPECT_FALSE(item.contains("body"));
    for (const char *key : {"spamScore", "scamScore", "trustScore", "confidenceScore", "reportCount"})
        EXPECT_TRUE(item[key].is_number_integer()) << key;
    for (const char *key : {"read", "verified", "brandWarning", "analysisPending"})
        EXPECT_TRUE(item[key].is_boolean()) << key;
    // Nothing has opened the message yet, so it is still unread.
    EXPECT_EQ(item["senderEmail"], "alice@example.test");
    EXPECT_EQ(item["read"], false);

    // An empty folder still reports one page, not zero.
    const ApiResponse empty = client.get("/mail/archive", reader.token);
    EXPECT_TRUE(empty.json["content"].empty());
    EXPECT_EQ(empty.json["totalPages"], 1);
}

// One large-body case. name is used in the reader's address and in the test name, so it must be
// unique and made of characters valid in both.
struct LargeBodyCase
{
    const char *name;
    std::string body;
};

// Has no suite setup of its own, so gtest runs the inherited MailReading::SetUpTestSuite for this
// suite.
class ListOfLargeMessages : public MailReading, public ::testing::WithParamInterface<LargeBodyCase>
{};

// A page of large messages stays small: its items carry previews, the detail carries the body.
TEST_P(ListOfLargeMessages, CarriesPreviewsNotBodies)
{
    ApiClient client(server->port());
    // Each case gets its own reader, so its inbox holds exactly the three messages it sends.
    const MailUser reader = makeMailUser(client, std::string("large.") + GetParam().name + "@example.test");
    for (int i = 0; i < 3; ++i)
        sendMail(client, *alice, reader.email, "Large " + std::to_string(i), GetParam().body);
    const ApiResponse page = client.get("/mail/inbox", reader.token);
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.json["content"].size(), 3u);
    // Three bodies of 1.5 MB each go out. A page under 16 KiB shows that no body was included in
    // it.
    EXPECT_LT(page.body.size(), 16u * 1024u);
    const nlohmann::json &item = page.json["content"][0];
    // Both the plain and the markup case expect exactly 140 characters, so a body longer than that
    // yields a 140-character preview in either case.
    EXPECT_EQ(item["preview"].get<std::string>().size(), 140u);
    const ApiResponse detail =
        client.get("/mail/" + item["id"].get<std::string>() + "?analyze=false", reader.token);
    EXPECT_EQ(detail.json["body"], GetParam().body);
}

// The lambda turns each case's name into the test name suffix, so the names must be distinct.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListOfLargeMessages,
    ::testing::Values(LargeBodyCase{"plain", std::string(1'500'000, 'a')},
                      LargeBodyCase{"markup", "<p>" + std::string(1'500'000, 'b') + "</p>"}),
    [](const ::testing::TestParamInfo<LargeBodyCase> &info) { return std::string(info.param.name); });

// One search case. subjects lists the expected matches in the expected newest-first order.
struct SearchCase
{
    const char *name;
    const char *keyword;
    std::vector<std::string> subjects;
};

// Adds a searcher whose inbox is filled once in suite setup and then shared, read-only, by every
// search case.
class MailSearch : public MailReading, public ::testing::WithParamInterface<SearchCase>
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one, so the base setup has to be called explicitly;
        // without it neither the server nor alice would exist.
        MailReading::SetUpTestSuite();
        ApiClient client(server->port());
        searcher = new MailUser(makeMailUser(client, "searcher@example.test"));
        // This user is created only to send one message. Its address supplies the sender-address
        // and sender-name matches.
        const MailUser other = makeMailUser(client, "zed.sender@other.test");
        // The three messages give distinct targets: a subject and a literal "100%", a body phrase
        // with a non-ASCII capital, and a different sender.
        sendMail(client, *alice, searcher->email, "Quarterly Invoice", "Please pay 100% of it");
        sendMail(client, *alice, searcher->email, "Lunch", "Shall we meet at the CAFÉ near the office?");
        sendMail(client, other, searcher->email, "Hello", "plain words");
    }
    static void TearDownTestSuite()
    {
        // searcher is deleted before the base teardown deletes the server.
        delete searcher;
        MailReading::TearDownTestSuite();
    }
    static MailUser *searcher;
};

MailUser *MailSearch::searcher = nullptr;

TEST_P(MailSearch, FindsSenderAddressSubjectAndBody)
{
    ApiClient client(server->port());
    const SearchCase &c = GetParam();
    // The keyword is URL-encoded, so "%", spaces and "_" reach the server as typed.
    const ApiResponse page =
        client.get("/mail/inbox?keyword=" + httplib::detail::encode_query_param(c.keyword), searcher->token);
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_EQ(subjectsOf(page.json), c.subjects);
    // The total must equal the number of matches, so the filter also applies to the count and not
    // only to the page.
    EXPECT_EQ(page.json["totalElements"], c.subjects.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailSearch,
    ::testing::Values(SearchCase{"subject_any_case", "qUARTERLY", {"Quarterly Invoice"}},
                      SearchCase{"body", "meet at", {"Lunch"}},
                      SearchCase{"sender_address", "OTHER.TEST", {"Hello"}},
                      SearchCase{"sender_name", "zed.sender", {"Hello"}},
                      SearchCase{"percent_is_literal", "100%", {"Quarterly Invoice"}},
                      SearchCase{"underscore_is_literal", "_", {}},
                      SearchCase{"no_match", "nothing like this", {}},
                      SearchCase{"blank_is_no_filter", "   ", {"Hello", "Lunch", "Quarterly Invoice"}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

TEST_F(MailReading, UnifiedInboxCoversEveryLinkedAccount)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "home@example.test");
    // The user links a second address. A 200 response carries the new account's "id", which is
    // used below to narrow the inbox.
    const ApiResponse work =
        client.post("/mail-accounts", {{"email", "work@example.test"}, {"displayName", "Work"}}, user.token);
    ASSERT_EQ(work.status, 200) << work.body;
    sendMail(client, *alice, "home@example.test", "To home", "a");
    sendMail(client, *alice, "work@example.test", "To work", "b");
    // With no accountId, the inbox merges both linked addresses, newest first.
    const ApiResponse unified = client.get("/mail/inbox", user.token);
    EXPECT_EQ(subjectsOf(unified.json), (std::vector<std::string>{"To work", "To home"}));
    const ApiResponse narrowed =
        client.get("/mail/inbox?accountId=" + work.json["id"].get<std::string>(), user.token);
    EXPECT_EQ(subjectsOf(narrowed.json), (std::vector<std::string>{"To work"}));
}

// One HTTP call against a single message.
struct Step
{
    const char *method; // "POST" or "DELETE"
    const char *suffix; // after /mail/{id}
};

// One action scenario. steps run in order against the same message, then the end state is checked.
struct ActionCase
{
    const char *name;
    std::vector<Step> steps;
    const char *folder; // expected folder at the end, or "" when the message is gone
    // The read flag the message must have after the last step.
    bool read;
};

class MailActions : public MailReading, public ::testing::WithParamInterface<ActionCase>
{};

TEST_P(MailActions, MoveTheMessage)
{
    ApiClient client(server->port());
    // The static counter gives every case a fresh address, so no two cases share a mailbox on the
    // shared server.
    static int counter = 0;
    const MailUser user = makeMailUser(client, "actions" + std::to_string(++counter) + "@example.test");
    sendMail(client, *alice, user.email, "Act on me", "body");
    // The new user has received exactly one message, so it is the first id in the inbox.
    const std::string id = folderIds(client, user, "inbox").at(0);
    const ActionCase &c = GetParam();
    for (const Step &step : c.steps) {
        // Any method other than "DELETE" is sent as a POST with an empty JSON object.
        const ApiResponse response =
            std::string(step.method) == "DELETE"
                ? client.del("/mail/" + id + step.suffix, user.token)
                : client.post("/mail/" + id + step.suffix, nlohmann::json::object(), user.token);
        // A 204 carries no body, so the echoed id is checked only on a 200.
        ASSERT_TRUE(response.status == 200 || response.status == 204) << step.suffix << " " << response.body;
        if (response.status == 200) {
            EXPECT_EQ(response.json["id"], id);
        }
    }
    const ApiResponse detail = client.get("/mail/" + id + "?analyze=false", user.token);
    // An empty expected folder means the message must be gone, so the detail must answer 404.
    if (std::string(c.folder).empty()) {
        EXPECT_EQ(detail.status, 404);
        return;
    }
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ(detail.json["folder"], c.folder);
    EXPECT_EQ(detail.json["read"], c.read);
    const std::vector<std::string> listed = folderIds(client, user, c.folder);
    // The message must appear exactly once in its folder listing, never duplicated.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), id), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailActions,
    ::testing::Values(
        ActionCase{"archive", {{"POST", "/archive"}}, "archive", false},
        ActionCase{"spam", {{"POST", "/spam"}}, "spam", false},
        ActionCase{"not_spam", {{"POST", "/spam"}, {"POST", "/not-spam"}}, "inbox", false},
        ActionCase{"delete_moves_to_trash", {{"DELETE", ""}}, "trash", false},
        ActionCase{"delete_twice_stays_in_trash", {{"DELETE", ""}, {"DELETE", ""}}, "trash", false},
        ActionCase{"restore_returns_to_inbox", {{"DELETE", ""}, {"POST", "/restore"}}, "inbox", false},
        ActionCase{"restore_returns_to_archive",
                   {{"POST", "/archive"}, {"DELETE", ""}, {"POST", "/restore"}},
                   "archive",
                   false},
        ActionCase{"read", {{"POST", "/read"}}, "inbox", true},
        ActionCase{"unread", {{"POST", "/read"}, {"POST", "/unread"}}, "inbox", false},
        ActionCase{"delete_permanently", {{"DELETE", "/permanent"}}, "", false}),
    [](const ::testing::TestParamInfo<ActionCase> &info) { return std::string(info.param.name); });

TEST_F(MailReading, AnalysisIsPendingThenCompletes)
{
    ApiClient client(server->port());
    const MailUser user = makeMailUser(client, "analysed@example.test");
    // The queue is paused, so the first detail request finds the analysis not yet done.
    server->context().analysisQueue.setPaused(true);
    sendMail(client, *alice, user.email, "URGENT: verify your account password now",
             "Your account will be suspended within 24 hours. Verify your password at "
             "<a href=\"http://203.0.113.7/login\">https://example-bank.test/login</a>");
    const std::string id = folderIds(client, user, "inbox").at(0);

    // Asking for analysis with the queue paused gives a pending state and an empty "aiAnalysis".
    // Opening the detail also marks the message read.
    const ApiResponse pending = client.get("/mail/" + id + "?language=en&analyze=true", user.token);
    // The queue is resumed before any ASSERT. A failing ASSERT returns early, and a queue left
    // paused would affect the suite's later tests.
    server->context().analysisQueue.setPaused(false);
    ASSERT_EQ(pending.status, 200) << pending.body;
    EXPECT_EQ(pending.json["analysisPending"], true);
    EXPECT_TRUE(pending.json["aiAnalysis"].empty());
    EXPECT_EQ(pending.json["read"], true);

    // The queued work is drained before the re-read, so the next fetch can require that the
    // analysis has finished.
    server->context().analysisQueue.drain();
    const nlohmann::json done = client.get("/mail/" + id + "?language=en&analyze=false", user.token).json;
    ASSERT_EQ(done["analysisPending"], false) << "the analysis did not complete";
    EXPECT_FALSE(done["aiAnalysis"].empty());
    // The message threatens a suspension within 24 hours and has a link whose shown address
    // differs from its target. It must score at least 35 for scam and not be rated LOW.
    EXPECT_GE(done["scamScore"].get<int>(), 35);
    EXPECT_NE(done["riskLevel"], "LOW");

    // The same finished analysis is requested in another language with analyze=false, and it must
    // come back different from the English text.
    const ApiResponse chinese = client.get("/mail/" + id + "?language=zh&analyze=false", user.token);
    ASSERT_FALSE(chinese.json["aiAnalysis"].empty());
    EXPECT_NE(chinese.json["aiAnalysis"], done["aiAnalysis"]);
    const std::string line = chinese.json["aiAnalysis"][0];
    // A byte at or above 0xe4 rules out an all-ASCII line.
    EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xe4;
    })) << line;
}

TEST_F(MailReading, BadQueriesAndIdsAreRefused)
{
    ApiClient client(server->port());
    // Malformed paging or account parameters answer 400 with a JSON "message". A page of -1, a
    // size of 0 or 101, a non-number and a fraction are all refused.
    for (const char *query : {"page=-1", "size=0", "size=101", "size=abc", "page=1.5", "accountId=x"}) {
        const ApiResponse response = client.get(std::string("/mail/inbox?") + query, alice->token);
        EXPECT_EQ(response.status, 400) << query;
        EXPECT_TRUE(response.json["message"].is_string());
    }
    // Malformed message ids, unknown ids and an unknown attachment all answer 404, not 400. The
    // list includes zero, a negative id, an exponent and an encoded path.
    for (const char *path : {"/mail/abc", "/mail/0", "/mail/-1", "/mail/1e3", "/mail/..%2F..%2Fetc%2Fpasswd",
                             "/mail/999999", "/mail/attachments/x/download"})
        EXPECT_EQ(client.get(path, alice->token).status, 404) << path;
    // A word that is neither a folder name nor an id also answers 404.
    EXPECT_EQ(client.get("/mail/junk", alice->token).status, 404);
}

// Every way of reaching another user's message, attachment or account answers 404, and changes nothing.
TEST_F(MailReading, AnotherUsersObjectsAreNotFound)
{
    ApiClient client(server->port());
    // owner receives a message with one attachment. stranger then tries every route to it with
    // stranger's own token.
    const MailUser owner = makeMailUser(client, "owner@example.test");
    const MailUser stranger = makeMailUser(client, "stranger@example.test");
    // The attachment's downloaded content is checked against "hi" at the end.
    sendMail(client, *alice, owner.email, "Private", "for the owner only",
             nlohmann::json::array(
                 {{{"fileName", "a.txt"}, {"contentType", "text/plain"}, {"base64Content", "aGk="}}}));
    const ApiResponse detail = client.get("/mail/" + folderIds(client, owner, "inbox").at(0), owner.token);
    const std::string id = detail.json["id"];
    const std::string attachment = detail.json["attachments"][0]["id"];

    const std::vector<std::pair<std::string, std::string>> requests{
        {"GET", "/mail/" + id},
        {"POST", "/mail/" + id + "/read"},
        {"POST", "/mail/" + id + "/unread"},
        {"POST", "/mail/" + id + "/archive"},
        {"POST", "/mail/" + id + "/spam"},
        {"POST", "/mail/" + id + "/not-spam"},
        {"POST", "/mail/" + id + "/restore"},
        {"DELETE", "/mail/" + id},
        {"DELETE", "/mail/" + id + "/permanent"},
        {"POST", "/mail/" + id + "/reply"},
        {"POST", "/mail/" + id + "/reply-all"},
        {"POST", "/mail/" + id + "/forward"},
        {"POST", "/reports/emails/" + id + "/scam"},
        {"GET", "/mail/attachments/" + attachment + "/download"},
        {"DELETE", "/mail-accounts/" + owner.accountId},
        {"POST", "/mail-accounts/" + owner.accountId + "/sync"},
    };
    // The one body used for every POST holds the fields that reply, forward and report read, so a
    // refusal cannot come from a missing field. Every route must still answer 404.
    const nlohmann::json body{{"body", "hi"}, {"to", "x@example.test"}, {"reason", "phishing"}};
    for (const auto &[method, path] : requests) {
        const ApiResponse response = method == "GET"      ? client.get(path, stranger.token)
                                     : method == "DELETE" ? client.del(path, stranger.token)
                                                          : client.post(path, body, stranger.token);
        EXPECT_EQ(response.status, 404) << method << " " << path << " " << response.body;
        EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
    }
    // Afterwards the owner's message is still in the inbox, the owner still has one account, and
    // the attachment still downloads. No stranger request changed anything.
    const ApiResponse after = client.get("/mail/" + id + "?analyze=false", owner.token);
    ASSERT_EQ(after.status, 200);
    EXPECT_EQ(after.json["folder"], "inbox");
    EXPECT_EQ(client.get("/mail-accounts", owner.token).json.size(), 1u);
    const ApiResponse download = client.get("/mail/attachments/" + attachment + "/download", owner.token);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, "hi");
}

} // namespace
