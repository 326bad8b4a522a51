/*
 * Exercises the image loader's network manager against throwaway servers on this machine: a plain
 * HTTP server built here, and an HTTPS server whose certificates are generated under a CA made for
 * the test. Each test builds a manager from a time limit, a size limit, an optional backend trust
 * and an address scope. It fetches through the shared helper, then checks the error code, the body
 * and the request heads the server recorded. Since every server listens on loopback, most managers
 * use AnyAddress; only the last test uses a default-constructed manager, to see local hosts
 * refused before any request arrives.
 */
#include "loopback_https_server.h"
#include "remote_image_network_access_manager.h"
#include "test_certificates.h"

#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A plain HTTP/1.1 server on 127.0.0.1: records each request head and answers what the test says
// (an empty answer holds the connection open).
class TinyHttpServer : public QObject
{
public:
    using Handler = std::function<QByteArray(const QByteArray &head)>;

    // All connections append to one shared buffer. Once a blank line ends a request head, the head
    // is recorded and handed to the handler and the buffer is cleared, so any body bytes sent
    // after the head are dropped.
    explicit TinyHttpServer(Handler handler)
        : m_handler(std::move(handler))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // QTcpServer creates each pending socket as its child, so sockets are deleted together
            // with the server.
            QTcpSocket *socket = m_server.nextPendingConnection();
            // Using the socket as the context object means this handler stops being called once
            // that socket is destroyed.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_buffer += socket->readAll();
                // Until the blank line arrives, partial reads only accumulate in the buffer.
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = m_buffer.left(end);
                m_buffer.clear();
                heads.append(head);
                const QByteArray answer = m_handler(head);
                // An empty answer writes nothing and leaves the connection open; the time-limit
                // test relies on this.
                if (!answer.isEmpty())
                    socket->write(answer);
            });
        });
        // With no port given, the system picks a free one; url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
    }

    // The path is appended right after the port, so it must start with '/'. An empty path gives
    // the bare origin, whose port the local-address test reuses.
    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }

    // Request heads in arrival order, without the final blank line, for the tests to inspect.
    QList<QByteArray> heads;

private:
    Handler m_handler;
    QTcpServer m_server;
    QByteArray m_buffer;
};

// Content-Length is taken from the body, so a body of "PNG" gives "Content-Length: 3". Each entry
// in headers must end in CRLF, because the blank line that ends the head is added after them.
QByteArray answer(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           headers + "\r\n" + body;
}

// Waits up to three seconds and maps a timeout to UnknownNetworkError, which no expected outcome
// in these tests uses. isFinished is checked first because a reply that finished during get()
// emitted its signal before the spy existed. The reply is deleted on return.
QNetworkReply::NetworkError fetch(QNetworkAccessManager &manager, const QUrl &url, QByteArray *body = nullptr)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(3000))
        return QNetworkReply::UnknownNetworkError;
    // When the reply is not open, body is left as it was, which is why one caller clears it before
    // fetching.
    if (body && reply->isOpen())
        *body = reply->readAll();
    return reply->error();
}

using Scope = RemoteImageNetworkAccessManager::AddressScope;
// The test servers listen on loopback, which the loader refuses for anything but the backend.
constexpr Scope anyAddress = Scope::AnyAddress;

} // namespace

class TestRemoteImageNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesAPicture();
    void refusesOtherSchemes_data();
    void refusesOtherSchemes();
    void neitherSendsNorKeepsCookies();
    void followsRedirectsOnlyToTheWeb();
    void abortsPastTheSizeLimit_data();
    void abortsPastTheSizeLimit();
    void abortsPastTheTimeLimit();
    void trustsTheBackendsCaForTheBackendOnly();
    void neverReachesLocalAddresses_data();
    void neverReachesLocalAddresses();
};

// Besides delivering the body unchanged, the request must carry no Referer header.
void TestRemoteImageNetwork::fetchesAPicture()
{
    TinyHttpServer server(
        [](const QByteArray &) { return answer("200 OK", "Content-Type: image/png\r\n", "PNG"); });
    RemoteImageNetworkAccessManager manager(nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                            RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                            anyAddress);
    QByteArray body;
    QCOMPARE(fetch(manager, server.url(u"/a.png"_s), &body), QNetworkReply::NoError);
    QCOMPARE(body, "PNG");
    QVERIFY(!server.heads.first().toLower().contains("referer"));
}

// Each of these schemes must be refused. The ftp row points at loopback with AnyAddress, so only
// its scheme can be the reason.
void TestRemoteImageNetwork::refusesOtherSchemes_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s);
    QTest::newRow("data") << QUrl(u"data:image/png;base64,AAAA"_s);
    QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/a.png"_s);
}

void TestRemoteImageNetwork::refusesOtherSchemes()
{
    QFETCH(QUrl, url);
    RemoteImageNetworkAccessManager manager(nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                            RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                            anyAddress);
    QByteArray body;
    QVERIFY(fetch(manager, url, &body) != QNetworkReply::NoError);
    QVERIFY(body.isEmpty());
}

// The first answer sets a cookie. The second request must not send it, and the manager's jar must
// hold nothing for the server.
void TestRemoteImageNetwork::neitherSendsNorKeepsCookies()
{
    TinyHttpServer server(
        [](const QByteArray &) { return answer("200 OK", "Set-Cookie: tracker=1; Path=/\r\n", "x"); });
    RemoteImageNetworkAccessManager manager(nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                            RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                            anyAddress);
    QCOMPARE(fetch(manager, server.url(u"/a.png"_s)), QNetworkReply::NoError);
    QCOMPARE(fetch(manager, server.url(u"/b.png"_s)), QNetworkReply::NoError);
    QCOMPARE(server.heads.size(), 2);
    QVERIFY(!server.heads.at(1).toLower().contains("cookie"));
    QVERIFY(manager.cookieJar()->cookiesForUrl(server.url(u"/"_s)).isEmpty());
}

// A relative redirect is followed to its target, but a redirect to a file: URL must end in an
// error.
void TestRemoteImageNetwork::followsRedirectsOnlyToTheWeb()
{
    TinyHttpServer server([](const QByteArray &head) -> QByteArray {
        if (head.startsWith("GET /web "))
            return answer("302 Found", "Location: /final.png\r\n", {});
        if (head.startsWith("GET /file "))
            return answer("302 Found", "Location: file:///etc/passwd\r\n", {});
        return answer("200 OK", {}, "final");
    });
    RemoteImageNetworkAccessManager manager(nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                            RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                            anyAddress);
    QByteArray body;
    QCOMPARE(fetch(manager, server.url(u"/web"_s), &body), QNetworkReply::NoError);
    QCOMPARE(body, "final");
    QVERIFY(fetch(manager, server.url(u"/file"_s), &body) != QNetworkReply::NoError);
    // body may still hold "final" from the earlier fetch; the check is only that nothing of the
    // local file arrived.
    QVERIFY(!body.contains("root"));
}

// One row sends Content-Length up front, so the limit can act on the header. The other sends no
// length and closes the connection, so the limit must be enforced while the body streams in.
void TestRemoteImageNetwork::abortsPastTheSizeLimit_data()
{
    QTest::addColumn<bool>("declared");
    QTest::newRow("declared length") << true;
    QTest::newRow("streamed without length") << false;
}

void TestRemoteImageNetwork::abortsPastTheSizeLimit()
{
    QFETCH(bool, declared);
    const QByteArray big(2048, 'x');
    // Captures declared and big by reference; both outlive the server within this function.
    TinyHttpServer server([&](const QByteArray &) -> QByteArray {
        if (declared)
            return answer("200 OK", {}, big);
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big;
    });
    // The time limit is far beyond the test's wait, so only the size can end the fetch.
    RemoteImageNetworkAccessManager small(nullptr, std::chrono::seconds(60), 1024, {}, anyAddress);
    // 2048 bytes against a 1024-byte limit must abort with OperationCanceledError.
    QCOMPARE(fetch(small, server.url(u"/big.png"_s)), QNetworkReply::OperationCanceledError);
    // With a 4096-byte limit, the same 2048 bytes must arrive whole; this is only checked for the
    // declared-length row.
    RemoteImageNetworkAccessManager large(nullptr, std::chrono::seconds(60), 4096, {}, anyAddress);
    QByteArray body;
    if (declared) {
        QCOMPARE(fetch(large, server.url(u"/big.png"_s), &body), QNetworkReply::NoError);
        QCOMPARE(body.size(), big.size());
    }
}

// The server never answers, so the 200 ms limit must fire well inside fetch's three-second wait.
// That gives OperationCanceledError rather than the helper's timeout code.
void TestRemoteImageNetwork::abortsPastTheTimeLimit()
{
    TinyHttpServer server([](const QByteArray &) { return QByteArray(); });
    RemoteImageNetworkAccessManager manager(nullptr, std::chrono::milliseconds(200),
                                            RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                            anyAddress);
    QCOMPARE(fetch(manager, server.url(u"/slow.png"_s)), QNetworkReply::OperationCanceledError);
}

void TestRemoteImageNetwork::trustsTheBackendsCaForTheBackendOnly()
{
    // The backend's certificate comes from a CA no system trusts, as the reference server's does.
    QTemporaryDir folder;
    // Filled by generate when it fails, and shown in the failure message.
    QString error;
    const std::optional<TestCertificates> certificates =
        TestCertificates::generate(folder.path(), u"backend"_s, &error);
    QVERIFY2(certificates, qPrintable(error));
    LoopbackHttpsServer server(certificates->serverConfiguration());
    QVERIFY(server.listen());
    // The handler captures the server by reference to put its own port into the Location header.
    server.setHandler([&server](const RecordedRequest &request) {
        if (request.path == "/away.png") {
            // The same server under another name its certificate also holds: no longer the backend.
            CannedResponse moved = CannedResponse::empty(302);
            moved.headers.append(
                {"Location", "https://localhost:" + QByteArray::number(server.port()) + "/a.png"});
            return moved;
        }
        return CannedResponse::raw(200, "PNG", "image/png");
    });
    const QUrl picture(u"https://%1/a.png"_s.arg(server.hostAndPort()));
    const QUrl redirected(u"https://%1/away.png"_s.arg(server.hostAndPort()));

    // Without a BackendTrust, the generated CA is unknown, so the handshake must fail.
    RemoteImageNetworkAccessManager untrusted(nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                              RemoteImageNetworkAccessManager::defaultSizeLimit, {},
                                              anyAddress);
    QCOMPARE(fetch(untrusted, picture), QNetworkReply::SslHandshakeFailedError);

    // Builds a manager that trusts the generated CA for the given host and port, within the given
    // address scope.
    const auto managerFor = [&](const QString &backendHost, Scope scope) {
        return std::make_unique<RemoteImageNetworkAccessManager>(
            nullptr, RemoteImageNetworkAccessManager::defaultTimeLimit,
            RemoteImageNetworkAccessManager::defaultSizeLimit,
            BackendTrust(backendHost, certificates->caCertificatePath), scope);
    };
    // The backend may live on this machine or the local network; its pictures still load.
    const auto trusted = managerFor(server.hostAndPort(), Scope::PublicOnly);
    QByteArray body;
    QCOMPARE(fetch(*trusted, picture, &body), QNetworkReply::NoError);
    QCOMPARE(body, "PNG");
    // A redirect would carry the extra CA to another host: it is not followed.
    body.clear();
    // The redirect must be cut off with OperationCanceledError and leave no body.
    QCOMPARE(fetch(*trusted, redirected, &body), QNetworkReply::OperationCanceledError);
    QVERIFY(body.isEmpty());
    // The untrusted fetch failed during the handshake and the redirect target was never requested,
    // so only the trusted fetch of /a.png reached the server.
    QCOMPARE(server.requests("GET", "/a.png").size(), 1);

    // A backend elsewhere: its CA vouches for nothing here.
    const auto elsewhere = managerFor(u"127.0.0.1:1"_s, anyAddress);
    QCOMPARE(fetch(*elsewhere, picture), QNetworkReply::SslHandshakeFailedError);
}

// The IPv6 row is bracketed because it is inserted directly into the URL authority.
void TestRemoteImageNetwork::neverReachesLocalAddresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("loopback address") << u"127.0.0.1"_s;
    QTest::newRow("loopback name") << u"localhost"_s;
    QTest::newRow("link-local metadata service") << u"169.254.169.254"_s;
    QTest::newRow("private network") << u"10.0.0.1"_s;
    QTest::newRow("IPv6 loopback") << u"[::1]"_s;
}

// The server listens on IPv4 loopback, so only the first two rows could actually reach it. For
// those rows, an empty heads list shows the request was never sent.
void TestRemoteImageNetwork::neverReachesLocalAddresses()
{
    QFETCH(QString, host);
    TinyHttpServer server(
        [](const QByteArray &) { return answer("200 OK", "Content-Type: image/png\r\n", "PNG"); });
    const QUrl url(u"http://%1:%2/a.png"_s.arg(host).arg(server.url({}).port()));
    // Default construction is expected to refuse local addresses, unlike the AnyAddress managers
    // above.
    RemoteImageNetworkAccessManager manager;
    QByteArray body;
    QVERIFY(fetch(manager, url, &body) != QNetworkReply::NoError);
    QVERIFY(body.isEmpty());
    QVERIFY(server.heads.isEmpty());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRemoteImageNetwork)
#include "test_remote_image_network.moc"
