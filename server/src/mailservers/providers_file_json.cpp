// The JSON form of the providers file.
#include "mailservers/providers_file_json.h"

#include "mailservers/providers_file_checks.h"

#include <nlohmann/json.hpp>
#include <set>

namespace roruvidor::server {

namespace {

namespace checks = providers_checks;
using nlohmann::json;

// "file: providers[0]" + "imap" -> "file: providers[0].imap"; "file: " + "providers" -> "file: providers"
std::string join(const std::string &where, const std::string &key)
{
    // A where ending in ": " is the bare file prefix, so top-level keys attach without a dot.
    return where.ends_with(": ") ? where + key : where + "." + key;
}

void allowOnly(const json &object, std::initializer_list<std::string_view> keys, const std::string &where)
{
    // Every key present must be in keys; the first unknown one fails, and the message carries its
    // full path, e.g. "f: providers[1].imap.user".
    for (const auto &[key, value] : object.items()) {
        bool known = false;
        for (const std::string_view allowed : keys)
            known = known || key == allowed;
        if (!known)
            checks::fail(join(where, key), "unknown key");
    }
}

// The result is a reference into object and stays valid only while the parsed document lives.
const json &member(const json &object, const std::string &key, const std::string &where)
{
    const auto found = object.find(key);
    if (found == object.end())
        checks::fail(join(where, key), "missing");
    return *found;
}

const std::string &stringValue(const json &value, const std::string &where)
{
    if (!value.is_string())
        checks::fail(where, "must be a string");
    // get_ref avoids a copy; the reference has the same lifetime as the document.
    return value.get_ref<const std::string &>();
}

ServerEndpoint endpoint(const json &value, const std::string &where)
{
    if (!value.is_object())
        checks::fail(where, "must be an object with host, port and security");
    allowOnly(value, {"host", "port", "security"}, where);
    ServerEndpoint result;
    // Each field gets its own location string, so errors read like "f: providers[0].imap.host:
    // ...".
    result.host = checks::host(stringValue(member(value, "host", where), where + ".host"), where + ".host");
    const json &port = member(value, "port", where);
    // is_number_integer is true for signed and unsigned integers but false for 993.0, so a
    // floating-point port is refused instead of being truncated.
    if (!port.is_number_integer())
        checks::fail(where + ".port", "must be a whole number from 1 to 65535");
    result.port = checks::port(port.get<long long>(), where + ".port");
    result.security = checks::security(stringValue(member(value, "security", where), where + ".security"),
                                       where + ".security");
    return result;
}

} // namespace

std::vector<ProviderEntry> parseProvidersJson(std::string_view text, const std::string &sourceName,
                                              const std::filesystem::path &baseDir)
{
    json document;
    try {
        // Only parse_error is caught. A syntax error becomes a ProvidersFileError carrying the
        // library's message, which includes its position.
        document = json::parse(text);
    } catch (const json::parse_error &error) {
        checks::fail(sourceName, std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_object())
        checks::fail(sourceName, "must be a JSON object with a \"providers\" list");
    // Passing sourceName + ": " makes join produce "f: providers" instead of "f: .providers".
    allowOnly(document, {"providers"}, sourceName + ": ");
    const json &providers = member(document, "providers", sourceName + ": ");
    if (!providers.is_array())
        checks::fail(sourceName + ": providers", "must be a list");

    std::vector<ProviderEntry> entries;
    std::set<std::string> seen;
    // The index goes into every location for this provider, so errors point at e.g.
    // "providers[2]".
    for (std::size_t i = 0; i < providers.size(); ++i) {
        const std::string where = sourceName + ": providers[" + std::to_string(i) + "]";
        const json &provider = providers[i];
        if (!provider.is_object())
            checks::fail(where, "must be an object");
        allowOnly(provider, {"domains", "imap", "smtp", "savesSent", "ca", "authservId"}, where);
        ProviderEntry entry;
        const json &domains = member(provider, "domains", where);
        // An empty list is refused just like a value that is not a list.
        if (!domains.is_array() || domains.empty())
            checks::fail(where + ".domains", "must be a non-empty list of domain patterns");
        for (std::size_t d = 0; d < domains.size(); ++d) {
            const std::string domainWhere = where + ".domains[" + std::to_string(d) + "]";
            // A non-string element fails with its index. Each pattern passes through the one seen
            // set, so a pattern repeated across providers fails at its second occurrence.
            checks::addPattern(entry, stringValue(domains[d], domainWhere), seen, domainWhere);
        }
        // imap and smtp are required; member fails with "missing" under the provider's path.
        entry.imap = endpoint(member(provider, "imap", where), where + ".imap");
        entry.smtp = endpoint(member(provider, "smtp", where), where + ".smtp");
        // For optional keys, absence leaves the ProviderEntry default (false or empty). A key that
        // is present, even as null, must have the right type.
        if (const auto saves = provider.find("savesSent"); saves != provider.end()) {
            if (!saves->is_boolean())
                checks::fail(where + ".savesSent", "must be true or false");
            entry.savesSent = saves->get<bool>();
        }
        if (const auto ca = provider.find("ca"); ca != provider.end())
            entry.caFile = checks::caFile(stringValue(*ca, where + ".ca"), baseDir, where + ".ca");
        if (const auto id = provider.find("authservId"); id != provider.end())
            entry.authservId = stringValue(*id, where + ".authservId");
        // Entries keep the order of the list.
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace roruvidor::server
