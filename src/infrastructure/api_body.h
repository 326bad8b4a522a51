#pragma once

#include "domain/record_type_error.h"
#include "infrastructure/api_request.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Decoding of response bodies and their first level, before the record readers take over.
namespace ApiBody {

// The JSON value of a body: undefined for an empty body or JSON null, none when it is not JSON.
std::optional<QJsonValue> decode(const QByteArray &raw);

// The body as an object; an absent body is an empty object. Any other value throws RecordTypeError.
QJsonObject object(const ApiResponse &response);
// The body as an array; an absent body is an empty array. Any other value throws RecordTypeError.
QJsonArray array(const ApiResponse &response);

// Every element read with `read`; an element that is not an object throws RecordTypeError.
template <typename Record, typename Read>
QList<Record> records(const QJsonArray &array, const QString &what, Read read)
{
    QList<Record> result;
    result.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            throw RecordTypeError(what, QStringLiteral("list of objects"));
        result.append(read(element.toObject()));
    }
    return result;
}

} // namespace ApiBody
