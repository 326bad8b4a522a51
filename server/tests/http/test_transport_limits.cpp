// What the server refuses below the routes: bodies above a route's small limit, a body left unread on a
// kept-alive connection, a body on a read, old TLS versions and non-AEAD ciphers; and what scripts/dev-cert
// refuses: a folder it does not own or that others can write.
#include "api_client.h"
#include "http/large_body_slots.h"
#include "test_server.h"

#include <arpa/inet.h>
#include <csignal>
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
    const char *sourceAddress = nullptr; // another loopback address (127.0.0.2) to connect from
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
        if (options.sourceAddress) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, options.sourceAddress, &source.sin_addr);
            ::bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof source);
        }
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
    void setReceiveTimeout(int millis)
    {
        timeval timeout{millis / 1000, (millis % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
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

// A compressed body could inflate far past every limit before a route saw it: refused unread.
class CompressedBodies : public TransportLimits, public ::testing::WithParamInterface<const char *>
{};

TEST_P(CompressedBodies, AreRefused)
{
    ApiClient client(server->port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}, {"Content-Encoding", "gzip"}};
    const ApiResponse answer = toResponse(client.raw().Post(
        (std::string("/api/v1") + GetParam()).c_str(), headers,
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + std::string(2000, '\0'),
        "application/octet-stream"));
    EXPECT_EQ(answer.status, 415) << answer.body;
    EXPECT_TRUE(client.get("/storage/files", token).json.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressedBodies,
                         ::testing::Values("/storage/upload", "/mail/drafts", "/auth/login"));

// JSON whose document would dwarf its text is refused while parsing.
struct JsonShapeCase
{
    const char *name;
    std::string body;
    const char *refusal; // the 400's message, or null when the body passes the parser
};

class JsonShapes : public TransportLimits, public ::testing::WithParamInterface<JsonShapeCase>
{};

TEST_P(JsonShapes, AreBoundedInDepthAndValues)
{
    const ApiResponse response =
        ApiClient(server->port()).postRaw("/mail/drafts", GetParam().body, "application/json", token);
    const std::string message = response.json.value("message", "");
    if (GetParam().refusal) {
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(message, GetParam().refusal);
    } else {
        EXPECT_NE(message, "The request body nests too deeply.");
        EXPECT_NE(message, "The request body holds too many values.");
    }
}

std::string nested(int depth)
{
    return "{\"subject\":\"x\",\"extra\":" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

std::string wide(int values)
{
    std::string body = "{\"subject\":\"x\",\"extra\":[0";
    for (int i = 1; i < values; ++i)
        body += ",0";
    return body + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonShapes,
    ::testing::Values(JsonShapeCase{"depth_31", nested(31), nullptr},
                      JsonShapeCase{"depth_40", nested(40), "The request body nests too deeply."},
                      JsonShapeCase{"depth_200000", nested(200'000), "The request body nests too deeply."},
                      JsonShapeCase{"values_1000", wide(1000), nullptr},
                      JsonShapeCase{"values_100000", wide(100'000),
                                    "The request body holds too many values."}),
    [](const ::testing::TestParamInfo<JsonShapeCase> &info) { return std::string(info.param.name); });

// Each large body is held whole while it is parsed: a user sends only a few at once.
TEST_F(TransportLimits, AUserSendsOnlyAFewLargeBodiesAtOnce)
{
    const auto startLargeDraft = [&](TlsConnection &connection) {
        return connection.send(
            "POST /api/v1/mail/drafts HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer " + token +
            "\r\nContent-Type: application/json\r\nContent-Length: 1048576\r\n\r\n" + "{\"subject\":\"" +
            std::string(100'000, 'x'));
    };
    // One body more than there are slots: whichever reaches the server last waits for nothing, it is
    // refused while the others are being read (the server's workers may take them in any order).
    std::vector<std::unique_ptr<TlsConnection>> held;
    for (int i = 0; i <= LargeBodySlots::defaultPerUser; ++i) {
        held.push_back(std::make_unique<TlsConnection>(server->port(), TlsOptions{}, 200));
        ASSERT_TRUE(held.back()->handshakeDone());
        ASSERT_TRUE(startLargeDraft(*held.back()));
    }
    std::vector<std::string> answers(held.size());
    int refused = 0;
    for (int round = 0; round < 50 && refused == 0; ++round) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            answers[i] += held[i]->receive();
            if (answers[i].rfind("HTTP/1.1 429", 0) == 0 && answers[i].find("\r\n\r\n") != std::string::npos)
                ++refused;
        }
    }
    EXPECT_EQ(refused, 1);
    for (const std::string &answer : answers)
        EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 429", 0) == 0) << answer.substr(0, 200);
    // A small request of the same user is served meanwhile, and a large one once a slot is free.
    EXPECT_EQ(ApiClient(server->port()).get("/mail/inbox", token).status, 200);
    held.clear();
    bool servedAgain = false;
    for (int attempt = 0; attempt < 40 && !servedAgain; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        servedAgain = ApiClient(server->port())
                          .postRaw("/mail/drafts", "{\"subject\":\"" + std::string(100'000, 'x') + "\"}",
                                   "application/json", token)
                          .status != 429;
    }
    EXPECT_TRUE(servedAgain);
}

// A client that trickles its headers holds a worker only until the request deadline.
TEST(ConnectionLimits, TrickledHeadersAreCutOffAtTheDeadline)
{
    TestServer server(
        [](ServerOptions &options) { options.requestDeadline = std::chrono::milliseconds(800); });
    // The handshake with a busy machine's time; then short reads, to notice the close soon.
    TlsConnection slow(server.port());
    ASSERT_TRUE(slow.handshakeDone());
    slow.setReceiveTimeout(100);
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

// Headers without end, before any sign-in: their number and their bytes are bounded per request.
struct HeaderFloodCase
{
    const char *name;
    std::string line; // one header line, sent `count` times
    std::size_t count;
    int status; // the answer's status, or 0: the connection is closed without one
};

class HeaderFlood : public TransportLimits, public ::testing::WithParamInterface<HeaderFloodCase>
{};

TEST_P(HeaderFlood, IsCutOffOrRefused)
{
    ::signal(SIGPIPE, SIG_IGN); // writes to a connection the server cut off fail instead
    TlsConnection connection(server->port(), {}, 3000);
    ASSERT_TRUE(connection.handshakeDone());
    ASSERT_TRUE(connection.send("GET /api/v1/oauth/providers HTTP/1.1\r\nHost: localhost\r\n"));
    // Sent in pieces, as a client streaming lines would; a cut-off connection stops taking them.
    std::string piece;
    for (std::size_t i = 0; i < GetParam().count; ++i) {
        piece += GetParam().line;
        if (piece.size() >= 16 * 1024 || i + 1 == GetParam().count) {
            if (!connection.send(piece))
                break;
            piece.clear();
        }
    }
    connection.send("Connection: close\r\n\r\n");
    const std::string answer = connection.receive();
    if (GetParam().status == 0) {
        EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << answer.substr(0, 200);
    } else {
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(GetParam().status), 0), 0u)
            << answer.substr(0, 200);
    }
    // The server keeps serving others.
    EXPECT_EQ(ApiClient(server->port()).get("/oauth/providers").status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderFlood,
    ::testing::Values(
        HeaderFloodCase{"hundred_headers_pass", "X-Note: 1\r\n", 97, 200},
        HeaderFloodCase{"over_a_hundred_headers", "X-Note: 1\r\n", 101, 431},
        HeaderFloodCase{"endless_short_lines", "X:1\r\n", 400'000, 0},
        HeaderFloodCase{"long_lines_over_the_bytes", "X-Long: " + std::string(8000, 'a') + "\r\n", 9, 431},
        HeaderFloodCase{"endless_long_lines", "X-Long: " + std::string(8000, 'a') + "\r\n", 300, 0}),
    [](const ::testing::TestParamInfo<HeaderFloodCase> &info) { return std::string(info.param.name); });

// With the server's own defaults, one address gets a client's handful of connections and far fewer than
// the workers, so idle connections from it leave the others served.
TEST(ConnectionLimits, OneAddressHoldsFarFewerConnectionsThanWorkers)
{
    const ServerOptions defaults;
    TestServer server([&](ServerOptions &options) {
        options.threads = defaults.threads;
        options.connectionsPerAddress = defaults.connectionsPerAddress;
    });
    std::vector<std::unique_ptr<TlsConnection>> held;
    for (int i = 0; i < defaults.threads; ++i) {
        auto connection = std::make_unique<TlsConnection>(server.port());
        if (!connection->handshakeDone())
            break;
        held.push_back(std::move(connection));
    }
    EXPECT_GE(held.size(), 6u);
    EXPECT_LE(held.size() * 4, static_cast<std::size_t>(defaults.threads));
    const auto answer = exchange(
        server.port(), "GET /api/v1/oauth/providers HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n",
        TlsOptions{0, nullptr, "127.0.0.2"});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("HTTP/1.1 200", 0), 0u) << *answer;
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
