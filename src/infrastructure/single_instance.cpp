/*
 * Keeps one running app per user by pairing a lock file with a local socket at the same path.
 * claim takes the lock and listens, or, while another process holds it, keeps trying to send its
 * argument as a small JSON message until the holder takes it or the patience runs out. On the
 * listening side each connection's bytes are gathered until the peer disconnects, then decoded and
 * reported through activated. listen removes any old socket file, so it must run only after the
 * lock is held.
 */
#include "single_instance.h"

#include "shared/logging_categories.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long the instance waits for a later start to finish its message, and a later start for the
// instance to take it.
constexpr auto peerPatience = 5s;
constexpr int connectMilliseconds = 500;
constexpr int writeMilliseconds = 2000;

// The argument travels as a compact JSON object with one string field, argument; an empty argument
// still makes a whole message.
QByteArray encodedMessage(const QString &argument)
{
    return QJsonDocument(QJsonObject{{u"argument"_s, argument}}).toJson(QJsonDocument::Compact);
}

std::optional<QString> decodedMessage(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse failure yields no object, so argument is then undefined; the checks below reject
    // that as well as a field that is not a string, such as a number.
    const QJsonValue argument = document.object().value(u"argument"_s);
    if (error.error != QJsonParseError::NoError || !argument.isString())
        return std::nullopt;
    return argument.toString();
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_lock(m_socketPath + u".lock"_s)
{
    // Held for the whole run: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::userSocketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/roruvidor-instance"_s;
}

SingleInstance::Role SingleInstance::claim(const QString &argument, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    while (true) {
        // tryLock(0) tries once without waiting; the loop does its own retrying.
        if (m_lock.tryLock(0))
            return listen() ? Role::Primary : Role::Alone;
        // Any failure other than a held lock, such as a folder that cannot be written, gets one
        // hand-over try and no waiting.
        if (m_lock.error() != QLockFile::LockFailedError) {
            qCWarning(lcInstance) << "cannot create the instance lock" << m_socketPath << m_lock.error();
            return handOver(argument) ? Role::HandedOver : Role::Alone;
        }
        // The holder may still be on its way to listening.
        if (handOver(argument))
            return Role::HandedOver;
        if (deadline.hasExpired())
            return Role::Unanswered;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    // Whoever holds the lock owns the name: a socket file still there was left by a crashed instance.
    QLocalServer::removeServer(m_socketPath);
    // UserAccessOption limits the socket to this user; it is set before listen, where it takes
    // effect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath)) {
        qCWarning(lcInstance) << "cannot listen on" << m_socketPath << m_server.errorString();
        return false;
    }
    return true;
}

bool SingleInstance::handOver(const QString &argument) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    socket.write(encodedMessage(argument));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(writeMilliseconds))
            return false;
    }
    // Closing marks the end of the message: the instance reads it whole only on disconnect.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(writeMilliseconds);
    return true;
}

void SingleInstance::acceptConnections()
{
    // Several starts may connect at once; each pending socket gets its own buffer and handlers.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // The message is whole when the peer closes; one too long or too slow is dropped.
        struct Incoming
        {
            QByteArray bytes;
            bool dropped = false;
        };
        auto incoming = std::make_shared<Incoming>();
        const auto read = [socket, incoming] {
            if (incoming->dropped)
                return;
            incoming->bytes.append(socket->readAll());
            // Above 256 KiB the socket is aborted at once and nothing more is kept from it.
            if (incoming->bytes.size() > maxMessageBytes) {
                incoming->dropped = true;
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming, read] {
            // A last read picks up bytes that arrived with the close, then the socket is freed
            // later.
            read();
            socket->deleteLater();
            if (incoming->dropped)
                return;
            if (const std::optional<QString> argument = decodedMessage(incoming->bytes))
                Q_EMIT activated(*argument);
            else
                qCDebug(lcInstance) << "ignored a message that is not an activation";
        });
        // The timer's context is the socket, so a socket already freed cancels it; otherwise after
        // 5 s an unfinished message is dropped.
        QTimer::singleShot(peerPatience, socket, [socket, incoming] {
            incoming->dropped = true;
            socket->abort();
        });
    }
}
