/*
 * Serves HTTP/1.1 over TLS to the client under test and records each request. Encrypted
 * connections come in through accept(), which keeps a byte buffer per socket. readFrom() cuts
 * whole requests out of that buffer, records them and asks the handler for a CannedResponse, then
 * answers at once, after the response's delay, or parks the answer in m_held until release() names
 * its gate. answer() writes the status line, headers and body, or drops the connection. close()
 * and setSslConfiguration() both end every open connection and forget parked answers.
 */
#include "loopback_https_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

// Compares with the argument lowered, because readFrom() stores header names in lower case, so
// "Content-Type" finds "content-type".
bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key == name.toLower())
            return true;
    }
    return false;
}

// A repeated header gives its first value; an absent one gives an empty array.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key == name.toLower())
            return value;
    }
    return {};
}

// An empty or malformed body yields Undefined, which a test can tell apart from an empty object.
QJsonValue RecordedRequest::json() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QStringList RecordedRequest::queryItems() const
{
    QStringList items;
    if (query.isEmpty())
        return items;
    // Plus signs become blanks before percent-decoding, so an encoded plus survives: "q=a+b%2Bc"
    // gives "q=a b+c".
    const auto decode = [](QByteArray part) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
    };
    for (const QByteArray &item : query.split('&')) {
        // Only the first '=' splits, so "k=a=b" keeps "a=b" as its value; an item with no '=' is
        // decoded whole.
        const qsizetype equals = item.indexOf('=');
        items.append(equals < 0 ? decode(item)
                                : decode(item.left(equals)) + u'=' + decode(item.mid(equals + 1)));
    }
    return items;
}

CannedResponse CannedResponse::json(int status, const QJsonValue &body)
{
    CannedResponse response;
    response.status = status;
    // Any value that is not an array goes through toObject(), so a string or number body is sent
    // as {}.
    response.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return response;
}

CannedResponse CannedResponse::raw(int status, QByteArray body, QByteArray contentType)
{
    CannedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

CannedResponse CannedResponse::empty(int status)
{
    CannedResponse response;
    response.status = status;
    return response;
}

// Until setHandler() is called, each request gets an empty 200.
LoopbackHttpsServer::LoopbackHttpsServer(const QSslConfiguration &configuration, QObject *parent)
    : QObject(parent)
    , m_handler([](const RecordedRequest &) { return CannedResponse::empty(); })
{
    m_server.setSslConfiguration(configuration);
    // QSslServer offers a connection only once its handshake has finished, so accept() sees only
    // encrypted sockets.
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpsServer::accept);
}

LoopbackHttpsServer::~LoopbackHttpsServer() = default;

bool LoopbackHttpsServer::listen(quint16 port)
{
    // Binds to loopback only; with port 0 the system chooses, and serverPort() then reports the
    // choice.
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    // Kept so that hostAndPort() still names this port after close().
    m_lastPort = m_server.serverPort();
    return true;
}

void LoopbackHttpsServer::close()
{
    m_server.close();
    dropConnections();
}

void LoopbackHttpsServer::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_server.setSslConfiguration(configuration);
    // The open connections were set up under the previous configuration; dropping them means the
    // next request needs a new one.
    dropConnections();
}

int LoopbackHttpsServer::handshakesUnderWay() const
{
    // The server owns each socket it accepts until it hands it over encrypted.
    const QList<QSslSocket *> sockets = m_server.findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(sockets.cbegin(), sockets.cend(), [](const QSslSocket *socket) {
        return socket->state() == QAbstractSocket::ConnectedState && !socket->isEncrypted();
    }));
}

void LoopbackHttpsServer::dropConnections()
{
    // Parked answers go first, so a later release() has nothing to send on these connections.
    m_held.clear();
    // A copy of the keys, because abort() emits disconnected, whose handler removes the socket
    // from m_buffers while the loop runs.
    const QList<QTcpSocket *> open = m_buffers.keys();
    for (QTcpSocket *socket : open)
        socket->abort();
}

quint16 LoopbackHttpsServer::port() const
{
    return m_server.serverPort();
}

QString LoopbackHttpsServer::hostAndPort() const
{
    // Stays the same across close() and a later listen() on that port; before any successful
    // listen() it reads port 0.
    return u"127.0.0.1:"_s + QString::number(m_lastPort);
}

void LoopbackHttpsServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

QList<RecordedRequest> LoopbackHttpsServer::requests(const QByteArray &method, const QByteArray &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

void LoopbackHttpsServer::accept()
{
    while (m_server.hasPendingConnections()) {
        QTcpSocket *socket = m_server.nextPendingConnection(); // owned by the server
        // An empty buffer marks the socket as open; dropConnections() aborts every key.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before the hand-over are read now instead of waiting for another
        // readyRead.
        readFrom(socket);
    }
}

void LoopbackHttpsServer::readFrom(QTcpSocket *socket)
{
    // A request split over several reads accumulates here until it is whole.
    m_buffers[socket] += socket->readAll();
    // One complete request at a time: the client does not pipeline.
    while (m_buffers.contains(socket)) {
        QByteArray &buffer = m_buffers[socket];
        // Example: "POST /x?a=1 HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi" is taken only once head,
        // the 4-byte blank line and the 2 body bytes are all present.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lines are split on LF only; trimming each part drops the CR.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // A request line without both method and target cannot be answered, so the connection is
        // cut.
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        request.method = requestLine.at(0);
        request.target = requestLine.at(1);
        const qsizetype question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
            const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name == "content-length")
                contentLength = value.toLongLong();
        }
        // When the body is incomplete, the head is parsed again once more bytes arrive.
        if (buffer.size() < headEnd + 4 + contentLength)
            return;
        request.body = buffer.mid(headEnd + 4, contentLength);
        // Removes exactly this request, leaving the bytes of any following one for the next pass.
        buffer.remove(0, headEnd + 4 + contentLength);

        m_requests.append(request);
        // The request is recorded before the handler runs and the signal fires after, so a slot
        // already finds it in requests().
        const CannedResponse response = m_handler(request);
        Q_EMIT requestReceived();
        // A gate wins over a delay: a gated answer is sent at release() time, and its delay is
        // ignored.
        if (!response.gate.isEmpty()) {
            m_held.append({QPointer<QTcpSocket>(socket), response});
        } else if (response.delay.count() > 0) {
            // The socket is the timer's context, so a socket deleted before the delay ends gets no
            // answer.
            QTimer::singleShot(response.delay, socket,
                               [this, socket, response] { answer(socket, response); });
        } else {
            answer(socket, response);
        }
    }
}

int LoopbackHttpsServer::release(const QByteArray &gate)
{
    QList<HeldAnswer> due;
    // Matching answers are taken out before any is sent, and the index advances only past kept
    // ones, so each parked answer is released once.
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held.at(i).response.gate == gate)
            due.append(m_held.takeAt(i));
        else
            ++i;
    }
    int sent = 0;
    for (const HeldAnswer &held : std::as_const(due)) {
        // A connection closed meanwhile leaves a null pointer; its answer is discarded and not
        // counted.
        if (!held.socket)
            continue;
        answer(held.socket, held.response);
        ++sent;
    }
    return sent;
}

int LoopbackHttpsServer::heldCount(const QByteArray &gate) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(),
                             [&gate](const HeldAnswer &held) { return held.response.gate == gate; }));
}

void LoopbackHttpsServer::answer(QTcpSocket *socket, const CannedResponse &response)
{
    switch (response.action) {
    // Hold leaves the connection open with no reply, including when it is reached through
    // release().
    case CannedResponse::Action::Hold:
        return;
    case CannedResponse::Action::Drop:
        socket->abort();
        return;
    case CannedResponse::Action::Respond:
        break;
    }
    // The status line reads, for example, "HTTP/1.1 404 Canned"; the reason text is always the
    // same.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    // A 5-byte body with declaredLength 10 goes out with "Content-Length: 10".
    head += "Content-Length: " + QByteArray::number(response.declaredLength.value_or(response.body.size())) +
            "\r\n";
    // Extra headers follow the fixed ones, so a name that repeats Content-Type or Content-Length
    // is sent twice.
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head + response.body);
    // With a declared length, the connection is closed once the bytes are flushed, which ends a
    // short body. Other replies leave it open for further requests.
    if (response.declaredLength) {
        socket->flush();
        socket->disconnectFromHost();
    }
}
