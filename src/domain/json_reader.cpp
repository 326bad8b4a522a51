/*
 * Implements JsonReader's typed getters. Each getter looks its key up through present(), which
 * turns a missing key into null, so missing and null both lead to the fallback. Any other kind
 * throws RecordTypeError naming the key and the kind expected. The file also turns values into
 * text and reads and writes ISO 8601 dates; parseDate accepts only dates that writeDate can write
 * back, so cached dates survive a round trip.
 */
#include "json_reader.h"

#include <QJsonDocument>
#include <QVariant>

using namespace Qt::StringLiterals;

// The message reads like: JSON key "subject" is not a text; key and expected kind are also kept
// separately for callers.
RecordTypeError::RecordTypeError(const QString &key, const QString &expectedKind)
    : std::runtime_error(QString(u"JSON key \""_s + key + u"\" is not a "_s + expectedKind).toStdString())
    , m_key(key)
    , m_expectedKind(expectedKind)
{}

QJsonValue JsonReader::present(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    // Folding undefined into null lets every getter test a single isNull case for "absent".
    return value.isUndefined() ? QJsonValue() : value;
}

bool JsonReader::has(const QString &key) const
{
    return !present(key).isNull();
}

QString JsonReader::text(const QString &key, const QString &fallback) const
{
    // A present empty string is returned as empty; only a missing or null key gives the fallback.
    return optionalText(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalText(const QString &key) const
{
    const QJsonValue value = present(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw RecordTypeError(key, u"text"_s);
    return value.toString();
}

bool JsonReader::isWholeNumber(const QJsonValue &value)
{
    // Qt 6 keeps a parsed integer apart from a real ("1.0" stays a real); toVariant() tells them apart.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

qint64 JsonReader::whole(const QString &key, qint64 fallback) const
{
    const QJsonValue value = present(key);
    if (value.isNull())
        return fallback;
    if (!isWholeNumber(value))
        throw RecordTypeError(key, u"whole number"_s);
    // isWholeNumber has already ruled out reals, so toInteger returns the parsed integer as is.
    return value.toInteger();
}

bool JsonReader::truth(const QString &key, bool fallback) const
{
    const QJsonValue value = present(key);
    if (value.isNull())
        return fallback;
    if (!value.isBool())
        throw RecordTypeError(key, u"truth value"_s);
    return value.toBool();
}

double JsonReader::real(const QString &key, double fallback) const
{
    const QJsonValue value = present(key);
    if (value.isNull())
        return fallback;
    // isDouble holds for integers as well as reals, so real accepts 3 as well as 2.5.
    if (!value.isDouble())
        throw RecordTypeError(key, u"number"_s);
    return value.toDouble();
}

QJsonObject JsonReader::child(const QString &key) const
{
    const QJsonValue value = present(key);
    // A missing or null key gives an empty object, so callers can read from the result without
    // checking it first.
    if (value.isNull())
        return {};
    if (!value.isObject())
        throw RecordTypeError(key, u"object"_s);
    return value.toObject();
}

QJsonArray JsonReader::list(const QString &key) const
{
    const QJsonValue value = present(key);
    // A missing or null key gives an empty array, so texts and records then return empty lists.
    if (value.isNull())
        return {};
    if (!value.isArray())
        throw RecordTypeError(key, u"list"_s);
    return value.toArray();
}

QString JsonReader::textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        return isWholeNumber(value) ? QString::number(value.toInteger()) : QString::number(value.toDouble());
    case QJsonValue::Array:
        // Nested values are written compactly, so [1, 2] becomes "[1,2]".
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null elements, and undefined ones, come out as the text "null".
    return u"null"_s;
}

QStringList JsonReader::texts(const QString &key) const
{
    const QJsonArray array = list(key);
    QStringList result;
    result.reserve(array.size());
    for (const QJsonValue &element : array)
        result.append(textForm(element));
    return result;
}

std::optional<QDateTime> JsonReader::parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank or whitespace-only text is no date rather than a parse failure.
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // A date without a time, or a space between date and time, are common ISO 8601 variants.
        QString normalised = trimmed;
        // Index 10 is just after a YYYY-MM-DD date, so a space there is replaced by "T" before the
        // second attempt.
        if (normalised.size() > 10 && normalised.at(10) == u' ')
            normalised[10] = u'T';
        parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    }
    // A date that cannot be written back (midnight as 24:00 of 9999-12-31 is a day of the year 10000) would
    // not survive the cached mailbox: read as unreadable.
    if (!parsed.isValid() || writeDate(parsed).isEmpty())
        return std::nullopt;
    return parsed;
}

QString JsonReader::writeDate(const QDateTime &value)
{
    return value.toString(Qt::ISODateWithMs);
}

QDateTime JsonReader::dateOrNow(const QString &key) const
{
    // A present non-text value still throws from optionalText; only missing, null or unparseable
    // text takes the current local time, read afresh on each call.
    return optionalDate(key).value_or(QDateTime::currentDateTime());
}

std::optional<QDateTime> JsonReader::optionalDate(const QString &key) const
{
    const std::optional<QString> value = optionalText(key);
    if (!value)
        return std::nullopt;
    // Text that cannot be parsed gives none rather than throwing; only a wrong kind throws.
    return parseDate(*value);
}
