#pragma once

#include "record_type_error.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <optional>

// Strict reader of one JSON object. A missing or null key gives the fallback; a key present with
// another kind throws RecordTypeError. Whole numbers must be JSON integers (1.5 is refused; Qt's parser
// itself reads an integral 1.0 or 1e2 as an integer); only real() accepts any number.
class JsonReader
{
public:
    explicit JsonReader(const QJsonObject &object)
        : m_object(object)
    {}

    const QJsonObject &object() const { return m_object; }

    // Present and not null.
    bool has(const QString &key) const;

    QString text(const QString &key, const QString &fallback = {}) const;
    std::optional<QString> optionalText(const QString &key) const;
    qint64 whole(const QString &key, qint64 fallback = 0) const;
    bool truth(const QString &key, bool fallback = false) const;
    double real(const QString &key, double fallback = 0.0) const;
    QJsonObject child(const QString &key) const;
    QJsonArray list(const QString &key) const;
    // Every element turned into its text form.
    QStringList texts(const QString &key) const;
    // A missing or unparseable text gives the current local time.
    QDateTime dateOrNow(const QString &key) const;
    // A missing or unparseable text gives none.
    std::optional<QDateTime> optionalDate(const QString &key) const;

    // A list of objects, each read with `read`; an element that is not an object throws.
    template <typename Record, typename Read>
    QList<Record> records(const QString &key, Read read) const
    {
        const QJsonArray array = list(key);
        QList<Record> result;
        result.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                throw RecordTypeError(key, QStringLiteral("list of objects"));
            result.append(read(element.toObject()));
        }
        return result;
    }

    static bool isWholeNumber(const QJsonValue &value);
    static QString textForm(const QJsonValue &value);
    static std::optional<QDateTime> parseDate(const QString &text);
    static QString writeDate(const QDateTime &value);

private:
    QJsonValue present(const QString &key) const;

    QJsonObject m_object;
};
