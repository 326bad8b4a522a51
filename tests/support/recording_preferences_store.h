/*
 * A test double of AppPreferencesStore whose only state is a count of clearAuthSession calls. The
 * class is final, and the store methods listed here are overridden with bodies that finish at
 * once.
 */
#pragma once

#include "application/app_preferences_store.h"

// A preferences store that keeps nothing and counts the session removals, for the backend client
// tests.
class RecordingPreferencesStore final : public AppPreferencesStore
{
public:
    // Read by tests to check whether, and how many times, the client dropped the stored session.
    int clearAuthSessionCalls() const { return m_clearAuthSessionCalls; }

    QCoro::Task<AppPreferencesSnapshot> load() override;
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
    // Starts at zero for each store and is never reset, so a test that reuses one store sees the
    // running total.
    int m_clearAuthSessionCalls = 0;
};
