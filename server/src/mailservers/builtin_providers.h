// The large providers' published IMAP and SMTP submission settings.
#pragma once

#include "mailservers/mail_server_settings.h"

#include <optional>
#include <string_view>

namespace roruvidor::server {

// The settings for a domain (normalised or not) the table knows; source "built-in".
std::optional<MailServerSettings> builtinProviderSettings(std::string_view domain);

} // namespace roruvidor::server
