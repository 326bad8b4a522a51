#pragma once

#include <QString>
#include <stdexcept>

// A credential store operation that did not complete. The detail is the store's own description; it
// never contains the secret.
class CredentialStoreError : public std::runtime_error
{
public:
    enum class Kind
    {
        // No store can be reached (no Secret Service on the session bus, no bus, access refused).
        Unavailable,
        // The store was reached but the operation failed.
        Failed,
    };

    CredentialStoreError(Kind kind, const QString &detail);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
