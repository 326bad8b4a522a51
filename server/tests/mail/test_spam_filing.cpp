// Mail that arrives (an account sync's .eml import, a local delivery) and reads as spam is filed into
// Spam by its first analysis; other mail stays in the inbox, the sender's copy stays in Sent, and a
// message the user moved back is not filed again.
#include "api_client.h"
#include "mail/analysis_queue.h"
#include "mail_users.h"
#include "test_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Drives a whole test server through its HTTP API: mail arrives either by syncing an account whose
// drop directory holds .eml files or by one user sending to another, then the analysis queue is
// drained and each message's folder and spam score are read back. Filing happens at analysis,
// after arrival, so every check drains the queue before it looks. A score of 70 is where the
// assertions draw the line between spam and other mail. Both raw messages use CRLF line ends and a
// blank line to end the headers.
const char *const bulkSpamEml = "From: offers4471@promo-mailer.test\r\n"
                                "To: undisclosed-recipients:;\r\n"
                                "Subject: LOWEST MORTGAGE RATES - SAVE 60% TODAY!!!\r\n"
                                "Content-Type: text/html; charset=utf-8\r\n\r\n"
                                "<html><body><font color=\"red\">Refinance NOW!</font>"
                                "<img src=\"http://promo-mailer.test/r.gif\"><p>Lowest price guaranteed, no "
                                "obligation. Call toll free 1-800-555-0199 or <a "
                                "href=\"http://promo-mailer.test/go\">click here</a>!!!</p><p>To be removed "
                                "from our list reply REMOVE.</p></body></html>\r\n";

const char *const personalEml = "From: \"Dana Lee\" <dana@example.org>\r\n"
                                "To: reader@example.test\r\n"
                                "Subject: Lunch on Friday\r\n"
                                "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                                "Hi, shall we meet at noon at the usual place? Dana\r\n";

class SpamFiling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own server and two users, reader and sender, each with a mail account
        // made by makeMailUser.
        server = std::make_unique<TestServer>();
        client = std::make_unique<ApiClient>(server->port());
        reader = makeMailUser(*client, "reader@example.test");
        sender = makeMailUser(*client, "sender@example.test");
    }

    // Runs the queued analyses now and answers the message's detail.
    nlohmann::json analysedDetail(const MailUser &user, const std::string &id)
    {
        // The queue is drained before the detail is read, so the folder and score it shows come
        // from the analysis that arrival queued.
        server->context().analysisQueue.drain();
        return client->get("/mail/" + id + "?analyze=false", user.token).json;
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<ApiClient> client;
    MailUser reader;
    MailUser sender;
};

TEST_F(SpamFiling, ImportedSpamGoesToSpamAndOtherMailStaysInTheInbox)
{
    // The sync of reader's account imports the files placed here, in a directory named by the
    // account's address under the server's data directory.
    const std::filesystem::path drop = server->dataDir() / "inbox-drop" / "reader@example.test";
    std::filesystem::create_directories(drop);
    std::ofstream(drop / "bulk.eml", std::ios::binary) << bulkSpamEml;
    std::ofstream(drop / "personal.eml", std::ios::binary) << personalEml;
    const ApiResponse synced =
        client->post("/mail-accounts/" + reader.accountId + "/sync", nlohmann::json::object(), reader.token);
    // Both files are imported and both are still in the inbox right after the sync, before any
    // analysis has run.
    ASSERT_EQ(synced.json["imported"], 2) << synced.body;
    const std::vector<std::string> arrived = folderIds(*client, reader, "inbox");
    ASSERT_EQ(arrived.size(), 2u);
    for (const std::string &id : arrived) {
        const nlohmann::json detail = analysedDetail(reader, id);
        ASSERT_EQ(detail["analysisPending"], false);
        // The bulk message is told apart by its subject, since the two are read back in whatever
        // order folderIds gives.
        const bool bulk = detail["subject"].get<std::string>().starts_with("LOWEST");
        EXPECT_EQ(detail["folder"], bulk ? "spam" : "inbox") << detail["spamScore"];
        EXPECT_EQ(detail["spamScore"].get<int>() >= 70, bulk) << detail["spamScore"];
    }
    // The user's verdict stands: moved back, the message is not filed again.
    const std::string filed = folderIds(*client, reader, "spam").at(0);
    // Marking the filed message not spam moves it back to the inbox, and a later read with
    // analyze=true leaves it there.
    EXPECT_EQ(
        client->post("/mail/" + filed + "/not-spam", nlohmann::json::object(), reader.token).json["folder"],
        "inbox");
    EXPECT_EQ(client->get("/mail/" + filed + "?analyze=true", reader.token).json["folder"], "inbox");
}

TEST_F(SpamFiling, DeliveredSpamGoesToTheRecipientsSpamAndTheSentCopyStays)
{
    const nlohmann::json sent =
        sendMail(*client, sender, "reader@example.test", "EARN $5000 PER WEEK FROM HOME!!!",
                 "Dear friend, earn money and cash income from home, guaranteed! No obligation, risk free. "
                 "Click here or call toll free 1-800-555-0100 now!!! To be removed from our list, reply "
                 "REMOVE; you are receiving this as a valued member.");
    // The sender's copy is filed in sent at once; after draining it is still in sent although the
    // same text scores as spam for the recipient.
    EXPECT_EQ(sent["folder"], "sent");
    server->context().analysisQueue.drain();
    // keyword=PER%20WEEK is the URL-encoded search "PER WEEK", which picks this message out of the
    // recipient's mail.
    const std::vector<std::string> filed = folderIds(*client, reader, "spam", "keyword=PER%20WEEK");
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_TRUE(folderIds(*client, reader, "inbox", "keyword=PER%20WEEK").empty());
    EXPECT_GE(
        client->get("/mail/" + filed.front() + "?analyze=false", reader.token).json["spamScore"].get<int>(),
        70);
    const std::string sentId = sent["id"];
    EXPECT_EQ(analysedDetail(sender, sentId)["folder"], "sent");
}

TEST_F(SpamFiling, DeliveredPersonalMailStaysInTheInbox)
{
    const nlohmann::json sent =
        sendMail(*client, sender, "reader@example.test", "Lunch on Friday", "Shall we meet at noon? Dana");
    std::vector<std::string> arrived;
    // Delivery to the recipient may not be visible at once, so the inbox is polled up to 100
    // times, without waiting between tries, until the message shows.
    for (int attempt = 0; attempt < 100 && arrived.empty(); ++attempt)
        arrived = folderIds(*client, reader, "inbox", "keyword=Lunch");
    ASSERT_EQ(arrived.size(), 1u);
    const nlohmann::json detail = analysedDetail(reader, arrived.front());
    // analysisPending must be false so the folder and score below are those of the finished
    // analysis.
    ASSERT_EQ(detail["analysisPending"], false);
    EXPECT_EQ(detail["folder"], "inbox");
    EXPECT_LT(detail["spamScore"].get<int>(), 70);
}

} // namespace
