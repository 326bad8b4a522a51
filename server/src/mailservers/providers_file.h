// The operator's providers file (--providers FILE): domain patterns mapped to IMAP and SMTP servers.
//
// JSON:
//   {"providers": [{"domains": ["example.org", "*.example.org"],
//                   "imap": {"host": "imap.example.org", "port": 993, "security": "tls"},
//                   "smtp": {"host": "smtp.example.org", "port": 587, "security": "starttls"},
//                   "savesSent": false, "ca": "/path/ca.pem", "authservId": "mx.example.org"}]}
// INI (one section per provider, its name the domain patterns):
//   [example.org *.example.org]
//   imap = imap.example.org:993 tls
//   smtp = smtp.example.org:587 starttls
//   saves-sent = false
//   ca = /path/ca.pem
//   authserv-id = mx.example.org
// A file ending in .json is JSON, one ending in .ini or .conf INI; otherwise a file starting with '{' is
// JSON. A relative CA path is taken from the file's folder. Anything unknown, missing or out of range is
// an error naming the file and the line or key.
#pragma once

#include "mailservers/mail_server_settings.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

class ProvidersFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ProviderEntry
{
    std::vector<std::string> domains; // normalised patterns
    ServerEndpoint imap;
    ServerEndpoint smtp;
    bool savesSent = false;
    std::string caFile; // absolute, empty when none
    std::string authservId;
};

class ProvidersFile
{
public:
    enum class Format
    {
        Json,
        Ini,
    };

    // Throws ProvidersFileError.
    static ProvidersFile load(const std::filesystem::path &path);
    // sourceName names the file in errors; relative CA paths are taken from baseDir.
    static ProvidersFile parse(std::string_view text, Format format, const std::string &sourceName,
                               const std::filesystem::path &baseDir);

    // The entry with the pattern equal to the domain, else the one whose wildcard names the longest
    // suffix of it; nullptr when none.
    const ProviderEntry *find(std::string_view domain) const;

    const std::vector<ProviderEntry> &entries() const { return m_entries; }
    const std::string &sourceName() const { return m_sourceName; }

private:
    std::vector<ProviderEntry> m_entries;
    std::string m_sourceName;
};

} // namespace roruvidor::server
