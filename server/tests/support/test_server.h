// Starts the server in-process on a free loopback port with a temporary data dir, over HTTPS with a
// certificate from scripts/dev-cert.
#pragma once

#include "app/roruvidor_server.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace roruvidor::server::testing {

// The directory holding ca.pem, server.pem and server.key, made once per test process.
const std::filesystem::path &devCertDir();

class TestServer
{
public:
    // adjust may change the options (rate limit, token lifetime) before the server starts.
    explicit TestServer(const std::function<void(ServerOptions &)> &adjust = {},
                        const std::function<void(Router &, ServerContext &)> &extraRoutes = {});
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;
    ~TestServer();

    int port() const { return m_server->port(); }
    const std::filesystem::path &dataDir() const { return m_dataDir; }
    ServerContext &context() { return m_server->context(); }
    const Router &router() const { return m_server->router(); }

    // Makes an existing user an administrator (there is no endpoint for that, by design).
    void promoteToAdmin(const std::string &email);

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<RoruvidorServer> m_server;
    std::thread m_thread;
};

} // namespace roruvidor::server::testing
