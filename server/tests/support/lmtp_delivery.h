// Delivering a message to a local LMTP server (RFC 2033) over a Unix socket, as a receiving mail server
// hands mail to the mailbox server.
#pragma once

#include <filesystem>
#include <string>

namespace roruvidor::server::testing {

// Bare LF line ends become CRLF and lines starting with '.' are dot-stuffed. Throws std::runtime_error with
// the server's answer when a step is refused.
void deliverOverLmtp(const std::filesystem::path &socket, const std::string &sender,
                     const std::string &recipient, const std::string &message);

} // namespace roruvidor::server::testing
