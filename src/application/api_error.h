#pragma once

#include <QJsonValue>
#include <QString>
#include <stdexcept>

// A backend call that failed: no connection, a timeout, a TLS failure, a status outside 200 to 299
// that the refresh did not cure, or a body that could not be decoded.
class ApiError : public std::runtime_error
{
public:
    enum class Kind
    {
        Connection,
        Timeout,
        Tls,
        Status,
        UndecodableBody
    };

    ApiError(Kind kind, int statusCode, QJsonValue body, const QString &detail = {});

    Kind kind() const { return m_kind; }
    // HTTP status code, 0 when no response arrived.
    int statusCode() const { return m_statusCode; }
    // The decoded response body (undefined when there was none or it was not JSON).
    const QJsonValue &body() const { return m_body; }
    // The backend's human-readable reason: the text under "message" of an object body, else empty.
    QString backendMessage() const;
    // The backend answered and turned the request itself down (a 4xx status other than a timeout or a
    // rate limit): asking again unchanged cannot succeed. Anything else may pass once the backend is back.
    bool isRefusal() const;

private:
    Kind m_kind;
    int m_statusCode;
    QJsonValue m_body;
};
