// The byte stream under libetpan's IMAP and SMTP sessions: a socket we connected ourselves (so the
// address it reaches is checked), upgraded to TLS with OpenSSL, which verifies the server's certificate
// and name. libetpan's own TLS does not verify certificates.
#pragma once

#include <chrono>
#include <string>

struct _mailstream;
typedef struct _mailstream mailstream;

namespace roruvidor::server {

struct TlsPeer
{
    std::string host;   // the name the certificate must carry
    std::string caFile; // an extra CA trusted for this host only; the system's CAs are always trusted
};

// A stream over the connected socket (owned from now on), still in plain text; every read and write
// gives up after the timeout.
mailstream *openPlainStream(int fd, std::chrono::seconds timeout);

// Starts TLS on the stream (right after connecting for implicit TLS, or after the server accepted
// STARTTLS) and verifies the peer; throws MailTransportError (Kind::Tls) when that fails.
void startTls(mailstream *stream, const TlsPeer &peer);

// True once startTls has succeeded on the stream.
bool isEncrypted(mailstream *stream);

// True when bytes the server sent wait in the stream's buffers (not yet on the socket for poll()).
bool hasBufferedInput(mailstream *stream);

} // namespace roruvidor::server
