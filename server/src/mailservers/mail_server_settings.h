// Where a mailbox's IMAP and SMTP submission servers are, and how to reach them.
#pragma once

#include <string>

namespace roruvidor::server {

enum class TransportSecurity
{
    Tls,      // TLS from the first byte (IMAPS 993, SMTPS 465)
    StartTls, // plain connection upgraded with STARTTLS, which must succeed before any password
};

struct ServerEndpoint
{
    std::string host;
    int port = 0;
    TransportSecurity security = TransportSecurity::Tls;
};

struct MailServerSettings
{
    ServerEndpoint imap;
    ServerEndpoint smtp;
    // The provider files what its submission server sends in the Sent folder itself (no APPEND then).
    bool providerSavesSent = false;
    // An extra CA (PEM file) trusted for these hosts only, besides the system's.
    std::string caFile;
    // Named by the operator's providers file: its hosts may be on internal addresses.
    bool operatorNamed = false;
    // The authserv-id of the Authentication-Results header this provider's receiving host writes; empty
    // when unknown.
    std::string authservId;
    // Where the settings came from: "providers file", "built-in" or "dns".
    std::string source;
};

// "tls" / "starttls", as the providers file spells them.
const char *securityName(TransportSecurity security);

} // namespace roruvidor::server
