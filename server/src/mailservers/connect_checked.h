// Opening a TCP connection to a mail server, refusing internal addresses unless the operator allowed them.
#pragma once

#include "mailservers/mail_server_settings.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace roruvidor::server {

class MailServerError : public std::runtime_error
{
public:
    enum class Kind
    {
        NameNotFound,           // the host name does not resolve
        InternalAddressRefused, // it resolves only to addresses that are not public
        Unreachable,            // every address refused the connection or could not be reached
        TimedOut,               // no address answered in time
    };

    MailServerError(Kind kind, std::string host, int port, const std::string &detail);

    Kind kind() const { return m_kind; }
    const std::string &host() const { return m_host; }
    int port() const { return m_port; }

private:
    Kind m_kind;
    std::string m_host;
    int m_port;
};

// Resolves endpoint.host, skips the addresses that are not public unless allowInternal, and connects to the
// others in turn with a non-blocking connect, the whole (name resolution too) within timeout. The address
// actually connected to is checked again (getpeername). Returns the connected socket (blocking mode,
// close-on-exec), which the caller owns. Throws MailServerError.
int connectChecked(const ServerEndpoint &endpoint, bool allowInternal, std::chrono::milliseconds timeout);

} // namespace roruvidor::server
