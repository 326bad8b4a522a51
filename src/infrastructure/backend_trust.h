#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

// What the backend is trusted with beyond the system's certificate authorities: an extra CA (the
// reference server's development CA, say), for the backend's own scheme, host and port only. The API
// client and the picture loader (the demo pictures live on the backend) follow the same rule.
class BackendTrust
{
public:
    // No extra CA: only the system's authorities, for every host.
    BackendTrust() = default;
    // backendHost is "host" or "host:port"; extraCaCertificatePath is a PEM file, may be empty or unreadable
    // (then nothing is added).
    BackendTrust(const QString &backendHost, const QString &extraCaCertificatePath);

    // Whether `url` is https on the backend's host and port.
    bool covers(const QUrl &url) const;
    // The TLS configuration for a request to `url`: the system's authorities and the extra CA when the
    // rule covers it; nothing (the default configuration) otherwise.
    std::optional<QSslConfiguration> sslConfigurationFor(const QUrl &url) const;

private:
    QUrl m_backend;
    QList<QSslCertificate> m_caCertificates;
};
