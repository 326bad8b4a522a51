#pragma once

#include "domain/identity_records.h"
#include "domain/mail_enums.h"
#include "domain/mailbox_snapshot.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// Everything read back at start-up, except the remembered accounts (the login page asks for those).
// An entry that is not stored, or that cannot be read, is absent; the recent recipients are an empty
// list then.
struct AppPreferencesSnapshot
{
    // A locale of language "en" or "zh".
    std::optional<QLocale> locale = {};
    std::optional<AppThemePreference> themePreference = {};
    std::optional<bool> blockRemoteImages = {};
    std::optional<bool> confirmExternalLinks = {};
    // Present only with both tokens non-empty.
    std::optional<AuthSession> session = {};
    std::optional<MailboxSnapshot> mailboxSnapshot = {};
    QStringList recentRecipients = {};
};

// What the client keeps on this machine between runs. Every operation completes once the value is
// stored or read; failures of the underlying store are thrown, unreadable values are never failures.
class AppPreferencesStore
{
public:
    AppPreferencesStore() = default;
    AppPreferencesStore(const AppPreferencesStore &) = delete;
    AppPreferencesStore &operator=(const AppPreferencesStore &) = delete;
    virtual ~AppPreferencesStore() = default;

    virtual QCoro::Task<AppPreferencesSnapshot> load() = 0;
    // What load() gives without the session: this machine's files alone, read at once. Start-up shows it
    // while the session is on its way from the credential store, which may answer late, or never (a
    // session bus that accepts calls and does not answer them).
    virtual QCoro::Task<AppPreferencesSnapshot> loadWithoutSession() = 0;
    // The session of load() alone.
    virtual QCoro::Task<std::optional<AuthSession>> loadSession() = 0;

    // Stores the locale's language code.
    virtual QCoro::Task<> saveLocale(QLocale locale) = 0;
    virtual QCoro::Task<> saveThemePreference(AppThemePreference preference) = 0;
    virtual QCoro::Task<> saveBlockRemoteImages(bool value) = 0;
    virtual QCoro::Task<> saveConfirmExternalLinks(bool value) = 0;

    // The session goes to the protected credential store only.
    virtual QCoro::Task<> saveAuthSession(AuthSession session) = 0;
    virtual QCoro::Task<> clearAuthSession() = 0;

    virtual QCoro::Task<> saveMailboxSnapshot(MailboxSnapshot snapshot) = 0;
    virtual QCoro::Task<> clearMailboxSnapshot() = 0;

    // Puts the normalised address first in the remembered accounts (at most 8); an address that is
    // blank or has no at sign changes nothing.
    virtual QCoro::Task<> rememberAccount(QString email) = 0;
    // Newest first.
    virtual QCoro::Task<QStringList> rememberedAccounts() = 0;
    // Puts the normalised address first in the recent recipients (at most 12).
    virtual QCoro::Task<> rememberRecipient(QString email) = 0;
};
