/*
 * Submits one message over SMTP, in this order: the stream from openServerStream, EHLO, an
 * optional STARTTLS upgrade with a second EHLO, password login, MAIL FROM, one RCPT TO per
 * recipient, then DATA. Each libetpan result code becomes a MailTransportError naming the host,
 * with the server's last reply added where there is one.
 */
#include "mailtransport/smtp_submission.h"

#include "mailtransport/mail_transport_error.h"
#include "mailtransport/server_stream.h"

#include <libetpan/libetpan.h>
#include <memory>

namespace roruvidor::server {

namespace {

using Kind = MailTransportError::Kind;

struct SessionDeleter
{
    void operator()(mailsmtp *session) const { mailsmtp_free(session); }
};

// Gives the server's last reply with trailing line breaks removed, so "550 no such user\r\n"
// becomes "550 no such user". It is empty when libetpan holds no reply.
std::string responseOf(const mailsmtp *session)
{
    std::string text = session->response ? session->response : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

void submitMessage(const MailConnectOptions &options, const MailboxLogin &login, const std::string &from,
                   const std::vector<std::string> &recipients, const std::string &bytes)
{
    const ServerEndpoint &endpoint = options.servers.smtp;
    const std::string &host = endpoint.host;
    mailstream *stream = openServerStream(options, endpoint);
    // The session is created without a stream, and mailsmtp_connect attaches the one opened above.
    // Until then that stream has to be closed here by hand.
    std::unique_ptr<mailsmtp, SessionDeleter> session(mailsmtp_new(0, nullptr));
    if (!session) {
        mailstream_close(stream);
        throw std::bad_alloc();
    }
    mailsmtp_set_timeout(session.get(), static_cast<time_t>(options.commandTimeout.count()));
    // Stream and refused-connection codes mean the link itself failed, so they become TimedOut
    // without reading the reply. Any other code becomes Protocol, naming the step and quoting the
    // reply.
    const auto failed = [&](int code, const std::string &step) -> MailTransportError {
        if (code == MAILSMTP_ERROR_STREAM || code == MAILSMTP_ERROR_CONNECTION_REFUSED)
            return {Kind::TimedOut, host,
                    "The connection to the mail server " + host + " was lost or timed out."};
        const std::string answer = responseOf(session.get());
        return {Kind::Protocol, host,
                "The mail server " + host + " refused " + step + (answer.empty() ? "." : ": " + answer)};
    };
    if (const int code = mailsmtp_connect(session.get(), stream); code != MAILSMTP_NO_ERROR)
        throw failed(code, "the connection");
    if (const int code = mailesmtp_ehlo(session.get()); code != MAILSMTP_NO_ERROR)
        throw failed(code, "EHLO");
    if (endpoint.security == TransportSecurity::StartTls) {
        // A password never crosses in plain text: no STARTTLS, no login.
        if (!(session->esmtp & MAILSMTP_ESMTP_STARTTLS) ||
            mailesmtp_starttls(session.get()) != MAILSMTP_NO_ERROR)
            throw MailTransportError(Kind::Tls, host, host + " did not start TLS (STARTTLS).");
        // The upgrade runs on libetpan's own stream. EHLO is then repeated, so the AUTH
        // capabilities read next come from the encrypted session.
        startTls(session->stream, tlsPeerOf(options, endpoint));
        if (const int code = mailesmtp_ehlo(session.get()); code != MAILSMTP_NO_ERROR)
            throw failed(code, "EHLO");
    }
    // PLAIN wins when both are offered. A server listing neither is refused before any password is
    // sent.
    const char *mechanism = (session->auth & MAILSMTP_AUTH_PLAIN)   ? "PLAIN"
                            : (session->auth & MAILSMTP_AUTH_LOGIN) ? "LOGIN"
                                                                    : nullptr;
    if (!mechanism)
        throw MailTransportError(Kind::Protocol, host,
                                 "The mail server " + host +
                                     " offers no password login (AUTH PLAIN or LOGIN).");
    const int authenticated =
        mailesmtp_auth_sasl(session.get(), mechanism, host.c_str(), nullptr, nullptr, login.username.c_str(),
                            login.username.c_str(), login.password.c_str(), nullptr);
    // Only these two codes count as a refused user name or password; other login failures keep the
    // generic wording.
    if (authenticated == MAILSMTP_ERROR_AUTH_LOGIN ||
        authenticated == MAILSMTP_ERROR_AUTH_AUTHENTICATION_FAILED)
        throw MailTransportError(Kind::LoginRefused, host,
                                 "The mail server " + host + " refused the user name or password.");
    if (authenticated != MAILSMTP_NO_ERROR)
        throw failed(authenticated, "the login");
    if (const int code = mailesmtp_mail(session.get(), from.c_str(), 1, nullptr); code != MAILSMTP_NO_ERROR)
        throw failed(code, "the sender " + from);
    // The loop stops at the first recipient the server refuses and names it, so later recipients
    // are never tried. A broken stream is reported as TimedOut instead.
    for (const std::string &recipient : recipients) {
        const int code = mailesmtp_rcpt(session.get(), recipient.c_str(), 0, nullptr);
        if (code == MAILSMTP_ERROR_STREAM)
            throw failed(code, "the recipient");
        if (code != MAILSMTP_NO_ERROR) {
            const std::string answer = responseOf(session.get());
            throw MailTransportError(Kind::RecipientRefused, host,
                                     "The mail server " + host + " refused the recipient " + recipient +
                                         (answer.empty() ? "." : ": " + answer));
        }
    }
    if (const int code = mailsmtp_data(session.get()); code != MAILSMTP_NO_ERROR)
        throw failed(code, "DATA");
    if (const int code = mailsmtp_data_message(session.get(), bytes.data(), bytes.size());
        code != MAILSMTP_NO_ERROR)
        throw failed(code, "the message");
    // Its result is not checked: the message was already accepted when DATA ended.
    mailsmtp_quit(session.get());
}

} // namespace roruvidor::server
