#include "app/roruvidor_server.h"

#include "app/route_groups.h"
#include "http/connection_guard.h"
#include "seed/demo_seed.h"
#include "storage/stored_files.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <openssl/ssl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace roruvidor::server {

namespace {

void prepareDataDir(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir);
    // The database and the users' files are private to the server's account.
    ::chmod(dir.c_str(), 0700);
    for (const char *sub : {"attachments", "storage", "inbox-drop"})
        std::filesystem::create_directories(dir / sub);
}

} // namespace

RoruvidorServer::RoruvidorServer(ServerOptions options,
                                 const std::function<void(Router &, ServerContext &)> &extraRoutes)
    : m_options(std::move(options))
{
    ensureSodium();
    m_options.dataDir = std::filesystem::absolute(m_options.dataDir);
    prepareDataDir(m_options.dataDir);
    m_database = std::make_unique<Database>(m_options.dataDir / "roruvidor.db");
    // Before the seed, which stores files with share links.
    secureStoredLinks(*m_database, m_options.dataDir);
    m_tokens =
        std::make_unique<TokenService>(*m_database, m_options.accessTtlSeconds, m_options.refreshTtlSeconds);
    m_rateLimiter = std::make_unique<RateLimiter>(m_options.rateLimitPerMinute);
    m_analysisQueue = std::make_unique<AnalysisQueue>(*m_database, m_options.analysisDelay);
    m_signInThrottle = std::make_unique<SignInThrottle>();
    m_hashingSlots = std::make_unique<HashingSlots>(
        m_options.hashingSlots > 0 ? m_options.hashingSlots : HashingSlots::defaultSlots());
    m_context = std::make_unique<ServerContext>(
        ServerContext{m_options, *m_database, *m_tokens, *m_rateLimiter, *m_analysisQueue, *m_signInThrottle,
                      *m_hashingSlots, nowMillis()});
    if (m_options.seedDemo)
        seedDemoData(*m_context);
    m_analysisQueue->enqueuePendingMessages();
    registerAllRoutes(m_router, *m_context);
    if (extraRoutes)
        extraRoutes(m_router, *m_context);

    m_http = std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(), m_options.keyFile.c_str());
    if (!m_http->is_valid())
        throw std::runtime_error("cannot load the certificate " + m_options.certFile.string() + " and key " +
                                 m_options.keyFile.string());
    // TLS 1.2 at least; for 1.2 only forward-secret AEAD suites (1.3 has nothing else).
    SSL_CTX *tls = m_http->ssl_context();
    if (SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(tls, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305") != 1)
        throw std::runtime_error("cannot restrict the TLS versions and ciphers");
    SSL_CTX_set_options(tls, SSL_OP_CIPHER_SERVER_PREFERENCE);
    m_connectionGuard = std::make_unique<ConnectionGuard>(ConnectionGuard::Limits{
        m_options.requestDeadline, std::chrono::hours(1), m_options.connectionsPerAddress});
    m_connectionGuard->watch(tls);
    const int threads = m_options.threads;
    m_http->new_task_queue = [this, threads] {
        return m_connectionGuard->newTaskQueue(static_cast<std::size_t>(threads));
    };
    m_http->set_logger(
        [](const httplib::Request &, const httplib::Response &) { ConnectionGuard::answerSent(); });
    // Uploads stream up to 1 GiB; every other route enforces its own, far smaller, limit.
    m_http->set_payload_max_length(std::size_t{2} * 1024 * 1024 * 1024);
    m_http->set_keep_alive_max_count(1000);
    // Without it a response written in several pieces waits for the client's delayed ACK (about 40 ms).
    m_http->set_tcp_nodelay(true);
    m_http->set_read_timeout(30);
    m_http->set_write_timeout(30);
    m_dispatcher = std::make_unique<ApiDispatcher>(m_router, *m_context);
    m_dispatcher->install(*m_http);

    if (m_options.port == 0) {
        m_port = m_http->bind_to_any_port(m_options.host);
        if (m_port <= 0)
            throw std::runtime_error("cannot listen on " + m_options.host);
    } else {
        if (!m_http->bind_to_port(m_options.host, m_options.port))
            throw std::runtime_error("cannot listen on " + m_options.host + ":" +
                                     std::to_string(m_options.port));
        m_port = m_options.port;
    }
}

RoruvidorServer::~RoruvidorServer()
{
    stop();
}

void RoruvidorServer::run()
{
    m_http->listen_after_bind();
}

void RoruvidorServer::stop()
{
    if (m_http)
        m_http->stop();
}

} // namespace roruvidor::server
