/*
 * Builds the server without its listener in a single constructor. It creates the data directory
 * and opens the database, then creates each service after everything it takes. It wraps them in
 * one ServerContext, optionally seeds demo data and queues pending analysis. Last come the routes
 * and the dispatcher, and remote mail sync starts at the end. The context holds references, so
 * these members are never reassigned afterwards.
 */
#include "app/server_core.h"

#include "app/route_groups.h"
#include "seed/demo_seed.h"
#include "storage/stored_files.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <sys/stat.h>

namespace roruvidor::server {

namespace {

// Creates the directory and its attachments, storage and inbox-drop subdirectories; existing ones
// are left as they are.
void prepareDataDir(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir);
    // The database and the users' files are private to the server's account.
    ::chmod(dir.c_str(), 0700);
    for (const char *sub : {"attachments", "storage", "inbox-drop"})
        std::filesystem::create_directories(dir / sub);
}

} // namespace

ServerCore::ServerCore(ServerOptions options,
                       const std::function<void(Router &, ServerContext &)> &extraRoutes)
    : m_options(std::move(options))
{
    ensureSodium();
    // Made absolute first, so the database and key paths derived below do not depend on the
    // working directory later.
    m_options.dataDir = std::filesystem::absolute(m_options.dataDir);
    prepareDataDir(m_options.dataDir);
    m_database = std::make_unique<Database>(
        m_options.database.value_or(DatabaseLocation::sqliteFile(m_options.dataDir / "roruvidor.db")));
    // Before the seed, which stores files with share links. A key named on the command line must exist;
    // the default one in the data dir is made once.
    const bool defaultLinkKey = m_options.linkKeyFile.empty();
    if (defaultLinkKey)
        m_options.linkKeyFile = m_options.dataDir / "link.key";
    secureStoredLinks(*m_database, m_options.linkKeyFile, defaultLinkKey);
    m_tokens = std::make_unique<TokenService>(*m_database, m_options.accessTtlSeconds,
                                              m_options.refreshTtlSeconds, m_options.sessionLifetimeSeconds);
    m_rateLimiter = std::make_unique<RateLimiter>(m_options.rateLimitPerMinute, m_database.get());
    // Only with a nonzero limit does a worker synchronize the limiter every second.
    if (m_rateLimiter->enabled())
        m_rateLimitSharing = std::make_unique<PeriodicWorker>(
            "sharing the rate limit", std::chrono::seconds(1), [this] { m_rateLimiter->synchronize(); });
    m_analysisQueue = std::make_unique<AnalysisQueue>(*m_database, m_options.analysisDelay);
    m_signInThrottle = std::make_unique<SignInThrottle>(*m_database);
    // A slot count of 0 or less means the default.
    m_hashingSlots = std::make_unique<HashingSlots>(
        m_options.hashingSlots > 0 ? m_options.hashingSlots : HashingSlots::defaultSlots());
    m_remoteMail = std::make_unique<RemoteMail>(*m_database, *m_analysisQueue, m_options);
    m_context = std::make_unique<ServerContext>(
        ServerContext{m_options, *m_database, *m_tokens, *m_rateLimiter, *m_analysisQueue, *m_signInThrottle,
                      *m_hashingSlots, *m_remoteMail, nowMillis()});
    if (m_options.seedDemo)
        seedDemoData(*m_context);
    // After the seed, so messages the seed stored can be among the pending ones queued.
    m_analysisQueue->enqueuePendingMessages();
    registerAllRoutes(m_router, *m_context);
    if (extraRoutes)
        extraRoutes(m_router, *m_context);
    m_dispatcher = std::make_unique<ApiDispatcher>(m_router, *m_context);
    // Started last, once the routes and the dispatcher exist.
    m_remoteMail->start();
}

// Members go in reverse order: dispatcher and router first, database last, after every service
// that refers to it.
ServerCore::~ServerCore() = default;

} // namespace roruvidor::server
