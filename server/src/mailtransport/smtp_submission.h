// Handing a message to the user's submission server (RFC 6409) with libetpan: implicit TLS (465) or
// STARTTLS (587), AUTH PLAIN or LOGIN as offered, over a connection checked like IMAP's.
#pragma once

#include "mailtransport/mailbox_login.h"

#include <string>
#include <vector>

namespace roruvidor::server {

// Throws MailTransportError: LoginRefused, RecipientRefused (naming the address), Unreachable, TimedOut,
// Tls or Protocol. Returns only once the server accepted the message for every recipient.
void submitMessage(const MailConnectOptions &options, const MailboxLogin &login, const std::string &from,
                   const std::vector<std::string> &recipients, const std::string &bytes);

} // namespace roruvidor::server
