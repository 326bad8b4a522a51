// Holding an address is not owning it: mail from a linked address gets its domain's verification only
// when an administrator approved the account (or the seed made it); addresses under trusted or verified
// domains wait for that approval before they send, sync or receive; the drop folder hands a file only to
// the account that held the address when the file arrived.
#include "api_client.h"
#include "db/database.h"
#include "mail/analysis_queue.h"
#include "mail/message_analysis.h"
#include "mail/message_store.h"
#include "mail_users.h"
#include "test_server.h"
#include "util/clock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
using namespace std::chrono_literals;

namespace {

// Suite-wide fixture: one server, one administrator, a verified company at goldbank.test and a
// trusted domain trusted.test, all made once and shared by every test and parameter case. Each
// test therefore links addresses no other test uses.
class AddressOwnership : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Allocated once for the suite and deleted in TearDownTestSuite, so rows written by one
        // test stay visible to the next.
        server = new TestServer();
        ApiClient client(server->port());
        admin = makeMailUser(client, "admin@operator.test");
        // Administrator rights are granted on the server directly, after the account exists
        // through the API.
        server->promoteToAdmin(admin.email);
        // Written straight into the database with created_at 0. The row marked verified is what
        // the later tests expect to yield the GOLD level.
        server->context().database.write([](Connection &writer) {
            writer.execute("INSERT INTO verified_companies (company_name, domain, verified, created_at) "
                           "VALUES ('Gold Bank', 'goldbank.test', 1, 0)");
            writer.execute("INSERT INTO trusted_domains (domain, company_name, created_at) "
                           "VALUES ('trusted.test', 'Trusted Org', 0)");
        });
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // The message's detail once the queued analyses have run.
    static nlohmann::json analysed(ApiClient &client, const MailUser &user, const std::string &id)
    {
        server->context().analysisQueue.drain();
        const ApiResponse detail = client.get("/mail/" + id + "?analyze=false", user.token);
        // analysisPending defaults to true when the field is absent, so a missing field counts as
        // an unfinished analysis.
        if (detail.status != 200 || detail.json.value("analysisPending", true)) {
            ADD_FAILURE() << "the analysis of " << id << " did not complete: " << detail.body;
            // ADD_FAILURE records the failure without stopping the test; the caller then gets an
            // empty object.
            return {};
        }
        return detail.json;
    }

    static TestServer *server;
    static MailUser admin;
};

TestServer *AddressOwnership::server = nullptr;
MailUser AddressOwnership::admin;

TEST_F(AddressOwnership, MailFromAnUnprovenAddressOfAVerifiedDomainIsNotVerified)
{
    ApiClient client(server->port());
    const MailUser victim = makeMailUser(client, "victim@example.test");
    // Linked while nobody vouched for the domain; the company is verified afterwards.
    const MailUser squatter = makeMailUser(client, "security@laterbank.test");
    server->context().database.write([](Connection &writer) {
        writer.execute("INSERT INTO verified_companies (company_name, domain, verified, created_at) "
                       "VALUES ('Later Bank', 'laterbank.test', 1, 0)");
    });
    // "unproven" rather than "pending": the domain was vouched for after linking, and sending
    // still works, as the next sendMail shows.
    EXPECT_EQ(client.get("/mail-accounts", squatter.token).json.at(0)["ownership"], "unproven");

    sendMail(client, squatter, victim.email, "Security notice", "Please review your account settings.");
    const nlohmann::json unproven = analysed(client, victim, folderIds(client, victim, "inbox").at(0));
    // The sender's domain now belongs to a verified company, yet without proven ownership the
    // message gets no verification.
    EXPECT_EQ(unproven["verified"], false);
    EXPECT_EQ(unproven["verificationLevel"], "NONE");

    // Approval answers with the account itself, now proven and naming the user who holds it.
    const ApiResponse approved = client.post("/admin/mail-accounts/" + squatter.accountId + "/approve",
                                             nlohmann::json::object(), admin.token);
    ASSERT_EQ(approved.status, 200) << approved.body;
    EXPECT_EQ(approved.json["ownership"], "proven");
    EXPECT_EQ(approved.json["userEmail"], "security@laterbank.test");
    sendMail(client, squatter, victim.email, "Security notice", "Please review your account settings.");
    // at(0) is taken to be the message sent after approval, so the test relies on the inbox
    // listing the newest message first.
    const nlohmann::json proven = analysed(client, victim, folderIds(client, victim, "inbox").at(0));
    EXPECT_EQ(proven["verified"], true);
    EXPECT_EQ(proven["verificationLevel"], "GOLD");
}

// name feeds both the generated test name and the friend's address, so each case gets users of its
// own.
struct WaitingCase
{
    const char *name;
    const char *address;
};

class AddressApproval : public AddressOwnership, public ::testing::WithParamInterface<WaitingCase>
{};

TEST_P(AddressApproval, AddressesOfTrustedAndVerifiedDomainsWaitForAnAdministrator)
{
    ApiClient client(server->port());
    const std::string address = GetParam().address;
    const MailUser holder = makeMailUser(client, address);
    const MailUser friendly =
        makeMailUser(client, std::string("friend.") + GetParam().name + "@example.test");
    // The domain was already trusted or verified when the address was linked, so the account
    // starts out "pending".
    EXPECT_EQ(client.get("/mail-accounts", holder.token).json.at(0)["ownership"], "pending");

    const ApiResponse send = client.post(
        "/mail/send",
        {{"accountId", holder.accountId}, {"to", friendly.email}, {"subject", "Hi"}, {"body", "x"}},
        holder.token);
    // While pending, sending and syncing are both refused with 403.
    EXPECT_EQ(send.status, 403) << send.body;
    EXPECT_EQ(
        client.post("/mail-accounts/" + holder.accountId + "/sync", nlohmann::json::object(), holder.token)
            .status,
        403);
    // Mail sent to the waiting address reaches nobody; its inbox stays empty.
    sendMail(client, friendly, address, "For you", "Nothing is delivered to a waiting address.");
    EXPECT_TRUE(folderIds(client, holder, "inbox").empty());

    const ApiResponse waiting = client.get("/admin/mail-accounts", admin.token);
    ASSERT_EQ(waiting.status, 200);
    const auto listed = std::find_if(waiting.json["content"].begin(), waiting.json["content"].end(),
                                     [&](const nlohmann::json &entry) { return entry["email"] == address; });
    ASSERT_NE(listed, waiting.json["content"].end());
    EXPECT_EQ(client.get("/admin/mail-accounts", holder.token).status, 403);

    ASSERT_EQ(client
                  .post("/admin/mail-accounts/" + holder.accountId + "/approve", nlohmann::json::object(),
                        admin.token)
                  .status,
              200);
    // After approval, sending works and delivers exactly one message.
    sendMail(client, holder, friendly.email, "Hi", "Approved now.");
    EXPECT_EQ(folderIds(client, friendly, "inbox").size(), 1u);
}

// Covers an exact verified domain, a subdomain of it and a trusted domain. The lambda turns each
// case's name into its test name.
INSTANTIATE_TEST_SUITE_P(Cases, AddressApproval,
                         ::testing::Values(WaitingCase{"verified", "ceo@goldbank.test"},
                                           WaitingCase{"subdomain", "it@mail.goldbank.test"},
                                           WaitingCase{"trusted", "office@trusted.test"}),
                         [](const ::testing::TestParamInfo<WaitingCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(AddressOwnership, RejectingAWaitingAddressFreesItForItsOwner)
{
    ApiClient client(server->port());
    // An address under the verified domain, so this account starts out waiting.
    const MailUser squatter = makeMailUser(client, "payroll@goldbank.test");
    // The administrator's own account is not waiting for approval, so rejecting it gives 409.
    EXPECT_EQ(client
                  .post("/admin/mail-accounts/" + admin.accountId + "/reject", nlohmann::json::object(),
                        admin.token)
                  .status,
              409);
    // Rejecting the waiting account gives 204 and removes it from the holder's list of accounts.
    ASSERT_EQ(client
                  .post("/admin/mail-accounts/" + squatter.accountId + "/reject", nlohmann::json::object(),
                        admin.token)
                  .status,
              204);
    EXPECT_TRUE(client.get("/mail-accounts", squatter.token).json.empty());
}

// Writes a minimal message with CRLF line ends into the drop folder, with the subject in both the
// header and the body so each file can be told apart.
void dropFile(const std::filesystem::path &folder, const std::string &name, const std::string &subject)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << "From: Bank <notice@bank.example>\r\nTo: shared@example.test\r\nSubject: "
                                 << subject << "\r\n\r\nPrivate content: " << subject << "\r\n";
}

TEST_F(AddressOwnership, DropFolderMailGoesOnlyToTheAccountHoldingTheAddressWhenItArrived)
{
    ApiClient client(server->port());
    // Files put in dataDir/inbox-drop/<address> are imported by a sync of the account linked to
    // that address.
    const std::filesystem::path folder = server->dataDir() / "inbox-drop" / "shared@example.test";
    const MailUser former = makeMailUser(client, "former@example.test");
    const ApiResponse linked =
        client.post("/mail-accounts", {{"email", "shared@example.test"}}, former.token);
    ASSERT_EQ(linked.status, 200);
    // 1.eml arrives while the first account holds the address, so its sync imports it.
    dropFile(folder, "1.eml", "for the former owner");
    const std::string formerAccount = linked.json["id"];
    EXPECT_EQ(client.post("/mail-accounts/" + formerAccount + "/sync", nlohmann::json::object(), former.token)
                  .json["imported"],
              1);
    // 2.eml arrives after that sync but before the unlink. It is never imported, yet it still
    // dates from the former holder's time.
    dropFile(folder, "2.eml", "arrived while the former owner held it");
    ASSERT_EQ(client.del("/mail-accounts/" + formerAccount, former.token).status, 204);
    dropFile(folder, "3.eml", "arrived while nobody held it");
    // Files 1 to 3 must date clearly before the relink, so a coarse file time cannot place any of
    // them in the new holder's time.
    std::this_thread::sleep_for(1200ms); // beyond the tolerance for coarse file times

    const MailUser next = makeMailUser(client, "next@example.test");
    const ApiResponse relinked =
        client.post("/mail-accounts", {{"email", "shared@example.test"}}, next.token);
    ASSERT_EQ(relinked.status, 200);
    const std::string nextAccount = relinked.json["id"];
    const ApiResponse first =
        client.post("/mail-accounts/" + nextAccount + "/sync", nlohmann::json::object(), next.token);
    // All three older files are scanned and skipped, because each arrived before the new link.
    EXPECT_EQ(first.json["scanned"], 3);
    EXPECT_EQ(first.json["imported"], 0);
    EXPECT_EQ(first.json["skipped"], 3);
    // 4.eml arrives after the relink and is the only file the new holder receives.
    dropFile(folder, "4.eml", "arrived for the new owner");
    const ApiResponse second =
        client.post("/mail-accounts/" + nextAccount + "/sync", nlohmann::json::object(), next.token);
    EXPECT_EQ(second.json["imported"], 1);
    const ApiResponse inbox = client.get("/mail/inbox?accountId=" + nextAccount, next.token);
    ASSERT_EQ(inbox.json["content"].size(), 1u);
    EXPECT_EQ(inbox.json["content"][0]["subject"], "arrived for the new owner");
}

// Mail from outside: a From domain proves nothing by itself. The drop folder trusts no receiving server,
// so a forged verified sender stays NONE, also with an Authentication-Results field of its own making,
// and a Date in the future does not keep it on top of the inbox.
struct ForgedCase
{
    const char *name;
    const char *extraHeaders;
};

class ForgedOutsideMail : public AddressOwnership, public ::testing::WithParamInterface<ForgedCase>
{};

TEST_P(ForgedOutsideMail, GetsNoVerificationFromTheDropFolder)
{
    ApiClient client(server->port());
    // Each case gets its own reader, so at(0) below is the one forged message.
    const MailUser victim = makeMailUser(client, std::string("forged.") + GetParam().name + "@example.test");
    const std::filesystem::path folder = server->dataDir() / "inbox-drop" / victim.email;
    std::filesystem::create_directories(folder);
    // The headers claim the verified domain in From, with a Reply-To and a link elsewhere, and a
    // Date in 2100.
    std::ofstream(folder / "forged.eml")
        << GetParam().extraHeaders
        << "From: Gold Bank Service <service@goldbank.test>\r\nReply-To: help@elsewhere.test\r\n"
           "To: "
        << victim.email
        << "\r\nSubject: Confirm your card\r\nDate: Fri, 01 Jan 2100 10:00:00 +0000\r\n\r\n"
           "Please confirm your card details at https://goldbank-secure.example/verify today.\r\n";
    const ApiResponse sync =
        client.post("/mail-accounts/" + victim.accountId + "/sync", nlohmann::json::object(), victim.token);
    ASSERT_EQ(sync.json["imported"], 1) << sync.body;
    const std::string id = folderIds(client, victim, "inbox").at(0);
    const nlohmann::json detail = analysed(client, victim, id);
    EXPECT_EQ(detail["verified"], false);
    EXPECT_EQ(detail["verificationLevel"], "NONE");
    // ISO text with four-digit years sorts in time order, so a value below "2100" shows the future
    // Date was not used as the arrival time.
    EXPECT_LT(detail["receivedAt"].get<std::string>(), "2100");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgedOutsideMail,
    ::testing::Values(ForgedCase{"plain", ""},
                      ForgedCase{
                          "own_authentication_results",
                          "Authentication-Results: mx.provider.test; dkim=pass header.d=goldbank.test; "
                          "dmarc=pass header.from=goldbank.test\r\n"}),
    [](const ::testing::TestParamInfo<ForgedCase> &info) { return std::string(info.param.name); });

struct AuthenticatedCase
{
    const char *name;
    const char *senderEmail;
    const char *authenticatedDomain; // as the import stored it
    const char *level;
};

class AuthenticatedOutsideMail : public AddressOwnership,
                                 public ::testing::WithParamInterface<AuthenticatedCase>
{};

// The analysis of a stored message follows its authenticated sender domain.
TEST_P(AuthenticatedOutsideMail, IsVerifiedOnlyForItsAuthenticatedDomain)
{
    ApiClient client(server->port());
    const MailUser reader = makeMailUser(client, std::string("auth.") + GetParam().name + "@example.test");
    ServerContext &context = server->context();
    // Stored straight through insertMessage rather than by a sync, so the authenticated domain can
    // be set to exactly each case's value.
    const std::int64_t id = context.database.write([&](Connection &writer) {
        NewMessage message;
        // The user's numeric id is looked up by address; step moves to the first row, which the
        // reader made above provides.
        Statement user = writer.query("SELECT id FROM users WHERE email = ?1", reader.email);
        user.step();
        message.userId = user.integer(0);
        message.accountId = std::stoll(reader.accountId);
        message.senderEmail = GetParam().senderEmail;
        message.subject = "Statement ready";
        message.body = "Your monthly statement is ready.";
        message.origin = "import";
        message.authenticatedDomain = GetParam().authenticatedDomain;
        return insertMessage(writer, message);
    });
    // The analysis runs directly on the stored row instead of through the queue and must report
    // success.
    ASSERT_TRUE(analyzeStoredMessage(context.database, id));
    const ApiResponse detail = client.get("/mail/" + std::to_string(id) + "?analyze=false", reader.token);
    EXPECT_EQ(detail.json["verificationLevel"], GetParam().level) << detail.body;
}

// A verified subdomain counts as the company's domain; an empty or different authenticated domain
// gives NONE even when the sender address claims the verified company.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuthenticatedOutsideMail,
    ::testing::Values(
        AuthenticatedCase{"none", "statements@goldbank.test", "", "NONE"},
        AuthenticatedCase{"own_domain", "statements@goldbank.test", "goldbank.test", "GOLD"},
        AuthenticatedCase{"subdomain", "statements@mail.goldbank.test", "mail.goldbank.test", "GOLD"},
        AuthenticatedCase{"another_domain", "statements@goldbank.test", "elsewhere.test", "NONE"}),
    [](const ::testing::TestParamInfo<AuthenticatedCase> &info) { return std::string(info.param.name); });

} // namespace
