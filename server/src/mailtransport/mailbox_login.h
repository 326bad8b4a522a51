// How RoruvIdor signs in to a user's mail servers, and where they are.
#pragma once

#include "mailservers/mail_server_settings.h"

#include <chrono>
#include <string>

namespace roruvidor::server {

struct MailboxLogin
{
    std::string username;
    // The mailbox password (often an app-specific password). A provider sign-in would carry a token here
    // and a mechanism beside it; the sessions only pass it on.
    std::string password;
};

struct MailConnectOptions
{
    MailServerSettings servers;
    std::chrono::seconds connectTimeout{15};
    std::chrono::seconds commandTimeout{60};
};

} // namespace roruvidor::server
