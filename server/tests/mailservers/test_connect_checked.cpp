// Connecting to a mail server: internal addresses refused unless allowed, and every failure a typed error
// naming the host, within the time given.
#include "mailservers/connect_checked.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace roruvidor::server;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// A loopback listening socket with the given backlog.
class Listener
{
public:
    explicit Listener(int backlog)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Short-circuit order means a failed socket call never reaches bind with a negative
        // descriptor; getsockname overwrites address with the assigned port.
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(m_fd, backlog) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        m_port = ntohs(address.sin_port);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;
    ~Listener() { close(m_fd); }

    int port() const { return m_port; }
    // Closing early makes the port refuse connections; setting -1 leaves the destructor's close
    // nothing to act on.
    void stop()
    {
        close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Expects connectChecked to throw. On a throw it records the message, checks that the error names
// the endpoint's host and port, and returns the kind. If it connects instead, the socket is
// closed, the test is marked failed, and Unreachable is returned only so the caller has a value to
// compare.
MailServerError::Kind failureOf(const ServerEndpoint &endpoint, bool allowInternal,
                                std::chrono::milliseconds timeout, std::string &message)
{
    try {
        close(connectChecked(endpoint, allowInternal, timeout));
    } catch (const MailServerError &error) {
        message = error.what();
        EXPECT_EQ(error.host(), endpoint.host);
        EXPECT_EQ(error.port(), endpoint.port);
        return error.kind();
    }
    ADD_FAILURE() << "connected to " << endpoint.host;
    return MailServerError::Kind::Unreachable;
}

TEST(ConnectChecked, RefusesLoopbackUnlessAllowed)
{
    const Listener listener(8);
    // Both the literal address and a name that resolves to it must be refused, and the message
    // must show the name given as well as the address it resolved to.
    for (const char *host : {"127.0.0.1", "localhost"}) {
        std::string message;
        EXPECT_EQ(failureOf({host, listener.port(), TransportSecurity::Tls}, false, 2s, message),
                  MailServerError::Kind::InternalAddressRefused);
        EXPECT_THAT(message, HasSubstr(host));
        EXPECT_THAT(message, HasSubstr("127.0.0.1"));
    }
}

TEST(ConnectChecked, ConnectsWhenInternalAddressesAreAllowed)
{
    const Listener listener(8);
    // true allows internal addresses, so the loopback listener may be reached; the socket must
    // come back connected to that port, blocking and close-on-exec.
    const int fd = connectChecked({"127.0.0.1", listener.port(), TransportSecurity::StartTls}, true, 2s);
    ASSERT_GE(fd, 0);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ASSERT_EQ(getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length), 0);
    EXPECT_EQ(ntohs(peer.sin_port), listener.port());
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "handed over in blocking mode";
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
}

TEST(ConnectChecked, NobodyListeningIsUnreachableAtOnce)
{
    Listener listener(8);
    const int port = listener.port();
    // Nothing listens on the port after stop, so the kernel answers with a refusal. The 5 s limit
    // against the 4 s check shows a refusal is reported without waiting out the time-out.
    listener.stop();
    std::string message;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf({"127.0.0.1", port, TransportSecurity::Tls}, true, 5s, message),
              MailServerError::Kind::Unreachable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s)
        << "a refused connection does not wait for the time-out";
    EXPECT_THAT(message, HasSubstr("127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(message, HasSubstr("refused"));
}

TEST(ConnectChecked, AServerThatNeverAnswersTimesOut)
{
    // A full accept queue: the kernel drops further connection requests, so they wait unanswered.
    const Listener listener(0);
    std::vector<int> queued;
    // Four non-blocking connects fill the zero-backlog queue without blocking the test; their
    // results are ignored because they only need to occupy the queue.
    for (int i = 0; i < 4; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(listener.port()));
        connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        queued.push_back(fd);
    }
    // A 100 ms pause lets the kernel settle the queued handshakes before the checked connect is
    // tried.
    usleep(100'000);
    std::string message;
    // 300 ms keeps the case quick; the kind must be TimedOut rather than Unreachable because
    // nothing answers at all.
    EXPECT_EQ(failureOf({"127.0.0.1", listener.port(), TransportSecurity::Tls}, true, 300ms, message),
              MailServerError::Kind::TimedOut);
    EXPECT_THAT(message, HasSubstr("127.0.0.1"));
    for (const int fd : queued)
        close(fd);
}

TEST(ConnectChecked, NoTimeLeftIsTimedOutWhateverTheStep)
{
    // The name resolves on a thread of its own; with no time at all, the wait for it or for the
    // connection ends first.
    const Listener listener(8);
    std::string message;
    EXPECT_EQ(failureOf({"localhost", listener.port(), TransportSecurity::Tls}, true, 0ms, message),
              MailServerError::Kind::TimedOut);
    EXPECT_THAT(message, HasSubstr("localhost"));
}

TEST(ConnectChecked, UnknownNameIsNameNotFound)
{
    std::string message;
    // The .invalid top-level name never resolves, so the failure must be NameNotFound even with
    // internal addresses disallowed.
    EXPECT_EQ(failureOf({"no-such-host.invalid", 993, TransportSecurity::Tls}, false, 2s, message),
              MailServerError::Kind::NameNotFound);
    EXPECT_THAT(message, HasSubstr("no-such-host.invalid"));
}

} // namespace
