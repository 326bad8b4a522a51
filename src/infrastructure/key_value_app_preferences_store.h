#pragma once

#include "application/app_preferences_store.h"
#include "credential_store.h"

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

// AppPreferencesStore on the platform's storage: the small values in an INI settings file, the
// mailbox snapshot (which can run to megabytes) in a file of its own in the application data folder,
// the session in the credential store only. Files are replaced atomically and readable by the user
// only; folders this store creates are private to the user.
//
// When no credential store can be reached, the session is kept for the running program only, so that
// sign-in still works; it is never written anywhere in the clear.
class KeyValueAppPreferencesStore final : public AppPreferencesStore
{
public:
    // The keychain and the standard locations of the application.
    KeyValueAppPreferencesStore();
    KeyValueAppPreferencesStore(std::unique_ptr<CredentialStore> credentials, QString settingsFilePath,
                                QString dataFolder);

    // Needs the application's name set; the organisation name, when set, becomes a folder level.
    static QString defaultSettingsFilePath();
    static QString defaultDataFolder();

    QCoro::Task<AppPreferencesSnapshot> load() override;
    QCoro::Task<AppPreferencesSnapshot> loadWithoutSession() override;
    QCoro::Task<std::optional<AuthSession>> loadSession() override;
    QCoro::Task<> saveLocale(QLocale locale) override;
    QCoro::Task<> saveThemePreference(AppThemePreference preference) override;
    QCoro::Task<> saveBlockRemoteImages(bool value) override;
    QCoro::Task<> saveConfirmExternalLinks(bool value) override;
    QCoro::Task<> saveAuthSession(AuthSession session) override;
    QCoro::Task<> clearAuthSession() override;
    QCoro::Task<> saveMailboxSnapshot(MailboxSnapshot snapshot) override;
    QCoro::Task<> clearMailboxSnapshot() override;
    QCoro::Task<> rememberAccount(QString email) override;
    QCoro::Task<QStringList> rememberedAccounts() override;
    QCoro::Task<> rememberRecipient(QString email) override;

private:
    QString setting(QStringView key) const;
    void writeSetting(QStringView key, const QVariant &value);
    QString snapshotFilePath() const;

    std::unique_ptr<CredentialStore> m_credentials;
    QString m_dataFolder;
    QString m_settingsFilePath;
    // Replaced after a write over a damaged file (see writeSetting).
    std::unique_ptr<QSettings> m_settings;
    // The session of this run when the credential store could not be reached.
    std::optional<AuthSession> m_unpersistedSession;
};
