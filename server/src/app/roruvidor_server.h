// The whole server: data dir, database, services, routes and the HTTPS listener.
#pragma once

#include "app/server_context.h"
#include "app/server_options.h"
#include "auth/hashing_slots.h"
#include "auth/sign_in_throttle.h"
#include "auth/token_service.h"
#include "db/database.h"
#include "http/api_dispatcher.h"
#include "http/rate_limiter.h"
#include "http/router.h"
#include "mail/analysis_queue.h"

#include <functional>
#include <httplib.h>
#include <memory>

namespace roruvidor::server {

class ConnectionGuard;

class RoruvidorServer
{
public:
    // Prepares the data dir and database and binds the port; throws std::runtime_error on failure.
    // extraRoutes, when given, registers more routes after the built-in groups (tests use it).
    explicit RoruvidorServer(ServerOptions options,
                             const std::function<void(Router &, ServerContext &)> &extraRoutes = {});
    RoruvidorServer(const RoruvidorServer &) = delete;
    RoruvidorServer &operator=(const RoruvidorServer &) = delete;
    ~RoruvidorServer();

    // The bound port (the chosen one when options.port was 0).
    int port() const { return m_port; }

    // Serves until stop() is called from another thread (or a signal handler's thread).
    void run();
    void stop();

    ServerContext &context() { return *m_context; }
    const Router &router() const { return m_router; }

private:
    ServerOptions m_options;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<TokenService> m_tokens;
    std::unique_ptr<RateLimiter> m_rateLimiter;
    std::unique_ptr<AnalysisQueue> m_analysisQueue;
    std::unique_ptr<SignInThrottle> m_signInThrottle;
    std::unique_ptr<HashingSlots> m_hashingSlots;
    std::unique_ptr<ServerContext> m_context;
    Router m_router;
    std::unique_ptr<ApiDispatcher> m_dispatcher;
    // Before m_http: the server's workers report to it until they stop.
    std::unique_ptr<ConnectionGuard> m_connectionGuard;
    std::unique_ptr<httplib::SSLServer> m_http;
    int m_port = 0;
};

} // namespace roruvidor::server
