#pragma once

#include "infrastructure/credential_store.h"

// Keeps nothing: the store's files are what the kill tests exercise, not the session.
class NoCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> readSecret(QString) override { co_return std::nullopt; }
    QCoro::Task<> writeSecret(QString, QString) override { co_return; }
    QCoro::Task<> removeSecret(QString) override { co_return; }
};
