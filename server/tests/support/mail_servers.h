// Real mail servers for the tests: Dovecot (IMAP on a STARTTLS and an implicit-TLS port, LMTP delivery,
// users from a passwd-file, Maildir, the Sent/Drafts/Junk/Archive/Trash folders made at first login, IDLE)
// and Postfix as the submission server (STARTTLS and implicit-TLS ports, SASL through Dovecot, the test
// domains delivered to Dovecot over LMTP, every other domain refused). They run as children of the test
// process on free ports of 127.0.0.2 (loopback), with their configuration, a throwaway CA and a certificate
// for 127.0.0.2, 127.0.0.1 and localhost in a temporary folder; the system's own Dovecot and Postfix are not
// used and may run or not. Needs root (Postfix's master and Dovecot's mail processes switch users). Not
// thread-safe: use it from the test's own thread (the servers also end when the thread that started them
// does, so a crashed test leaves none running).
#pragma once

#include "mail_server_config.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace roruvidor::server::testing {

class ChildProcess;

// A message as Dovecot holds it.
struct StoredMessage
{
    std::uint32_t uid = 0;
    std::vector<std::string> flags; // e.g. "\\Seen", "\\Flagged", keywords
    std::string messageId;          // the Message-ID header's value, as written
    std::string subject;            // the Subject header's value, as written (encoded words kept)
};

class MailServers
{
public:
    // The two mail domains the servers hold. The providers file maps the first to implicit-TLS IMAP and
    // STARTTLS submission, the second to STARTTLS IMAP and implicit-TLS submission.
    static constexpr const char *domain = "linked.test";
    static constexpr const char *otherDomain = "other.test";

    // The instance of this test executable, started at first use and stopped when the process exits.
    static MailServers &shared();

    // Starts every server and waits until each answers; throws std::runtime_error (with the logs) if not.
    MailServers();
    MailServers(const MailServers &) = delete;
    MailServers &operator=(const MailServers &) = delete;
    // Stops the servers and removes the folder.
    ~MailServers();

    // A mailbox in one of the two domains; the password may hold any character. Adding an existing
    // address again changes its password (and waits a second, until Dovecot sees the change).
    void addUser(const std::string &address, const std::string &password);

    std::string host() const { return mailServerAddress; }
    int imapPort() const { return m_layout.imapPort; }               // STARTTLS
    int imapsPort() const { return m_layout.imapsPort; }             // implicit TLS
    int submissionPort() const { return m_layout.submissionPort; }   // STARTTLS
    int submissionsPort() const { return m_layout.submissionsPort; } // implicit TLS
    // The CA that signed the servers' certificate (for 127.0.0.2, 127.0.0.1 and localhost).
    std::filesystem::path caPath() const { return m_layout.caFile(); }
    // A JSON providers file mapping both domains to these servers, with caPath() as their CA.
    std::filesystem::path providersFile() const { return m_providersFile; }
    const std::filesystem::path &folder() const { return m_layout.root; }

    // Delivers a message to the address's INBOX over LMTP (as a receiving mail server would); bare LF
    // line ends become CRLF. Throws with the server's answer when refused.
    void deliver(const std::string &address, const std::string &rawMessage,
                 const std::string &sender = "sender@outside.example");
    // Stores a message straight into a folder (doveadm save), e.g. to seed Sent or Drafts.
    void save(const std::string &address, const std::string &folder, const std::string &rawMessage);

    // doveadm against these servers ("doveadm -c CONFIG arguments..."); returns its output, throws with its
    // errors when it fails. E.g. doveadm({"mailbox", "list", "-u", address}).
    std::string doveadm(const std::vector<std::string> &arguments) const;
    std::vector<std::string> folders(const std::string &address) const;
    std::vector<StoredMessage> messages(const std::string &address, const std::string &folder) const;
    std::vector<std::string> flags(const std::string &address, const std::string &folder,
                                   std::uint32_t uid) const;
    // flags: one or more, separated by spaces ("\\Seen \\Flagged").
    void addFlags(const std::string &address, const std::string &folder, std::uint32_t uid,
                  const std::string &flags);
    void removeFlags(const std::string &address, const std::string &folder, std::uint32_t uid,
                     const std::string &flags);
    void move(const std::string &address, const std::string &folder, std::uint32_t uid,
              const std::string &toFolder);
    // Deletes the message for good (expunge).
    void remove(const std::string &address, const std::string &folder, std::uint32_t uid);
    std::uint32_t uidValidity(const std::string &address, const std::string &folder) const;
    std::uint32_t uidNext(const std::string &address, const std::string &folder) const;
    // As when a server rebuilds a folder's index: a new UIDVALIDITY and the messages numbered afresh
    // (flags kept). Open IMAP sessions on the folder see the change.
    void resetUidValidity(const std::string &address, const std::string &folder);
    // Polls until the folder holds at least count messages; false after timeout.
    bool waitForMessages(const std::string &address, const std::string &folder, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Stops the IMAP server (open IMAP connections are cut) and starts it again on the same ports;
    // delivery, authentication and submission keep running.
    void stopImap();
    void startImap();
    bool imapRunning() const;

    // What Postfix did: its whole log, the lines of messages it delivered (to Dovecot over LMTP), and those
    // of the ones it refused (at RCPT/MAIL time, "NOQUEUE: reject") or bounced after accepting them.
    std::string postfixLog() const;
    std::vector<std::string> postfixDeliveries() const;
    std::vector<std::string> postfixRefusals() const;
    // Polls until Postfix's queue is empty (every accepted message delivered or bounced); false after
    // timeout.
    bool waitForPostfixQueue(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Dovecot's logs (both instances), for failure messages.
    std::string dovecotLog() const;

private:
    void makeCertificates();
    void launchCore();
    void launchImap();
    void launchPostfix();
    void waitForImap();
    void waitForPort(int port, const std::string &what, ChildProcess &process) const;
    void waitForSocket(const std::filesystem::path &socket, const std::string &what,
                       ChildProcess &process) const;
    void writeProvidersFile();
    std::string logs() const;

    MailServerLayout m_layout;
    std::filesystem::path m_providersFile;
    std::unique_ptr<ChildProcess> m_imap;
    std::unique_ptr<ChildProcess> m_core;
    std::unique_ptr<ChildProcess> m_postfix;
};

} // namespace roruvidor::server::testing
