#include "remote_image_network_access_manager.h"

#include "remote_address_rule.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

constexpr int maximumRedirects = 5;

} // namespace

RemoteImageNetworkAccessManager::RemoteImageNetworkAccessManager(QObject *parent,
                                                                 std::chrono::milliseconds timeLimit,
                                                                 qint64 sizeLimit, BackendTrust trust,
                                                                 AddressScope scope)
    : QNetworkAccessManager(parent)
    , m_timeLimit(timeLimit)
    , m_sizeLimit(sizeLimit)
    , m_trust(std::move(trust))
    , m_scope(scope)
{
    // Nothing is cached on disk and no cookie jar is consulted (see createRequest).
    setCache(nullptr);
}

bool RemoteImageNetworkAccessManager::isAllowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// The backend the user signed in to may live on the local network; every other host must be public.
// The host is resolved here, before the connection, on the image loader's thread.
bool RemoteImageNetworkAccessManager::mayReach(const QUrl &url) const
{
    return m_scope == AddressScope::AnyAddress || m_trust.covers(url) ||
           RemoteAddressRule::resolvesToPublicOnly(url.host());
}

QNetworkReply *RemoteImageNetworkAccessManager::createRequest(Operation operation,
                                                              const QNetworkRequest &request,
                                                              QIODevice *outgoingData)
{
    QNetworkRequest safe(request);
    if (operation != GetOperation || !isAllowedScheme(request.url()) || !mayReach(request.url())) {
        // An empty address fails at once with a protocol error: nothing else is ever fetched.
        safe.setUrl(QUrl());
        return QNetworkAccessManager::createRequest(GetOperation, safe, nullptr);
    }
    safe.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    safe.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    safe.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    safe.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    safe.setMaximumRedirectsAllowed(maximumRedirects);
    // A page cannot add a referrer or credentials through QML; headers come from here only.
    safe.setRawHeader("Referer", QByteArray());
    safe.setRawHeader("Cookie", QByteArray());
    const std::optional<QSslConfiguration> ssl = m_trust.sslConfigurationFor(request.url());
    if (ssl)
        safe.setSslConfiguration(*ssl);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, safe, outgoingData);
    guard(reply, ssl.has_value());
    return reply;
}

void RemoteImageNetworkAccessManager::guard(QNetworkReply *reply, bool underBackendTrust) const
{
    // Timer and connections belong to the reply, so they end with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(m_timeLimit);

    // The extra CA must not vouch for a host a redirect leads to.
    QObject::connect(
        reply, &QNetworkReply::redirected, reply, [this, reply, underBackendTrust](const QUrl &target) {
            if (isAllowedScheme(target) && (!underBackendTrust || m_trust.covers(target)) && mayReach(target))
                Q_EMIT reply->redirectAllowed();
            else
                reply->abort();
        });
    const qint64 limit = m_sizeLimit;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            reply->abort();
    });
    // Progress signals are throttled; the image loader reads the reply only when it has finished, so
    // what waits in the reply is what has been received.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit] {
        if (reply->bytesAvailable() > limit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64) {
        if (received > limit)
            reply->abort();
    });
}

RemoteImageNetworkAccessManagerFactory::RemoteImageNetworkAccessManagerFactory(BackendTrust trust)
    : m_trust(std::move(trust))
{}

QNetworkAccessManager *RemoteImageNetworkAccessManagerFactory::create(QObject *parent)
{
    // Called on the engine's loader threads: the rule is only read.
    return new RemoteImageNetworkAccessManager(parent, RemoteImageNetworkAccessManager::defaultTimeLimit,
                                               RemoteImageNetworkAccessManager::defaultSizeLimit, m_trust);
}
