#pragma once

#include <QString>
#include <stdexcept>

// A JSON key held a value of another kind than the record expects. The whole read fails.
class RecordTypeError : public std::runtime_error
{
public:
    RecordTypeError(const QString &key, const QString &expectedKind);

    QString key() const { return m_key; }
    QString expectedKind() const { return m_expectedKind; }

private:
    QString m_key;
    QString m_expectedKind;
};
