// Transport behaviour of the backend client against loopback servers: bad answers, timeouts, TLS
// verification and redirects.
#include "api_test_backend.h"
#include "application/api_error.h"
#include "domain/record_type_error.h"
#include "task_outcome.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Registering CannedResponse as a metatype lets QTest data columns hold it, so each badAnswers row
// can carry the exact answer the loopback server returns.
Q_DECLARE_METATYPE(CannedResponse)

namespace {

// Picks which client call badAnswers makes, so one canned answer can be checked against an object
// decoder, a list decoder and a number decoder.
enum class Probe
{
    // An object is due (storageQuota).
    Object,
    // A list is due (notifications).
    List,
    // A whole number inside an object is due (unreadNotificationCount).
    Number
};

// The outcome a data row predicts. Success needs a value; Status, Undecodable and Connection name
// the ApiError kind; RecordType needs a RecordTypeError instead of an ApiError.
enum class Expected
{
    Success,
    Status,
    Undecodable,
    Connection,
    RecordType
};

// The access token handed out by the login in signedInClient. Error texts are searched for it, so
// an error message that echoes the request's credentials fails the test.
const QString secretToken = u"secret-access-token-value"_s;

// How the call ended, and the text of its failure.
struct ProbeResult
{
    // True only when the call produced a value.
    bool succeeded = false;
    // Whatever the task threw; null when the call succeeded.
    std::exception_ptr error;
};

// Runs the chosen call to completion with finishTask and reduces its typed outcome to success plus
// exception. This lets one test body handle three different return types.
ProbeResult probe(RoruvIdorApiClient &client, Probe kind)
{
    switch (kind) {
    case Probe::Object: {
        const auto outcome = finishTask(client.storageQuota());
        return {outcome.value.has_value(), outcome.error};
    }
    case Probe::List: {
        const auto outcome = finishTask(client.notifications());
        return {outcome.value.has_value(), outcome.error};
    }
    case Probe::Number: {
        const auto outcome = finishTask(client.unreadNotificationCount());
        return {outcome.value.has_value(), outcome.error};
    }
    }
    // Reached only for a value outside the enumerators. The empty result then fails badAnswers at
    // the check that an error is present.
    return {};
}

CannedResponse cutShort()
{
    // The 14 bytes sent here stop mid-object.
    CannedResponse response = CannedResponse::raw(200, R"({"usedBytes":1)");
    // The declared length of 200 is never reached before the connection ends. The row expects a
    // Connection error, not an undecodable body.
    response.declaredLength = 200;
    return response;
}

CannedResponse dropped()
{
    CannedResponse response;
    // The server closes the connection without answering. The row expects a Connection error and
    // checks no status.
    response.action = CannedResponse::Action::Drop;
    return response;
}

} // namespace

// These sit after the anonymous namespace because Q_DECLARE_METATYPE has to be used at global
// scope. QFETCH needs them for the Probe and Expected columns.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(Expected)

class TestApiClientTransport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void badAnswers_data();
    void badAnswers();
    void receiveTimeoutFires();
    void syncWaitsLongerThanTheReceiveTimeout();
    void connectTimeoutFires();
    void refusedConnection();
    void untrustedCertificateIsRefused_data();
    void untrustedCertificateIsRefused();
    void sameOriginRedirectIsFollowed();
    void redirectToAnotherHostIsNotFollowed();

private:
    // The loopback HTTPS server owned by the shared backend. Each test replaces its handler.
    LoopbackHttpsServer &server() { return m_backend.server(); }
    std::unique_ptr<RoruvIdorApiClient> signedInClient(ApiTransportOptions options = {});

    // Started once in initTestCase and shared by every test function. init resets its handler and
    // its recorded requests in between.
    ApiTestBackend m_backend;
    // A second certificate set issued under a CA that the clients are never given. Only
    // untrustedCertificateIsRefused serves with it.
    std::optional<TestCertificates> m_strangerCertificates;
};

void TestApiClientTransport::initTestCase()
{
    QString error;
    // If the backend cannot start, the whole test case stops with the backend's error text.
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_strangerCertificates = TestCertificates::generate(m_backend.directory().path(), u"stranger"_s, &error);
    QVERIFY2(m_strangerCertificates, qPrintable(error));
}

void TestApiClientTransport::init()
{
    // The default answer is an empty body, and the recorded requests are cleared. Request checks
    // then see only the current test's traffic.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
    server().clearRequests();
}

std::unique_ptr<RoruvIdorApiClient> TestApiClientTransport::signedInClient(ApiTransportOptions options)
{
    // The handler must answer the login before the call is made. It is put back to the empty
    // answer afterwards, and the login request is cleared so that tests count only their own
    // calls.
    auto client = m_backend.client(nullptr, options);
    // A session without a refresh token: failures arrive as they are.
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(200, QJsonObject{{u"accessToken"_s, secretToken}});
    });
    // An empty form is enough because the handler ignores the request and always returns the
    // token.
    finishTask(client->login(LoginFormData{}));
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
    server().clearRequests();
    return client;
}

void TestApiClientTransport::badAnswers_data()
{
    QTest::addColumn<CannedResponse>("answer");
    QTest::addColumn<Probe>("call");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // Served both with status 200 and with status 500. With 200 the HTML cannot be decoded; with
    // 500 the status wins and the backend message stays empty.
    const QByteArray html = "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>";
    QTest::newRow("HTML page where an object is due")
        << CannedResponse::raw(200, html, "text/html") << Probe::Object << Expected::Undecodable << 200
        << QString();
    QTest::newRow("HTML page where a list is due")
        << CannedResponse::raw(200, html, "text/html") << Probe::List << Expected::Undecodable << 200
        << QString();
    QTest::newRow("truncated JSON") << CannedResponse::raw(200, R"({"usedBytes": 12, "quota)")
                                    << Probe::Object << Expected::Undecodable << 200 << QString();
    // Empty bodies and JSON null count as success for every probe kind. A body of the wrong JSON
    // shape raises RecordTypeError instead.
    QTest::newRow("empty body where an object is due")
        << CannedResponse::empty() << Probe::Object << Expected::Success << 200 << QString();
    QTest::newRow("JSON null where an object is due")
        << CannedResponse::raw(200, "null") << Probe::Object << Expected::Success << 200 << QString();
    QTest::newRow("empty body where a list is due")
        << CannedResponse::empty() << Probe::List << Expected::Success << 200 << QString();
    QTest::newRow("empty body where a number is due")
        << CannedResponse::empty() << Probe::Number << Expected::Success << 200 << QString();
    QTest::newRow("list where an object is due")
        << CannedResponse::raw(200, "[]") << Probe::Object << Expected::RecordType << 200 << QString();
    QTest::newRow("bare number where an object is due")
        << CannedResponse::raw(200, "42") << Probe::Object << Expected::RecordType << 200 << QString();
    QTest::newRow("object where a list is due")
        << CannedResponse::raw(200, "{}") << Probe::List << Expected::RecordType << 200 << QString();
    QTest::newRow("list element that is not an object")
        << CannedResponse::raw(200, "[1]") << Probe::List << Expected::RecordType << 200 << QString();
    QTest::newRow("text where a number is due") << CannedResponse::raw(200, R"({"unreadCount":"3"})")
                                                << Probe::Number << Expected::RecordType << 200 << QString();
    QTest::newRow("fraction where a whole number is due")
        << CannedResponse::raw(200, R"({"unreadCount":1.5})") << Probe::Number << Expected::RecordType << 200
        << QString();
    QTest::newRow("text where a number is due inside a record")
        << CannedResponse::raw(200, R"({"usedBytes":"12"})") << Probe::Object << Expected::RecordType << 200
        << QString();
    QTest::newRow("500 with a message")
        << CannedResponse::json(500, QJsonObject{{u"message"_s, u"Database down"_s}}) << Probe::Object
        << Expected::Status << 500 << u"Database down"_s;
    // A 500 with an undecodable body still reports Status, not UndecodableBody.
    QTest::newRow("500 HTML page without a message") << CannedResponse::raw(500, html, "text/html")
                                                     << Probe::Object << Expected::Status << 500 << QString();
    QTest::newRow("500 without a body")
        << CannedResponse::empty(500) << Probe::List << Expected::Status << 500 << QString();
    QTest::newRow("400 with a message")
        << CannedResponse::json(400, QJsonObject{{u"message"_s, u"Bad input"_s}}) << Probe::Object
        << Expected::Status << 400 << u"Bad input"_s;
    QTest::newRow("401 without a refresh token")
        << CannedResponse::json(401, QJsonObject{{u"message"_s, u"Expired"_s}}) << Probe::List
        << Expected::Status << 401 << u"Expired"_s;
    QTest::newRow("403") << CannedResponse::json(403, QJsonObject{{u"message"_s, u"Admins only"_s}})
                         << Probe::List << Expected::Status << 403 << u"Admins only"_s;
    // A message field that is not a string gives an empty backendMessage.
    QTest::newRow("404 with a message that is not text")
        << CannedResponse::json(404, QJsonObject{{u"message"_s, 7}}) << Probe::Number << Expected::Status
        << 404 << QString();
    // Connection rows carry status 0 and an empty message because badAnswers checks only the kind
    // for them.
    QTest::newRow("body cut short by the connection")
        << cutShort() << Probe::Object << Expected::Connection << 0 << QString();
    QTest::newRow("connection dropped")
        << dropped() << Probe::Object << Expected::Connection << 0 << QString();
}

void TestApiClientTransport::badAnswers()
{
    QFETCH(CannedResponse, answer);
    QFETCH(Probe, call);
    QFETCH(Expected, expected);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The client has to be made first: signedInClient resets the handler, so setting the answer
    // earlier would be lost.
    const auto client = signedInClient();
    // The lambda captures the answer by copy and returns it for every request.
    server().setHandler([answer](const RecordedRequest &) { return answer; });

    const ProbeResult result = probe(*client, call);

    // The server must have seen a request, even for Connection rows. This shows the failure came
    // from the answer and not from before sending.
    QVERIFY(!server().requests().isEmpty());
    if (expected == Expected::Success) {
        QVERIFY(result.succeeded);
        return;
    }
    QVERIFY(!result.succeeded);
    QVERIFY(result.error);
    try {
        // Rethrowing sorts the error by type. An ApiError in a RecordType or Success row reaches
        // the default branch, which fails with the error's own text.
        std::rethrow_exception(result.error);
    } catch (const ApiError &error) {
        QVERIFY(!QString::fromUtf8(error.what()).contains(secretToken));
        switch (expected) {
        case Expected::Status:
            QCOMPARE(error.kind(), ApiError::Kind::Status);
            QCOMPARE(error.statusCode(), status);
            QCOMPARE(error.backendMessage(), message);
            break;
        case Expected::Undecodable:
            QCOMPARE(error.kind(), ApiError::Kind::UndecodableBody);
            QCOMPARE(error.statusCode(), status);
            break;
        case Expected::Connection:
            QCOMPARE(error.kind(), ApiError::Kind::Connection);
            break;
        default:
            QFAIL(error.what());
        }
    } catch (const RecordTypeError &) {
        QCOMPARE(expected, Expected::RecordType);
    }
}

void TestApiClientTransport::receiveTimeoutFires()
{
    // Only the 300 ms receive timeout is short, so a Hold answer must end in Timeout well before
    // the 10 s and 60 s limits.
    const auto client =
        signedInClient({.connectTimeout = 10s, .receiveTimeout = 300ms, .syncReceiveTimeout = 60s});
    CannedResponse silence;
    silence.action = CannedResponse::Action::Hold;
    server().setHandler([silence](const RecordedRequest &) { return silence; });

    const auto outcome = finishTask(client->storageQuota());

    // The task must have ended rather than still be pending when finishTask gave up waiting.
    QVERIFY(outcome.finished);
    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Timeout);
    QVERIFY(!QString::fromUtf8(error->what()).contains(secretToken));
}

void TestApiClientTransport::syncWaitsLongerThanTheReceiveTimeout()
{
    const auto client =
        signedInClient({.connectTimeout = 10s, .receiveTimeout = 300ms, .syncReceiveTimeout = 60s});
    // The 1500 ms delay is past receiveTimeout (300 ms) but far under syncReceiveTimeout (60 s).
    // The call succeeds only if syncAccount is timed by the sync limit.
    server().setHandler([](const RecordedRequest &) {
        CannedResponse answer = CannedResponse::raw(200, R"({"scanned":3,"imported":2,"skipped":1})");
        answer.delay = 1500ms;
        return answer;
    });

    const auto outcome = finishTask(client->syncAccount(u"acc-1"_s));

    QVERIFY(outcome.value);
    // The value comes from the "imported" field of the delayed body.
    QCOMPARE(outcome.value->imported, qint64(2));
}

void TestApiClientTransport::connectTimeoutFires()
{
    // Accepts connections and never answers the TLS handshake.
    QTcpServer silent;
    // QTcpServer accepts the TCP connection but never speaks TLS. Only the connect timeout, which
    // covers the handshake, can end the call.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    RoruvIdorApiClient client(u"127.0.0.1:"_s + QString::number(silent.serverPort()),
                              m_backend.certificates().caCertificatePath, nullptr,
                              {.connectTimeout = 300ms, .receiveTimeout = 60s, .syncReceiveTimeout = 60s});

    // The 20 s cap keeps a missing timeout from hanging the test; the expected Timeout comes after
    // about 300 ms.
    const auto outcome = finishTask(client.storageQuota(), 20s);

    QVERIFY(outcome.finished);
    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Timeout);
}

void TestApiClientTransport::refusedConnection()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Closing right after listening leaves a loopback port with no listener. Connecting is refused
    // at once and must report Connection, not Timeout.
    closed.close();
    RoruvIdorApiClient client(u"127.0.0.1:"_s + QString::number(port),
                              m_backend.certificates().caCertificatePath);

    const auto outcome = finishTask(client.storageQuota());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Connection);
}

void TestApiClientTransport::untrustedCertificateIsRefused_data()
{
    QTest::addColumn<bool>("strangerServer");
    QTest::addColumn<bool>("extraCa");

    // The stranger server presents a certificate from the unknown CA, even though the backend CA
    // is configured. The second row targets the backend server with no extra CA, so its
    // certificate is trusted by nothing the client uses.
    QTest::newRow("certificate from a CA the client does not know") << true << true;
    QTest::newRow("no extra CA configured") << false << false;
}

void TestApiClientTransport::untrustedCertificateIsRefused()
{
    QFETCH(bool, strangerServer);
    QFETCH(bool, extraCa);
    // A server created only for this test function, serving the stranger certificates.
    LoopbackHttpsServer stranger(m_strangerCertificates->serverConfiguration());
    QVERIFY(stranger.listen());
    LoopbackHttpsServer &target = strangerServer ? stranger : server();
    RoruvIdorApiClient client(target.hostAndPort(),
                              extraCa ? m_backend.certificates().caCertificatePath : QString());

    const auto outcome = finishTask(client.storageQuota());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Tls);
    // No request may reach the server, because the TLS refusal comes before any HTTP is sent.
    QVERIFY(target.requests().isEmpty());
}

void TestApiClientTransport::sameOriginRedirectIsFollowed()
{
    const auto client = signedInClient();
    server().setHandler([](const RecordedRequest &request) {
        if (request.path == "/api/v1/storage/quota") {
            // The relative Location resolves on the same scheme, host and port, so the client is
            // expected to follow it.
            CannedResponse moved = CannedResponse::empty(302);
            moved.headers = {{"Location", "/api/v1/storage/quota-v2"}};
            return moved;
        }
        return CannedResponse::raw(200, R"({"usedBytes":5})");
    });

    const auto outcome = finishTask(client->storageQuota());

    QVERIFY(outcome.value);
    // The usedBytes of 5 can only come from the second path's answer.
    QCOMPARE(outcome.value->usedBytes, qint64(5));
    // Paths, not a count: on a busy machine the network stack may send a request again on a fresh
    // connection when a kept-alive one closes under it.
    QStringList paths;
    for (const RecordedRequest &request : server().requests())
        paths.append(QString::fromUtf8(request.path));
    // The paths recorded so far are included in the failure message.
    QVERIFY2(paths.contains(u"/api/v1/storage/quota-v2"_s), qPrintable(paths.join(u", "_s)));
}

void TestApiClientTransport::redirectToAnotherHostIsNotFollowed()
{
    // The extra CA vouches for the backend host only; "localhost" is another host here, even though
    // the certificate names it too.
    const auto client = signedInClient();
    // The target is the same server and port under a different host name. If the redirect were
    // followed, the server itself would record a second request.
    const QByteArray elsewhere =
        "https://localhost:" + QByteArray::number(server().port()) + "/api/v1/storage/quota-v2";
    server().setHandler([elsewhere](const RecordedRequest &request) {
        if (request.path == "/api/v1/storage/quota") {
            CannedResponse moved = CannedResponse::empty(302);
            moved.headers = {{"Location", elsewhere}};
            return moved;
        }
        return CannedResponse::raw(200, R"({"usedBytes":5})");
    });

    const auto outcome = finishTask(client->storageQuota());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    // Declining the redirect surfaces as a Connection error.
    QCOMPARE(error->kind(), ApiError::Kind::Connection);
    // Only the original request was recorded, so the redirect target was never fetched.
    QCOMPARE(server().requests().size(), 1);
}

// Runs the tests under a QCoreApplication without GUI. Its event loop drives the client's network
// tasks.
QTEST_GUILESS_MAIN(TestApiClientTransport)
#include "test_api_client_transport.moc"
