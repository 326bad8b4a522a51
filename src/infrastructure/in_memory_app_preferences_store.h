#pragma once

#include "application/app_preferences_store.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <coroutine>
#include <vector>

// AppPreferencesStore kept in memory, for tests. Values are kept in their stored form under the real
// keys and read back by the same rules as the persistent store, so tests can also preset what an
// older version or a damaged file left behind. Records every call and can be told to fail.
class InMemoryAppPreferencesStore final : public AppPreferencesStore
{
public:
    enum class Operation
    {
        load,
        saveLocale,
        saveThemePreference,
        saveBlockRemoteImages,
        saveConfirmExternalLinks,
        saveAuthSession,
        clearAuthSession,
        saveMailboxSnapshot,
        clearMailboxSnapshot,
        rememberAccount,
        rememberedAccounts,
        rememberRecipient,
        loadWithoutSession,
        loadSession,
    };

    InMemoryAppPreferencesStore() = default;
    // Starts with every present field of `values` stored.
    explicit InMemoryAppPreferencesStore(const AppPreferencesSnapshot &values);

    // Stores every present field of `values` (the recent recipients when not empty), without counting
    // a call.
    void preset(const AppPreferencesSnapshot &values);
    void presetRememberedAccounts(const QStringList &addresses);
    // Stores a raw value under one of the stored keys, well-formed or not.
    void presetStoredValue(QStringView key, const QVariant &value);

    // What load() would give now, and the remembered accounts, without counting a call.
    AppPreferencesSnapshot stored() const;
    QStringList storedRememberedAccounts() const;
    // The raw stored value of a key; invalid when nothing is stored.
    QVariant storedValue(QStringView key) const;

    // Every call in order, failed ones included.
    QList<Operation> calls() const { return m_calls; }
    qsizetype callCount(Operation operation) const { return m_calls.count(operation); }
    void clearCalls() { m_calls.clear(); }

    // A failing operation throws PreferencesStoreError and changes nothing.
    void setFailing(Operation operation, bool failing = true);
    void setFailingAll(bool failing = true) { m_failingAll = failing; }

    // While held, loadSession() waits, as a credential store behind a session bus that does not answer.
    void holdSessionReads() { m_sessionReadsHeld = true; }
    // Lets the waiting loadSession() calls (and every later one) answer.
    void releaseSessionReads();
    qsizetype heldSessionReads() const { return qsizetype(m_heldSessionReads.size()); }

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
    // Records the call and throws when the operation is set to fail.
    void enter(Operation operation);
    void store(QStringView key, const QVariant &value);
    void remove(QStringView key);

    struct SessionReadGate
    {
        InMemoryAppPreferencesStore &store;
        bool await_ready() const noexcept { return !store.m_sessionReadsHeld; }
        void await_suspend(std::coroutine_handle<> reader) { store.m_heldSessionReads.push_back(reader); }
        void await_resume() const noexcept {}
    };

    QHash<QString, QVariant> m_values;
    QList<Operation> m_calls;
    QSet<Operation> m_failing;
    bool m_failingAll = false;
    bool m_sessionReadsHeld = false;
    std::vector<std::coroutine_handle<>> m_heldSessionReads;
};
