// What went wrong talking to a mail server, in the terms the routes answer with.
#pragma once

#include <stdexcept>
#include <string>

namespace roruvidor::server {

class MailTransportError : public std::runtime_error
{
public:
    enum class Kind
    {
        LoginRefused,     // the server refused the user name or password
        Unreachable,      // no connection (name not found, refused, internal address)
        TimedOut,         // a connection or a command took longer than allowed
        Tls,              // TLS failed: no STARTTLS, or a certificate that does not verify
        RecipientRefused, // the submission server refused a recipient
        Protocol,         // any other refusal or unexpected answer
    };

    MailTransportError(Kind kind, std::string host, const std::string &message)
        : std::runtime_error(message)
        , m_kind(kind)
        , m_host(std::move(host))
    {}

    Kind kind() const { return m_kind; }
    const std::string &host() const { return m_host; }

private:
    Kind m_kind;
    std::string m_host;
};

} // namespace roruvidor::server
