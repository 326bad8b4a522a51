// Everything the command line decides.
#pragma once

#include "db/database_location.h"
#include "mailservers/providers_file.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace roruvidor::server {

struct ServerOptions
{
    std::string host = "127.0.0.1";
    int port = 8443; // 0 picks a free port (tests)
    std::filesystem::path dataDir;
    // --database: empty is the SQLite file DATA_DIR/roruvidor.db.
    std::optional<DatabaseLocation> database;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    bool seedDemo = false;
    // --providers FILE, read and checked at start-up: the operator's mapping of domains to mail servers.
    std::filesystem::path providersFile;
    std::optional<ProvidersFile> providers;
    std::int64_t accessTtlSeconds = 15 * 60;
    std::int64_t refreshTtlSeconds = 30 * 24 * 60 * 60;
    // A session ends this long after its sign-in, however often it was refreshed.
    std::int64_t sessionLifetimeSeconds = 90 * 24 * 60 * 60;
    int rateLimitPerMinute = 600; // 0 turns the limit off
    // cpp-httplib keeps one worker on each open keep-alive connection: this bounds the connections served
    // at once (the others wait for a free worker).
    int threads = 64;
    // From the end of an answer (or the start of the TLS handshake) to the end of the next request's
    // headers and body; a connection still sending then is closed. Uploads get an hour for their body.
    std::chrono::milliseconds requestDeadline{10'000};
    // Connections one client address (an IPv6 /64) may hold at once. Each holds a worker while open, so
    // this stays far below the worker count: slow clients from a few addresses cannot take every worker.
    // A client keeps a handful open (up to 6 per host is usual).
    int connectionsPerAddress = 16;
    // Password hashes running at once (each takes 64 MiB and a core); 0 picks HashingSlots::defaultSlots().
    int hashingSlots = 0;
    // How long after it is queued a message's analysis completes.
    std::chrono::milliseconds analysisDelay{1000};
    // The key that seals mailbox passwords (--mail-key); empty: DATA_DIR/mail.key, made when missing.
    std::filesystem::path mailKeyFile;
    // The key that makes share links (--link-key); empty: DATA_DIR/link.key, made when missing. The
    // server core fills in the default, so past start-up it names the file in use.
    std::filesystem::path linkKeyFile;
    // Looks up mail servers in DNS (SRV records) when neither the providers file nor the built-in table
    // knows a domain; tests turn it off.
    bool dnsDiscovery = true;
    // How often the background sync reads each mailbox (IDLE wakes it sooner); 0 turns the worker off.
    std::chrono::seconds syncInterval{300};
    // New messages read per folder in one sync run; the rest waits for the next run.
    std::size_t syncBatch = 1000;
};

} // namespace roruvidor::server
