// The INI form of the providers file: "[pattern pattern ...]" sections with key = value lines; '#' and ';'
// start comment lines.
#include "mailservers/providers_file_ini.h"

#include "mailservers/providers_file_checks.h"

#include <charconv>
#include <optional>
#include <set>

namespace roruvidor::server {

namespace {

namespace checks = providers_checks;

// Only spaces, tabs and carriage returns are stripped, the last so that files with CRLF line ends
// parse like LF ones.
std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The result views point into text, so the caller's buffer must outlive them. Blank input gives an
// empty vector.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    while (true) {
        text = trimmed(text);
        if (text.empty())
            return result;
        const std::size_t end = text.find_first_of(" \t");
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return result;
        // end points at the separator, and the trimmed call at the top of the loop skips it along
        // with any run of blanks after it.
        text.remove_prefix(end);
    }
}

// "host:port security", the host an IPv6 address in brackets when it has colons.
ServerEndpoint endpoint(std::string_view value, const std::string &where)
{
    // The value must be exactly two words, e.g. "mail.example.org:993 tls". A missing security
    // word or an extra word fails here.
    const std::vector<std::string_view> parts = words(value);
    if (parts.size() != 2)
        checks::fail(where, "wants HOST:PORT tls|starttls, got \"" + std::string(value) + "\"");
    const std::string_view address = parts[0];
    std::string_view host;
    std::string_view port;
    if (address.starts_with('[')) {
        const std::size_t close = address.find(']');
        // For "[::1]:993", close is 4, the next character must be ':', the host becomes "::1" and
        // the port "993". Both "[::1]" and "[::1]x" fail.
        if (close == std::string_view::npos || close + 1 >= address.size() || address[close + 1] != ':')
            checks::fail(where, "wants [IPv6]:PORT, got \"" + std::string(address) + "\"");
        host = address.substr(1, close - 1);
        port = address.substr(close + 2);
    } else {
        const std::size_t colon = address.rfind(':');
        // An unbracketed address must hold exactly one colon, so a bare IPv6 address is refused
        // instead of being split at its last colon.
        if (colon == std::string_view::npos || address.find(':') != colon)
            checks::fail(where, "wants HOST:PORT, got \"" + std::string(address) + "\"");
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    // from_chars must consume the whole port, so "993x" and an overflowing number fail here. "-1"
    // parses and is then rejected by the range check in checks::port.
    if (port.empty() || error != std::errc() || end != port.data() + port.size())
        checks::fail(where,
                     "the port must be a whole number from 1 to 65535, not \"" + std::string(port) + "\"");
    ServerEndpoint result;
    // Host, port and security are checked in that order, so the first fault among them is the one
    // reported.
    result.host = checks::host(host, where);
    result.port = checks::port(number, where);
    result.security = checks::security(parts[1], where);
    return result;
}

// The words are compared exactly, so only lower-case true/yes/false/no pass; "True" or "1" fails.
bool boolean(std::string_view value, const std::string &where)
{
    if (value == "true" || value == "yes")
        return true;
    if (value == "false" || value == "no")
        return false;
    checks::fail(where, "must be true or false, not \"" + std::string(value) + "\"");
}

// A provider being read. where is its header's location, used for errors found only when the
// section closes. keys collects the keys given so far, for the duplicate and required-key checks.
struct Section
{
    ProviderEntry entry;
    std::string where;
    std::set<std::string> keys;
};

// This is called when the next header or the end of the text closes a section. imap and smtp are
// required, and the other keys keep the ProviderEntry defaults.
void finish(Section &section, std::vector<ProviderEntry> &entries)
{
    for (const char *required : {"imap", "smtp"}) {
        if (!section.keys.contains(required))
            checks::fail(section.where, std::string("the section has no ") + required + " line");
    }
    entries.push_back(std::move(section.entry));
}

} // namespace

std::vector<ProviderEntry> parseProvidersIni(std::string_view text, const std::string &sourceName,
                                             const std::filesystem::path &baseDir)
{
    std::vector<ProviderEntry> entries;
    // One set spans all sections, so a pattern named under two headers fails at its second
    // appearance.
    std::set<std::string> seen;
    std::optional<Section> section;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        // This drops the line together with its '\n'; the last line may have no newline.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        // Every physical line is counted, blank and comment lines included, so the numbers match
        // what an editor shows.
        const std::string where = sourceName + ": line " + std::to_string(lineNumber);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The line is already trimmed, so blanks after ']' are accepted. "[]" passes this
            // check and then fails as naming no domain.
            if (line.back() != ']')
                checks::fail(where, "a section header must end with ']'");
            // The previous section is validated and stored before the new one replaces it, so
            // entries keep file order.
            if (section)
                finish(*section, entries);
            section.emplace();
            section->where = where;
            const std::vector<std::string_view> patterns = words(line.substr(1, line.size() - 2));
            if (patterns.empty())
                checks::fail(where, "the section names no domain");
            for (const std::string_view pattern : patterns)
                checks::addPattern(section->entry, pattern, seen, where);
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            checks::fail(where, "expected key = value or [domains]");
        const std::string key(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // The key is parsed first so that this message can name it.
        if (!section)
            checks::fail(where, "\"" + key + "\" comes before any [domains] section");
        const std::string keyWhere = where + " (" + key + ")";
        // Each value is parsed before the duplicate check below, so a repeated key whose value is
        // bad reports the value's fault.
        if (key == "imap") {
            section->entry.imap = endpoint(value, keyWhere);
        } else if (key == "smtp") {
            section->entry.smtp = endpoint(value, keyWhere);
        } else if (key == "saves-sent") {
            section->entry.savesSent = boolean(value, keyWhere);
        } else if (key == "ca") {
            section->entry.caFile = checks::caFile(std::string(value), baseDir, keyWhere);
        } else if (key == "authserv-id") {
            // authserv-id is stored as written, without any check, and may be empty.
            section->entry.authservId = std::string(value);
        } else {
            // An unknown key fails before it is recorded in keys.
            checks::fail(where, "unknown key \"" + key + "\"");
        }
        if (!section->keys.insert(key).second)
            checks::fail(keyWhere, "given twice in the section");
    }
    // The last section has no following header, so it is closed here. A text with no sections
    // returns an empty list without error.
    if (section)
        finish(*section, entries);
    return entries;
}

} // namespace roruvidor::server
