// Signed-in test users with their own linked mail account, the usual start of a mail test.
#pragma once

#include "api_client.h"

#include <string>

namespace roruvidor::server::testing {

struct MailUser
{
    std::string email;
    std::string token;
    std::string accountId;
};

// Registers (or signs in) the address and links it as the user's mail account, as the client does.
MailUser makeMailUser(ApiClient &client, const std::string &email);

// Sends a message from one user to a recipient line and returns the sent copy's detail.
nlohmann::json sendMail(ApiClient &client, const MailUser &from, const std::string &to,
                        const std::string &subject, const std::string &body,
                        const nlohmann::json &attachments = nlohmann::json::array());

// The ids of a folder page of the user, newest first.
std::vector<std::string> folderIds(ApiClient &client, const MailUser &user, const std::string &folder,
                                   const std::string &query = {});

} // namespace roruvidor::server::testing
