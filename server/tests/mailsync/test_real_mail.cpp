// Linked mailboxes against real Dovecot and Postfix (started once for this executable): linking, sync,
// changes going back, sending.
#include "api_client.h"
#include "app/server_context.h"
#include "app/server_options.h"
#include "db/database.h"
#include "mail/analysis_queue.h"
#include "mail_servers.h"
#include "mailservers/providers_file.h"
#include "test_server.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace roruvidor::server::testing {
namespace {

using namespace std::chrono_literals;

// Spaces, a colon and non-ASCII letters make the login path quote and encode the password; its
// ASCII prefix is later searched for in the database files.
constexpr const char *mailboxPassword = "pa55 w0rd: ünïcode";

// The fixture's providers, plus a domain whose servers nobody runs.
ProvidersFile providers(MailServers &servers)
{
    // The fixture's providers file is read as JSON and extended, then parsed again through
    // ProvidersFile, the same parser a file on disk goes through.
    std::ifstream input(servers.providersFile());
    nlohmann::json json = nlohmann::json::parse(input);
    // The provider's receiving host, whose Authentication-Results the sync believes.
    json["providers"][0]["authservId"] = "mx.linked.test";
    // The added provider points IMAP and SMTP at port 9 on loopback with TLS. The
    // unreachable-server link case expects a 502 naming 127.0.0.1.
    json["providers"].push_back({{"domains", {"down.test"}},
                                 {"imap", {{"host", "127.0.0.1"}, {"port", 9}, {"security", "tls"}}},
                                 {"smtp", {{"host", "127.0.0.1"}, {"port", 9}, {"security", "tls"}}}});
    // The original file's folder is passed as the base, so relative paths inside the JSON resolve
    // as they would from the file itself.
    return ProvidersFile::parse(json.dump(), ProvidersFile::Format::Json, "test providers",
                                servers.providersFile().parent_path());
}

// The process id plus a per-process counter keeps addresses distinct between tests and between
// processes using the shared mail servers. For example, the third call in process 4242 gives
// user4242x2@ followed by the domain.
std::string uniqueAddress(const std::string &domain = MailServers::domain)
{
    static std::atomic<int> next{0};
    return "user" + std::to_string(::getpid()) + "x" + std::to_string(next++) + "@" + domain;
}

// Builds a minimal text/plain message with CRLF line ends. extraHeaders goes just before
// MIME-Version and must end in its own CRLF. The Message-ID combines this function's counter with
// the process id, so no two calls produce the same id.
std::string message(const std::string &subject, const std::string &body,
                    const std::string &from = "Ann <ann@outside.example>",
                    const std::string &extraHeaders = "")
{
    static std::atomic<int> next{0};
    return "From: " + from + "\r\nTo: someone@linked.test\r\nSubject: " + subject + "\r\nMessage-ID: <m" +
           std::to_string(next++) + "." + std::to_string(::getpid()) +
           "@outside.example>\r\nDate: Tue, 1 Dec 2026 10:00:00 +0000\r\n" + extraHeaders +
           "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n";
}

// Holds what a test needs to act as a linked user: the address, the bearer token from sign-in, and
// the mail account id from linking, which stays empty when linking fails.
struct Linked
{
    std::string email;
    std::string token;
    std::string accountId;
};

// Starts a fresh TestServer for each test, configured with the shared mail servers' providers, and
// an API client on its port. m_server is declared before m_client, so it is built first and its
// port exists when the client is made.
class RealMail : public ::testing::Test
{
protected:
    // Every test uses this one shared set of mail servers, which is why addresses come from
    // uniqueAddress.
    static MailServers &servers() { return MailServers::shared(); }

    // Zero is the default interval and RealMailInTheBackground passes 3600s. The 10 ms analysis
    // delay keeps tests that wait for analysis short.
    explicit RealMail(std::chrono::seconds syncInterval = 0s)
        : m_server([syncInterval](ServerOptions &options) {
            options.providers = providers(servers());
            options.syncInterval = syncInterval;
            options.analysisDelay = std::chrono::milliseconds(10);
        })
        , m_client(m_server.port())
    {}

    // Registers the address (its mail server proves it) and links it, as the client's sign-in does.
    Linked link(const std::string &email)
    {
        // The mailbox must exist before sign-in, because signing in with an address whose mail
        // server is known is checked against that server's password.
        servers().addUser(email, mailboxPassword);
        const nlohmann::json session = m_client.signIn(email, mailboxPassword, "Tester");
        // accountId is filled in only after the link request succeeds.
        Linked linked{email, accessOf(session), {}};
        const ApiResponse account = m_client.post(
            "/mail-accounts",
            {{"email", email}, {"displayName", "Tester"}, {"username", email}, {"password", mailboxPassword}},
            linked.token);
        EXPECT_EQ(account.status, 200) << account.body;
        // A failed link leaves the id empty, and callers that need it assert on that.
        linked.accountId = account.json.value("id", "");
        return linked;
    }

    // Starts an immediate sync of one account. The JSON reply carries the imported and skipped
    // counts the tests compare.
    ApiResponse sync(const Linked &user)
    {
        return m_client.post("/mail-accounts/" + user.accountId + "/sync", nlohmann::json::object(),
                             user.token);
    }

    // Lists up to 100 messages of a folder addressed by role name, giving an empty array when the
    // reply has no content field.
    nlohmann::json folder(const Linked &user, const std::string &name)
    {
        const ApiResponse page = m_client.get("/mail/" + name + "?size=100", user.token);
        EXPECT_EQ(page.status, 200) << page.body;
        return page.json.value("content", nlohmann::json::array());
    }

    // Sorting makes comparisons independent of the order in which the server lists messages.
    static std::vector<std::string> subjects(const nlohmann::json &items)
    {
        std::vector<std::string> list;
        for (const auto &item : items)
            list.push_back(item.value("subject", ""));
        std::sort(list.begin(), list.end());
        return list;
    }

    // Returns the id of the first listed message with exactly this subject, or an empty string.
    // Only the first 100 messages of the folder are searched.
    std::string idWithSubject(const Linked &user, const std::string &folderName, const std::string &subject)
    {
        for (const auto &item : folder(user, folderName)) {
            if (item.value("subject", "") == subject)
                return item.value("id", "");
        }
        return {};
    }

    // The message's UID in the Dovecot folder holding the subject; 0 when none does.
    std::uint32_t uidOf(const std::string &email, const std::string &folderName, const std::string &subject)
    {
        // Reads the mail server directly rather than through the API, so tests can see whether a
        // change really reached IMAP.
        for (const StoredMessage &stored : servers().messages(email, folderName)) {
            if (stored.subject == subject)
                return stored.uid;
        }
        return 0;
    }

    TestServer m_server;
    ApiClient m_client;
};

// Linking ----------------------------------------------------------------------------------------------

struct LinkCase
{
    const char *label;
    const char *domain;
    bool rightPassword;
    int status;
    // A substring expected in the error message; unused when status is 200.
    const char *says;
};

class LinkingChecksTheMailbox : public RealMail, public ::testing::WithParamInterface<LinkCase>
{};

TEST_P(LinkingChecksTheMailbox, BeforeAnythingIsStored)
{
    const LinkCase &c = GetParam();
    const std::string email = uniqueAddress(c.domain);
    servers().addUser(uniqueAddress(), "unused"); // the fixture is up
    // A local account to link from (a demo-style address needs no mail server).
    const nlohmann::json session =
        m_client.signIn(uniqueAddress("local.test"), "correct horse battery", "Local");
    // No mailbox is made on down.test, since nothing serves that domain.
    if (std::string(c.domain) != "down.test")
        servers().addUser(email, mailboxPassword);
    const ApiResponse answer =
        m_client.post("/mail-accounts",
                      {{"email", email},
                       {"username", email},
                       {"password", c.rightPassword ? mailboxPassword : "wrong password"}},
                      accessOf(session));
    EXPECT_EQ(answer.status, c.status) << answer.body;
    if (c.status != 200) {
        // The error text is read from the JSON message field, falling back to the raw body. A
        // refused link must also leave the user with no mail accounts.
        EXPECT_NE(answer.json.value("message", answer.body).find(c.says), std::string::npos) << answer.body;
        EXPECT_EQ(m_client.get("/mail-accounts", accessOf(session)).json.size(), 0u);
        return;
    }
    EXPECT_EQ(answer.json.value("ownership", ""), "proven"); // the login proved the address
}

// Covers the two fixture domains for implicit TLS and STARTTLS, a refused login (400) and a
// connection failure (502).
INSTANTIATE_TEST_SUITE_P(
    Links, LinkingChecksTheMailbox,
    ::testing::Values(LinkCase{"implicit TLS, right password", MailServers::domain, true, 200, ""},
                      LinkCase{"STARTTLS, right password", MailServers::otherDomain, true, 200, ""},
                      LinkCase{"wrong password", MailServers::domain, false, 400,
                               "refused the user name or password"},
                      LinkCase{"unreachable server", "down.test", true, 502, "127.0.0.1"}),
    [](const auto &info) {
        // gtest names may hold only letters, digits and underscores, so every other character
        // becomes '_'; "wrong password" becomes wrong_password.
        std::string name = info.param.label;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

TEST_F(RealMail, RegisteringAnAddressWithAKnownMailServerNeedsItsPassword)
{
    const std::string email = uniqueAddress();
    servers().addUser(email, mailboxPassword);
    // Registering an address on a known mail server is checked against that server, and a wrong
    // password gets the server's refusal text with status 400.
    const ApiResponse refused = m_client.post(
        "/auth/login", {{"email", email}, {"password", "not the mailbox one"}, {"name", "Impostor"}});
    EXPECT_EQ(refused.status, 400) << refused.body;
    EXPECT_NE(refused.body.find("refused the user name or password"), std::string::npos);
    const ApiResponse accepted =
        m_client.post("/auth/login", {{"email", email}, {"password", mailboxPassword}, {"name", "Owner"}});
    EXPECT_EQ(accepted.status, 200) << accepted.body;
}

TEST_F(RealMail, TheOwnersProofEndsALinkMadeWithoutOne)
{
    const std::string email = uniqueAddress();
    servers().addUser(email, mailboxPassword);
    // Someone linked the address before its mail server was known here (no proof then).
    const nlohmann::json squatter =
        m_client.signIn(uniqueAddress("local.test"), "correct horse battery", "Squatter");
    // Inserts an unproven link directly through SQL, bypassing the API, to recreate a link made
    // before the mail server was known. The squatter's user row is found by display name.
    m_server.context().database.write([&](Connection &writer) {
        writer
            .query(
                "INSERT INTO mail_accounts (user_id, email, display_name, username, created_at, updated_at, "
                "ownership) SELECT id, ?1, 'x', ?2, 0, 0, 'unproven' FROM users WHERE display_name = "
                "'Squatter'",
                email, email)
            .run();
    });
    ASSERT_EQ(m_client.get("/mail-accounts", accessOf(squatter)).json.size(), 1u);

    // Linking with the mailbox password removes the unproven link from the other user and leaves
    // the owner with one proven link.
    const Linked owner = link(email);
    EXPECT_FALSE(owner.accountId.empty());
    EXPECT_EQ(m_client.get("/mail-accounts", accessOf(squatter)).json.size(), 0u);
    const ApiResponse mine = m_client.get("/mail-accounts", owner.token);
    ASSERT_EQ(mine.json.size(), 1u);
    EXPECT_EQ(mine.json[0].value("ownership", ""), "proven");
}

TEST_F(RealMail, ThePasswordIsNeverStoredInTheClear)
{
    const Linked user = link(uniqueAddress());
    ASSERT_FALSE(user.accountId.empty());
    const ApiResponse list = m_client.get("/mail-accounts", user.token);
    EXPECT_EQ(list.body.find(mailboxPassword), std::string::npos);
    // The database file and its write-ahead log hold no copy of it.
    for (const char *name : {"roruvidor.db", "roruvidor.db-wal"}) {
        std::ifstream file(m_server.dataDir() / name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // Only the ASCII prefix is searched, so the check does not depend on how the non-ASCII
        // part would be encoded.
        EXPECT_EQ(bytes.str().find("pa55 w0rd"), std::string::npos) << name;
    }
    // Unlinking deletes the sealed copy with the account.
    EXPECT_EQ(m_client.del("/mail-accounts/" + user.accountId, user.token).status, 204);
    const bool left = m_server.context().database.read([&](Connection &reader) {
        // step() is true only if some account still has a sealed secret after the unlink.
        return reader.query("SELECT 1 FROM mail_accounts WHERE mailbox_secret IS NOT NULL").step();
    });
    EXPECT_FALSE(left);
}

// Sync ---------------------------------------------------------------------------------------------------

TEST_F(RealMail, FirstSyncImportsEachMessageOnceAndASecondSyncNone)
{
    const Linked user = link(uniqueAddress());
    servers().deliver(user.email, message("Plain hello", "Just text."));
    servers().deliver(
        user.email,
        "From: Shop <news@shop.example>\r\nTo: x@linked.test\r\nSubject: HTML news\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/html; charset=utf-8\r\n\r\n<p>Hello <b>there</b></p>\r\n");
    servers().deliver(
        user.email,
        "From: =?UTF-8?B?546L5bCP5piO?= <wang@outside.example>\r\nTo: x@linked.test\r\n"
        "Subject: =?UTF-8?B?5ZGo5pyr6K6h5YiS?=\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n你好\r\n");
    servers().deliver(
        user.email,
        "From: Bob <bob@outside.example>\r\nTo: x@linked.test\r\nSubject: With attachment\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=XX\r\n\r\n--XX\r\n"
        "Content-Type: text/plain\r\n\r\nSee attached.\r\n--XX\r\nContent-Type: application/pdf\r\n"
        "Content-Disposition: attachment; filename=\"report.pdf\"\r\nContent-Transfer-Encoding: "
        "base64\r\n\r\n"
        "JVBERi0xLjQK\r\n--XX--\r\n");
    // Appends 78-byte lines (76 letters plus CRLF) until the message reaches at least 20,971,520
    // bytes, so a large message must import whole.
    std::string large =
        "From: Big <big@outside.example>\r\nTo: x@linked.test\r\nSubject: Twenty megabytes\r\n"
        "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\n";
    const std::string line(76, 'a');
    while (large.size() < 20u * 1024 * 1024)
        large += line + "\r\n";
    servers().deliver(user.email, large);
    // With no header block at all, this message is counted as skipped rather than failing the
    // sync.
    servers().deliver(user.email, "This is not a message at all.\r\n\r\nNo headers to speak of.\r\n");

    const ApiResponse first = sync(user);
    ASSERT_EQ(first.status, 200) << first.body;
    // The five imported messages are the plain, HTML, encoded-word, multipart and large ones.
    EXPECT_EQ(first.json["imported"], 5) << first.body;
    EXPECT_EQ(first.json["skipped"], 1) << first.body; // the malformed one
    // The encoded-word subject is expected decoded, and it sorts last because its UTF-8 bytes
    // compare above ASCII.
    EXPECT_EQ(subjects(folder(user, "inbox")),
              (std::vector<std::string>{"HTML news", "Plain hello", "Twenty megabytes", "With attachment",
                                        "周末计划"}));
    const std::string withAttachment = idWithSubject(user, "inbox", "With attachment");
    const ApiResponse detail = m_client.get("/mail/" + withAttachment + "?analyze=false", user.token);
    ASSERT_EQ(detail.json["attachments"].size(), 1u) << detail.body;
    EXPECT_EQ(detail.json["attachments"][0]["fileName"], "report.pdf");
    for (const auto &item : folder(user, "inbox")) {
        if (item.value("subject", "") == "周末计划") {
            // The encoded-word sender name is expected decoded as well.
            EXPECT_EQ(item.value("sender", ""), "王小明");
        }
    }
    // Fetching never marked anything read on the server.
    for (const StoredMessage &stored : servers().messages(user.email, "INBOX"))
        EXPECT_EQ(std::count(stored.flags.begin(), stored.flags.end(), "\\Seen"), 0) << stored.subject;

    // A second sync with nothing new imports nothing and the inbox still holds five, so no message
    // was stored twice.
    const ApiResponse second = sync(user);
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.json["imported"], 0) << second.body;
    EXPECT_EQ(folder(user, "inbox").size(), 5u);

    servers().deliver(user.email, message("Later one", "Arrived after."));
    const ApiResponse third = sync(user);
    // Only the newly delivered message counts, which shows the sync resumes after what it already
    // has.
    EXPECT_EQ(third.json["imported"], 1) << third.body;
    EXPECT_FALSE(idWithSubject(user, "inbox", "Later one").empty());
}

TEST_F(RealMail, TheFirstReadTeachesTheSpamFilterFromJunkAndFromKeptMail)
{
    const Linked user = link(uniqueAddress());
    // save files the message straight into Junk, while deliver puts it in INBOX.
    servers().save(user.email, "Junk", message("Cheap pills", "Buy now."));
    servers().deliver(user.email, message("Kept and read", "From a friend."));
    servers().deliver(user.email, message("Not read yet", "Later."));
    // Only this inbox message is \Seen before the first sync; the other stays unread.
    servers().addFlags(user.email, "INBOX", uidOf(user.email, "INBOX", "Kept and read"), "\\Seen");
    ASSERT_EQ(sync(user).json["imported"], 3);
    EXPECT_EQ(subjects(folder(user, "spam")), std::vector<std::string>{"Cheap pills"});
    // The analysis queue is drained before reading, so every mark it would write is in the table.
    m_server.context().analysisQueue.drain();
    const auto marks = m_server.context().database.read([&](Connection &reader) {
        std::vector<std::pair<std::string, bool>> list;
        Statement row =
            reader.query("SELECT m.subject, k.is_spam FROM spam_filter_marks k JOIN messages m ON "
                         "m.id = k.message_id WHERE m.account_id = ?1 ORDER BY m.subject",
                         std::stoll(user.accountId));
        while (row.step())
            list.emplace_back(row.text(0), row.integer(1) != 0);
        return list;
    });
    // Junk teaches spam and read inbox mail teaches not-spam. Unread inbox mail teaches nothing,
    // so it has no row.
    EXPECT_EQ(marks,
              (std::vector<std::pair<std::string, bool>>{{"Cheap pills", true}, {"Kept and read", false}}));
}

TEST_F(RealMail, OnlyTheProvidersOwnAuthenticationResultsVouchForASender)
{
    const Linked user = link(uniqueAddress());
    // The provider's own field comes first; a field further down came with the message.
    servers().deliver(user.email,
                      message("Vouched", "a", "Bank <news@bank.example>",
                              "Authentication-Results: mx.linked.test; dkim=pass header.d=bank.example\r\n"));
    servers().deliver(user.email,
                      message("Forged below", "b", "Bank <news@bank.example>",
                              "Authentication-Results: mx.linked.test; dkim=fail header.d=bank.example\r\n"
                              "Authentication-Results: mx.linked.test; dkim=pass header.d=bank.example\r\n"));
    servers().deliver(user.email,
                      message("Other host", "c", "Bank <news@bank.example>",
                              "Authentication-Results: evil.example; dkim=pass header.d=bank.example\r\n"));
    ASSERT_EQ(sync(user).json["imported"], 3);
    const auto domains = m_server.context().database.read([&](Connection &reader) {
        std::map<std::string, std::string> bySubject;
        Statement row =
            reader.query("SELECT subject, authenticated_domain FROM messages WHERE account_id = ?1",
                         std::stoll(user.accountId));
        while (row.step())
            bySubject[row.text(0)] = row.text(1);
        return bySubject;
    });
    EXPECT_EQ(domains, (std::map<std::string, std::string>{
                           {"Forged below", ""}, {"Other host", ""}, {"Vouched", "bank.example"}}));
}

TEST_F(RealMail, ChangesMadeHereReachTheMailServer)
{
    const Linked user = link(uniqueAddress());
    servers().deliver(user.email, message("Read me", "a"));
    servers().deliver(user.email, message("Archive me", "b"));
    servers().deliver(user.email, message("Trash me", "c"));
    servers().deliver(user.email, message("Delete me for good", "d"));
    ASSERT_EQ(sync(user).json["imported"], 4);

    // Each action answers at once: 200 for read, archive and trash, 204 for the permanent delete.
    // The next sync pushes them.
    EXPECT_EQ(m_client
                  .post("/mail/" + idWithSubject(user, "inbox", "Read me") + "/read",
                        nlohmann::json::object(), user.token)
                  .status,
              200);
    EXPECT_EQ(m_client
                  .post("/mail/" + idWithSubject(user, "inbox", "Archive me") + "/archive",
                        nlohmann::json::object(), user.token)
                  .status,
              200);
    EXPECT_EQ(m_client.del("/mail/" + idWithSubject(user, "inbox", "Trash me"), user.token).status, 200);
    EXPECT_EQ(
        m_client.del("/mail/" + idWithSubject(user, "inbox", "Delete me for good") + "/permanent", user.token)
            .status,
        204);
    // The sync pushes what is queued before it reads.
    ASSERT_EQ(sync(user).status, 200);

    const std::uint32_t read = uidOf(user.email, "INBOX", "Read me");
    ASSERT_NE(read, 0u);
    const auto flags = servers().flags(user.email, "INBOX", read);
    EXPECT_NE(std::find(flags.begin(), flags.end(), "\\Seen"), flags.end());
    // The archive and the trash each appear as moves on the server, leaving no copy in INBOX.
    EXPECT_NE(uidOf(user.email, "Archive", "Archive me"), 0u);
    EXPECT_NE(uidOf(user.email, "Trash", "Trash me"), 0u);
    EXPECT_EQ(uidOf(user.email, "INBOX", "Archive me"), 0u);
    EXPECT_EQ(uidOf(user.email, "INBOX", "Delete me for good"), 0u);
    // A permanent delete must leave the message neither in INBOX nor in Trash.
    EXPECT_EQ(uidOf(user.email, "Trash", "Delete me for good"), 0u);
    // And nothing came back twice.
    EXPECT_EQ(sync(user).json["imported"], 0);
    EXPECT_EQ(subjects(folder(user, "archive")), std::vector<std::string>{"Archive me"});
    EXPECT_EQ(subjects(folder(user, "trash")), std::vector<std::string>{"Trash me"});
}

TEST_F(RealMail, ChangesMadeOnTheMailServerShowHere)
{
    const Linked user = link(uniqueAddress());
    servers().deliver(user.email, message("Seen elsewhere", "a"));
    servers().deliver(user.email, message("Moved elsewhere", "b"));
    servers().deliver(user.email, message("Deleted elsewhere", "c"));
    ASSERT_EQ(sync(user).json["imported"], 3);

    // These changes are made on the IMAP server after the first import, so only the following sync
    // can learn of them.
    servers().addFlags(user.email, "INBOX", uidOf(user.email, "INBOX", "Seen elsewhere"), "\\Seen");
    servers().move(user.email, "INBOX", uidOf(user.email, "INBOX", "Moved elsewhere"), "Archive");
    servers().remove(user.email, "INBOX", uidOf(user.email, "INBOX", "Deleted elsewhere"));
    const ApiResponse again = sync(user);
    ASSERT_EQ(again.status, 200) << again.body;
    // Following the server's moves and deletions must not count as importing anything.
    EXPECT_EQ(again.json["imported"], 0) << again.body;

    bool seenIsRead = false;
    for (const auto &item : folder(user, "inbox")) {
        if (item.value("subject", "") == "Seen elsewhere")
            seenIsRead = item.value("read", false) || item.value("isRead", false);
    }
    EXPECT_TRUE(seenIsRead);
    EXPECT_EQ(subjects(folder(user, "archive")), std::vector<std::string>{"Moved elsewhere"});
    // A message deleted on the server is expected in this trash listing, not removed outright.
    EXPECT_EQ(subjects(folder(user, "trash")), std::vector<std::string>{"Deleted elsewhere"});
    EXPECT_EQ(subjects(folder(user, "inbox")), std::vector<std::string>{"Seen elsewhere"});
}

TEST_F(RealMail, UidValidityResetReadsTheFolderAgainWithoutDuplicates)
{
    const Linked user = link(uniqueAddress());
    servers().deliver(user.email, message("One", "1"));
    servers().deliver(user.email, message("Two", "2"));
    ASSERT_EQ(sync(user).json["imported"], 2);
    const std::uint32_t before = servers().uidValidity(user.email, "INBOX");
    // A new UIDVALIDITY makes every stored UID in the folder void. The sync must then read the
    // folder again and match the messages it already holds instead of importing them all.
    servers().resetUidValidity(user.email, "INBOX");
    ASSERT_NE(servers().uidValidity(user.email, "INBOX"), before);
    servers().deliver(user.email, message("Three", "3"));

    const ApiResponse after = sync(user);
    ASSERT_EQ(after.status, 200) << after.body;
    // Only Three is new; One and Two are recognised and not imported again.
    EXPECT_EQ(after.json["imported"], 1) << after.body;
    EXPECT_EQ(subjects(folder(user, "inbox")), (std::vector<std::string>{"One", "Three", "Two"}));
    // The renumbered messages are linked again: a change made here reaches them.
    EXPECT_EQ(m_client
                  .post("/mail/" + idWithSubject(user, "inbox", "One") + "/archive", nlohmann::json::object(),
                        user.token)
                  .status,
              200);
    ASSERT_EQ(sync(user).status, 200);
    EXPECT_NE(uidOf(user.email, "Archive", "One"), 0u);
}

TEST_F(RealMail, AServerThatGoesAwayLosesNothingAndDuplicatesNothing)
{
    const Linked user = link(uniqueAddress());
    // 40 messages of about 20 KB, then 60 more, give the next sync enough to read that stopping
    // the server 30 ms in can interrupt it. A 200 is also accepted if it finishes first.
    for (int i = 0; i < 40; ++i)
        servers().deliver(user.email, message("Batch " + std::to_string(100 + i), std::string(20'000, 'x')));
    ASSERT_EQ(sync(user).json["imported"], 40);
    const std::string first = idWithSubject(user, "inbox", "Batch 100");
    for (int i = 0; i < 60; ++i)
        servers().deliver(user.email, message("More " + std::to_string(100 + i), std::string(20'000, 'y')));

    // The IMAP server stops while a sync reads: the sync fails, what it stored stays.
    std::thread stopper([] {
        std::this_thread::sleep_for(30ms);
        servers().stopImap();
    });
    const ApiResponse broken = sync(user);
    stopper.join();
    // Either 502 or 504 is accepted for the failure, and the error must name the loopback server
    // address.
    EXPECT_TRUE(broken.status == 200 || broken.status == 502 || broken.status == 504) << broken.body;
    if (broken.status != 200) {
        EXPECT_NE(broken.body.find("127.0.0."), std::string::npos) << broken.body;
    }

    // While it is down, a change made here stands and waits.
    EXPECT_EQ(m_client.post("/mail/" + first + "/archive", nlohmann::json::object(), user.token).status, 200);
    const ApiResponse down = sync(user);
    EXPECT_TRUE(down.status == 502 || down.status == 504) << down.body;
    // The archive is applied here at once even though it cannot be pushed yet.
    EXPECT_EQ(subjects(folder(user, "archive")), std::vector<std::string>{"Batch 100"});

    servers().startImap();
    const ApiResponse again = sync(user);
    ASSERT_EQ(again.status, 200) << again.body;
    // After the restart all 100 messages appear exactly once across inbox and archive, whatever
    // the interrupted sync had stored.
    EXPECT_EQ(folder(user, "inbox").size() + folder(user, "archive").size(), 100u);
    EXPECT_EQ(sync(user).json["imported"], 0);
    // The archive queued while the server was down reaches it on the first good sync.
    EXPECT_NE(uidOf(user.email, "Archive", "Batch 100"), 0u);
}

// Sending ------------------------------------------------------------------------------------------------

TEST_F(RealMail, MailSentToAnotherLinkedAccountArrivesThroughTheMailServersWithItsAnalysis)
{
    const Linked sender = link(uniqueAddress());
    // The receiver is on the other fixture domain, so the message goes through SMTP between the
    // two servers rather than staying local.
    const Linked receiver = link(uniqueAddress(MailServers::otherDomain));
    const ApiResponse sent = m_client.post(
        "/mail/send",
        {{"accountId", sender.accountId},
         {"to", "Receiver <" + receiver.email + ">"},
         {"subject", "Grüße über Postfix"},
         {"body", "Hello through real servers."},
         {"attachments",
          {{{"fileName", "note.txt"}, {"contentType", "text/plain"}, {"base64Content", "aGVsbG8="}}}}},
        sender.token);
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.json.value("folder", ""), "sent");
    // Waits up to 20 s for delivery, printing the SMTP server's log if it never comes.
    ASSERT_TRUE(servers().waitForMessages(receiver.email, "INBOX", 1, 20s)) << servers().postfixLog();
    // The sent copy is filed in the sender's Sent folder, and a sync does not import it again.
    EXPECT_EQ(servers().messages(sender.email, "Sent").size(), 1u); // its subject is stored encoded
    // The copy in the sender's Sent folder is already known here, so syncing imports nothing.
    EXPECT_EQ(sync(sender).json["imported"], 0);
    EXPECT_EQ(folder(sender, "sent").size(), 1u);

    ASSERT_EQ(sync(receiver).json["imported"], 1);
    const std::string id = idWithSubject(receiver, "inbox", "Grüße über Postfix");
    ASSERT_FALSE(id.empty());
    nlohmann::json detail;
    // Polls up to 100 times at 50 ms, about 5 s, until analysisPending is false; a missing field
    // counts as still pending.
    for (int i = 0; i < 100; ++i) {
        detail = m_client.get("/mail/" + id, receiver.token).json;
        if (!detail.value("analysisPending", true))
            break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(detail.value("analysisPending", true)) << detail.dump();
    EXPECT_EQ(detail.value("senderEmail", ""), sender.email);
    EXPECT_EQ(detail["attachments"].size(), 1u);

    // A reply names the original.
    const ApiResponse reply = m_client.post("/mail/" + id + "/reply", {{"body", "Thanks!"}}, receiver.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    ASSERT_TRUE(servers().waitForMessages(sender.email, "INBOX", 1, 20s));
    ASSERT_EQ(sync(sender).json["imported"], 1);
    EXPECT_FALSE(idWithSubject(sender, "inbox", "Re: Grüße über Postfix").empty());
}

TEST_F(RealMail, ARefusedSendKeepsTheMessageAsADraft)
{
    const Linked sender = link(uniqueAddress());
    // The send is refused with 400 and an error naming the recipient. The message is then kept
    // under drafts, not sent.
    const ApiResponse refused = m_client.post("/mail/send",
                                              {{"accountId", sender.accountId},
                                               {"to", "nobody@elsewhere.example"},
                                               {"subject", "Cannot go"},
                                               {"body", "Kept, not lost."}},
                                              sender.token);
    EXPECT_EQ(refused.status, 400) << refused.body;
    EXPECT_NE(refused.body.find("nobody@elsewhere.example"), std::string::npos) << refused.body;
    EXPECT_TRUE(folder(sender, "sent").empty());
    EXPECT_EQ(subjects(folder(sender, "drafts")), std::vector<std::string>{"Cannot go"});
    ASSERT_EQ(sync(sender).status, 200); // the draft goes to the server's Drafts
    // The draft kept locally reaches the server's Drafts folder and still shows once here.
    EXPECT_NE(uidOf(sender.email, "Drafts", "Cannot go"), 0u);
    EXPECT_EQ(folder(sender, "drafts").size(), 1u);
}

// The background worker, woken by IDLE ------------------------------------------------------------------

class RealMailInTheBackground : public RealMail
{
protected:
    // With an hour between scheduled syncs, mail that shows up within the test's few seconds can
    // only come from the IDLE wake-up.
    RealMailInTheBackground()
        : RealMail(3600s)
    {}
};

TEST_F(RealMailInTheBackground, NewMailAppearsWhenIdleWakesTheSync)
{
    const Linked user = link(uniqueAddress());
    // The first background sync runs at once; its IDLE watcher then waits on the inbox.
    std::this_thread::sleep_for(2s);
    servers().deliver(user.email, message("Pushed by IDLE", "no sync asked for"));
    std::string id;
    // Polls up to 100 times at 100 ms, about 10 s, for the message to appear without any sync
    // request.
    for (int i = 0; i < 100 && id.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        id = idWithSubject(user, "inbox", "Pushed by IDLE");
    }
    EXPECT_FALSE(id.empty());
}

} // namespace
} // namespace roruvidor::server::testing
