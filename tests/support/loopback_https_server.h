#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QSslSocket;
class QTcpSocket;

// One HTTP request as it arrived on the wire.
struct RecordedRequest
{
    QByteArray method;
    // The request target exactly as sent, and its two halves.
    QByteArray target;
    QByteArray path;
    QByteArray query;
    // Header names in lower case, in arrival order.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
    // The body as JSON; undefined when it is empty or not JSON.
    QJsonValue json() const;
    // The query decoded the way a backend reads a form-encoded query ("+" is a blank), each item as
    // "name=value".
    QStringList queryItems() const;
};

// What the server does with one request.
struct CannedResponse
{
    enum class Action
    {
        Respond,
        // Close the connection without answering.
        Drop,
        // Never answer.
        Hold
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    // A Content-Length other than the body's size; the connection is closed after the body.
    std::optional<qsizetype> declaredLength;
    Action action = Action::Respond;
    // When set, the answer waits until the test calls release() with this name, so that a test orders
    // answers by what it has seen instead of by time.
    QByteArray gate;

    static CannedResponse json(int status, const QJsonValue &body);
    static CannedResponse raw(int status, QByteArray body, QByteArray contentType = "application/json");
    static CannedResponse empty(int status = 200);
};

// An HTTPS/1.1 server on 127.0.0.1 for the client tests: records every request and answers what the
// test's handler says. Runs on the test's thread.
class LoopbackHttpsServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<CannedResponse(const RecordedRequest &)>;

    explicit LoopbackHttpsServer(const QSslConfiguration &configuration, QObject *parent = nullptr);
    ~LoopbackHttpsServer() override;

    // On `port`, or a free one for 0.
    bool listen(quint16 port = 0);
    // Stops listening and drops every open connection, as a backend that goes away.
    void close();
    // What the server presents to connections made from now on; the open ones are dropped.
    void setSslConfiguration(const QSslConfiguration &configuration);
    quint16 port() const;
    // Connections whose TLS handshake has begun and not ended. A handshake under way when the
    // configuration changes still ends with what the server presented before.
    int handshakesUnderWay() const;
    // "127.0.0.1:<port>", the form the client takes as its backend host; after close() the port it last
    // listened on, so that a client made while it is away reaches it once it listens there again.
    QString hostAndPort() const;

    // The default handler answers 200 with an empty body.
    void setHandler(Handler handler);
    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }

    // Sends the answers held behind `gate` whose connections are still open; how many went out.
    int release(const QByteArray &gate);
    // Answers held behind `gate`.
    int heldCount(const QByteArray &gate) const;

Q_SIGNALS:
    void requestReceived();

private:
    void accept();
    void dropConnections();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const CannedResponse &response);

    struct HeldAnswer
    {
        QPointer<QTcpSocket> socket;
        CannedResponse response;
    };

    Handler m_handler;
    QList<RecordedRequest> m_requests;
    QList<HeldAnswer> m_held;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Last, so that its sockets go while the buffers they report to still exist.
    QSslServer m_server;
    quint16 m_lastPort = 0;
};
