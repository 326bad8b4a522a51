/*
 * Drives the server's HTTP API the way the client does for mail tests: makeMailUser signs a user
 * in and links a mail account, and the MailUser it returns supplies the token and accountId that
 * sendMail and folderIds send with each request. Each helper throws std::runtime_error carrying
 * the response body on any status other than 200, so a failing test shows the server's own answer.
 */
#include "mail_users.h"

#include <stdexcept>

namespace roruvidor::server::testing {

MailUser makeMailUser(ApiClient &client, const std::string &email)
{
    MailUser user;
    user.email = email;
    user.token = accessOf(client.signIn(email, "correct horse battery", email.substr(0, email.find('@'))));
    // The account logs in to the mailbox with the full address as username and one fixed mailbox
    // password; the display name is sent empty.
    const ApiResponse account = client.post(
        "/mail-accounts",
        {{"email", email}, {"displayName", ""}, {"username", email}, {"password", "mailbox secret"}},
        user.token);
    if (account.status != 200)
        throw std::runtime_error("linking failed: " + account.body);
    // This id is what sendMail later sends as accountId; at() throws if the reply has no "id".
    user.accountId = account.json.at("id").get<std::string>();
    return user;
}

nlohmann::json sendMail(ApiClient &client, const MailUser &from, const std::string &to,
                        const std::string &subject, const std::string &body,
                        const nlohmann::json &attachments)
{
    const ApiResponse sent = client.post("/mail/send",
                                         {{"accountId", from.accountId},
                                          {"to", to},
                                          {"subject", subject},
                                          {"body", body},
                                          {"attachments", attachments}},
                                         from.token);
    if (sent.status != 200)
        throw std::runtime_error("sending failed: " + sent.body);
    return sent.json;
}

std::vector<std::string> folderIds(ApiClient &client, const MailUser &user, const std::string &folder,
                                   const std::string &query)
{
    // The query is added after "?" only when it is non-empty, e.g. folder "inbox" and "page=1"
    // give "/mail/inbox?page=1".
    const ApiResponse page = client.get("/mail/" + folder + (query.empty() ? "" : "?" + query), user.token);
    if (page.status != 200)
        throw std::runtime_error("listing failed: " + page.body);
    std::vector<std::string> ids;
    // The page's messages are under "content"; their ids keep the order the server sent.
    for (const auto &message : page.json.at("content"))
        ids.push_back(message.at("id").get<std::string>());
    return ids;
}

} // namespace roruvidor::server::testing
