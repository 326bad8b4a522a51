// Notifications: created by the server for the user they concern, counted while unread, marked read only
// by their owner.
#include "../storage/storage_uploads.h"
#include "api_client.h"
#include "db/database.h"
#include "notifications/notification_store.h"
#include "test_server.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Each test gets its own TestServer, so the database starts empty and holds only the two accounts
// signed in below.
class NotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The access tokens kept in owner and other are passed as the token argument of later
        // requests, so each call acts as that user.
        const nlohmann::json ownerSession = client.signIn("owner@example.test", "correct horse", "Owner");
        owner = accessOf(ownerSession);
        other = accessOf(client.signIn("other@example.test", "correct horse", "Other"));
        // The owner's numeric id is read straight from the users table because notify writes rows
        // through createNotification, which takes a user id rather than a token.
        ownerId = server.context().database.read([](Connection &reader) {
            Statement row = reader.query("SELECT id FROM users WHERE email = 'owner@example.test'");
            row.step();
            return row.integer(0);
        });
    }

    // Inserts the notification in a write transaction and returns its id as a decimal string, the
    // form that goes into the /notifications/{id}/read path and that the JSON "id" field is
    // compared against.
    std::string notify(const NotificationText &text)
    {
        return std::to_string(server.context().database.write(
            [&](Connection &writer) { return createNotification(writer, ownerId, text); }));
    }

    std::int64_t unread(const std::string &token)
    {
        const ApiResponse response = client.get("/notifications/unread-count", token);
        EXPECT_EQ(response.status, 200);
        // A missing unreadCount yields -1, so it fails every count check instead of passing as
        // zero.
        return response.json.value("unreadCount", std::int64_t{-1});
    }

    // server is declared before client because members are built in declaration order and client
    // needs server.port().
    TestServer server;
    ApiClient client{server.port()};
    std::string owner;
    std::string other;
    std::int64_t ownerId = 0;
};

TEST_F(NotificationTest, ReadyUploadNotifiesItsOwnerWithTheKnownText)
{
    ASSERT_EQ(uploadFile(client, owner, "security-evidence.zip", "PK").status, 201);

    const ApiResponse list = client.get("/notifications", owner);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["title"], "Large attachment ready");
    EXPECT_EQ(list.json[0]["content"], "security-evidence.zip is protected by a secure download link.");
    EXPECT_EQ(list.json[0]["read"], false);
    EXPECT_EQ(unread(owner), 1);
    EXPECT_TRUE(client.get("/notifications", other).json.empty());
    EXPECT_EQ(unread(other), 0);
}

TEST_F(NotificationTest, MarkReadLowersTheCountOnceAndListsNewestFirst)
{
    // second is created after first, so newest-first ordering puts it at index 0 below.
    const std::string first = notify(scamReportReceivedNotification());
    const std::string second = notify(largeAttachmentReadyNotification("a.zip"));
    EXPECT_EQ(unread(owner), 2);

    const ApiResponse read =
        client.post("/notifications/" + first + "/read", nlohmann::json::object(), owner);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.json["id"], first);
    EXPECT_EQ(read.json["read"], true);
    EXPECT_EQ(read.json["title"], "Scam report received");
    EXPECT_EQ(unread(owner), 1);
    // Marking again changes nothing.
    EXPECT_EQ(client.post("/notifications/" + first + "/read", nlohmann::json::object(), owner).status, 200);
    EXPECT_EQ(unread(owner), 1);

    const ApiResponse list = client.get("/notifications", owner);
    ASSERT_EQ(list.json.size(), 2u);
    EXPECT_EQ(list.json[0]["id"], second);
    EXPECT_EQ(list.json[1]["id"], first);
    EXPECT_EQ(list.json[1]["read"], true);
}

class NotificationNotFoundTest : public NotificationTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(NotificationNotFoundTest, MarkReadOfSomethingNotOwnedIs404)
{
    const std::string mine = notify(scamReportReceivedNotification());
    // The value "owners" stands for a real notification owned by owner, and the other values are
    // sent as raw path ids. Every one, sent by other, must give the same 404, so another user's id
    // looks no different from a malformed or absent one.
    const std::string id = std::string(GetParam()) == "owners" ? mine : GetParam();
    const ApiResponse response =
        client.post("/notifications/" + id + "/read", nlohmann::json::object(), other);
    EXPECT_EQ(response.status, 404);
    EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
    // The owner's count stays at 1, showing that other's attempt left the row unread.
    EXPECT_EQ(unread(owner), 1);
}

INSTANTIATE_TEST_SUITE_P(Ids, NotificationNotFoundTest,
                         ::testing::Values("owners", "999999", "abc", "-1", "0"));

} // namespace
