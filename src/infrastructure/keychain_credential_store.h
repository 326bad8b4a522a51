#pragma once

#include "credential_store.h"

#include <QString>

// CredentialStore on the platform keychain through QtKeychain (Secret Service, KWallet, macOS
// Keychain, Windows Credential Store). Secrets are never written anywhere else: QtKeychain's
// plain-text fallback stays off.
class KeychainCredentialStore final : public CredentialStore
{
public:
    // `service` groups the keys of this application in the keychain.
    explicit KeychainCredentialStore(QString service = defaultService());

    static QString defaultService();

    QCoro::Task<std::optional<QString>> readSecret(QString key) override;
    QCoro::Task<> writeSecret(QString key, QString secret) override;
    QCoro::Task<> removeSecret(QString key) override;

private:
    QString m_service;
};
