/*
 * Turns the server's argument list into ServerOptions, a help request or an error message,
 * stopping at the first problem. Arguments are read left to right: flags set a field, and every
 * other known option takes the next argument as its value. Numbers go through parseInteger with a
 * range for each option, while --listen goes through parseListen. A repeated option overwrites its
 * earlier value. The required --data-dir, --cert and --key are checked only after the whole list
 * is read, so a --help met before any error still wins.
 */
#include "app/command_line.h"

#include <charconv>

namespace roruvidor::server {

std::string usageText()
{
    return "Usage: roruvidor-server --data-dir DIR --cert FILE --key FILE [options]\n"
           "\n"
           "The RoruvIdor reference backend: serves /api/v1 over HTTPS.\n"
           "\n"
           "  --listen HOST:PORT     address to listen on (default 127.0.0.1:8443; [::1]:PORT for IPv6)\n"
           "  --data-dir DIR         database, attachments, storage and inbox-drop/ live here\n"
           "  --database sqlite:PATH | postgresql://USER@HOST/NAME\n"
           "                         where the data lives (default sqlite:DATA_DIR/roruvidor.db); instances "
           "on one\n"
           "                         PostgreSQL database serve the same users\n"
           "  --cert FILE            PEM certificate chain (scripts/dev-cert makes one)\n"
           "  --key FILE             PEM private key of the certificate\n"
           "  --seed-demo            add the demo users, mail and lists (once; safe to repeat)\n"
           "  --providers FILE       the mail servers of the domains named in FILE (JSON or INI)\n"
           "  --access-ttl SECONDS   lifetime of access tokens (default 900)\n"
           "  --rate-limit N         requests per minute per user or address (default 600, 0 = off)\n"
           "  --connections-per-address N\n"
           "                         connections one client address holds at once (default 16)\n"
           "  --mail-key FILE        key sealing mailbox passwords (default DATA_DIR/mail.key, made once)\n"
           "  --link-key FILE        key making share links (default DATA_DIR/link.key, made once)\n"
           "  --sync-interval SECONDS  background mail sync of each mailbox (default 300, 0 = off)\n"
           "  --no-dns-discovery     find mail servers only in the providers file and the built-in table\n"
           "  --help                 show this text\n";
}

namespace {

// Accepts only a whole decimal number within [minimum, maximum]. std::from_chars takes no leading
// spaces or '+', and the end check rejects trailing text, so "80" passes while " 80", "+80" and
// "80x" fail. A value too large for long long comes back as an error rather than wrapping.
bool parseInteger(const std::string &text, long long minimum, long long maximum, long long &out)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum)
        return false;
    out = value;
    return true;
}

// Splits HOST:PORT into options.host and options.port and leaves options untouched on failure. A
// bracketed host is IPv6: "[::1]:8443" gives host "::1" (brackets removed) and port 8443.
// Otherwise exactly one colon is allowed, so a bare "::1:8443" is refused instead of being split
// at its last colon.
bool parseListen(const std::string &text, ServerOptions &options)
{
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // Refuses "[::1]" (nothing after the bracket) and "[::1]8443" (no colon after it).
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const std::size_t colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon)
            return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    long long value = 0;
    // Port 0 passes the range check and later makes the server bind to any free port; an empty
    // host, as in ":8443", fails.
    if (host.empty() || !parseInteger(port, 0, 65535, value))
        return false;
    options.host = host;
    options.port = static_cast<int>(value);
    return true;
}

} // namespace

CommandLineResult parseCommandLine(const std::vector<std::string> &arguments)
{
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &name = arguments[i];
        // Returns at once, even if later options are malformed or required ones are missing.
        if (name == "--help" || name == "-h")
            return HelpRequested{};
        if (name == "--seed-demo") {
            options.seedDemo = true;
            continue;
        }
        if (name == "--no-dns-discovery") {
            options.dnsDiscovery = false;
            continue;
        }
        // Every option that takes a value must be named here as well as in the chain below; one
        // named only below is reported as unknown.
        const bool takesValue = name == "--listen" || name == "--data-dir" || name == "--cert" ||
                                name == "--key" || name == "--access-ttl" || name == "--rate-limit" ||
                                name == "--connections-per-address" || name == "--providers" ||
                                name == "--mail-key" || name == "--link-key" || name == "--sync-interval" ||
                                name == "--database";
        if (!takesValue)
            return CommandLineError{"unknown option " + name};
        if (i + 1 >= arguments.size())
            return CommandLineError{name + " needs a value"};
        // Consuming the value makes the loop's increment move past it. A value starting with "--"
        // is still taken, so "--cert --key" sets certFile to "--key".
        const std::string &value = arguments[++i];
        long long number = 0;
        if (name == "--listen") {
            if (!parseListen(value, options))
                return CommandLineError{"--listen wants HOST:PORT, got " + value};
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--database") {
            try {
                // A bad location arrives as std::invalid_argument and becomes an error result with
                // its message.
                options.database = DatabaseLocation::parse(value);
            } catch (const std::invalid_argument &error) {
                return CommandLineError{error.what()};
            }
        } else if (name == "--cert") {
            options.certFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--providers") {
            options.providersFile = value;
            try {
                // The providers file is read and parsed during argument parsing, so a missing or
                // malformed file fails startup here.
                options.providers = ProvidersFile::load(value);
            } catch (const ProvidersFileError &error) {
                return CommandLineError{std::string("--providers: ") + error.what()};
            }
        } else if (name == "--access-ttl") {
            // At most 7 * 24 * 3600 = 604800 seconds, one week.
            if (!parseInteger(value, 1, 7 * 24 * 3600, number))
                return CommandLineError{"--access-ttl wants seconds from 1 to 604800, got " + value};
            options.accessTtlSeconds = number;
        } else if (name == "--rate-limit") {
            if (!parseInteger(value, 0, 1000000, number))
                return CommandLineError{"--rate-limit wants a count from 0 to 1000000, got " + value};
            options.rateLimitPerMinute = static_cast<int>(number);
        } else if (name == "--mail-key") {
            options.mailKeyFile = value;
        } else if (name == "--link-key") {
            options.linkKeyFile = value;
        } else if (name == "--sync-interval") {
            // Unlike --access-ttl, 0 is accepted here.
            if (!parseInteger(value, 0, 7 * 24 * 3600, number))
                return CommandLineError{"--sync-interval wants seconds from 0 to 604800, got " + value};
            options.syncInterval = std::chrono::seconds(number);
        } else if (name == "--connections-per-address") {
            // The upper bound is the thread count already in options, since no option sets it, so
            // the limit per address cannot exceed the worker count.
            if (!parseInteger(value, 1, options.threads, number))
                return CommandLineError{"--connections-per-address wants a count from 1 to " +
                                        std::to_string(options.threads) + ", got " + value};
            options.connectionsPerAddress = static_cast<int>(number);
        }
    }
    // Checked after the loop, so the required options may appear in any order.
    if (options.dataDir.empty())
        return CommandLineError{"--data-dir is required"};
    if (options.certFile.empty() || options.keyFile.empty())
        return CommandLineError{"--cert and --key are required (scripts/dev-cert DIR makes a pair)"};
    return options;
}

} // namespace roruvidor::server
