#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The platform's protected store for secrets, reached asynchronously. Failures are thrown as
// CredentialStoreError, whose kind tells a store that cannot be reached at all (the caller may keep
// the secret for the running program instead) from one that refused a single operation.
class CredentialStore
{
public:
    CredentialStore() = default;
    CredentialStore(const CredentialStore &) = delete;
    CredentialStore &operator=(const CredentialStore &) = delete;
    virtual ~CredentialStore() = default;

    // The secret stored under `key`, or none when nothing is stored there.
    virtual QCoro::Task<std::optional<QString>> readSecret(QString key) = 0;
    virtual QCoro::Task<> writeSecret(QString key, QString secret) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<> removeSecret(QString key) = 0;
};
