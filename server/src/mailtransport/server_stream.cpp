/*
 * Opens the stream that both IMAP and SMTP sessions start from. connectChecked picks and connects
 * the socket, and openPlainStream wraps it for libetpan with the command time-out. Implicit-TLS
 * endpoints get startTls at once, while STARTTLS endpoints stay plain for the protocol to upgrade.
 */
#include "mailtransport/server_stream.h"

#include "mailservers/connect_checked.h"
#include "mailtransport/mail_transport_error.h"

#include <libetpan/libetpan.h>

namespace roruvidor::server {

TlsPeer tlsPeerOf(const MailConnectOptions &options, const ServerEndpoint &endpoint)
{
    // The certificate must name the endpoint's host name, not the address connectChecked reached.
    return {endpoint.host, options.servers.caFile};
}

mailstream *openServerStream(const MailConnectOptions &options, const ServerEndpoint &endpoint)
{
    using Kind = MailTransportError::Kind;
    int fd = -1;
    try {
        fd = connectChecked(endpoint, options.servers.operatorNamed, options.connectTimeout);
    } catch (const MailServerError &error) {
        // Only a connect time-out stays TimedOut; every other connect failure is reported as
        // Unreachable.
        throw MailTransportError(error.kind() == MailServerError::Kind::TimedOut ? Kind::TimedOut
                                                                                 : Kind::Unreachable,
                                 endpoint.host, error.what());
    }
    mailstream *stream = openPlainStream(fd, options.commandTimeout);
    if (!stream)
        throw MailTransportError(Kind::Unreachable, endpoint.host,
                                 "Cannot open a stream to " + endpoint.host + ".");
    if (endpoint.security == TransportSecurity::Tls) {
        try {
            startTls(stream, tlsPeerOf(options, endpoint));
        } catch (...) {
            // The stream already holds the socket, so closing it before rethrowing releases both.
            mailstream_close(stream);
            throw;
        }
    }
    return stream;
}

} // namespace roruvidor::server
