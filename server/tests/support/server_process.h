// The built roruvidor-server as a child process on a fixed loopback port and data dir, so a test can kill
// it (SIGKILL) and start it again over the same data.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace roruvidor::server::testing {

// A loopback port that was free a moment ago.
int freeLoopbackPort();

class ServerProcess
{
public:
    // database: a --database value, or empty for the SQLite file in the data dir.
    ServerProcess(std::filesystem::path executable, std::filesystem::path dataDir, int port,
                  std::string database = {});
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;
    ~ServerProcess();

    // Starts the server and waits until it answers; false when it does not within the guard time.
    bool start();
    // SIGKILL, then reaps the process.
    void kill();
    // SIGTERM, then reaps the process.
    void stop();
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    int port() const { return m_port; }

private:
    void signalAndReap(int signal);

    std::filesystem::path m_executable;
    std::filesystem::path m_dataDir;
    int m_port;
    std::string m_database;
    pid_t m_pid = -1;
};

} // namespace roruvidor::server::testing
