// The checks both forms of the providers file share. Each throws ProvidersFileError with the place given.
#pragma once

#include "mailservers/mail_server_settings.h"
#include "mailservers/providers_file.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace roruvidor::server::providers_checks {

[[noreturn]] void fail(const std::string &where, const std::string &message);

TransportSecurity security(std::string_view text, const std::string &where);
std::string host(std::string_view text, const std::string &where);
int port(long long value, const std::string &where);
// Adds a domain pattern, refusing a malformed one and one another provider already has.
void addPattern(ProviderEntry &entry, std::string_view pattern, std::set<std::string> &seen,
                const std::string &where);
// The CA path made absolute from baseDir, after checking it holds at least one PEM certificate.
std::string caFile(const std::string &path, const std::filesystem::path &baseDir, const std::string &where);

} // namespace roruvidor::server::providers_checks
