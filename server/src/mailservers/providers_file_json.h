// Reading the JSON form of the providers file (providers_file.h shows it).
#pragma once

#include "mailservers/providers_file.h"

namespace roruvidor::server {

// Throws ProvidersFileError naming sourceName and the key at fault.
std::vector<ProviderEntry> parseProvidersJson(std::string_view text, const std::string &sourceName,
                                              const std::filesystem::path &baseDir);

} // namespace roruvidor::server
