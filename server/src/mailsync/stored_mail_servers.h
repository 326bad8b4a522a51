// An account's mail servers as the database keeps them (mail_accounts.mail_servers): JSON, written when
// the account is linked, so the account keeps reaching the servers it proved its password on.
#pragma once

#include "mailservers/mail_server_settings.h"

#include <optional>
#include <string>

namespace roruvidor::server {

std::string storedMailServers(const MailServerSettings &settings);

// Nothing for an empty text (a local mailbox); throws std::runtime_error for text it did not write.
std::optional<MailServerSettings> readStoredMailServers(const std::string &text);

} // namespace roruvidor::server
