// The configuration files of the test mail servers: two Dovecot instances (one serving IMAP, so it can be
// stopped and started on its own; one for LMTP delivery and the authentication Postfix asks) sharing the
// users and the mail, and a Postfix submission server delivering the test domains to Dovecot over LMTP.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace roruvidor::server::testing {

// The servers listen on this loopback address, not 127.0.0.1: Dovecot takes a connection whose two ends have
// the same address as secure and would accept a password without TLS on it.
inline constexpr const char *mailServerAddress = "127.0.0.2";

struct MailServerLayout
{
    std::filesystem::path root; // everything lives below
    std::vector<std::string> domains;
    int imapPort = 0;        // STARTTLS
    int imapsPort = 0;       // implicit TLS
    int submissionPort = 0;  // STARTTLS
    int submissionsPort = 0; // implicit TLS
    uid_t mailUid = 0;       // owner of the mail files
    gid_t mailGid = 0;

    std::filesystem::path caFile() const { return root / "tls" / "ca.pem"; }
    std::filesystem::path certificateFile() const { return root / "tls" / "server.pem"; }
    std::filesystem::path keyFile() const { return root / "tls" / "server.key"; }
    // One passwd-file per address: Dovecot reads a file it has not seen at once, but looks at a known one
    // again only once a second.
    std::filesystem::path usersDir() const { return root / "users"; }
    std::filesystem::path mailDir() const { return root / "mail"; }
    std::filesystem::path imapConfig() const { return root / "dovecot-imap.conf"; }
    std::filesystem::path coreConfig() const { return root / "dovecot-core.conf"; }
    std::filesystem::path imapLog() const { return root / "dovecot-imap.log"; }
    std::filesystem::path coreLog() const { return root / "dovecot-core.log"; }
    std::filesystem::path coreRunDir() const { return root / "core-run"; }
    std::filesystem::path lmtpSocket() const { return coreRunDir() / "lmtp"; }
    std::filesystem::path authSocket() const { return coreRunDir() / "auth-client"; }
    std::filesystem::path postfixConfigDir() const { return root / "postfix" / "conf"; }
    std::filesystem::path postfixQueueDir() const { return root / "postfix" / "queue"; }
    std::filesystem::path postfixDataDir() const { return root / "postfix" / "data"; }
    std::filesystem::path postfixLog() const { return root / "postfix" / "postfix.log"; }
};

// Writes the Dovecot and Postfix files and makes the folders they need, owned as they need them.
void writeMailServerConfig(const MailServerLayout &layout);

} // namespace roruvidor::server::testing
