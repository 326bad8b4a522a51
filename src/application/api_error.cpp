/*
 * Implements ApiError: the constructor turns kind, status and detail into the what() text through
 * describe, while isRefusal and backendMessage read only the stored status and body.
 */
#include "api_error.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// statusCode appears in the text only for Status; a Status error with 503 and detail "reset" reads
// "HTTP status 503: reset", and an empty detail adds no colon.
std::string describe(ApiError::Kind kind, int statusCode, const QString &detail)
{
    QString text;
    switch (kind) {
    case ApiError::Kind::Connection:
        text = u"connection failed"_s;
        break;
    case ApiError::Kind::Timeout:
        text = u"timed out"_s;
        break;
    case ApiError::Kind::Tls:
        text = u"TLS failure"_s;
        break;
    case ApiError::Kind::Status:
        text = u"HTTP status "_s + QString::number(statusCode);
        break;
    case ApiError::Kind::UndecodableBody:
        text = u"undecodable response body"_s;
        break;
    }
    if (!detail.isEmpty())
        text += u": "_s + detail;
    return text.toStdString();
}
} // namespace

ApiError::ApiError(Kind kind, int statusCode, QJsonValue body, const QString &detail)
    : std::runtime_error(describe(kind, statusCode, detail))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_body(std::move(body))
{}

bool ApiError::isRefusal() const
{
    // 404 counts as a refusal, while 408, 429 and 500 do not, and neither does any kind other than
    // Status, whatever its code.
    return m_kind == Kind::Status && m_statusCode >= 400 && m_statusCode < 500 && m_statusCode != 408 &&
           m_statusCode != 429;
}

QString ApiError::backendMessage() const
{
    // A body that is not an object reads as an empty object here, so there is no message and the
    // result is empty text.
    const QJsonValue message = m_body.toObject().value(u"message"_s);
    return message.isString() ? message.toString() : QString();
}
