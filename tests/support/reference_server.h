#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// The reference server as a child process on a free loopback port, with a fresh data dir seeded with
// the demo data and a throwaway development CA. Stopped when destroyed.
class ReferenceServer
{
public:
    ReferenceServer() = default;
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer &) = delete;
    ReferenceServer &operator=(const ReferenceServer &) = delete;

    // Creates the certificate, starts the server and waits until it accepts connections (the seed runs
    // before it listens). On failure `error` says why.
    bool start(QString *error);
    void stop();

    // "127.0.0.1:<port>", as the API client takes it.
    QString host() const { return m_host; }
    QString caCertificatePath() const { return m_caPath; }
    // The seeded password of `address`: the last word of the first line of demo-accounts.txt naming it.
    std::optional<QString> demoPassword(const QString &address) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_host;
    QString m_caPath;
};
