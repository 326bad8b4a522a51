/*
 * Puts an HTTPS listener in front of a ServerCore. The constructor builds the core, then creates
 * the cpp-httplib SSL server from the certificate and key and narrows its TLS settings. It then
 * hands worker queues and per-response logging to a ConnectionGuard, installs the core's
 * dispatcher and binds the port. run() then serves on that bound socket until stop().
 */
#include "app/roruvidor_server.h"

#include "http/connection_guard.h"

#include <openssl/ssl.h>
#include <stdexcept>

namespace roruvidor::server {

RoruvidorServer::RoruvidorServer(ServerOptions serverOptions,
                                 const std::function<void(Router &, ServerContext &)> &extraRoutes)
    : m_core(std::move(serverOptions), extraRoutes)
{
    const ServerOptions &options = m_core.options();
    m_http = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    if (!m_http->is_valid())
        throw std::runtime_error("cannot load the certificate " + options.certFile.string() + " and key " +
                                 options.keyFile.string());
    // TLS 1.2 at least; for 1.2 only forward-secret AEAD suites (1.3 has nothing else).
    SSL_CTX *tls = m_http->ssl_context();
    if (SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(tls, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                     "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                     "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305") != 1)
        throw std::runtime_error("cannot restrict the TLS versions and ciphers");
    // The cipher order listed above decides, not the client's.
    SSL_CTX_set_options(tls, SSL_OP_CIPHER_SERVER_PREFERENCE);
    m_connectionGuard = std::make_unique<ConnectionGuard>(ConnectionGuard::Limits{
        options.requestDeadline, std::chrono::hours(1), options.connectionsPerAddress});
    m_connectionGuard->watch(tls);
    const int threads = options.threads;
    // Captures this, so the class forbids copying. Each worker queue comes from the guard, which
    // must outlive the workers, hence its declaration before m_http.
    m_http->new_task_queue = [this, threads] {
        return m_connectionGuard->newTaskQueue(static_cast<std::size_t>(threads));
    };
    // Called once per answered request, telling the guard a response went out.
    m_http->set_logger(
        [](const httplib::Request &, const httplib::Response &) { ConnectionGuard::answerSent(); });
    // Uploads stream up to 1 GiB; every other route enforces its own, far smaller, limit.
    m_http->set_payload_max_length(std::size_t{2} * 1024 * 1024 * 1024);
    m_http->set_keep_alive_max_count(1000);
    // Without it a response written in several pieces waits for the client's delayed ACK (about 40 ms).
    m_http->set_tcp_nodelay(true);
    m_http->set_read_timeout(30);
    m_http->set_write_timeout(30);
    m_core.dispatcher().install(*m_http);

    // With port 0 the system picks a free port, and m_port records the chosen one so port() can
    // report it.
    if (options.port == 0) {
        m_port = m_http->bind_to_any_port(options.host);
        if (m_port <= 0)
            throw std::runtime_error("cannot listen on " + options.host);
    } else {
        if (!m_http->bind_to_port(options.host, options.port))
            throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
        m_port = options.port;
    }
}

RoruvidorServer::~RoruvidorServer()
{
    // Stops serving before members are destroyed; m_http then goes before the connection guard
    // declared ahead of it.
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
