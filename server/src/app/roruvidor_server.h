// The whole server: its core (data dir, database, services, routes) behind the HTTPS listener.
#pragma once

#include "app/server_core.h"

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

    ServerContext &context() { return m_core.context(); }
    const Router &router() const { return m_core.router(); }

private:
    ServerCore m_core;
    // Before m_http: the server's workers report to it until they stop.
    std::unique_ptr<ConnectionGuard> m_connectionGuard;
    std::unique_ptr<httplib::SSLServer> m_http;
    int m_port = 0;
};

} // namespace roruvidor::server
