// Linked mail accounts: created or updated from the sign-in form without keeping the mailbox password,
// listed, refused when the address is another user's, and removed with their messages.
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "test_server.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// One server serves every test in a suite, created in SetUpTestSuite and deleted in
// TearDownTestSuite, so users and accounts made by one test remain for the next; tests use
// distinct addresses for that reason.
class MailAccounts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new TestServer(); }
    static void TearDownTestSuite() { delete server; }
    static TestServer *server;
};

// Storage for the shared server; null outside a running suite.
TestServer *MailAccounts::server = nullptr;

TEST_F(MailAccounts, FormCreatesThenUpdatesTheAccount)
{
    ApiClient client(server->port());
    const std::string token = accessOf(client.signIn("form@example.test", "correct horse", "Form User"));
    // Mixed-case address, empty display name and username, and a mailbox password as the form
    // sends them.
    const ApiResponse created = client.post("/mail-accounts",
                                            {{"email", "Form@Example.test"},
                                             {"displayName", ""},
                                             {"username", ""},
                                             {"password", "imap secret 123"}},
                                            token);
    ASSERT_EQ(created.status, 200) << created.body;
    // The address is stored in lower case, the empty display name falls back to the signed-in
    // user's name and the empty username to the address.
    EXPECT_EQ(created.json["email"], "form@example.test");
    EXPECT_EQ(created.json["displayName"], "Form User");
    EXPECT_EQ(created.json["username"], "form@example.test");

    // Posting an address this user already linked updates that account, keeping its id, instead of
    // adding a second one.
    const ApiResponse updated =
        client.post("/mail-accounts", {{"email", "form@example.test"}, {"displayName", "Renamed"}}, token);
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.json["id"], created.json["id"]);
    EXPECT_EQ(updated.json["displayName"], "Renamed");

    const ApiResponse list = client.get("/mail-accounts", token);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["displayName"], "Renamed");

    // Reads the table directly: the mailbox password must not have been stored in the display_name
    // or username columns.
    const bool passwordKept = server->context().database.read([](Connection &reader) {
        Statement row =
            reader.query("SELECT COUNT(*) FROM mail_accounts WHERE display_name LIKE '%imap secret%' "
                         "OR username LIKE '%imap secret%'");
        row.step();
        return row.integer(0) > 0;
    });
    EXPECT_FALSE(passwordKept);
}

// One refused request: name becomes the test name, body is posted as is, status is the expected
// HTTP code.
struct AccountCase
{
    const char *name;
    nlohmann::json body;
    int status;
};

// Deriving from MailAccounts gives this suite its own shared server through the inherited
// SetUpTestSuite.
class MailAccountsBadInput : public MailAccounts, public ::testing::WithParamInterface<AccountCase>
{};

TEST_P(MailAccountsBadInput, IsRefused)
{
    ApiClient client(server->port());
    static bool prepared = false;
    if (!prepared) {
        makeMailUser(client, "taken@example.test");
        prepared = true;
    }
    // Every case signs in the same claimer, so the empty account list checked at the end holds
    // only because each earlier case was refused as well.
    const std::string token = accessOf(client.signIn("claimer@example.test", "correct horse", "Claimer"));
    const AccountCase &c = GetParam();
    const ApiResponse response = client.post("/mail-accounts", c.body, token);
    EXPECT_EQ(response.status, c.status) << response.body;
    // Errors come back as a JSON object with a string message, whatever the status.
    EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
    EXPECT_TRUE(client.get("/mail-accounts", token).json.empty());
}

// Cases: a missing or non-string email, text that is no address or holds a slash, a non-string
// password, and addresses owned by another user; the last, upper-cased with a trailing space,
// still gives 409, so the address is trimmed and lower-cased before the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailAccountsBadInput,
    ::testing::Values(
        AccountCase{"missing_email", {{"displayName", "x"}}, 400},
        AccountCase{"email_of_wrong_kind", {{"email", 1}}, 400},
        AccountCase{"not_an_address", {{"email", "../../etc"}}, 400},
        AccountCase{"path_in_address", {{"email", "a/b@example.test"}}, 400},
        AccountCase{"password_of_wrong_kind", {{"email", "claimer@example.test"}, {"password", 5}}, 400},
        AccountCase{"another_users_linked_address", {{"email", "taken@example.test"}}, 409},
        AccountCase{"another_users_sign_in_address", {{"email", "TAKEN@example.test "}}, 409}),
    [](const ::testing::TestParamInfo<AccountCase> &info) { return std::string(info.param.name); });

TEST_F(MailAccounts, RegisteringAnotherUsersLinkedAddressIsRefused)
{
    ApiClient client(server->port());
    const MailUser owner = makeMailUser(client, "owner.home@example.test");
    // The owner links a second address to their own account.
    ASSERT_EQ(client.post("/mail-accounts", {{"email", "side@example.test"}}, owner.token).status, 200);
    // Signing in with that linked address as a new user gets 401, so a linked address cannot
    // become another user's sign-in.
    const ApiResponse takeover =
        client.post("/auth/login",
                    {{"email", "side@example.test"}, {"password", "a new password"}, {"name", "Squatter"}});
    EXPECT_EQ(takeover.status, 401);
}

TEST_F(MailAccounts, DeleteRemovesTheAccountWithItsMessages)
{
    ApiClient client(server->port());
    const MailUser sender = makeMailUser(client, "sender.del@example.test");
    const MailUser user = makeMailUser(client, "remover@example.test");
    const ApiResponse second =
        client.post("/mail-accounts", {{"email", "remover.work@example.test"}}, user.token);
    // Mail to the work address carries one attachment, stored as a file under attachments; the
    // home mail has none.
    sendMail(client, sender, "remover.work@example.test", "Work mail", "x",
             nlohmann::json::array({{{"fileName", "w.txt"}, {"base64Content", "d29yaw=="}}}));
    sendMail(client, sender, "remover@example.test", "Home mail", "y");
    // Counts the entries in the attachments directory, to see whether deleting the account removes
    // the stored file.
    const auto files = [&] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto &entry :
             std::filesystem::directory_iterator(server->dataDir() / "attachments"))
            ++count;
        return count;
    };
    const std::size_t before = files();
    const std::string workId = second.json["id"];
    EXPECT_EQ(client.del("/mail-accounts/" + workId, user.token).status, 204);
    // Deleting the work account removes exactly one file, the attachment of its message.
    EXPECT_EQ(files(), before - 1);
    const ApiResponse inbox = client.get("/mail/inbox", user.token);
    // Only the home account's message is left in the inbox.
    ASSERT_EQ(inbox.json["content"].size(), 1u);
    EXPECT_EQ(inbox.json["content"][0]["subject"], "Home mail");
    EXPECT_EQ(client.get("/mail-accounts", user.token).json.size(), 1u);
    // Deleting the same id again finds nothing and answers 404.
    EXPECT_EQ(client.del("/mail-accounts/" + workId, user.token).status, 404);
    // The address is free again once removed.
    EXPECT_EQ(client.post("/mail-accounts", {{"email", "remover.work@example.test"}}, sender.token).status,
              200);
}

} // namespace
