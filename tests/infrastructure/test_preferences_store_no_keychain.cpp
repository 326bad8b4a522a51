// The preferences store where no credential store can be reached: CTest runs this test with the
// session bus pointing at nothing, so QtKeychain finds no Secret Service, as on a desktop without one.

#include "infrastructure/credential_store_error.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/keychain_credential_store.h"
#include "task_outcome.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {} // namespace

class TestPreferencesStoreNoKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keychainReportsUnavailable();
    void sessionKeptForThisRunOnly();
    void otherPreferencesUnaffected();

private:
    std::unique_ptr<KeyValueAppPreferencesStore> makeStore() const
    {
        return std::make_unique<KeyValueAppPreferencesStore>(std::make_unique<KeychainCredentialStore>(),
                                                             m_folder->filePath(u"config/preferences.ini"_s),
                                                             m_folder->filePath(u"data"_s));
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPreferencesStoreNoKeychain::initTestCase()
{
    // Guard against running on a real session bus, where this test would touch the user's keychain.
    QVERIFY2(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(u"/nonexistent/"_s),
             "run through CTest, which points the session bus at nothing");
}

void TestPreferencesStoreNoKeychain::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestPreferencesStoreNoKeychain::keychainReportsUnavailable()
{
    KeychainCredentialStore keychain;
    try {
        awaitTask(keychain.writeSecret(u"roruvidor.auth.session"_s, u"{}"_s));
        QFAIL("the keychain accepted a write without a session bus");
    } catch (const CredentialStoreError &error) {
        QCOMPARE(error.kind(), CredentialStoreError::Kind::Unavailable);
    }
}

void TestPreferencesStoreNoKeychain::sessionKeptForThisRunOnly()
{
    const AuthSession session{.accessToken = u"access-secret-5d1e"_s,
                              .refreshToken = u"refresh-secret-0b7c"_s};
    const auto store = makeStore();
    // Sign-in still succeeds and the running program keeps its session...
    awaitTask(store->saveAuthSession(session));
    awaitTask(store->saveLocale(QLocale(QLocale::English)));
    awaitTask(store->saveMailboxSnapshot({}));
    QCOMPARE(awaitTask(store->load()).session, std::optional(session));

    // ...but nothing holds it beyond this run: not the next store instance, not any file.
    QCOMPARE(awaitTask(makeStore()->load()).session, std::nullopt);
    QDirIterator files(m_folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int fileCount = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("secret"), qPrintable(file.fileName()));
        ++fileCount;
    }
    QCOMPARE(fileCount, 2);

    // Signing out forgets it.
    awaitTask(store->clearAuthSession());
    QCOMPARE(awaitTask(store->load()).session, std::nullopt);

    // A later session replaces an earlier one.
    const AuthSession next{.accessToken = u"a2"_s, .refreshToken = u"r2"_s};
    awaitTask(store->saveAuthSession(session));
    awaitTask(store->saveAuthSession(next));
    QCOMPARE(awaitTask(store->load()).session, std::optional(next));
}

void TestPreferencesStoreNoKeychain::otherPreferencesUnaffected()
{
    awaitTask(makeStore()->saveThemePreference(AppThemePreference::dark));
    awaitTask(makeStore()->rememberRecipient(u"Bob@Example.com"_s));
    const AppPreferencesSnapshot loaded = awaitTask(makeStore()->load());
    QCOMPARE(loaded.themePreference, std::optional(AppThemePreference::dark));
    QCOMPARE(loaded.recentRecipients, QStringList{u"bob@example.com"_s});
    QCOMPARE(loaded.session, std::nullopt);
}

QTEST_GUILESS_MAIN(TestPreferencesStoreNoKeychain)
#include "test_preferences_store_no_keychain.moc"
