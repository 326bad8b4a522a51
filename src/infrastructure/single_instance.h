#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>

// One running app per user. The first start holds a lock file and listens on a local socket beside it;
// a later start hands its argument (a mailto: address, or nothing) over that socket and ends. Both live
// in the user's private runtime folder, and the socket is open to its owner only, so no other user can
// take the name or speak to the app. A lock left by a crashed instance is recognised by its dead process
// and taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        // This process is the instance: activated() reports every later start.
        Primary,
        // The running instance took the argument: this process should end.
        HandedOver,
        // An instance holds the lock but took nothing within the patience given.
        Unanswered,
        // Neither the lock nor the socket could be made: the app runs on its own.
        Alone,
    };

    // Arguments longer than this are not taken from the socket.
    static constexpr qsizetype maxMessageBytes = 256 * 1024;

    // `socketPath`: the socket's file; the lock is the same path with ".lock" added.
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // This user's socket, in the runtime folder (XDG_RUNTIME_DIR, or Qt's private fallback).
    static QString userSocketPath();

    Role claim(const QString &argument, std::chrono::milliseconds patience = std::chrono::seconds(3));

Q_SIGNALS:
    // A later start, with its argument (empty for none). Nothing else is checked here: the receiver reads
    // the argument as untrusted text.
    void activated(const QString &argument);

private:
    bool listen();
    bool handOver(const QString &argument) const;
    void acceptConnections();

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
