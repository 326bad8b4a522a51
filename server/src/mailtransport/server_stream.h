// The first steps of every session with a mail server, IMAP or SMTP: a connection to a checked address,
// and TLS from the first byte when the endpoint wants it (STARTTLS comes later, in the protocol).
#pragma once

#include "mailtransport/mailbox_login.h"
#include "mailtransport/tls_stream.h"

namespace roruvidor::server {

// Throws MailTransportError (Unreachable, TimedOut or Tls) naming the host.
mailstream *openServerStream(const MailConnectOptions &options, const ServerEndpoint &endpoint);

// Who the certificate must name, and the extra CA trusted for the provider's hosts.
TlsPeer tlsPeerOf(const MailConnectOptions &options, const ServerEndpoint &endpoint);

} // namespace roruvidor::server
