// The test mail servers themselves (support/mail_servers.h), probed with curl as an outside IMAP and SMTP
// client: logins on both IMAP ports with the fixture's CA, the special-use folders, LMTP delivery, submission
// with AUTH on both ports delivered to Dovecot, refusals, the doveadm helpers, a UIDVALIDITY reset and
// stopping and starting IMAP.
#include "child_process.h"
#include "mail_servers.h"
#include "mailservers/connect_checked.h"
#include "mailservers/mail_server_finder.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// curl's exit codes the cases expect.
constexpr int curlOk = 0;
// Exit code for a connection that could not be made, as while IMAP is stopped.
constexpr int curlCannotConnect = 7;
constexpr int curlSendFailed = 55; // a refused MAIL or RCPT
// Exit code for a certificate that fails verification against the CAs curl used.
constexpr int curlUntrusted = 60;
// Exit code for a login the server refused.
constexpr int curlLoginDenied = 67;

// Prepends the binary, silent mode that still prints errors, and a 20 s overall limit, so no case
// can hang on a server. The arguments are taken by value, which leaves the caller's list
// unchanged.
CommandResult curl(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"/usr/bin/curl", "-sS", "--max-time", "20"});
    return runCommand(arguments);
}

// imaps targets the implicit-TLS port; imap targets the plain port, which callers upgrade with
// --ssl-reqd. path follows the slash, so "INBOX;UID=1" fetches one message.
std::string imapUrl(MailServers &servers, bool implicitTls, const std::string &path = "")
{
    return std::string(implicitTls ? "imaps" : "imap") + "://" + servers.host() + ":" +
           std::to_string(implicitTls ? servers.imapsPort() : servers.imapPort()) + "/" + path;
}

// smtps targets the implicit-TLS submission port, smtp the STARTTLS one.
std::string smtpUrl(MailServers &servers, bool implicitTls)
{
    return std::string(implicitTls ? "smtps" : "smtp") + "://" + servers.host() + ":" +
           std::to_string(implicitTls ? servers.submissionsPort() : servers.submissionPort());
}

// A fresh mailbox per case, so cases share the servers but not the mail.
std::string newUser(MailServers &servers, const std::string &password,
                    const char *domain = MailServers::domain)
{
    // The counter persists across cases, so addresses differ even when test names repeat across
    // parameters or one case makes several users.
    static int counter = 0;
    // Must be called while a test runs; the test info is what names the user.
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->name()) + "-" + std::to_string(++counter);
    // Every non-alphanumeric character, such as the slash a parameterized name carries, becomes a
    // dash and letters are lowercased. So WrongPasswordIsRefused/StartTls with counter 3 gives
    // wrongpasswordisrefused-starttls-3.
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    const std::string address = name + "@" + domain;
    servers.addUser(address, password);
    return address;
}

// Builds a minimal message with CRLF header line ends and a fixed Date header. The body is
// appended as given, so callers supply its line ends.
std::string message(const std::string &from, const std::string &to, const std::string &subject,
                    const std::string &messageId, const std::string &body)
{
    return "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject + "\r\nMessage-ID: <" + messageId +
           ">\r\nDate: Thu, 17 Dec 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
           body;
}

// A bare IMAP session over implicit TLS, for what curl cannot do (IDLE).
class ImapsSession
{
public:
    // Loads the fixture CA and requires peer verification, then connects with internal addresses
    // allowed. SSL_set1_host is set before SSL_connect so the handshake also checks the
    // certificate name. Afterwards it reads the greeting and logs in; a refused login throws from
    // command.
    ImapsSession(const MailServers &servers, const std::string &address, const std::string &password)
        : m_context(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free)
        , m_ssl(nullptr, &SSL_free)
    {
        SSL_CTX_load_verify_locations(m_context.get(), servers.caPath().c_str(), nullptr);
        SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
        m_fd = connectChecked({servers.host(), servers.imapsPort(), TransportSecurity::Tls}, true,
                              std::chrono::seconds(5));
        m_ssl.reset(SSL_new(m_context.get()));
        SSL_set_fd(m_ssl.get(), m_fd);
        SSL_set1_host(m_ssl.get(), servers.host().c_str());
        if (SSL_connect(m_ssl.get()) != 1)
            throw std::runtime_error("TLS handshake with the IMAP server failed");
        // The untagged greeting comes first and must be consumed before the first tagged reply can
        // be matched.
        readLine();
        command("LOGIN \"" + address + "\" \"" + password + "\"");
    }
    ImapsSession(const ImapsSession &) = delete;
    ImapsSession &operator=(const ImapsSession &) = delete;
    // Closes the socket without LOGOUT; the TLS objects are freed by their unique_ptrs after this
    // body runs.
    ~ImapsSession() { close(m_fd); }

    // Sends a tagged command and returns every line up to and including its tagged OK.
    std::string command(const std::string &text)
    {
        // Tags count up per session, t1, t2 and so on, so each reply can be matched to its
        // command.
        const std::string tag = "t" + std::to_string(++m_tags);
        send(tag + " " + text);
        std::string lines;
        while (true) {
            const std::string line = readLine();
            lines += line + "\n";
            // Untagged lines are collected. This command's tagged line ends the loop, and any
            // tagged status other than OK, such as NO or BAD, throws with that line.
            if (line.starts_with(tag + " OK"))
                return lines;
            if (line.starts_with(tag + " "))
                throw std::runtime_error(text + " refused: " + line);
        }
    }

    // Appends the CRLF that IMAP needs; used directly for IDLE and DONE, whose replies the caller
    // reads line by line.
    void send(const std::string &line)
    {
        const std::string withEnd = line + "\r\n";
        SSL_write(m_ssl.get(), withEnd.data(), static_cast<int>(withEnd.size()));
    }

    // The next line, or nothing when none comes within timeout.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Reads until the buffer holds a full line; bytes after it stay buffered for the next
        // call.
        while (m_buffer.find("\r\n") == std::string::npos) {
            // poll is needed only when the TLS layer holds no decrypted bytes, because bytes
            // already inside it would not wake poll.
            if (SSL_pending(m_ssl.get()) == 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                pollfd waiting{m_fd, POLLIN, 0};
                // The remaining time is recomputed each round, so several partial reads share one
                // deadline. A passed deadline, a poll time-out or a poll error returns nothing.
                if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
                    return std::nullopt;
            }
            char chunk[4096];
            // A result of zero or below, whether a clean close or a TLS error, is treated as the
            // server going away.
            const int got = SSL_read(m_ssl.get(), chunk, sizeof chunk);
            if (got <= 0)
                throw std::runtime_error("the IMAP server closed the connection");
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
        // The line is returned without its CRLF, and both ending bytes are dropped from the
        // buffer.
        const std::size_t end = m_buffer.find("\r\n");
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return line;
    }

    // A 10 s limit for replies that must come, so silence throws instead of returning nothing.
    std::string readLine()
    {
        const std::optional<std::string> line = readLine(std::chrono::seconds(10));
        if (!line)
            throw std::runtime_error("no answer from the IMAP server");
        return *line;
    }

private:
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> m_context;
    std::unique_ptr<SSL, decltype(&SSL_free)> m_ssl;
    int m_fd = -1;
    int m_tags = 0;
    std::string m_buffer;
};

// name becomes the parameter's test-name suffix; implicitTls chooses the imaps URL or the plain
// one upgraded by --ssl-reqd.
struct ImapPort
{
    const char *name;
    bool implicitTls;
};

class ImapLogin : public ::testing::TestWithParam<ImapPort>
{};

TEST_P(ImapLogin, RightPasswordListsTheSpecialUseFoldersOverVerifiedTls)
{
    // One set of servers serves every case; newUser keeps their mail apart.
    MailServers &servers = MailServers::shared();
    // Non-ASCII characters, spaces and a colon check that the whole password survives. curl's -u
    // splits at the first colon, and the generated address contains none.
    const std::string password = "pässwörd: 密码 with spaces";
    const std::string address = newUser(servers, password);
    const CommandResult listed =
        curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u", address + ":" + password,
              imapUrl(servers, GetParam().implicitTls), "-X", "LIST \"\" \"*\" RETURN (SPECIAL-USE)"});
    ASSERT_EQ(listed.exitCode, curlOk) << listed.errors << servers.dovecotLog();
    // INBOX carries no special-use attribute, hence its empty parentheses.
    for (const char *line : {"(\\Sent) \"/\" Sent", "(\\Drafts) \"/\" Drafts", "(\\Junk) \"/\" Junk",
                             "(\\Archive) \"/\" Archive", "(\\Trash) \"/\" Trash", "() \"/\" INBOX"})
        EXPECT_THAT(listed.output, HasSubstr(line));
    // Checked from the server side as well, so exactly these six folders exist and no others.
    EXPECT_THAT(servers.folders(address),
                ::testing::UnorderedElementsAre("INBOX", "Sent", "Drafts", "Junk", "Archive", "Trash"));
}

TEST_P(ImapLogin, WrongPasswordIsRefused)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    const CommandResult refused = curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u",
                                        address + ":wrong", imapUrl(servers, GetParam().implicitTls)});
    EXPECT_EQ(refused.exitCode, curlLoginDenied) << refused.errors;
    // A never-added address must fail exactly like a wrong password.
    const CommandResult unknown =
        curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u", "nobody@linked.test:right",
              imapUrl(servers, GetParam().implicitTls)});
    EXPECT_EQ(unknown.exitCode, curlLoginDenied) << unknown.errors;
}

TEST_P(ImapLogin, CertificateIsRefusedWithoutTheFixtureCa)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    // The system's CAs only.
    const CommandResult untrusted =
        curl({"--ssl-reqd", "-u", address + ":right", imapUrl(servers, GetParam().implicitTls)});
    EXPECT_EQ(untrusted.exitCode, curlUntrusted) << untrusted.errors;
}

INSTANTIATE_TEST_SUITE_P(BothPorts, ImapLogin,
                         ::testing::Values(ImapPort{"ImplicitTls", true}, ImapPort{"StartTls", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ImapPlainText, NoLoginBeforeStartTls)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    // Without TLS curl may only try; the server must not take the password.
    const CommandResult plain = curl({"-u", address + ":right", imapUrl(servers, false)});
    EXPECT_NE(plain.exitCode, curlOk) << plain.output;
    // The log is checked because curl failing alone would not show whether the server accepted the
    // login.
    EXPECT_THAT(servers.dovecotLog(), Not(HasSubstr("Login: user=<" + address + ">")));
}

TEST(LmtpDelivery, DeliveredMessageAppearsInTheInboxAsSent)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    // Bare LF line ends and a line starting with a dot: both must arrive as written.
    const std::string body = "first line\n.starts with a dot\n..two dots\nlast line\n";
    servers.deliver(address, "From: Li Wei <li@outside.example>\nTo: " + address +
                                 "\nSubject: =?UTF-8?B?5L2g5aW9?=\nMessage-ID: <lmtp-1@outside.example>\n\n" +
                                 body);
    const std::vector<StoredMessage> inbox = servers.messages(address, "INBOX");
    ASSERT_EQ(inbox.size(), 1u);
    // The first message in a fresh mailbox gets UID 1.
    EXPECT_EQ(inbox[0].uid, 1u);
    EXPECT_EQ(inbox[0].messageId, "<lmtp-1@outside.example>");
    // The encoded subject is stored as written, without decoding.
    EXPECT_EQ(inbox[0].subject, "=?UTF-8?B?5L2g5aW9?=");
    EXPECT_THAT(inbox[0].flags, IsEmpty());

    const CommandResult fetched = curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u",
                                        address + ":right", imapUrl(servers, true, "INBOX;UID=1")});
    ASSERT_EQ(fetched.exitCode, curlOk) << fetched.errors;
    // Over IMAP the lines end in CRLF, and the dot lines keep exactly one and two dots.
    EXPECT_THAT(fetched.output, HasSubstr("first line\r\n.starts with a dot\r\n..two dots\r\nlast line\r\n"));
    EXPECT_THAT(fetched.output, HasSubstr("Delivered-To: " + address));

    EXPECT_THROW(servers.deliver("nobody@linked.test", "Subject: x\n\nx\n"), std::runtime_error)
        << "an unknown mailbox is refused at RCPT";
}

TEST(LmtpDelivery, IdleInTheImapServerWakesForMailTheOtherInstanceDelivers)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    ImapsSession session(servers, address, "right");
    EXPECT_THAT(session.command("CAPABILITY"), HasSubstr("IDLE"));
    session.command("SELECT INBOX");
    // Sent raw, because command would wait for a tagged reply that only comes after DONE.
    session.send("t-idle IDLE");
    // The continuation line shows IDLE is active before the mail is delivered.
    EXPECT_THAT(session.readLine(), HasSubstr("+ idling"));

    servers.deliver(address,
                    message("a@outside.example", address, "wake up", "idle@outside.example", "x\r\n"));
    std::string seen;
    // Other untagged lines may arrive first and are collected until EXISTS for the first message
    // appears. Each wait has its own 10 s limit.
    while (seen.find("* 1 EXISTS") == std::string::npos) {
        const std::optional<std::string> line = session.readLine(std::chrono::seconds(10));
        ASSERT_TRUE(line.has_value()) << "no EXISTS while idling; seen: " << seen;
        seen += *line + "\n";
    }
    session.send("DONE");
    // After DONE, leftover untagged lines are skipped until IDLE's tagged completion.
    std::string line = session.readLine();
    while (line.starts_with("* "))
        line = session.readLine();
    EXPECT_THAT(line, HasSubstr("t-idle OK"));
}

TEST(LmtpDelivery, TwentyMegabyteMessageArrivesWhole)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    std::string body;
    const std::string line(76, 'A');
    // Each 76-character line plus CRLF is 78 bytes, so the loop stops after 268,866 lines at
    // 20,971,548 bytes, just over 20 MiB.
    while (body.size() < 20 * 1024 * 1024)
        body += line + "\r\n";
    const std::string raw = message("a@outside.example", address, "large", "large@outside.example", body);
    servers.deliver(address, raw);
    // The JSON holds one object per message, and size.virtual comes as a string, hence stoull.
    const nlohmann::json fetched = nlohmann::json::parse(
        servers.doveadm({"-f", "json", "fetch", "-u", address, "size.virtual", "mailbox", "INBOX", "ALL"}));
    ASSERT_EQ(fetched.size(), 1u);
    // With CRLF line ends, as sent; LMTP adds its Return-Path, Delivered-To and Received lines in front.
    EXPECT_GE(std::stoull(fetched[0].at("size.virtual").get<std::string>()), raw.size());
}

struct SubmissionPort
{
    const char *name;
    bool implicitTls;
};

class Submission : public ::testing::TestWithParam<SubmissionPort>
{};

TEST_P(Submission, AuthenticatedMailIsDeliveredToDovecot)
{
    MailServers &servers = MailServers::shared();
    const std::string sender = newUser(servers, "sender-pass");
    // The recipient is in the other test domain, so the mail crosses domains through the SMTP
    // server to the IMAP server.
    const std::string recipient = newUser(servers, "recipient-pass", MailServers::otherDomain);
    // The parameter name keeps the Message-IDs of the two ports' runs apart.
    const std::string id = std::string("submitted-") + GetParam().name + "@linked.test";
    // Called directly rather than through curl so the message can be fed on standard input, which
    // --upload-file - reads.
    const CommandResult submitted =
        runCommand({"/usr/bin/curl", "-sS", "--max-time", "20", "--ssl-reqd", "--cacert",
                    servers.caPath().string(), "-u", sender + ":sender-pass", "--mail-from", sender,
                    "--mail-rcpt", recipient, "--upload-file", "-", smtpUrl(servers, GetParam().implicitTls)},
                   message(sender, recipient, "Hello through Postfix", id, "Sent over submission.\r\n"));
    ASSERT_EQ(submitted.exitCode, curlOk) << submitted.errors << servers.postfixLog();
    // Delivery happens after submission returns, so the inbox is polled. The queue wait then
    // ensures nothing is still in flight before the checks.
    ASSERT_TRUE(servers.waitForMessages(recipient, "INBOX", 1)) << servers.postfixLog();
    ASSERT_TRUE(servers.waitForPostfixQueue());
    const std::vector<StoredMessage> inbox = servers.messages(recipient, "INBOX");
    ASSERT_THAT(inbox, Contains(::testing::Field(&StoredMessage::messageId, "<" + id + ">")));
    // The SMTP server's delivery log must name the recipient too.
    EXPECT_THAT(servers.postfixDeliveries(), Contains(HasSubstr("to=<" + recipient + ">")));
}

TEST_P(Submission, WrongPasswordNoAuthAndOutsideRecipientsAreRefused)
{
    MailServers &servers = MailServers::shared();
    const std::string sender = newUser(servers, "sender-pass");
    const std::string recipient = newUser(servers, "recipient-pass");
    const std::string url = smtpUrl(servers, GetParam().implicitTls);
    const std::string mail = message(sender, recipient, "refused", "refused@linked.test", "x\r\n");
    // login is spliced between the TLS options and the envelope, so an empty vector submits
    // without AUTH.
    const auto submit = [&](const std::vector<std::string> &login, const std::string &to) {
        std::vector<std::string> argv = {
            "/usr/bin/curl", "-sS", "--max-time", "20", "--ssl-reqd", "--cacert", servers.caPath().string()};
        argv.insert(argv.end(), login.begin(), login.end());
        argv.insert(argv.end(), {"--mail-from", sender, "--mail-rcpt", to, "--upload-file", "-", url});
        return runCommand(argv, mail);
    };
    EXPECT_EQ(submit({"-u", sender + ":wrong"}, recipient).exitCode, curlLoginDenied);
    EXPECT_EQ(submit({}, recipient).exitCode, curlSendFailed) << "no relaying without AUTH";
    // The pid varies the outside address between test processes.
    const std::string outside = "someone-" + std::to_string(getpid()) + "@outside.example";
    EXPECT_EQ(submit({"-u", sender + ":sender-pass"}, outside).exitCode, curlSendFailed);
    EXPECT_THAT(servers.postfixRefusals(),
                Contains(AllOf(HasSubstr("NOQUEUE: reject"), HasSubstr("<" + outside + ">"))));
    // Waiting for an empty queue means a zero count shows nothing was accepted, not that delivery
    // is still pending.
    ASSERT_TRUE(servers.waitForPostfixQueue());
    EXPECT_EQ(servers.messages(recipient, "INBOX").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothPorts, Submission,
                         ::testing::Values(SubmissionPort{"StartTls", false},
                                           SubmissionPort{"ImplicitTls", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SubmissionBounce, UnknownMailboxInATestDomainBouncesToTheSender)
{
    MailServers &servers = MailServers::shared();
    const std::string sender = newUser(servers, "sender-pass");
    // A local test domain, but a mailbox that was never added.
    const std::string unknown = "unknown-" + std::to_string(getpid()) + "@linked.test";
    const CommandResult submitted =
        runCommand({"/usr/bin/curl", "-sS", "--max-time", "20", "--ssl-reqd", "--cacert",
                    servers.caPath().string(), "-u", sender + ":sender-pass", "--mail-from", sender,
                    "--mail-rcpt", unknown, "--upload-file", "-", smtpUrl(servers, false)},
                   message(sender, unknown, "to nobody", "bounce@linked.test", "x\r\n"));
    ASSERT_EQ(submitted.exitCode, curlOk) << "accepted at RCPT: only Dovecot knows the mailboxes";
    // The bounce lands in the sender's own inbox, and the refusals log must record the bounced
    // status for the unknown address.
    ASSERT_TRUE(servers.waitForMessages(sender, "INBOX", 1)) << servers.postfixLog();
    EXPECT_THAT(servers.postfixRefusals(),
                Contains(AllOf(HasSubstr("to=<" + unknown + ">"), HasSubstr("status=bounced"))));
}

TEST(DoveadmHelpers, FlagsMovesAndDeletesShowInImap)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    // Three deliveries into a fresh mailbox get INBOX UIDs 1, 2 and 3 in order.
    for (int i = 1; i <= 3; ++i)
        servers.deliver(address, message("a@outside.example", address, "n" + std::to_string(i),
                                         "h" + std::to_string(i) + "@outside.example", "x\r\n"));
    servers.save(address, "Sent", message(address, "a@outside.example", "sent", "s1@linked.test", "x\r\n"));
    EXPECT_EQ(servers.messages(address, "Sent").size(), 1u);

    // Several flags are passed as one space-separated string.
    servers.addFlags(address, "INBOX", 1, "\\Seen \\Flagged");
    EXPECT_THAT(servers.flags(address, "INBOX", 1), ::testing::UnorderedElementsAre("\\Seen", "\\Flagged"));
    servers.removeFlags(address, "INBOX", 1, "\\Flagged");
    EXPECT_THAT(servers.flags(address, "INBOX", 1), ElementsAre("\\Seen"));

    // After UID 2 is moved and UID 3 removed, only UID 1, marked \Seen, stays in INBOX.
    servers.move(address, "INBOX", 2, "Archive");
    servers.remove(address, "INBOX", 3);
    const std::vector<StoredMessage> inbox = servers.messages(address, "INBOX");
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].messageId, "<h1@outside.example>");
    const std::vector<StoredMessage> archive = servers.messages(address, "Archive");
    ASSERT_EQ(archive.size(), 1u);
    EXPECT_EQ(archive[0].messageId, "<h2@outside.example>");

    const CommandResult searched = curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u",
                                         address + ":right", imapUrl(servers, true, "INBOX?SEEN")});
    ASSERT_EQ(searched.exitCode, curlOk) << searched.errors;
    // The URL query INBOX?SEEN runs a search, and the one seen message is the only match.
    EXPECT_THAT(searched.output, HasSubstr("SEARCH 1"));
}

TEST(DoveadmHelpers, UidValidityResetRenumbersAndKeepsTheMail)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    for (const char *folder : {"INBOX", "Archive"}) {
        servers.save(address, folder,
                     message("a@outside.example", address, "one", "r1@outside.example", "x\r\n"));
        servers.save(address, folder,
                     message("a@outside.example", address, "two", "r2@outside.example", "x\r\n"));
        servers.remove(address, folder, 1); // the next numbering starts lower than the current one
        servers.addFlags(address, folder, 2, "\\Seen");
        const std::uint32_t before = servers.uidValidity(address, folder);
        // The reset renumbers from 1, so the survivor saved second as UID 2 becomes UID 1 and
        // keeps its flag and Message-ID.
        servers.resetUidValidity(address, folder);
        EXPECT_NE(servers.uidValidity(address, folder), before) << folder;
        const std::vector<StoredMessage> after = servers.messages(address, folder);
        ASSERT_EQ(after.size(), 1u) << folder;
        EXPECT_EQ(after[0].uid, 1u) << folder;
        EXPECT_EQ(after[0].messageId, "<r2@outside.example>");
        EXPECT_THAT(after[0].flags, ElementsAre("\\Seen"));
    }
}

TEST(ImapRestart, StoppedImapRefusesConnectionsWhileDeliveryGoesOnAndComesBackOnTheSamePorts)
{
    MailServers &servers = MailServers::shared();
    const std::string address = newUser(servers, "right");
    // Read before stopping so the restart can be checked to reuse the port.
    const int imapsPort = servers.imapsPort();
    servers.stopImap();
    EXPECT_FALSE(servers.imapRunning());
    const CommandResult down = curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u",
                                     address + ":right", imapUrl(servers, true)});
    // With IMAP stopped the port refuses connections outright, rather than timing out.
    EXPECT_EQ(down.exitCode, curlCannotConnect) << down.errors;
    // Delivery continues while IMAP is down, so the message must be visible after the restart.
    servers.deliver(address,
                    message("a@outside.example", address, "while down", "down@outside.example", "x\r\n"));

    servers.startImap();
    EXPECT_TRUE(servers.imapRunning());
    EXPECT_EQ(servers.imapsPort(), imapsPort);
    // Both the implicit-TLS and the STARTTLS port must serve again.
    for (const bool implicitTls : {true, false}) {
        const CommandResult up =
            curl({"--ssl-reqd", "--cacert", servers.caPath().string(), "-u", address + ":right",
                  imapUrl(servers, implicitTls, "INBOX"), "-X", "STATUS INBOX (MESSAGES)"});
        ASSERT_EQ(up.exitCode, curlOk) << up.errors;
        EXPECT_THAT(up.output, HasSubstr("MESSAGES 1"));
    }
}

TEST(ProvidersFile, MapsBothDomainsToTheseServersWithTheirCa)
{
    MailServers &servers = MailServers::shared();
    // The fixture writes a providers file that names both of its test domains.
    const MailServerFinder finder(ProvidersFile::load(servers.providersFile()));
    const std::optional<MailServerSettings> linked = finder.find("ann@linked.test");
    ASSERT_TRUE(linked.has_value());
    // linked.test pairs implicit-TLS IMAP with STARTTLS submission and other.test the reverse, so
    // every security setting must come from the file.
    EXPECT_EQ(linked->imap.port, servers.imapsPort());
    EXPECT_EQ(linked->imap.security, TransportSecurity::Tls);
    EXPECT_EQ(linked->smtp.port, servers.submissionPort());
    EXPECT_EQ(linked->smtp.security, TransportSecurity::StartTls);
    EXPECT_EQ(linked->caFile, servers.caPath().string());
    EXPECT_TRUE(linked->operatorNamed);
    const std::optional<MailServerSettings> other = finder.find("bo@other.test");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->imap.port, servers.imapPort());
    EXPECT_EQ(other->imap.security, TransportSecurity::StartTls);
    EXPECT_EQ(other->smtp.port, servers.submissionsPort());
    EXPECT_EQ(other->smtp.security, TransportSecurity::Tls);

    // Named by the operator, so their loopback address may be reached; found otherwise, it may not.
    const int fd = connectChecked(linked->imap, linked->operatorNamed, std::chrono::seconds(5));
    EXPECT_GE(fd, 0);
    close(fd);
    // The same endpoint with internal addresses disallowed must throw, because its host is a
    // loopback address.
    EXPECT_THROW(connectChecked(linked->imap, false, std::chrono::seconds(5)), MailServerError);
}

} // namespace
