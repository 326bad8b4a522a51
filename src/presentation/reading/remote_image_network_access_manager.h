#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <chrono>

// The network access of remote pictures in message bodies (the only remote resources the views load):
// http and https only, no cookies sent or kept, redirects only to http or https and at most 5 of them,
// a time limit for the whole fetch and a size limit for the picture. A fetch that breaks a rule ends in
// an error, which the image block shows as its failed placeholder.
class RemoteImageNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{20000};
    static constexpr qint64 defaultSizeLimit = 10 * 1024 * 1024;

    explicit RemoteImageNetworkAccessManager(QObject *parent = nullptr,
                                             std::chrono::milliseconds timeLimit = defaultTimeLimit,
                                             qint64 sizeLimit = defaultSizeLimit);

    static bool isAllowedScheme(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    void guard(QNetworkReply *reply) const;

    std::chrono::milliseconds m_timeLimit;
    qint64 m_sizeLimit;
};

// Gives the QML engine a RemoteImageNetworkAccessManager for every network access it makes.
class RemoteImageNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
