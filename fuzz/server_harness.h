// The reference server's request handling without a network: the database, services and routes of a
// server over a temporary data dir, and the dispatcher that answers a request as cpp-httplib hands it
// over. Two users (one an administrator) with a linked mailbox, a message and a stored file give the
// routes something to find.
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

#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace roruvidor::server::fuzzing {

class ServerHarness
{
public:
    // The one harness of the process (the data dir is removed at exit).
    static ServerHarness &instance();

    // Answers one request; `token` empty sends none.
    httplib::Response answer(HttpMethod method, const std::string &target, const std::string &body,
                             const std::string &token, const std::string &contentType = "application/json");

    // A plain HTTP server on a loopback port over the same routes, for bodies that must stream through
    // cpp-httplib's readers (the multipart upload); started on the first call, its port returned.
    int httpPort();

    const Router &router() const { return m_router; }
    ServerContext &context() { return *m_context; }
    const std::filesystem::path &dataDir() const { return m_options.dataDir; }

    // The user's and the administrator's access token, made valid again when a request ended the session.
    const std::string &userToken();
    const std::string &adminToken();
    // Ids that exist (a message, an account, a file, a user), as path values.
    const std::vector<std::string> &knownIds() const { return m_knownIds; }

private:
    ServerHarness();
    ~ServerHarness();
    std::string freshToken(std::int64_t userId);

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
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_httpThread;
    int m_httpPort = 0;
    std::int64_t m_userId = 0;
    std::int64_t m_adminId = 0;
    std::string m_userToken;
    std::string m_adminToken;
    std::vector<std::string> m_knownIds;
};

} // namespace roruvidor::server::fuzzing
