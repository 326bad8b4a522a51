// What the server refuses below the routes: bodies above a route's small limit, a body left unread on a
// kept-alive connection, a body on a read, old TLS versions and non-AEAD ciphers; and what scripts/dev-cert
// refuses: a folder it does not own or that others can write.
#include "api_client.h"
#include "test_server.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

struct TlsOptions
{
    int maxVersion = 0; // 0: the library's newest
    const char *ciphers = nullptr;
};

// A raw TLS connection to the server on loopback, without certificate checks: the tests here look at
// the transport, not at who the server is.
class TlsConnection
{
public:
    TlsConnection(int port, const TlsOptions &options = {}, int receiveTimeoutMillis = 2000)
        : m_context(SSL_CTX_new(TLS_client_method()))
        , m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (options.maxVersion)
            SSL_CTX_set_max_proto_version(m_context, options.maxVersion);
        if (options.ciphers)
            SSL_CTX_set_cipher_list(m_context, options.ciphers);
        SSL_CTX_set_security_level(m_context, 0);
        timeval timeout{receiveTimeoutMillis / 1000, (receiveTimeoutMillis % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return;
        m_ssl = SSL_new(m_context);
        SSL_set_fd(m_ssl, m_fd);
        m_open = SSL_connect(m_ssl) == 1;
    }
    TlsConnection(const TlsConnection &) = delete;
    TlsConnection &operator=(const TlsConnection &) = delete;
    ~TlsConnection()
    {
        if (m_ssl)
            SSL_free(m_ssl);
        ::close(m_fd);
        SSL_CTX_free(m_context);
    }

    bool handshakeDone() const { return m_open; }
    bool send(const std::string &bytes)
    {
        return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
    }

    // What arrives until the server closes or stays silent for the receive timeout.
    std::string receive()
    {
        std::string answer;
        char buffer[4096];
        for (int read = 0; (read = SSL_read(m_ssl, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(read));
        return answer;
    }

    // True when the server has closed the connection (a read ends without data or fails for good).
    bool closedByServer()
    {
        char byte = 0;
        const int read = SSL_read(m_ssl, &byte, 1);
        if (read > 0)
            return false;
        const int error = SSL_get_error(m_ssl, read);
        return !(error == SSL_ERROR_WANT_READ ||
                 (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)));
    }

private:
    SSL_CTX *m_context;
    int m_fd;
    SSL *m_ssl = nullptr;
    bool m_open = false;
};

// Sends bytes over a fresh TLS connection and returns what the server answers until it closes (or stays
// silent for two seconds); nullopt when the handshake fails.
std::optional<std::string> exchange(int port, const std::string &bytes, const TlsOptions &options = {})
{
    TlsConnection connection(port, options);
    if (!connection.handshakeDone())
        return std::nullopt;
    connection.send(bytes);
    return connection.receive();
}

std::size_t countOf(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TransportLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        token = accessOf(ApiClient(server->port()).signIn("limits@example.test", "correct horse", "Limits"));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static TestServer *server;
    static std::string token;
};

TestServer *TransportLimits::server = nullptr;
std::string TransportLimits::token;

class SmallBodyRoutes : public TransportLimits, public ::testing::WithParamInterface<const char *>
{};

TEST_P(SmallBodyRoutes, RefuseBodiesAboveSixtyFourKilobytes)
{
    ApiClient client(server->port());
    const ApiResponse response =
        client.post(GetParam(), {{"reason", std::string(100 * 1024, 'x')}, {"status", "x"}}, token);
    EXPECT_EQ(response.status, 413) << response.body;
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallBodyRoutes,
                         ::testing::Values("/reports/emails/1/scam", "/mail/1/read", "/notifications/1/read",
                                           "/billing/upgrade"));

TEST_F(TransportLimits, AnAnswerBeforeTheBodyWasReadClosesTheConnection)
{
    const std::string hidden = "GET /api/v1/app/version HTTP/1.1\r\nHost: localhost\r\n\r\n";
    const std::string request = "POST /api/v1/mail/1/read HTTP/1.1\r\nHost: localhost\r\nContent-Type: "
                                "application/json\r\nContent-Length: " +
                                std::to_string(hidden.size()) + "\r\n\r\n" + hidden;
    const auto answer = exchange(server->port(), request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("HTTP/1.1 401", 0), 0u) << *answer;
    EXPECT_NE(answer->find("Connection: close"), std::string::npos) << *answer;
    // The body was not read as a second request.
    EXPECT_EQ(countOf(*answer, "HTTP/1.1 "), 1u) << *answer;
}

TEST_F(TransportLimits, AReadWithABodyIsRefused)
{
    const std::string request =
        "GET /api/v1/app/version HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\n\r\n"
        "hello";
    const auto answer = exchange(server->port(), request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("HTTP/1.1 400", 0), 0u) << *answer;
    EXPECT_NE(answer->find("Connection: close"), std::string::npos);
}

struct TlsCase
{
    const char *name;
    TlsOptions options;
    bool accepted;
};

class TlsSettings : public TransportLimits, public ::testing::WithParamInterface<TlsCase>
{};

TEST_P(TlsSettings, AcceptOnlyTls12AndAeadCiphers)
{
    const auto answer = exchange(server->port(),
                                 "GET /api/v1/app/version HTTP/1.1\r\nHost: localhost\r\n"
                                 "Connection: close\r\n\r\n",
                                 GetParam().options);
    EXPECT_EQ(answer.has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TlsSettings,
    ::testing::Values(TlsCase{"tls13", {}, true},
                      TlsCase{"tls12_aead", {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256"}, true},
                      TlsCase{"tls12_cbc", {TLS1_2_VERSION, "ECDHE-ECDSA-AES128-SHA"}, false},
                      TlsCase{"tls11", {TLS1_1_VERSION, "ALL:@SECLEVEL=0"}, false}),
    [](const ::testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

// A client that trickles its headers holds a worker only until the request deadline.
TEST(ConnectionLimits, TrickledHeadersAreCutOffAtTheDeadline)
{
    TestServer server(
        [](ServerOptions &options) { options.requestDeadline = std::chrono::milliseconds(800); });
    TlsConnection slow(server.port(), {}, 100);
    ASSERT_TRUE(slow.handshakeDone());
    ASSERT_TRUE(slow.send("GET /api/v1/app/version HTTP/1.1\r\nHost: localhost\r\n"));
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        closed = !slow.send("X-Slow: 1\r\n") || slow.closedByServer();
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // A well-behaved client is served as before.
    EXPECT_EQ(ApiClient(server.port()).get("/oauth/providers").status, 200);
}

TEST(ConnectionLimits, AnAddressHoldsAtMostItsShareOfConnections)
{
    TestServer server([](ServerOptions &options) { options.connectionsPerAddress = 2; });
    auto first = std::make_unique<TlsConnection>(server.port());
    TlsConnection second(server.port());
    ASSERT_TRUE(first->handshakeDone());
    ASSERT_TRUE(second.handshakeDone());
    EXPECT_FALSE(TlsConnection(server.port()).handshakeDone());
    first.reset();
    bool servedAgain = false;
    for (int attempt = 0; attempt < 20 && !servedAgain; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        servedAgain = TlsConnection(server.port()).handshakeDone();
    }
    EXPECT_TRUE(servedAgain);
}

int runDevCert(const std::filesystem::path &dir)
{
    const std::string command =
        std::string(RORUVIDOR_DEV_CERT_SCRIPT) + " '" + dir.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(DevCert, RefusesAFolderOfAnotherUserOrOpenToOthers)
{
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("roruvidor-dev-cert-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);

    const std::filesystem::path open = base / "open";
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0777);
    EXPECT_NE(runDevCert(open), 0);
    EXPECT_FALSE(std::filesystem::exists(open / "server.key"));

    if (::geteuid() == 0) {
        const std::filesystem::path foreign = base / "foreign";
        std::filesystem::create_directory(foreign);
        ::chmod(foreign.c_str(), 0700);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_NE(runDevCert(foreign), 0);
        EXPECT_FALSE(std::filesystem::exists(foreign / "server.key"));
    }

    const std::filesystem::path fresh = base / "fresh" / "cert";
    EXPECT_EQ(runDevCert(fresh), 0);
    struct stat status
    {};
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(fresh / "server.key"));
    std::filesystem::remove_all(base);
}

} // namespace
