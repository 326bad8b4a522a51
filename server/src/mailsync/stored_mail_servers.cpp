/*
 * Turns an account's mail server settings into JSON text and back; reading needs every key that
 * writing produces.
 */
#include "mailsync/stored_mail_servers.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace roruvidor::server {

namespace {

nlohmann::json endpointJson(const ServerEndpoint &endpoint)
{
    return {{"host", endpoint.host}, {"port", endpoint.port}, {"security", securityName(endpoint.security)}};
}

ServerEndpoint endpointOf(const nlohmann::json &json)
{
    // Only tls and starttls are accepted; anything else throws std::runtime_error, which passes
    // through readStoredMailServers unchanged.
    const std::string security = json.at("security").get<std::string>();
    if (security != "tls" && security != "starttls")
        throw std::runtime_error("unknown transport security " + security);
    return {json.at("host").get<std::string>(), json.at("port").get<int>(),
            security == "tls" ? TransportSecurity::Tls : TransportSecurity::StartTls};
}

} // namespace

std::string storedMailServers(const MailServerSettings &settings)
{
    return nlohmann::json{{"imap", endpointJson(settings.imap)},
                          {"smtp", endpointJson(settings.smtp)},
                          {"savesSent", settings.providerSavesSent},
                          {"ca", settings.caFile},
                          {"operatorNamed", settings.operatorNamed},
                          {"authservId", settings.authservId},
                          {"source", settings.source}}
        .dump();
}

std::optional<MailServerSettings> readStoredMailServers(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        MailServerSettings settings;
        settings.imap = endpointOf(json.at("imap"));
        settings.smtp = endpointOf(json.at("smtp"));
        settings.providerSavesSent = json.at("savesSent").get<bool>();
        settings.caFile = json.at("ca").get<std::string>();
        settings.operatorNamed = json.at("operatorNamed").get<bool>();
        settings.authservId = json.at("authservId").get<std::string>();
        settings.source = json.at("source").get<std::string>();
        return settings;
    } catch (const nlohmann::json::exception &error) {
        throw std::runtime_error(std::string("unreadable mail server settings: ") + error.what());
    }
}

} // namespace roruvidor::server
