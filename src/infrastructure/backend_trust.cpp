/*
 * Decides which requests get the extra CA. The constructor loads the PEM file and stores the
 * system CAs together with the extra certificates, but only if the file yields at least one.
 * sslConfigurationFor then returns a configuration with that set for addresses that covers
 * accepts, and nothing otherwise.
 */
#include "backend_trust.h"

using namespace Qt::StringLiterals;

BackendTrust::BackendTrust(const QString &backendHost, const QString &extraCaCertificatePath)
    : m_backend(u"https://"_s + backendHost, QUrl::StrictMode)
{
    if (extraCaCertificatePath.isEmpty())
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraCaCertificatePath, QSsl::Pem);
    if (!extra.isEmpty())
        m_caCertificates = QSslConfiguration::systemCaCertificates() + extra;
}

bool BackendTrust::covers(const QUrl &url) const
{
    // Both sides default to port 443, so "host" and "host:443" count as the same backend.
    return m_backend.isValid() && url.scheme() == m_backend.scheme() &&
           url.host().compare(m_backend.host(), Qt::CaseInsensitive) == 0 &&
           url.port(443) == m_backend.port(443);
}

std::optional<QSslConfiguration> BackendTrust::sslConfigurationFor(const QUrl &url) const
{
    if (m_caCertificates.isEmpty() || !covers(url))
        return std::nullopt;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(m_caCertificates);
    return ssl;
}
