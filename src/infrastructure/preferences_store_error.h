#pragma once

#include <QString>
#include <stdexcept>

// The key-value store or the snapshot file could not be written or removed. Unreadable stored values
// are not errors (they load as absent).
class PreferencesStoreError : public std::runtime_error
{
public:
    explicit PreferencesStoreError(const QString &detail);
};
