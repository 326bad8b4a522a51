// The server without a listener: data dir, database, services, routes and the dispatcher that answers a
// request as cpp-httplib hands it over. RoruvidorServer puts the HTTPS listener in front of it; the fuzz
// harness calls the dispatcher directly.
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
#include "mailsync/remote_mail.h"
#include "util/periodic_worker.h"

#include <functional>
#include <memory>

namespace roruvidor::server {

class ServerCore
{
public:
    // Prepares the data dir and database (and the demo data when the options ask for it); throws
    // std::runtime_error on failure. extraRoutes, when given, registers more routes after the built-in
    // groups (tests use it).
    explicit ServerCore(ServerOptions options,
                        const std::function<void(Router &, ServerContext &)> &extraRoutes = {});
    ServerCore(const ServerCore &) = delete;
    ServerCore &operator=(const ServerCore &) = delete;
    ~ServerCore();

    const ServerOptions &options() const { return m_options; }
    ServerContext &context() { return *m_context; }
    Database &database() { return *m_database; }
    TokenService &tokens() { return *m_tokens; }
    const Router &router() const { return m_router; }
    ApiDispatcher &dispatcher() { return *m_dispatcher; }

private:
    // The context refers to the options and services below: none of them moves after construction.
    ServerOptions m_options;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<TokenService> m_tokens;
    std::unique_ptr<RateLimiter> m_rateLimiter;
    std::unique_ptr<PeriodicWorker> m_rateLimitSharing;
    std::unique_ptr<AnalysisQueue> m_analysisQueue;
    std::unique_ptr<SignInThrottle> m_signInThrottle;
    std::unique_ptr<HashingSlots> m_hashingSlots;
    std::unique_ptr<RemoteMail> m_remoteMail;
    std::unique_ptr<ServerContext> m_context;
    Router m_router;
    std::unique_ptr<ApiDispatcher> m_dispatcher;
};

} // namespace roruvidor::server
