// A real PostgreSQL server for the tests: Debian's binaries, a cluster made by initdb in a temporary folder,
// listening on a free loopback port (and a socket in that folder), without durability (the tests kill server
// instances, never PostgreSQL). Started once per test executable, at first use; each test gets a database of
// its own. When the tests run as root, PostgreSQL runs as the "postgres" user, which refuses root.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace roruvidor::server::testing {

class ChildProcess;

class PostgresServer
{
public:
    // The instance of this test executable, started at first use and stopped when the process exits.
    static PostgresServer &shared();

    PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;
    ~PostgresServer();

    // A new empty database; its postgresql:// address.
    std::string createDatabase();

    int port() const { return m_port; }

private:
    std::filesystem::path m_root;
    int m_port = 0;
    int m_nextDatabase = 0;
    std::unique_ptr<ChildProcess> m_server;
};

// What the tests of this run use: RORUVIDOR_TEST_DATABASE=postgres gives a new PostgreSQL database (its
// address), anything else the default SQLite file (empty).
std::string testDatabase();

} // namespace roruvidor::server::testing
