#pragma once

#include "infrastructure/backend_trust.h"

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <chrono>

// The network access of remote pictures in message bodies (the only remote resources the views load):
// http and https only, no cookies sent or kept, redirects only to http or https and at most 5 of them,
// a time limit for the whole fetch and a size limit for the picture. A fetch that breaks a rule ends in
// an error, which the image block shows as its failed placeholder. Pictures on the backend itself are
// fetched under the backend's trust rule; such a fetch follows no redirect away from the backend.
// Any other host, also one a redirect leads to, must resolve to public addresses only (RemoteAddressRule).
class RemoteImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{20000};
    static constexpr qint64 defaultSizeLimit = 10 * 1024 * 1024;

    enum class AddressScope
    {
        PublicOnly,
        // Any address: for loopback test servers only.
        AnyAddress,
    };

    explicit RemoteImageNetworkAccessManager(QObject *parent = nullptr,
                                             std::chrono::milliseconds timeLimit = defaultTimeLimit,
                                             qint64 sizeLimit = defaultSizeLimit, BackendTrust trust = {},
                                             AddressScope scope = AddressScope::PublicOnly);

    static bool isAllowedScheme(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    void guard(QNetworkReply *reply, bool underBackendTrust) const;
    bool mayReach(const QUrl &url) const;

    std::chrono::milliseconds m_timeLimit;
    qint64 m_sizeLimit;
    BackendTrust m_trust;
    AddressScope m_scope;
};

// Gives the QML engine a RemoteImageNetworkAccessManager for every network access it makes.
class RemoteImageNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit RemoteImageNetworkAccessManagerFactory(BackendTrust trust = {});
    QNetworkAccessManager *create(QObject *parent) override;

private:
    const BackendTrust m_trust;
};
