/*
 * Runs the server inside the test process. TestServer fills ServerOptions for a loopback listener
 * with the shared dev certificate, lets the test adjust them, and runs the server on a thread of
 * its own until the destructor stops and joins it. devCertDir makes that certificate once per
 * process with a script and removes it at exit.
 */
#include "test_server.h"

#include "db/database.h"
#include "postgres_server.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace roruvidor::server::testing {

namespace {

std::filesystem::path makeTempDir(const char *prefix)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

struct CertDir
{
    CertDir()
        : path(makeTempDir("roruvidor-cert-"))
    {
        // Both paths are single-quoted for the shell, and the script's output is discarded. Any
        // nonzero exit throws.
        const std::string command =
            std::string("'") + RORUVIDOR_DEV_CERT_SCRIPT + "' '" + path.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("scripts/dev-cert failed");
    }
    ~CertDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace

const std::filesystem::path &devCertDir()
{
    // Made at the first call and shared by every TestServer and ServerProcess of the process.
    static const CertDir dir;
    return dir.path;
}

TestServer::TestServer(const std::function<void(ServerOptions &)> &adjust,
                       const std::function<void(Router &, ServerContext &)> &extraRoutes)
    : m_dataDir(makeTempDir("roruvidor-data-"))
{
    ServerOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    options.dataDir = m_dataDir;
    options.certFile = devCertDir() / "server.pem";
    options.keyFile = devCertDir() / "server.key";
    options.rateLimitPerMinute = 0;
    options.threads = 8;
    options.dnsDiscovery = false;
    // A PostgreSQL database is set only when the run asks for it; otherwise options.database keeps
    // its default.
    if (const std::string database = testDatabase(); !database.empty())
        options.database = DatabaseLocation::parse(database);
    // adjust runs after all the defaults above, so a test can override any of them.
    if (adjust)
        adjust(options);
    m_server = std::make_unique<RoruvidorServer>(options, extraRoutes);
    m_thread = std::thread([this] { m_server->run(); });
}

TestServer::~TestServer()
{
    // The order matters: stop, then join, and only then destroy the server, so run() has returned
    // before its object goes away. The data folder is removed last.
    m_server->stop();
    m_thread.join();
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dataDir, ignored);
}

void TestServer::promoteToAdmin(const std::string &email)
{
    context().database.write([&](Connection &writer) {
        // An email that matches no user changes no row.
        writer.query("UPDATE users SET is_admin = 1 WHERE email = ?1", email).run();
    });
}

} // namespace roruvidor::server::testing
