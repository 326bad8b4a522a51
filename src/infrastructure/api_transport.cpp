/*
 * Sends one ApiRequest through Qt networking and turns the finished reply into an ApiResponse or
 * an exception. send builds the address and checks for a cancel. It then prepares an optional
 * multipart form and download target, builds the QNetworkRequest, and dispatches it. The connect
 * timer, body streaming and transfer tracking are wired onto the reply before it is awaited.
 * readResponse classifies the outcome, and only then is a download committed. The form, the upload
 * file and the timer all end up as descendants of the reply, so they go with it when send ends.
 */
#include "api_transport.h"

#include "application/api_error.h"
#include "infrastructure/api_body.h"
#include "infrastructure/api_url.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTimer>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Deletes the reply through the event loop rather than at once, as Qt expects for objects that may
// still be delivering signals.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// A file name as a quoted form-data parameter, escaped the way browsers do it.
QByteArray quotedFileName(const QString &fileName)
{
    QByteArray escaped = fileName.toUtf8();
    // Example: the name a"b.txt becomes "a%22b.txt" with the quotes. Line breaks are encoded too,
    // so a name cannot end the header line.
    escaped.replace('\n', "%0A").replace('\r', "%0D").replace('"', "%22");
    return '"' + escaped + '"';
}

// Failures that leave no complete response behind, whatever status line may already have arrived.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // In QNetworkReply's numbering, 1 to 99 are connection errors and 101 to 199 are proxy errors.
    // The two protocol errors are added because they can follow a status line without leaving a
    // usable response.
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolFailure ||
           error == QNetworkReply::ProtocolUnknownError;
}

bool isTlsFailure(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::SslHandshakeFailedError;
}

} // namespace

ApiTransport::ApiTransport(const QString &backendHost, const QString &extraCaCertificatePath,
                           ApiTransportOptions options)
    : m_baseUrl(u"https://"_s + backendHost + u"/api/v1"_s, QUrl::StrictMode)
    , m_options(options)
    , m_trust(backendHost, extraCaCertificatePath)
{}

ApiTransport::~ApiTransport() = default;

QNetworkRequest ApiTransport::networkRequest(const QUrl &url, const ApiRequest &request) const
{
    QNetworkRequest networkRequest(url);
    if (!request.bearerToken.isEmpty())
        networkRequest.setRawHeader("Authorization", "Bearer " + request.bearerToken.toUtf8());
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // Only a plain POST is labelled as JSON. A multipart body gets its content type, with the
    // boundary, from the multipart object when it is posted.
    if (request.method == HttpMethod::Post && request.uploadFilePath.isEmpty() && request.formParts.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    // With no per-request value, the transport's receiveTimeout applies (15000 ms unless the
    // options set another). The reply is aborted after that long with no data moving.
    networkRequest.setTransferTimeout(int(request.receiveTimeout.value_or(m_options.receiveTimeout).count()));
    if (const std::optional<QSslConfiguration> ssl = m_trust.sslConfigurationFor(url)) {
        networkRequest.setSslConfiguration(*ssl);
        // The extra CA must not vouch for any other host a redirect could lead to.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::SameOriginRedirectPolicy);
    } else {
        // Without the extra CA in play, a redirect may go to any host, but not from https down to
        // http.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return networkRequest;
}

std::unique_ptr<QHttpMultiPart> ApiTransport::uploadForm(const QString &filePath)
{
    auto file = std::make_unique<QFile>(filePath);
    // Thrown before any network activity, so nothing is sent for an unreadable file.
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error("the file to upload cannot be opened");
    const QString fileName = QFileInfo(filePath).fileName();
    const QString contentType =
        QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();

    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=" + quotedFileName(fileName)));
    // Streamed from disk by the multipart device; never read into memory as a whole.
    part.setBodyDevice(file.get());

    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The file moves under the form. It then stays open while the form streams it and is closed
    // when the form is deleted.
    file->setParent(form.get());
    file.release();
    form->append(part);
    return form;
}

std::unique_ptr<QHttpMultiPart> ApiTransport::memoryForm(const QList<FormPart> &parts)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormPart &formPart : parts) {
        QByteArray disposition = "form-data; name=\"" + formPart.name + '"';
        if (!formPart.fileName.isEmpty())
            disposition += "; filename=" + quotedFileName(formPart.fileName);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentTypeHeader, formPart.contentType);
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(formPart.content);
        form->append(part);
    }
    return form;
}

QNetworkReply *ApiTransport::dispatch(const QNetworkRequest &networkRequest, const ApiRequest &request,
                                      std::unique_ptr<QHttpMultiPart> form)
{
    switch (request.method) {
    case HttpMethod::Get:
        return m_network.get(networkRequest);
    case HttpMethod::Delete:
        return m_network.deleteResource(networkRequest);
    case HttpMethod::Post:
        // QNetworkAccessManager does not take ownership of a multipart body. Parenting the form to
        // the reply keeps it alive for the whole upload and frees it with the reply.
        if (form) {
            QNetworkReply *reply = m_network.post(networkRequest, form.get());
            form->setParent(reply);
            form.release();
            return reply;
        }
        return m_network.post(
            networkRequest, request.jsonBody ? QJsonDocument(*request.jsonBody).toJson(QJsonDocument::Compact)
                                             : QByteArray());
    }
    return nullptr;
}

void ApiTransport::armConnectTimeout(QNetworkReply *reply, const std::shared_ptr<bool> &timedOut) const
{
    // Owned by the reply. A reused connection never starts connecting, so the timer never runs then.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(m_options.connectTimeout);
    // The timer covers only the span from opening a new socket until encryption is up or the
    // request is out.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, timer, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::encrypted, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    // If the timer fires, the shared flag records why the reply was aborted, because the abort
    // alone would look like any other cancel. The flag is shared so the lambda and send can both
    // hold it safely.
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
}

QCoro::Task<ApiResponse> ApiTransport::send(ApiRequest request)
{
    const std::optional<QUrl> url = ApiUrl::build(m_baseUrl, request.path, request.query);
    if (!url)
        throw ApiError(ApiError::Kind::Connection, 0, QJsonValue(QJsonValue::Undefined),
                       u"a path value cannot be sent as one segment"_s);
    // A cancel before the (repeated) request leaves nothing to send.
    if (request.transfer && request.transfer->cancelled())
        throw UploadCancelled();
    std::unique_ptr<QHttpMultiPart> form;
    if (request.method == HttpMethod::Post && !request.uploadFilePath.isEmpty())
        form = uploadForm(request.uploadFilePath);
    else if (request.method == HttpMethod::Post && !request.formParts.isEmpty())
        form = memoryForm(request.formParts);

    // A download goes to a temporary file beside its target, renamed over it only once complete.
    std::unique_ptr<QSaveFile> target;
    // Opened before dispatching, so an unwritable target fails without any request going out.
    if (!request.saveToPath.isEmpty()) {
        target = std::make_unique<QSaveFile>(request.saveToPath);
        if (!target->open(QIODevice::WriteOnly))
            throw std::runtime_error("the download cannot be written");
    }

    // Every connection to the reply is made before the first co_await, so no signal from it can be
    // missed.
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(
        dispatch(networkRequest(*url, request), request, std::move(form)));
    const auto connectTimedOut = std::make_shared<bool>(false);
    armConnectTimeout(reply.get(), connectTimedOut);
    if (target)
        streamBody(reply.get(), target.get());
    if (request.transfer)
        followTransfer(reply.get(), request.transfer);
    // Before the reply goes: the transfer never reaches a finished request.
    const auto detach = qScopeGuard([&transfer = request.transfer] {
        if (transfer)
            transfer->setAbort({});
    });

    co_await reply.get();
    // A cancel aborts the reply, which would otherwise surface as OperationCanceledError and be
    // read as a timeout. Checking the transfer first reports it as UploadCancelled instead.
    if (request.transfer && request.transfer->cancelled())
        throw UploadCancelled();
    const ApiResponse response = readResponse(*reply, request.responseKind, *connectTimedOut);
    if (target) {
        target->write(reply->readAll());
        // A failed write or rename leaves no file and no temporary file behind.
        if (!target->commit())
            throw std::runtime_error("the download cannot be saved");
    }
    co_return response;
}

void ApiTransport::followTransfer(QNetworkReply *reply, const std::shared_ptr<UploadTransfer> &transfer)
{
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [weak = std::weak_ptr<UploadTransfer>(transfer)](qint64 sent, qint64 total) {
                         // Qt closes with "0 of 0" once the request has ended; that is no progress.
                         const std::shared_ptr<UploadTransfer> held = weak.lock();
                         if (held && total > 0)
                             held->reportProgress(sent, total);
                     });
    // The callback holds only the raw reply pointer; the scope guard in send removes it before the
    // reply goes away.
    transfer->setAbort([reply] { reply->abort(); });
}

void ApiTransport::streamBody(QNetworkReply *reply, QSaveFile *target)
{
    // Only a successful answer is written; an error body stays in the reply for readResponse.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, target] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status <= 299 && target->write(reply->readAll()) < 0)
            reply->abort();
    });
}

ApiResponse ApiTransport::readResponse(QNetworkReply &reply, ResponseKind kind, bool connectTimedOut)
{
    // Checks run from the most specific cause down: timeout, then TLS, then a missing status. A
    // failed handshake, which has no status, is therefore reported as Tls rather than Connection.
    const QNetworkReply::NetworkError error = reply.error();
    const QJsonValue noBody(QJsonValue::Undefined);
    // Both timeouts end in an abort; nothing else here aborts a reply.
    if (connectTimedOut || error == QNetworkReply::OperationCanceledError ||
        error == QNetworkReply::TimeoutError)
        throw ApiError(ApiError::Kind::Timeout, 0, noBody);
    if (isTlsFailure(error))
        throw ApiError(ApiError::Kind::Tls, 0, noBody, reply.errorString());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply with no status attribute never received a status line.
    if (!status.isValid() || isTransportFailure(error))
        throw ApiError(ApiError::Kind::Connection, 0, noBody, reply.errorString());

    const int statusCode = status.toInt();
    const QByteArray raw = reply.readAll();
    // Example: a 404 with the body {"error":"x"} throws Status with code 404 and that object. An
    // error body that is not JSON gives undefined rather than a second failure.
    if (statusCode < 200 || statusCode > 299)
        throw ApiError(ApiError::Kind::Status, statusCode, ApiBody::decode(raw).value_or(noBody));
    // The body is not decoded at all here, so a non-JSON success body cannot fail as
    // UndecodableBody.
    if (kind == ResponseKind::Ignored)
        return ApiResponse{statusCode, noBody};
    const std::optional<QJsonValue> body = ApiBody::decode(raw);
    if (!body)
        throw ApiError(ApiError::Kind::UndecodableBody, statusCode, noBody);
    return ApiResponse{statusCode, *body};
}
