#pragma once

#include "infrastructure/api_request.h"
#include "infrastructure/backend_trust.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

class QHttpMultiPart;
class QSaveFile;
class QNetworkReply;
class QNetworkRequest;

struct ApiTransportOptions
{
    // From the start of connecting until the TLS session is up (or the request is sent).
    std::chrono::milliseconds connectTimeout{8000};
    // Longest silence while the request is sent and the answer received.
    std::chrono::milliseconds receiveTimeout{15000};
    // The account synchronisation waits for the backend to fetch the mailbox.
    std::chrono::milliseconds syncReceiveTimeout{45000};
};

// Sends ApiRequests to the backend over one QNetworkAccessManager and turns the outcome into an
// ApiResponse, or throws ApiError: Timeout, Tls, Connection (no complete response), Status (a status
// outside 200 to 299, with the decoded error body) or UndecodableBody. TLS is always verified.
class ApiTransport
{
public:
    // backendHost is "host" or "host:port"; the base address is "https://" + backendHost + "/api/v1".
    // extraCaCertificatePath (PEM, may be empty) is trusted in addition to the system CAs for requests
    // to the backend host only.
    ApiTransport(const QString &backendHost, const QString &extraCaCertificatePath,
                 ApiTransportOptions options);
    ApiTransport(const ApiTransport &) = delete;
    ApiTransport &operator=(const ApiTransport &) = delete;
    ~ApiTransport();

    const QUrl &baseUrl() const { return m_baseUrl; }
    const ApiTransportOptions &options() const { return m_options; }

    // Throws ApiError as above; a path value that cannot be one segment throws ApiError(Connection)
    // before anything is sent; an upload file that cannot be opened throws std::runtime_error; a request
    // whose transfer was cancelled, before or while it ran, throws UploadCancelled.
    QCoro::Task<ApiResponse> send(ApiRequest request);

private:
    QNetworkRequest networkRequest(const QUrl &url, const ApiRequest &request) const;
    QNetworkReply *dispatch(const QNetworkRequest &networkRequest, const ApiRequest &request,
                            std::unique_ptr<QHttpMultiPart> form);
    void armConnectTimeout(QNetworkReply *reply, const std::shared_ptr<bool> &timedOut) const;
    static void streamBody(QNetworkReply *reply, QSaveFile *target);
    // The reply's upload progress goes to the transfer, and the transfer's cancel aborts the reply.
    static void followTransfer(QNetworkReply *reply, const std::shared_ptr<UploadTransfer> &transfer);

    static std::unique_ptr<QHttpMultiPart> uploadForm(const QString &filePath);
    static std::unique_ptr<QHttpMultiPart> memoryForm(const QList<FormPart> &parts);
    static ApiResponse readResponse(QNetworkReply &reply, ResponseKind kind, bool connectTimedOut);

    QUrl m_baseUrl;
    ApiTransportOptions m_options;
    // System CAs plus the extra one; empty when no extra CA is configured.
    BackendTrust m_trust;
    QNetworkAccessManager m_network;
};
