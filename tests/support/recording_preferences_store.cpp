/*
 * Answers every preferences store call at once and keeps nothing. Loads give a default snapshot
 * and an empty account list, and saves and clears finish without effect. Only clearAuthSession
 * leaves a trace: it raises the counter that clearAuthSessionCalls() reads.
 */
#include "recording_preferences_store.h"

// A default-constructed snapshot, so the client under test starts from whatever defaults
// AppPreferencesSnapshot holds.
QCoro::Task<AppPreferencesSnapshot> RecordingPreferencesStore::load()
{
    co_return AppPreferencesSnapshot{};
}

QCoro::Task<> RecordingPreferencesStore::saveLocale(QLocale)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::saveThemePreference(AppThemePreference)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::saveBlockRemoteImages(bool)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::saveConfirmExternalLinks(bool)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::saveAuthSession(AuthSession)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::clearAuthSession()
{
    // This is the one call a test can observe afterwards; the other removal, clearMailboxSnapshot,
    // is not counted.
    ++m_clearAuthSessionCalls;
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::saveMailboxSnapshot(MailboxSnapshot)
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::clearMailboxSnapshot()
{
    co_return;
}

QCoro::Task<> RecordingPreferencesStore::rememberAccount(QString)
{
    co_return;
}

QCoro::Task<QStringList> RecordingPreferencesStore::rememberedAccounts()
{
    co_return QStringList{};
}

QCoro::Task<> RecordingPreferencesStore::rememberRecipient(QString)
{
    co_return;
}
