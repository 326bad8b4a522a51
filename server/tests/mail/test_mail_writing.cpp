// Sending, drafts, replies and forwards: bodies are validated (nothing is stored or left on disk when they
// are refused), attachments are decoded and kept, and mail to a local user lands in that user's inbox.
#include "api_client.h"
#include "mail_users.h"
#include "test_server.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Suite fixture with one server and two users: alice sends and bob is the local recipient whose
// inbox shows delivery.
class MailWriting : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        ApiClient client(server->port());
        alice = new MailUser(makeMailUser(client, "alice@example.test"));
        bob = new MailUser(makeMailUser(client, "bob@example.test"));
    }
    static void TearDownTestSuite()
    {
        delete bob;
        delete alice;
        delete server;
    }

    // Counts the entries in the server's attachments directory. Tests compare the count before and
    // after a refused request. std::filesystem::directory_iterator throws if that directory does
    // not exist.
    static std::size_t storedFiles()
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto &entry :
             std::filesystem::directory_iterator(server->dataDir() / "attachments"))
            ++count;
        return count;
    }

    static TestServer *server;
    static MailUser *alice;
    static MailUser *bob;
};

TestServer *MailWriting::server = nullptr;
MailUser *MailWriting::alice = nullptr;
MailUser *MailWriting::bob = nullptr;

// One malformed compose request, together with the status it must get.
struct BadComposeCase
{
    const char *name;
    const char *path;
    nlohmann::json body; // "accountId" of "ALICE" is replaced by alice's account id
    int status;
};

class MailWritingBadInput : public MailWriting, public ::testing::WithParamInterface<BadComposeCase>
{};

// For each bad request, the stored file count and alice's sent and draft counts are taken before
// and after. The status must match, the error must be a JSON object with a "message", and nothing
// may be added.
TEST_P(MailWritingBadInput, IsRefusedAndStoresNothing)
{
    ApiClient client(server->port());
    const BadComposeCase &c = GetParam();
    nlohmann::json body = c.body;
    // alice's account id is only known at run time, so the case data uses the "ALICE" placeholder.
    if (body.contains("accountId") && body["accountId"] == "ALICE")
        body["accountId"] = alice->accountId;
    const std::size_t filesBefore = storedFiles();
    const std::size_t sentBefore = folderIds(client, *alice, "sent").size();
    const std::size_t draftsBefore = folderIds(client, *alice, "drafts").size();
    const ApiResponse response = client.post(c.path, body, alice->token);
    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string()) << response.body;
    EXPECT_EQ(storedFiles(), filesBefore);
    EXPECT_EQ(folderIds(client, *alice, "sent").size(), sentBefore);
    EXPECT_EQ(folderIds(client, *alice, "drafts").size(), draftsBefore);
}

// A valid attachment. Some cases place it ahead of a bad one, so a file stored before the refusal
// would show up in the file count.
const nlohmann::json goodFile{
    {"fileName", "ok.txt"}, {"contentType", "text/plain"}, {"base64Content", "b2s="}};

INSTANTIATE_TEST_SUITE_P(
    Cases, MailWritingBadInput,
    ::testing::Values(
        BadComposeCase{"missing_account", "/mail/send", {{"to", "bob@example.test"}}, 400},
        BadComposeCase{
            "account_of_wrong_kind", "/mail/send", {{"accountId", true}, {"to", "bob@example.test"}}, 400},
        BadComposeCase{
            "unknown_account", "/mail/send", {{"accountId", "987654"}, {"to", "bob@example.test"}}, 404},
        BadComposeCase{"missing_recipient", "/mail/send", {{"accountId", "ALICE"}, {"subject", "x"}}, 400},
        BadComposeCase{"bad_recipient", "/mail/send", {{"accountId", "ALICE"}, {"to", "bob@, nobody"}}, 400},
        BadComposeCase{"subject_of_wrong_kind",
                       "/mail/send",
                       {{"accountId", "ALICE"}, {"to", "bob@example.test"}, {"subject", 3}},
                       400},
        BadComposeCase{"attachments_not_a_list",
                       "/mail/send",
                       {{"accountId", "ALICE"}, {"to", "bob@example.test"}, {"attachments", "file"}},
                       400},
        BadComposeCase{"attachment_not_an_object",
                       "/mail/drafts",
                       {{"accountId", "ALICE"}, {"attachments", nlohmann::json::array({goodFile, 5})}},
                       400},
        BadComposeCase{
            "malformed_base64",
            "/mail/send",
            {{"accountId", "ALICE"},
             {"to", "bob@example.test"},
             {"attachments",
              nlohmann::json::array({goodFile, {{"fileName", "bad.bin"}, {"base64Content", "@@@="}}})}},
            400},
        BadComposeCase{
            "base64_without_padding",
            "/mail/drafts",
            {{"accountId", "ALICE"},
             {"attachments", nlohmann::json::array({{{"fileName", "a"}, {"base64Content", "b2s"}}})}},
            400},
        BadComposeCase{
            "attachment_without_name",
            "/mail/drafts",
            {{"accountId", "ALICE"}, {"attachments", nlohmann::json::array({{{"base64Content", "b2s="}}})}},
            400},
        BadComposeCase{
            "attachment_without_content",
            "/mail/drafts",
            {{"accountId", "ALICE"}, {"attachments", nlohmann::json::array({{{"fileName", "a"}}})}},
            400}),
    [](const ::testing::TestParamInfo<BadComposeCase> &info) { return std::string(info.param.name); });

TEST_F(MailWriting, OversizedBodyIsRefused)
{
    ApiClient client(server->port());
    // The body is 33 MiB of 'A' plus the JSON framing, above the 32 MiB limit used elsewhere in
    // these tests.
    const std::string huge(33u * 1024u * 1024u, 'A');
    const ApiResponse response = client.postRaw("/mail/send",
                                                R"({"accountId":")" + alice->accountId +
                                                    R"(","to":"bob@example.test","body":")" + huge + "\"}",
                                                "application/json", alice->token);
    // An oversized body is refused with 413 and a JSON message.
    EXPECT_EQ(response.status, 413);
    EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
    // A new client confirms the server still answers after refusing the upload, apart from
    // whatever happened to the first connection.
    ApiClient fresh(server->port());
    EXPECT_EQ(fresh.get("/users/me", alice->token).status, 200);
}

TEST_F(MailWriting, SendKeepsAttachmentsAndDeliversLocally)
{
    ApiClient client(server->port());
    // The expected 10 bytes are three low bytes, "binary" and 0xff. Concatenating std::string
    // pieces keeps the leading NUL, which a plain C string literal would end at.
    const std::string bytes = std::string{'\x00', '\x01', '\x02'} + "binary" + '\xff';
    // The recipient list has stray spaces, mixed case and a ";" separator. The attachment name
    // carries directory parts.
    const nlohmann::json sent =
        sendMail(client, *alice, " Bob@Example.test ; outside@elsewhere.test", "Report", "See attached",
                 nlohmann::json::array({{{"fileName", "../../etc/report.pdf"},
                                         {"contentType", "application/pdf"},
                                         {"base64Content", "AAECYmluYXJ5/w=="}}}));
    EXPECT_EQ(sent["folder"], "sent");
    // Recipients come back trimmed, lowercased and joined with ", ".
    EXPECT_EQ(sent["recipient"], "bob@example.test, outside@elsewhere.test");
    EXPECT_EQ(sent["senderEmail"], "alice@example.test");
    ASSERT_EQ(sent["attachments"].size(), 1u);
    // Only the last path component of the file name is kept. fileSize is the decoded length, 10,
    // not the Base64 length.
    EXPECT_EQ(sent["attachments"][0]["fileName"], "report.pdf");
    EXPECT_EQ(sent["attachments"][0]["fileSize"], 10);
    const ApiResponse own =
        client.get(sent["attachments"][0]["downloadUrl"].get<std::string>(), alice->token);
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body, bytes);

    // Delivery to a local user puts a separate copy in bob's inbox, with its own id and its own
    // attachment record.
    const ApiResponse inbox = client.get("/mail/inbox?keyword=Report", bob->token);
    ASSERT_EQ(inbox.json["content"].size(), 1u);
    const std::string copyId = inbox.json["content"][0]["id"];
    EXPECT_NE(copyId, sent["id"]);
    const ApiResponse copy = client.get("/mail/" + copyId + "?analyze=false", bob->token);
    EXPECT_EQ(copy.json["senderEmail"], "alice@example.test");
    ASSERT_EQ(copy.json["attachments"].size(), 1u);
    const ApiResponse theirs =
        client.get(copy.json["attachments"][0]["downloadUrl"].get<std::string>(), bob->token);
    EXPECT_EQ(theirs.body, bytes);
    // Removing the recipient's copy leaves the sender's file intact.
    EXPECT_EQ(client.del("/mail/" + copyId + "/permanent", bob->token).status, 204);
    EXPECT_EQ(client.get(sent["attachments"][0]["downloadUrl"].get<std::string>(), alice->token).body, bytes);
}

TEST_F(MailWriting, DraftIsStoredAndNotDelivered)
{
    ApiClient client(server->port());
    // A draft with all compose fields is saved to drafts and must not reach bob.
    const ApiResponse draft = client.post("/mail/drafts",
                                          {{"accountId", alice->accountId},
                                           {"to", "bob@example.test"},
                                           {"subject", "Unfinished"},
                                           {"body", "so far"},
                                           {"attachments", nlohmann::json::array()}},
                                          alice->token);
    ASSERT_EQ(draft.status, 200) << draft.body;
    EXPECT_EQ(draft.json["folder"], "drafts");
    EXPECT_EQ(draft.json["subject"], "Unfinished");
    EXPECT_TRUE(client.get("/mail/inbox?keyword=Unfinished", bob->token).json["content"].empty());
    // A draft needs no recipient, unlike a send, which the missing_recipient case refuses with
    // 400.
    const ApiResponse noRecipient = client.post(
        "/mail/drafts", {{"accountId", alice->accountId}, {"body", "note to self"}}, alice->token);
    EXPECT_EQ(noRecipient.status, 200) << noRecipient.body;
}

TEST_F(MailWriting, ReplyReplyAllAndForward)
{
    ApiClient client(server->port());
    const MailUser carol = makeMailUser(client, "carol@example.test");
    const MailUser dan = makeMailUser(client, "dan@example.test");
    // alice writes to bob and carol with one attachment that has no content type. Both replies
    // start from bob's copy.
    sendMail(client, *alice, "bob@example.test, carol@example.test", "Plan", "Let us plan",
             nlohmann::json::array({{{"fileName", "plan.txt"}, {"base64Content", "cGxhbg=="}}}));
    const std::string atBob = client.get("/mail/inbox?keyword=Plan", bob->token).json["content"][0]["id"];

    // A reply goes only to the original sender, with the subject prefixed "Re: ".
    ASSERT_EQ(client.post("/mail/" + atBob + "/reply", {{"body", "Only to Alice"}}, bob->token).status, 200);
    const ApiResponse aliceInbox = client.get("/mail/inbox?keyword=Only%20to%20Alice", alice->token);
    ASSERT_EQ(aliceInbox.json["content"].size(), 1u);
    EXPECT_EQ(aliceInbox.json["content"][0]["subject"], "Re: Plan");
    EXPECT_TRUE(client.get("/mail/inbox?keyword=Only%20to%20Alice", carol.token).json["content"].empty());

    // Reply-all reaches the sender and the other recipients, but not the user who replies.
    ASSERT_EQ(client.post("/mail/" + atBob + "/reply-all", {{"body", "To everyone"}}, bob->token).status,
              200);
    EXPECT_EQ(client.get("/mail/inbox?keyword=To%20everyone", alice->token).json["content"].size(), 1u);
    EXPECT_EQ(client.get("/mail/inbox?keyword=To%20everyone", carol.token).json["content"].size(), 1u);
    EXPECT_TRUE(client.get("/mail/inbox?keyword=To%20everyone", bob->token).json["content"].empty());

    // A non-string body answers 400, and a forward without "to" answers 400.
    EXPECT_EQ(client.post("/mail/" + atBob + "/reply", {{"body", 5}}, bob->token).status, 400);
    EXPECT_EQ(client.post("/mail/" + atBob + "/forward", {{"body", "fyi"}}, bob->token).status, 400);
    ASSERT_EQ(
        client.post("/mail/" + atBob + "/forward", {{"to", "dan@example.test"}, {"body", "fyi"}}, bob->token)
            .status,
        200);
    const ApiResponse forwarded = client.get("/mail/inbox?keyword=fyi", dan.token);
    ASSERT_EQ(forwarded.json["content"].size(), 1u);
    EXPECT_EQ(forwarded.json["content"][0]["subject"], "Fwd: Plan");
    // The forward carries the original attachment, readable by the new recipient, and its subject
    // is prefixed "Fwd: ".
    const ApiResponse detail = client.get(
        "/mail/" + forwarded.json["content"][0]["id"].get<std::string>() + "?analyze=false", dan.token);
    ASSERT_EQ(detail.json["attachments"].size(), 1u);
    EXPECT_EQ(client.get(detail.json["attachments"][0]["downloadUrl"].get<std::string>(), dan.token).body,
              "plan");
}

TEST_F(MailWriting, ConcurrentSendsAllArrive)
{
    ApiClient setup(server->port());
    const MailUser target = makeMailUser(setup, "busy@example.test");
    // 8 threads send 5 messages each, 40 in all, each thread on its own client. Reads of alice's
    // sent folder are interleaved with the sends.
    constexpr int senders = 8;
    constexpr int each = 5;
    // failures is atomic because all threads increment it.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < senders; ++i) {
        // i is captured by value because the loop variable changes. The rest is captured by
        // reference and stays valid until the joins below.
        threads.emplace_back([&, i] {
            ApiClient client(server->port());
            for (int n = 0; n < each; ++n) {
                try {
                    sendMail(client, *alice, target.email,
                             "Burst " + std::to_string(i) + "-" + std::to_string(n), "x");
                } catch (const std::exception &) {
                    ++failures;
                }
                if (client.get("/mail/sent?size=5", alice->token).status != 200)
                    ++failures;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Every send must arrive: 8 * 5 = 40 matches in the target's inbox.
    EXPECT_EQ(setup.get("/mail/inbox?keyword=Burst", target.token).json["totalElements"], senders * each);
}

} // namespace
