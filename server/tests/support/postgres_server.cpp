/*
 * Runs a private PostgreSQL cluster for one test executable. The constructor picks the newest
 * installed server, runs initdb in a new temporary folder, starts postgres on a loopback port and
 * polls until it answers. After that, createDatabase hands out one new database per call, and
 * testDatabase reads the environment to decide whether a run uses this server at all. When the
 * process is root, each server program runs through setpriv as the postgres user, and the folder
 * is given to that user first.
 */
#include "postgres_server.h"

#include "child_process.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <libpq-fe.h>
#include <mutex>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace roruvidor::server::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The superuser given to initdb -U and used in every connection address; with trust authentication
// no password is needed.
constexpr const char *superuser = "roruvidor";

// The newest installed server's programs: /usr/lib/postgresql/<version>/bin.
fs::path binaries()
{
    fs::path best;
    int bestVersion = 0;
    std::error_code error;
    // The error_code overload means a missing folder leaves the loop empty and ends in the throw
    // below instead of a filesystem exception.
    for (const auto &entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        // A folder named "16" gives 16; names not starting with a digit give 0 and can never win,
        // since bestVersion starts at 0.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "postgres")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    if (best.empty())
        throw std::runtime_error("no PostgreSQL server in /usr/lib/postgresql (scripts/setup installs it)");
    return best;
}

int freePort()
{
    // Binding to port 0 makes the kernel choose a free port, which getsockname then reads back.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("no free loopback port");
    const int port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// argv run as the "postgres" user when this process is root.
std::vector<std::string> asServerUser(std::vector<std::string> argv)
{
    if (geteuid() != 0)
        return argv;
    // setpriv switches uid and gid, loads the user's groups and clears the environment; "--" keeps
    // argv's own options from being read as setpriv's.
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups",
                               "--reset-env", "--"});
    return argv;
}

std::string readFile(const fs::path &path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

PostgresServer &PostgresServer::shared()
{
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer()
{
    const fs::path bin = binaries();
    std::string pattern = (fs::temp_directory_path() / "roruvidor-pg-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then names the folder it created.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    const fs::path data = m_root / "data";
    if (geteuid() == 0) {
        const passwd *user = getpwnam("postgres");
        if (user == nullptr)
            throw std::runtime_error("no postgres user to run the test database (scripts/setup installs it)");
        // The postgres user must own the folder to create the data folder and write the log inside
        // it.
        if (chown(m_root.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot give the test database folder to postgres");
    }
    fs::permissions(m_root, fs::perms::owner_all);
    const CommandResult made =
        runCommand(asServerUser({(bin / "initdb").string(), "-D", data.string(), "-U", superuser, "-A",
                                 "trust", "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"}));
    // The folder is removed here because a constructor that throws never runs the destructor.
    if (made.exitCode != 0) {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        throw std::runtime_error("initdb failed: " + made.errors + made.output);
    }
    m_port = freePort();
    m_server = std::make_unique<ChildProcess>();
    // A log the postgres user can write: inside its own folder.
    m_server->start(
        asServerUser({(bin / "postgres").string(), "-D", data.string(), "-p", std::to_string(m_port), "-k",
                      m_root.string(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                      "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=500",
                      "-c", "shared_buffers=128MB"}),
        m_root / "postgres.log");
    const std::string address =
        "postgresql://" + std::string(superuser) + "@127.0.0.1:" + std::to_string(m_port) + "/postgres";
    // Polls every 20 ms for up to 30 s and gives up early if the child has exited. The log is read
    // before the folder is removed, so the error can carry it.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (PQping(address.c_str()) != PQPING_OK) {
        if (!m_server->running() || std::chrono::steady_clock::now() > deadline) {
            const std::string log = readFile(m_root / "postgres.log");
            m_server->stop();
            std::error_code ignored;
            fs::remove_all(m_root, ignored);
            throw std::runtime_error("the test PostgreSQL did not start:\n" + log);
        }
        std::this_thread::sleep_for(20ms);
    }
}

PostgresServer::~PostgresServer()
{
    // The server gets 5 s to stop before the folder under it is deleted.
    m_server->stop(5s);
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::string PostgresServer::createDatabase()
{
    // A single mutex for all callers guards the counter and the CREATE DATABASE. Each caller
    // therefore gets a distinct name.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string base =
        "postgresql://" + std::string(superuser) + "@127.0.0.1:" + std::to_string(m_port);
    // Pre-increment, so the first call makes "test1".
    const std::string name = "test" + std::to_string(++m_nextDatabase);
    PGconn *admin = PQconnectdb((base + "/postgres").c_str());
    PGresult *result = PQexec(admin, ("CREATE DATABASE " + name).c_str());
    const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The error text is copied before PQfinish frees the connection that owns it.
    const std::string error = made ? "" : PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!made)
        throw std::runtime_error("cannot create a test database: " + error);
    return base + "/" + name;
}

std::string testDatabase()
{
    // Only the exact value "postgres" selects PostgreSQL; unset or any other value gives the empty
    // string, meaning SQLite.
    const char *engine = std::getenv("RORUVIDOR_TEST_DATABASE");
    if (engine == nullptr || std::string(engine) != "postgres")
        return {};
    return PostgresServer::shared().createDatabase();
}

} // namespace roruvidor::server::testing
