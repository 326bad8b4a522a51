/*
 * Turns raw response bytes into a QJsonValue and hands its first level to callers as an object or
 * an array. The transport calls decode on the received bytes. object and array later read the
 * resulting ApiResponse body, treating undefined or null as empty and throwing RecordTypeError for
 * any other type.
 */
#include "api_body.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace ApiBody {

namespace {
// The name that both first-level checks pass to RecordTypeError.
const QString responseBody = u"(response body)"_s;
}

std::optional<QJsonValue> decode(const QByteArray &raw)
{
    if (raw.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Wrapped in an array so that a bare number or text decodes too.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + raw + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    const QJsonValue value = document.array().first();
    // A body of just "null" becomes undefined, so callers see it exactly like an empty body.
    return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

QJsonObject object(const ApiResponse &response)
{
    if (response.body.isUndefined() || response.body.isNull())
        return {};
    if (!response.body.isObject())
        throw RecordTypeError(responseBody, u"object"_s);
    return response.body.toObject();
}

QJsonArray array(const ApiResponse &response)
{
    if (response.body.isUndefined() || response.body.isNull())
        return {};
    if (!response.body.isArray())
        throw RecordTypeError(responseBody, u"list"_s);
    return response.body.toArray();
}

} // namespace ApiBody
