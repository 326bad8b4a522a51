// Programs the mail-server fixture runs: daemons kept in the foreground as children, and short commands
// (openssl, doveadm) whose output it reads. No shell is involved.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace roruvidor::server::testing {

struct CommandResult
{
    int exitCode = -1; // -1 when it did not exit normally
    std::string output;
    std::string errors;
};

// Runs the program (argv[0], a path) with input on its standard input, and waits for it.
CommandResult runCommand(const std::vector<std::string> &argv, const std::string &input = {});

class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess();

    // Output and errors go to logFile (appended). The child gets SIGTERM if this process dies.
    void start(const std::vector<std::string> &argv, const std::filesystem::path &logFile);
    // SIGTERM to the child's process group, SIGKILL after grace, then SIGKILL to whatever of the group is
    // left; reaps the child. Nothing when it is not running.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(500));
    // False once the child has exited (it is reaped then).
    bool running();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

} // namespace roruvidor::server::testing
