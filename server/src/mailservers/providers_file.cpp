/*
 * Reads the operator's providers file and answers which entry serves a domain. load reads the
 * whole file and picks JSON or INI by extension or, failing that, by whether the first non-blank
 * character is '{'. parse hands the text to the matching parser, together with the file's absolute
 * directory as baseDir. find prefers an exact pattern, then the longest matching wildcard.
 */
#include "mailservers/providers_file.h"

#include "mailservers/domain_pattern.h"
#include "mailservers/providers_file_ini.h"
#include "mailservers/providers_file_json.h"

#include <fstream>
#include <sstream>

namespace roruvidor::server {

namespace {

ProvidersFile::Format formatOf(const std::filesystem::path &path, std::string_view text)
{
    // normalizedDomain is reused here only to lower-case the extension, so ".JSON" counts as JSON.
    const std::string extension = normalizedDomain(path.extension().string());
    if (extension == ".json")
        return ProvidersFile::Format::Json;
    if (extension == ".ini" || extension == ".conf")
        return ProvidersFile::Format::Ini;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{' ? ProvidersFile::Format::Json
                                                                 : ProvidersFile::Format::Ini;
}

} // namespace

ProvidersFile ProvidersFile::load(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ProvidersFileError(path.string() + ": cannot read the providers file");
    std::ostringstream content;
    content << file.rdbuf();
    // bad() catches a read that fails partway through. An empty file is not an error here.
    if (file.bad())
        throw ProvidersFileError(path.string() + ": cannot read the providers file");
    const std::string text = content.str();
    return parse(text, formatOf(path, text), path.string(), std::filesystem::absolute(path).parent_path());
}

ProvidersFile ProvidersFile::parse(std::string_view text, Format format, const std::string &sourceName,
                                   const std::filesystem::path &baseDir)
{
    ProvidersFile result;
    result.m_sourceName = sourceName;
    result.m_entries = format == Format::Json ? parseProvidersJson(text, sourceName, baseDir)
                                              : parseProvidersIni(text, sourceName, baseDir);
    return result;
}

// An exact pattern returns at once. Otherwise the longest matching pattern wins: for
// "a.b.example.org", "*.b.example.org" beats "*.example.org". At equal length the first one found
// stays.
const ProviderEntry *ProvidersFile::find(std::string_view domain) const
{
    const std::string name = normalizedDomain(domain);
    const ProviderEntry *best = nullptr;
    std::size_t bestLength = 0;
    for (const ProviderEntry &entry : m_entries) {
        for (const std::string &pattern : entry.domains) {
            if (!domainMatches(pattern, name))
                continue;
            if (pattern == name)
                return &entry;
            if (pattern.size() > bestLength) {
                best = &entry;
                bestLength = pattern.size();
            }
        }
    }
    return best;
}

} // namespace roruvidor::server
