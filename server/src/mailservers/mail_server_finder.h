// Finds the IMAP and SMTP submission servers of an address: the operator's providers file first, then the
// built-in table of large providers, then DNS SRV records (RFC 6186). None of these: a local mailbox.
#pragma once

#include "mailservers/mail_server_settings.h"
#include "mailservers/providers_file.h"
#include "mailservers/srv_records.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace roruvidor::server {

class MailServerFinder
{
public:
    // Answers the SRV records of a name; lookupSrv unless a test gives its own.
    using SrvLookup = std::function<std::vector<SrvRecord>(const std::string &name)>;

    explicit MailServerFinder(std::optional<ProvidersFile> providers);
    MailServerFinder(std::optional<ProvidersFile> providers, SrvLookup srvLookup);

    std::optional<MailServerSettings> find(const std::string &address) const;

private:
    std::optional<MailServerSettings> fromDns(const std::string &domain) const;

    std::optional<ProvidersFile> m_providers;
    SrvLookup m_srvLookup;
};

// The endpoint RFC 6186 and RFC 8314 pick from the records of the implicit-TLS service (_imaps,
// _submissions) and of the STARTTLS one (_imap, _submission) under domain: the lowest priority, implicit TLS
// first at equal priority, then the heaviest weight. A service answered by "." alone is not offered.
// Only targets at or below domain are taken: an unsigned DNS answer could otherwise send the mailbox
// password to any host holding a certificate for its own name (RFC 7817 lets a client check the server
// against the SRV target only then). Providers serving other domains are named in the providers file.
std::optional<ServerEndpoint> pickSrvEndpoint(const std::string &domain,
                                              const std::vector<SrvRecord> &tlsRecords,
                                              const std::vector<SrvRecord> &startTlsRecords);

} // namespace roruvidor::server
