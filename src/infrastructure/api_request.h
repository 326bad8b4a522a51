#pragma once

#include "application/upload_transfer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

enum class HttpMethod
{
    Get,
    Post,
    Delete
};

enum class ResponseKind
{
    Json,
    Ignored
};

// One part of a multipart form held in memory.
struct FormPart
{
    QByteArray name;
    // Empty sends no filename parameter.
    QString fileName;
    QString contentType;
    QByteArray content;
};

// One backend call as the client describes it. Kept complete so that the refresh interceptor can send
// it again unchanged apart from the token.
struct ApiRequest
{
    HttpMethod method = HttpMethod::Get;
    // Relative to the base address. Every element, literal or value, becomes exactly one
    // percent-encoded segment, so no value can add segments, a query or a fragment.
    QStringList path;
    // In order; names and values are percent-encoded on the way out.
    QList<std::pair<QString, QString>> query;
    // Sent as "application/json"; none sends an empty body.
    std::optional<QJsonObject> jsonBody;
    // Non-empty: the body is a multipart form streaming this file as the part "file".
    QString uploadFilePath;
    // Non-empty (and no upload file): the body is a multipart form of these parts, in order.
    QList<FormPart> formParts;
    // Hears the upload's progress and can stop it; a repeated request reports to the same one.
    std::shared_ptr<UploadTransfer> transfer;
    // Empty sends no Authorization header at all.
    QString bearerToken;
    // Sent as they are; for secrets that must never travel in the address.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Ignored: the body of a successful response is not decoded (downloads, acknowledgements).
    ResponseKind responseKind = ResponseKind::Json;
    // Non-empty: a successful body is streamed to a temporary file beside this path and renamed to it
    // once complete; nothing is kept of a failed one.
    QString saveToPath;
    // Replaces the transport's receive timeout for this call only.
    std::optional<std::chrono::milliseconds> receiveTimeout;

    // Extras for the refresh interceptor; they never reach the backend.
    bool skipAuthRefresh = false;
    bool retriedAfterRefresh = false;
};

// A response with a status from 200 to 299.
struct ApiResponse
{
    int statusCode = 0;
    // The decoded JSON body; undefined when the body was empty or JSON null.
    QJsonValue body;
};
