/*
 * Runs the built server as a separate process so a test can kill it and start it again over the
 * same data. start builds the command line, forks and execs, and sends the child's output to
 * server.log beside the data dir. It then polls the server's API until it answers. kill and stop
 * both signal and reap through signalAndReap, and the destructor kills a process still running.
 * m_pid is -1 whenever no child is known, which is what running() tests.
 */
#include "server_process.h"

#include "api_client.h"
#include "test_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace roruvidor::server::testing {

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets the kernel choose; the socket is closed again before returning, so the server
    // can bind the same port.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot find a free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(std::filesystem::path executable, std::filesystem::path dataDir, int port,
                             std::string database)
    : m_executable(std::move(executable))
    , m_dataDir(std::move(dataDir))
    , m_port(port)
    , m_database(std::move(database))
{
    // A write to the connection of a server that was just killed must fail with EPIPE (OpenSSL writes with
    // write(2)), not end the process that drives it.
    ::signal(SIGPIPE, SIG_IGN);
}

ServerProcess::~ServerProcess()
{
    if (running())
        kill();
}

bool ServerProcess::start()
{
    const std::string listen = "127.0.0.1:" + std::to_string(m_port);
    // Uses the certificate made once per process by devCertDir, the same one TestServer uses.
    const std::string cert = (devCertDir() / "server.pem").string();
    const std::string key = (devCertDir() / "server.key").string();
    std::vector<std::string> arguments = {m_executable.string(),
                                          "--listen",
                                          listen,
                                          "--data-dir",
                                          m_dataDir.string(),
                                          "--cert",
                                          cert,
                                          "--key",
                                          key,
                                          "--rate-limit",
                                          "0",
                                          "--no-dns-discovery"};
    if (!m_database.empty()) {
        arguments.push_back("--database");
        arguments.push_back(m_database);
    }
    // argv points into the strings of arguments, which must outlive execv. It is built before fork
    // so the child only opens, duplicates and execs.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The log sits in the data dir's parent and is appended to, so every restart over one data dir
    // writes to one log.
    const std::string log = (m_dataDir.parent_path() / "server.log").string();

    // If fork fails, m_pid holds a negative value, so running() stays false.
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        // If the log cannot be opened, the child keeps the parent's stdout and stderr.
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Ready once it answers anything over TLS (a data dir without release information answers 404 here);
    // a start-up over a large data dir may take a moment.
    ApiClient client(m_port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // Any status above 0 counts as ready, including the 404 of a data dir without release
        // information.
        if (client.get("/app/version").status > 0)
            return true;
        int status = 0;
        // WNOHANG checks without blocking; a child that already exited is reaped here, and start
        // reports false.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After the 30 s the child may still be running with m_pid set, so kill or the destructor
    // still ends it.
    return false;
}

void ServerProcess::kill()
{
    signalAndReap(SIGKILL);
}

void ServerProcess::stop()
{
    signalAndReap(SIGTERM);
}

void ServerProcess::signalAndReap(int signal)
{
    // Repeated calls do nothing once the child has been reaped.
    if (!running())
        return;
    ::kill(m_pid, signal);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

} // namespace roruvidor::server::testing
