// Sync imports the new .eml files of DATA_DIR/inbox-drop/<address>/ with their headers, body and
// attachments; a file already imported is skipped, an unreadable one does not stop the others, and
// nothing outside the folder is read.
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

// Single-part message with a display-name From, a Reply-To and an encoded-word Subject, so the
// inbox test can check each header field; write() opens files in binary mode, so the CRLF line
// ends reach the file unchanged.
const char *const plainEml = "From: \"Newsletter Team\" <news@shop.test>\r\n"
                             "To: reader@example.test\r\n"
                             "Reply-To: replies@elsewhere.test\r\n"
                             "Subject: =?UTF-8?B?5pyI5bqm5oql5ZGK?= Monthly\r\n"
                             "Date: Tue, 05 Mar 2024 10:15:00 +0000\r\n"
                             "MIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=utf-8\r\n"
                             "\r\n"
                             "Hello reader,\r\nthis is the plain body.\r\n";

// An outer multipart/mixed holds an inner multipart/alternative (plain and HTML versions) and a
// base64 PDF part, so the import must walk nested boundaries to find both the body and the
// attachment.
const char *const multipartEml = "From: billing@vendor.test\r\n"
                                 "To: Reader <reader@example.test>\r\n"
                                 "Subject: Invoice attached\r\n"
                                 "Date: Wed, 06 Mar 2024 08:00:00 +0100\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/mixed; boundary=\"outer\"\r\n"
                                 "\r\n"
                                 "--outer\r\n"
                                 "Content-Type: multipart/alternative; boundary=\"inner\"\r\n"
                                 "\r\n"
                                 "--inner\r\n"
                                 "Content-Type: text/plain; charset=utf-8\r\n"
                                 "\r\n"
                                 "Plain version\r\n"
                                 "--inner\r\n"
                                 "Content-Type: text/html; charset=utf-8\r\n"
                                 "\r\n"
                                 "<p>HTML <b>version</b></p>\r\n"
                                 "--inner--\r\n"
                                 "--outer\r\n"
                                 "Content-Type: application/pdf; name=\"invoice.pdf\"\r\n"
                                 "Content-Disposition: attachment; filename=\"invoice.pdf\"\r\n"
                                 "Content-Transfer-Encoding: base64\r\n"
                                 "\r\n"
                                 "JVBERi0xLjQKJeLjz9M=\r\n"
                                 "--outer--\r\n";

// Each test builds its own server and data directory, so files dropped by one test never reach
// another test's sync.
class EmlImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The client is built from the server's port, so the server must be started first.
        server = std::make_unique<TestServer>();
        client = std::make_unique<ApiClient>(server->port());
        // The returned user supplies the account id and token that sync() posts with.
        user = makeMailUser(*client, "reader@example.test");
        // The drop folder is named by the same address given to makeMailUser; create_directories
        // also builds the inbox-drop parent.
        drop = server->dataDir() / "inbox-drop" / "reader@example.test";
        std::filesystem::create_directories(drop);
    }

    void write(const std::string &name, const std::string &content) const
    {
        // Binary mode keeps the \r\n sequences as written; the temporary stream is closed,
        // flushing the file, at the end of the statement, before any sync can read it.
        std::ofstream(drop / name, std::ios::binary) << content;
    }

    ApiResponse sync()
    {
        // The body is an empty JSON object; the counts scanned, imported, skipped and failed are
        // read from the response JSON.
        return client->post("/mail-accounts/" + user.accountId + "/sync", nlohmann::json::object(),
                            user.token);
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    std::unique_ptr<TestServer> server;
    std::unique_ptr<ApiClient> client;
    MailUser user;
    std::filesystem::path drop;
};

TEST_F(EmlImport, ImportsHeadersBodyAndAttachments)
{
    write("a.eml", plainEml);
    // The upper-case extension still counts as a message while notes.txt does not, which is why
    // scanned is 2 below: the extension match ignores case and other files are not scanned.
    write("b.EML", multipartEml);
    write("notes.txt", "not a message");
    const ApiResponse result = sync();
    ASSERT_EQ(result.status, 200) << result.body;
    EXPECT_EQ(result.json["scanned"], 2);
    EXPECT_EQ(result.json["imported"], 2);
    EXPECT_EQ(result.json["skipped"], 0);

    const ApiResponse inbox = client->get("/mail/inbox", user.token);
    ASSERT_EQ(inbox.json["content"].size(), 2u);
    // Newest first, by the Date headers.
    const nlohmann::json &invoice = inbox.json["content"][0];
    const nlohmann::json &newsletter = inbox.json["content"][1];
    EXPECT_EQ(invoice["subject"], "Invoice attached");
    // The +0100 offset is taken out: 08:00 local minus one hour gives 07:00 in UTC.
    EXPECT_EQ(invoice["receivedAt"], "2024-03-06T07:00:00Z");
    EXPECT_EQ(newsletter["sender"], "Newsletter Team");
    EXPECT_EQ(newsletter["senderEmail"], "news@shop.test");
    // The encoded-word must come back decoded as UTF-8 and joined to the plain word that follows
    // it.
    EXPECT_EQ(newsletter["subject"], "月度报告 Monthly");
    EXPECT_EQ(newsletter["replyTo"], "replies@elsewhere.test");
    EXPECT_EQ(newsletter["receivedAt"], "2024-03-05T10:15:00Z");
    EXPECT_NE(newsletter["preview"].get<std::string>().find("this is the plain body."), std::string::npos);

    // The detail is fetched by the id taken from the inbox listing.
    const ApiResponse detail =
        client->get("/mail/" + invoice["id"].get<std::string>() + "?analyze=false", user.token);
    // Of the two alternatives the body must hold the HTML one, markup included.
    EXPECT_NE(detail.json["body"].get<std::string>().find("<b>version</b>"), std::string::npos);
    ASSERT_EQ(detail.json["attachments"].size(), 1u);
    EXPECT_EQ(detail.json["attachments"][0]["fileName"], "invoice.pdf");
    EXPECT_EQ(detail.json["attachments"][0]["contentType"], "application/pdf");
    // The download URL is taken from the response rather than built here, and the bytes returned
    // must be the base64 part decoded.
    const ApiResponse pdf =
        client->get(detail.json["attachments"][0]["downloadUrl"].get<std::string>(), user.token);
    EXPECT_EQ(pdf.body, "%PDF-1.4\n%\xe2\xe3\xcf\xd3");
}

TEST_F(EmlImport, FilesAlreadyImportedAreSkipped)
{
    write("a.eml", plainEml);
    // The first sync imports a.eml alone; the two files written afterwards are only seen by the
    // second sync.
    ASSERT_EQ(sync().json["imported"], 1);
    write("b.eml", multipartEml);
    // Same content under a new name: it is skipped, so an earlier import is recognised by the
    // message, not by the file name.
    write("copy-of-a.eml", plainEml);
    const ApiResponse second = sync();
    // Second sync: 3 scanned (a.eml, its copy, b.eml), 1 imported (b.eml), 2 skipped (a.eml and
    // the copy).
    EXPECT_EQ(second.json["scanned"], 3);
    EXPECT_EQ(second.json["imported"], 1);
    EXPECT_EQ(second.json["skipped"], 2);
    // A sync with no new files imports nothing and skips all three, and the inbox still holds two
    // messages.
    const ApiResponse third = sync();
    EXPECT_EQ(third.json["imported"], 0);
    EXPECT_EQ(third.json["skipped"], 3);
    EXPECT_EQ(client->get("/mail/inbox", user.token).json["totalElements"], 2);
}

TEST_F(EmlImport, UnreadableFilesAreSkippedAndTheRestImported)
{
    // Text with no header block at all.
    write("broken.eml", "this is not a message at all");
    // Headers parse but there is no From.
    write("no-sender.eml", "Subject: nobody\r\n\r\nbody\r\n");
    write("good.eml", plainEml);
    // A symbolic link to a file outside the drop folder; scanned stays 3 below, so the link is not
    // even counted.
    std::filesystem::create_symlink("/etc/hostname", drop / "link.eml");
    const ApiResponse result = sync();
    ASSERT_EQ(result.status, 200) << result.body;
    // The two bad files count as failed and also among the skipped, next to the one import; their
    // failure does not fail the request.
    EXPECT_EQ(result.json["scanned"], 3);
    EXPECT_EQ(result.json["imported"], 1);
    EXPECT_EQ(result.json["skipped"], 2);
    EXPECT_EQ(result.json["failed"], 2);
}

TEST_F(EmlImport, MissingFolderImportsNothing)
{
    // Removing the folder the fixture created shows that a missing folder gives 200 with zero
    // counts, not an error.
    std::filesystem::remove_all(drop);
    const ApiResponse result = sync();
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(result.json["scanned"], 0);
    EXPECT_EQ(result.json["imported"], 0);
}

TEST_F(EmlImport, ImportedMessagesAreAnalysed)
{
    // A brand display name on a lookalike domain, an urgent password subject and a link whose
    // visible text differs from its numeric-host href: the signals the checks below expect to
    // raise the score.
    write("phish.eml", "From: \"PayPal Support\" <support@paypa1-secure.test>\r\n"
                       "To: reader@example.test\r\n"
                       "Subject: Urgent: verify your password\r\n"
                       "Content-Type: text/html; charset=utf-8\r\n\r\n"
                       "<p>Your account is suspended. <a "
                       "href=\"http://203.0.113.9/x\">https://paypal.com/verify</a></p>\r\n");
    ASSERT_EQ(sync().json["imported"], 1);
    // The single imported message is the only inbox id, at index 0.
    const std::string id = folderIds(*client, user, "inbox").at(0);
    // Draining the queue finishes the analysis queued by the import before the message is read, so
    // the checks do not race a background worker.
    server->context().analysisQueue.drain();
    const nlohmann::json detail = client->get("/mail/" + id + "?analyze=false", user.token).json;
    ASSERT_EQ(detail["analysisPending"], false);
    // Only a floor is checked: a score of at least 60, with the brand warning set.
    EXPECT_GE(detail["scamScore"].get<int>(), 60);
    EXPECT_TRUE(detail["brandWarning"].get<bool>());
}

} // namespace
