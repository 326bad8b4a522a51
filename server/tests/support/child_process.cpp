#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace roruvidor::server::testing {

namespace {

std::vector<char *> argumentPointers(const std::vector<std::string> &argv)
{
    std::vector<char *> pointers;
    for (const std::string &argument : argv)
        pointers.push_back(const_cast<char *>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Only async-signal-safe calls between fork and exec: the test process has threads.
[[noreturn]] void execChild(char *const *argv, int in, int out, int err, pid_t parent, bool ownSession)
{
    // A daemon in its own session: Postfix's master ends its whole process group when stopped.
    if (ownSession)
        setsid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    if ((in >= 0 && dup2(in, STDIN_FILENO) < 0) || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0)
        _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[0], argv);
    _exit(127);
}

std::string readAll(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

int exitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CommandResult runCommand(const std::vector<std::string> &argv, const std::string &input)
{
    // Anonymous files rather than pipes: a large input and a large output cannot block each other.
    const int in = memfd_create("stdin", MFD_CLOEXEC);
    const int out = memfd_create("stdout", MFD_CLOEXEC);
    const int err = memfd_create("stderr", MFD_CLOEXEC);
    if (in < 0 || out < 0 || err < 0)
        throw std::runtime_error("memfd_create failed");
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t now = write(in, input.data() + written, input.size() - written);
        if (now <= 0)
            throw std::runtime_error("cannot hold the input of " + argv.front());
        written += static_cast<std::size_t>(now);
    }
    lseek(in, 0, SEEK_SET);
    const std::vector<char *> pointers = argumentPointers(argv);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        execChild(pointers.data(), in, out, err, parent, false);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    CommandResult result{exitCodeOf(status), readAll(out), readAll(err)};
    close(in);
    close(out);
    close(err);
    return result;
}

ChildProcess::~ChildProcess()
{
    stop();
}

void ChildProcess::start(const std::vector<std::string> &argv, const std::filesystem::path &logFile)
{
    if (m_pid > 0)
        throw std::logic_error(argv.front() + " is already running");
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || nothing < 0)
        throw std::runtime_error("cannot open " + logFile.string());
    const std::vector<char *> pointers = argumentPointers(argv);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        execChild(pointers.data(), nothing, log, log, parent, true);
    close(log);
    close(nothing);
    m_pid = pid;
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (!running())
        return;
    // The whole process group (the child leads its own session). Dovecot's log process outlives its
    // master's other services and the master waits five seconds for it: a fixture need not wait that
    // long, nothing of its mail is lost by a kill.
    kill(-m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-m_pid, SIGKILL);
    m_pid = -1;
}

bool ChildProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

} // namespace roruvidor::server::testing
