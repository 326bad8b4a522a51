/*
 * Looks up an address's servers in a fixed order. The domain must first be a valid name; then come
 * the providers-file entry, builtinProviderSettings, and SRV records through the injected lookup
 * function. pickSrvEndpoint turns each pair of SRV answers (implicit TLS and STARTTLS) into one
 * endpoint. fromDns returns settings only when both an IMAP and a submission endpoint were found.
 */
#include "mailservers/mail_server_finder.h"

#include "mailservers/builtin_providers.h"
#include "mailservers/domain_pattern.h"

namespace roruvidor::server {

namespace {

// An SRV record together with the security its service implies.
struct Candidate
{
    SrvRecord record;
    TransportSecurity security;
};

// Accepts domain itself or any name below it. For "example.org", both "example.org" and
// "imap.example.org" pass, while "mail.other.net" does not.
bool atOrBelow(const std::string &name, const std::string &domain)
{
    return domainMatches(domain, name) || domainMatches("*." + domain, name);
}

void addCandidates(const std::string &domain, const std::vector<SrvRecord> &records,
                   TransportSecurity security, std::vector<Candidate> &candidates)
{
    // When srvServiceRefused holds, none of the service's records are used.
    if (srvServiceRefused(records))
        return;
    for (const SrvRecord &record : records) {
        // A record is dropped if its target is ".", its port is 0, its name is invalid, or its
        // target lies outside domain.
        if (record.target != "." && record.port > 0 && isValidDomainName(record.target) &&
            atOrBelow(record.target, domain))
            candidates.push_back({record, security});
    }
}

} // namespace

std::optional<ServerEndpoint> pickSrvEndpoint(const std::string &domain,
                                              const std::vector<SrvRecord> &tlsRecords,
                                              const std::vector<SrvRecord> &startTlsRecords)
{
    std::vector<Candidate> candidates;
    const std::string source = normalizedDomain(domain);
    addCandidates(source, tlsRecords, TransportSecurity::Tls, candidates);
    addCandidates(source, startTlsRecords, TransportSecurity::StartTls, candidates);
    const Candidate *best = nullptr;
    for (const Candidate &candidate : candidates) {
        // A STARTTLS record wins only at a lower priority. For example, _imaps at priority 10
        // beats _imap at priority 10 with weight 100, but _imap at priority 5 would win. At equal
        // priority and security the heavier weight wins; on a tie the first listed stays.
        if (best == nullptr || candidate.record.priority < best->record.priority ||
            (candidate.record.priority == best->record.priority &&
             ((candidate.security == TransportSecurity::Tls && best->security != TransportSecurity::Tls) ||
              (candidate.security == best->security && candidate.record.weight > best->record.weight))))
            best = &candidate;
    }
    if (best == nullptr)
        return std::nullopt;
    // The target is normalised so the host has no upper case or final dot.
    return ServerEndpoint{normalizedDomain(best->record.target), best->record.port, best->security};
}

// Uses lookupSrv for real DNS queries.
MailServerFinder::MailServerFinder(std::optional<ProvidersFile> providers)
    : MailServerFinder(std::move(providers), &lookupSrv)
{}

MailServerFinder::MailServerFinder(std::optional<ProvidersFile> providers, SrvLookup srvLookup)
    : m_providers(std::move(providers))
    , m_srvLookup(std::move(srvLookup))
{}

std::optional<MailServerSettings> MailServerFinder::find(const std::string &address) const
{
    const std::string domain = addressDomain(address);
    // An address without '@' gives an empty domain and stops here, as does a malformed name.
    if (!isValidDomainName(domain))
        return std::nullopt;
    if (m_providers) {
        if (const ProviderEntry *entry = m_providers->find(domain)) {
            MailServerSettings settings;
            settings.imap = entry->imap;
            settings.smtp = entry->smtp;
            settings.providerSavesSent = entry->savesSent;
            settings.caFile = entry->caFile;
            // operatorNamed is set only on this path.
            settings.operatorNamed = true;
            settings.authservId = entry->authservId;
            settings.source = "providers file";
            return settings;
        }
    }
    if (auto builtin = builtinProviderSettings(domain))
        return builtin;
    return fromDns(domain);
}

// Makes up to four SRV queries: both IMAP ones first, and the submission pair only when IMAP gave
// an endpoint. An empty lookup function skips DNS entirely.
std::optional<MailServerSettings> MailServerFinder::fromDns(const std::string &domain) const
{
    // Reserved names never have public records; not asking keeps local mailboxes (the demo's) quick.
    if (!m_srvLookup || isReservedDomain(domain))
        return std::nullopt;
    const std::vector<SrvRecord> imaps = m_srvLookup("_imaps._tcp." + domain);
    const std::optional<ServerEndpoint> imap =
        pickSrvEndpoint(domain, imaps, m_srvLookup("_imap._tcp." + domain));
    if (!imap)
        return std::nullopt;
    // A mailbox that can be read but not sent from is not linked as a real one.
    const std::vector<SrvRecord> submissions = m_srvLookup("_submissions._tcp." + domain);
    const std::optional<ServerEndpoint> smtp =
        pickSrvEndpoint(domain, submissions, m_srvLookup("_submission._tcp." + domain));
    if (!smtp)
        return std::nullopt;
    // DNS gives no Sent-folder, CA or authserv-id information, so those keep their defaults.
    MailServerSettings settings;
    settings.imap = *imap;
    settings.smtp = *smtp;
    settings.source = "dns";
    return settings;
}

} // namespace roruvidor::server
