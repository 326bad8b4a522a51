// The preferences store on a temporary settings folder and the real keychain: run under
// scripts/with-keyring, which provides a private session bus with an unlocked keyring. Without it the
// test fails at once instead of quietly testing the in-memory fallback.

#include "infrastructure/address_list.h"
#include "infrastructure/credential_store_error.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/keychain_credential_store.h"
#include "infrastructure/mailbox_snapshot_codec.h"
#include "infrastructure/preferences_store_error.h"
#include "task_outcome.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every group and other permission bit. filesArePrivate requires a file's or folder's permissions
// masked with this to be empty.
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

// A credential store that is reached but fails every operation.
class FailingCredentialStore final : public CredentialStore
{
public:
    // The co_return makes each member a coroutine. The throw is therefore captured by the task and
    // surfaces where the task is awaited, which is how the store under test meets it.
    QCoro::Task<std::optional<QString>> readSecret(QString) override
    {
        throw CredentialStoreError(CredentialStoreError::Kind::Failed, u"read refused"_s);
        co_return std::nullopt;
    }
    QCoro::Task<> writeSecret(QString, QString) override
    {
        throw CredentialStoreError(CredentialStoreError::Kind::Failed, u"write refused"_s);
        co_return;
    }
    QCoro::Task<> removeSecret(QString) override
    {
        throw CredentialStoreError(CredentialStoreError::Kind::Failed, u"remove refused"_s);
        co_return;
    }
};

// Every field is set to a value that differs from its default, so a round trip that drops or
// rounds any field fails the comparison. The preview is the body cut to previewLength. receivedAt
// keeps 250 ms to catch lost precision.
MailMessage sampleMessage(const QString &id, const QString &body)
{
    MailMessage message;
    message.id = id;
    message.sender = u"Ana Lima"_s;
    message.senderEmail = u"ana@example.com"_s;
    message.recipient = u"me@example.com"_s;
    message.subject = u"Quarterly report"_s;
    message.preview = body.left(MailMessage::previewLength);
    message.body = body;
    message.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
    message.spamScore = 12;
    message.scamScore = 64;
    message.trustScore = 40;
    message.riskLevel = u"HIGH"_s;
    message.analysis = {u"Brand Impersonation suspected"_s, u"Link domain differs from sender"_s};
    message.reportedCount = 3;
    message.confidenceScore = 88;
    message.read = true;
    message.verified = true;
    message.verificationLevel = u"BLUE"_s;
    message.brandWarning = true;
    message.analysisPending = false;
    message.attachments = {MailAttachment{.id = u"att-1"_s,
                                          .fileName = u"report.pdf"_s,
                                          .contentType = u"application/pdf"_s,
                                          .fileSize = 52'431,
                                          .downloadUrl = u"/api/v1/attachments/att-1"_s}};
    return message;
}

// Both messages share one sample with different bodies: HTML with non-ASCII characters, and plain
// text. The selection and folder are not defaults, so snapshotRoundTrip can change them and detect
// leftovers.
MailboxSnapshot sampleSnapshot()
{
    MailboxSnapshot snapshot;
    snapshot.user = CurrentUser{.name = u"Ana"_s, .email = u"ana@example.com"_s, .admin = true};
    snapshot.accounts = {
        MailAccount{.id = u"acc-1"_s, .email = u"ana@example.com"_s, .displayName = u"Work"_s}};
    snapshot.messages = {sampleMessage(u"m-1"_s, u"<p>Hello <b>there</b> \u4F60\u597D</p>"_s),
                         sampleMessage(u"m-2"_s, u"plain text body"_s)};
    snapshot.folder = MailFolder::spam;
    snapshot.page = 2;
    snapshot.totalPages = 5;
    snapshot.cachedAt = QDateTime(QDate(2024, 5, 2), QTime(18, 4, 5, 678), Qt::UTC);
    snapshot.selectedMessageId = u"m-2"_s;
    return snapshot;
}

// A file that cannot be opened yields an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emptyStoreLoadsNothing();
    void preferencesSurviveRestart();

    void rememberAddresses_data();
    void rememberAddresses();
    void storedAddressLists_data();
    void storedAddressLists();

    void storedTheme_data();
    void storedTheme();
    void storedLocale_data();
    void storedLocale();
    void savedLocaleIsLanguageCode_data();
    void savedLocaleIsLanguageCode();
    void storedTruthValue_data();
    void storedTruthValue();

    void sessionLivesInKeychainOnly();
    void storedSession_data();
    void storedSession();
    void failingCredentialStore();

    void snapshotRoundTrip();
    void storedSnapshot_data();
    void storedSnapshot();

    void damagedSettingsFile_data();
    void damagedSettingsFile();
    void filesArePrivate();
    void unwritableLocationsFail();

    void inMemoryStorePresetsCountsAndFails();

private:
    // Each call builds a new store over the same settings path, data folder and keychain service.
    // A second call therefore stands for the next run of the application.
    std::unique_ptr<KeyValueAppPreferencesStore> makeStore() const;
    // The settings file sits in a config subfolder of the per-test temporary folder.
    QString settingsPath() const { return m_folder->filePath(u"config/preferences.ini"_s); }
    QString dataFolder() const { return m_folder->filePath(u"data"_s); }
    // The snapshot is a separate file in the data folder, outside the settings file.
    QString snapshotPath() const { return dataFolder() + u"/roruvidor.mailbox.snapshot.dat"_s; }
    // Writes a raw value into the settings file as an earlier version or a damaged file may have left it.
    void writeRawSetting(QStringView key, const QVariant &value) const;

    // A random service name set in initTestCase. It keeps stored secrets apart from any other
    // keychain entries.
    QString m_service;
    // A fresh folder for each test function, so files never carry over between tests.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPreferencesStore::initTestCase()
{
    // One keychain service per run, so that a run on a developer's own keyring touches nothing else.
    m_service = u"RoruvIdor-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeychainCredentialStore keychain(m_service);
    try {
        // Write, read, remove and read again. This proves the keychain works both ways before any
        // test relies on it; any CredentialStoreError fails the whole test case at once.
        awaitTask(keychain.writeSecret(u"probe"_s, u"value"_s));
        QCOMPARE(awaitTask(keychain.readSecret(u"probe"_s)), std::optional<QString>(u"value"_s));
        awaitTask(keychain.removeSecret(u"probe"_s));
        QCOMPARE(awaitTask(keychain.readSecret(u"probe"_s)), std::nullopt);
    } catch (const CredentialStoreError &error) {
        QFAIL(qPrintable(
            u"The keychain cannot be reached (%1). Run this test under scripts/with-keyring."_s.arg(
                QString::fromUtf8(error.what()))));
    }
}

void TestPreferencesStore::init()
{
    // Its files are deleted again when cleanup resets the pointer.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestPreferencesStore::cleanup()
{
    KeychainCredentialStore keychain(m_service);
    // The keychain lives outside the temporary folder. A session saved by one test would otherwise
    // be loaded by the next. Removing a session that was never saved is expected not to throw,
    // since most tests save none.
    awaitTask(keychain.removeSecret(u"roruvidor.auth.session"_s));
    m_folder.reset();
}

std::unique_ptr<KeyValueAppPreferencesStore> TestPreferencesStore::makeStore() const
{
    return std::make_unique<KeyValueAppPreferencesStore>(std::make_unique<KeychainCredentialStore>(m_service),
                                                         settingsPath(), dataFolder());
}

void TestPreferencesStore::writeRawSetting(QStringView key, const QVariant &value) const
{
    // The parent folder is created first, and the value is synced and its status checked. The
    // value is then on disk before a store reads the file.
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

void TestPreferencesStore::emptyStoreLoadsNothing()
{
    // A store over an empty folder reports every field as absent rather than a default value.
    const AppPreferencesSnapshot loaded = awaitTask(makeStore()->load());
    QCOMPARE(loaded.locale, std::nullopt);
    QCOMPARE(loaded.themePreference, std::nullopt);
    QCOMPARE(loaded.blockRemoteImages, std::nullopt);
    QCOMPARE(loaded.confirmExternalLinks, std::nullopt);
    QCOMPARE(loaded.session, std::nullopt);
    QCOMPARE(loaded.mailboxSnapshot, std::nullopt);
    QVERIFY(loaded.recentRecipients.isEmpty());
    QVERIFY(awaitTask(makeStore()->rememberedAccounts()).isEmpty());
    // Reading writes nothing.
    QVERIFY(!QFileInfo::exists(settingsPath()));
    QVERIFY(!QFileInfo::exists(dataFolder()));
}

void TestPreferencesStore::preferencesSurviveRestart()
{
    const AuthSession session{.accessToken = u"access-1"_s, .refreshToken = u"refresh-1"_s};
    {
        const auto store = makeStore();
        awaitTask(store->saveLocale(QLocale(QLocale::Chinese, QLocale::China)));
        awaitTask(store->saveThemePreference(AppThemePreference::dark));
        awaitTask(store->saveBlockRemoteImages(true));
        awaitTask(store->saveConfirmExternalLinks(false));
        awaitTask(store->saveAuthSession(session));
        awaitTask(store->saveMailboxSnapshot(sampleSnapshot()));
        awaitTask(store->rememberRecipient(u"bob@example.com"_s));
        awaitTask(store->rememberAccount(u"ana@example.com"_s));
    }
    const auto restarted = makeStore();
    const AppPreferencesSnapshot loaded = awaitTask(restarted->load());
    // The locale was saved with a country, yet it comes back as language only: Chinese with China
    // is saved as "zh" and loads as QLocale(Chinese).
    QCOMPARE(loaded.locale, std::optional<QLocale>(QLocale(QLocale::Chinese)));
    QCOMPARE(loaded.themePreference, std::optional<AppThemePreference>(AppThemePreference::dark));
    QCOMPARE(loaded.blockRemoteImages, std::optional<bool>(true));
    QCOMPARE(loaded.confirmExternalLinks, std::optional<bool>(false));
    QCOMPARE(loaded.session, std::optional<AuthSession>(session));
    QCOMPARE(loaded.mailboxSnapshot, std::optional<MailboxSnapshot>(sampleSnapshot()));
    QCOMPARE(loaded.recentRecipients, QStringList{u"bob@example.com"_s});
    QCOMPARE(awaitTask(restarted->rememberedAccounts()), QStringList{u"ana@example.com"_s});

    // The small values are plain entries of the settings file under their documented keys.
    const QSettings file(settingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value(u"roruvidor.preferences.locale"_s).toString(), u"zh"_s);
    QCOMPARE(file.value(u"roruvidor.preferences.theme"_s).toString(), u"dark"_s);
    // The recipient list is stored as the text of a JSON array, not as a settings list.
    QCOMPARE(file.value(u"roruvidor.compose.recentRecipients"_s).toString(), u"[\"bob@example.com\"]"_s);
}

void TestPreferencesStore::rememberAddresses_data()
{
    QTest::addColumn<bool>("recipients");
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QStringList>("expected");

    // user1 to user13 in the order remembered. newestFirst holds the same addresses from user13
    // down to user1, the order the lists are read back in.
    QStringList thirteen;
    for (int i = 1; i <= 13; ++i)
        thirteen.append(u"user%1@example.com"_s.arg(i));
    QStringList newestFirst = thirteen;
    std::reverse(newestFirst.begin(), newestFirst.end());

    // Each normalising rule is checked for both the account list and the recipient list.
    for (const bool recipients : {false, true}) {
        const char *list = recipients ? "recipient" : "account";
        QTest::addRow("%s: trimmed and lower case", list)
            << recipients << QStringList{u"  Ana.Lima@Example.COM \t"_s}
            << QStringList{u"ana.lima@example.com"_s};
        // Remembering an address again in another case keeps one lower-case entry and moves it
        // back to the front. Here ana, bob, ANA ends as ana, bob.
        QTest::addRow("%s: again in another case stays once, first", list)
            << recipients << QStringList{u"ana@example.com"_s, u"bob@example.com"_s, u"ANA@Example.com"_s}
            << QStringList{u"ana@example.com"_s, u"bob@example.com"_s};
        QTest::addRow("%s: no at sign changes nothing", list)
            << recipients << QStringList{u"ana@example.com"_s, u"not-an-address"_s}
            << QStringList{u"ana@example.com"_s};
        QTest::addRow("%s: blanks change nothing", list)
            << recipients << QStringList{u"ana@example.com"_s, u"   "_s, QString()}
            << QStringList{u"ana@example.com"_s};
    }
    // Nine accounts remembered: newestFirst.mid(4, 8) is user9 down to user2. This shows accounts
    // keep eight, and user1 is pushed out.
    QTest::addRow("account: ninth pushes the oldest out")
        << false << thirteen.mid(0, 9) << QStringList(newestFirst.mid(4, 8));
    // Thirteen recipients remembered: newestFirst.mid(0, 12) is user13 down to user2. This shows
    // recipients keep twelve.
    QTest::addRow("recipient: thirteenth pushes the oldest out")
        << true << thirteen << newestFirst.mid(0, 12);
    // A comma-separated line is not split: it is trimmed and lower-cased as one entry.
    QTest::addRow("recipient: a whole recipient line is one entry")
        << true << QStringList{u" Ana@Example.com, Bob@Example.com "_s}
        << QStringList{u"ana@example.com, bob@example.com"_s};
}

void TestPreferencesStore::rememberAddresses()
{
    QFETCH(bool, recipients);
    QFETCH(QStringList, remembered);
    QFETCH(QStringList, expected);

    // The same rules hold in the persistent store (read back after a restart) and the in-memory one.
    InMemoryAppPreferencesStore inMemory;
    {
        const auto store = makeStore();
        for (const QString &address : remembered) {
            // Each address goes into the persistent store and the in-memory one in the same order.
            // The two lists can then be compared to the same expectation.
            awaitTask(recipients ? store->rememberRecipient(address) : store->rememberAccount(address));
            awaitTask(recipients ? inMemory.rememberRecipient(address) : inMemory.rememberAccount(address));
        }
    }
    // The first store has already been destroyed here, so the persistent results come from the
    // files alone.
    const auto restarted = makeStore();
    if (recipients) {
        QCOMPARE(awaitTask(restarted->load()).recentRecipients, expected);
        QCOMPARE(awaitTask(inMemory.load()).recentRecipients, expected);
    } else {
        QCOMPARE(awaitTask(restarted->rememberedAccounts()), expected);
        QCOMPARE(awaitTask(inMemory.rememberedAccounts()), expected);
    }
}

void TestPreferencesStore::storedAddressLists_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QStringList>("recipients");

    // These rows write a raw value under both list keys. They show how reading treats whatever an
    // earlier version or a damaged file left behind.
    QTest::newRow("empty text") << QVariant(QString()) << QStringList() << QStringList();
    QTest::newRow("not JSON") << QVariant(u"[\"ana@example.com\""_s) << QStringList() << QStringList();
    QTest::newRow("JSON object") << QVariant(u"{\"0\": \"ana@example.com\"}"_s) << QStringList()
                                 << QStringList();
    QTest::newRow("JSON text") << QVariant(u"\"ana@example.com\""_s) << QStringList() << QStringList();
    // A native settings list is rejected: only JSON array text counts.
    QTest::newRow("a list of the settings file, not a text")
        << QVariant(QStringList{u"ana@example.com"_s, u"bob@example.com"_s}) << QStringList()
        << QStringList();
    // Numbers, null, booleans, nested objects and arrays, entries with no at sign, and empty or
    // blank texts are all dropped. Strings that remain are trimmed and lower-cased.
    QTest::newRow("only the valid texts of mixed kinds")
        << QVariant(
               u"[1, \" Ana@Example.com \", null, true, {\"a\": \"b@c.d\"}, [\"e@f.g\"], \"no-at\", \"\", "
               u"\"  \", \"bob@example.com\"]"_s)
        << QStringList{u"ana@example.com"_s, u"bob@example.com"_s}
        << QStringList{u"ana@example.com"_s, u"bob@example.com"_s};
    // Reading differs between the lists. Accounts keep all four entries (only lower-cased);
    // recipients drop the repeats.
    QTest::newRow("duplicates of an earlier write")
        << QVariant(u"[\"ana@example.com\", \"bob@example.com\", \"ANA@example.com\", \"bob@example.com\"]"_s)
        << QStringList{u"ana@example.com"_s, u"bob@example.com"_s, u"ana@example.com"_s, u"bob@example.com"_s}
        << QStringList{u"ana@example.com"_s, u"bob@example.com"_s};

    QStringList fourteen;
    for (int i = 1; i <= 14; ++i)
        fourteen.append(u"user%1@example.com"_s.arg(i));
    // The fourteen entries are written through AddressList itself. Reading keeps all fourteen
    // accounts but only the first twelve recipients.
    QTest::newRow("longer than both limits")
        << QVariant(AddressList::write(fourteen)) << fourteen << fourteen.mid(0, 12);
}

void TestPreferencesStore::storedAddressLists()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, recipients);

    writeRawSetting(u"roruvidor.login.rememberedAccounts", stored);
    writeRawSetting(u"roruvidor.compose.recentRecipients", stored);
    const auto store = makeStore();
    QCOMPARE(awaitTask(store->rememberedAccounts()), accounts);
    QCOMPARE(awaitTask(store->load()).recentRecipients, recipients);

    InMemoryAppPreferencesStore inMemory;
    // The in-memory store is preset under the same keys. It must read the raw value exactly as the
    // file-backed store does.
    inMemory.presetStoredValue(u"roruvidor.login.rememberedAccounts", stored);
    inMemory.presetStoredValue(u"roruvidor.compose.recentRecipients", stored);
    QCOMPARE(awaitTask(inMemory.rememberedAccounts()), accounts);
    QCOMPARE(awaitTask(inMemory.load()).recentRecipients, recipients);

    // Remembering on top of an unusable list starts a clean one; usable entries are kept.
    awaitTask(store->rememberRecipient(u"new@example.com"_s));
    QCOMPARE(awaitTask(makeStore()->load()).recentRecipients,
             (QStringList{u"new@example.com"_s} + recipients).mid(0, AddressList::recentRecipientsLimit));
}

void TestPreferencesStore::storedTheme_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<AppThemePreference>>("expected");

    QTest::newRow("light") << QVariant(u"light"_s) << std::optional(AppThemePreference::light);
    QTest::newRow("dark") << QVariant(u"dark"_s) << std::optional(AppThemePreference::dark);
    QTest::newRow("system") << QVariant(u"system"_s) << std::optional(AppThemePreference::system);
    // Earlier theme names map to system instead of being dropped.
    QTest::newRow("earlier name focus") << QVariant(u"focus"_s) << std::optional(AppThemePreference::system);
    QTest::newRow("earlier name calm") << QVariant(u"calm"_s) << std::optional(AppThemePreference::system);
    QTest::newRow("unknown name") << QVariant(u"sepia"_s) << std::optional<AppThemePreference>();
    // Matching is case sensitive: "Dark" is not read as dark.
    QTest::newRow("other case") << QVariant(u"Dark"_s) << std::optional<AppThemePreference>();
    QTest::newRow("empty") << QVariant(QString()) << std::optional<AppThemePreference>();
    QTest::newRow("not a text") << QVariant(QStringList{u"dark"_s, u"light"_s})
                                << std::optional<AppThemePreference>();
}

void TestPreferencesStore::storedTheme()
{
    QFETCH(QVariant, stored);
    QFETCH(std::optional<AppThemePreference>, expected);

    writeRawSetting(u"roruvidor.preferences.theme", stored);
    QCOMPARE(awaitTask(makeStore()->load()).themePreference, expected);
}

void TestPreferencesStore::storedLocale_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<QLocale>>("expected");

    // Only "en" and "zh" are read. Other languages, full locale names and upper case give no
    // locale.
    QTest::newRow("English") << QVariant(u"en"_s) << std::optional(QLocale(QLocale::English));
    QTest::newRow("Chinese") << QVariant(u"zh"_s) << std::optional(QLocale(QLocale::Chinese));
    QTest::newRow("French") << QVariant(u"fr"_s) << std::optional<QLocale>();
    QTest::newRow("a full locale name") << QVariant(u"zh_CN"_s) << std::optional<QLocale>();
    QTest::newRow("upper case") << QVariant(u"EN"_s) << std::optional<QLocale>();
    QTest::newRow("empty") << QVariant(QString()) << std::optional<QLocale>();
}

void TestPreferencesStore::storedLocale()
{
    QFETCH(QVariant, stored);
    QFETCH(std::optional<QLocale>, expected);

    writeRawSetting(u"roruvidor.preferences.locale", stored);
    const std::optional<QLocale> loaded = awaitTask(makeStore()->load()).locale;
    QCOMPARE(loaded, expected);
    if (loaded)
        QCOMPARE(QLocale::languageToCode(loaded->language()), stored.toString());
}

void TestPreferencesStore::savedLocaleIsLanguageCode_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("code");

    // Saving keeps only the language code, so English for the United States and for the United
    // Kingdom are both stored as "en".
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << u"en"_s;
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"en"_s;
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << u"zh"_s;
}

void TestPreferencesStore::savedLocaleIsLanguageCode()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, code);

    awaitTask(makeStore()->saveLocale(locale));
    QCOMPARE(
        QSettings(settingsPath(), QSettings::IniFormat).value(u"roruvidor.preferences.locale"_s).toString(),
        code);
    QCOMPARE(awaitTask(makeStore()->load()).locale->language(), locale.language());
}

void TestPreferencesStore::storedTruthValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<std::optional<bool>>("expected");

    // Only real truth values are read. The text "maybe" and the number 1 are rejected, although 1
    // would convert to true.
    QTest::newRow("true") << QVariant(true) << std::optional(true);
    QTest::newRow("false") << QVariant(false) << std::optional(false);
    QTest::newRow("not a truth value") << QVariant(u"maybe"_s) << std::optional<bool>();
    QTest::newRow("a number") << QVariant(1) << std::optional<bool>();
    QTest::newRow("empty") << QVariant(QString()) << std::optional<bool>();
}

void TestPreferencesStore::storedTruthValue()
{
    QFETCH(QVariant, stored);
    QFETCH(std::optional<bool>, expected);

    // The same raw value goes under both keys, which must be read by the same rule.
    writeRawSetting(u"roruvidor.preferences.blockRemoteImages", stored);
    writeRawSetting(u"roruvidor.preferences.confirmExternalLinks", stored);
    const AppPreferencesSnapshot loaded = awaitTask(makeStore()->load());
    QCOMPARE(loaded.blockRemoteImages, expected);
    QCOMPARE(loaded.confirmExternalLinks, expected);
}

void TestPreferencesStore::sessionLivesInKeychainOnly()
{
    // Both tokens contain "secret", so the file scan below can look for that word in every byte.
    const AuthSession session{.accessToken = u"access-secret-7f3a"_s,
                              .refreshToken = u"refresh-secret-91c2"_s};
    awaitTask(makeStore()->saveAuthSession(session));
    awaitTask(makeStore()->saveLocale(QLocale(QLocale::English)));
    // The locale and the snapshot are saved too, so the settings file and the snapshot file exist
    // for the scan.
    awaitTask(makeStore()->saveMailboxSnapshot(sampleSnapshot()));

    // In the keychain as the JSON of the record, under the documented key.
    KeychainCredentialStore keychain(m_service);
    const std::optional<QString> stored = awaitTask(keychain.readSecret(u"roruvidor.auth.session"_s));
    QVERIFY(stored);
    // The keychain entry is the JSON object of the session, and it decodes back to an equal
    // session.
    QCOMPARE(AuthSession::fromJson(QJsonDocument::fromJson(stored->toUtf8()).object()), session);

    // Nowhere in the files.
    QDirIterator files(m_folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int fileCount = 0;
    while (files.hasNext()) {
        const QByteArray content = readAll(files.next());
        ++fileCount;
        QVERIFY2(!content.contains("secret"), qPrintable(files.filePath()));
    }
    // At least two files must have been scanned, so a scan that found nothing cannot pass.
    QVERIFY(fileCount >= 2);

    // A new store instance (the next run) finds it; clearing removes it from the keychain.
    const auto restarted = makeStore();
    // A new instance finds the session in the keychain; nothing in the files could hold it.
    QCOMPARE(awaitTask(restarted->load()).session, std::optional(session));
    awaitTask(restarted->clearAuthSession());
    QCOMPARE(awaitTask(keychain.readSecret(u"roruvidor.auth.session"_s)), std::nullopt);
    QCOMPARE(awaitTask(restarted->load()).session, std::nullopt);
    // Both the instance that cleared and a fresh one see no session, so no copy remains in memory
    // either.
    QCOMPARE(awaitTask(makeStore()->load()).session, std::nullopt);
    // Clearing again is harmless.
    awaitTask(restarted->clearAuthSession());
}

void TestPreferencesStore::storedSession_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<AuthSession>>("expected");

    const std::optional<AuthSession> none;
    // A session loads only when both tokens are present as non-empty strings. Every other shape
    // gives no session rather than an error.
    QTest::newRow("both tokens") << u"{\"accessToken\": \"a\", \"refreshToken\": \"r\"}"_s
                                 << std::optional(AuthSession{.accessToken = u"a"_s, .refreshToken = u"r"_s});
    QTest::newRow("empty text") << QString() << none;
    QTest::newRow("not JSON") << u"accessToken=a;refreshToken=r"_s << none;
    QTest::newRow("JSON list") << u"[\"a\", \"r\"]"_s << none;
    QTest::newRow("refresh token missing") << u"{\"accessToken\": \"a\"}"_s << none;
    QTest::newRow("refresh token empty") << u"{\"accessToken\": \"a\", \"refreshToken\": \"\"}"_s << none;
    QTest::newRow("access token empty") << u"{\"accessToken\": \"\", \"refreshToken\": \"r\"}"_s << none;
    QTest::newRow("token of the wrong kind") << u"{\"accessToken\": 12, \"refreshToken\": \"r\"}"_s << none;
}

void TestPreferencesStore::storedSession()
{
    QFETCH(QString, stored);
    QFETCH(std::optional<AuthSession>, expected);

    KeychainCredentialStore keychain(m_service);
    awaitTask(keychain.writeSecret(u"roruvidor.auth.session"_s, stored));
    QCOMPARE(awaitTask(makeStore()->load()).session, expected);

    InMemoryAppPreferencesStore inMemory;
    // The in-memory store is preset under the keychain key and must apply the same checks.
    inMemory.presetStoredValue(u"roruvidor.auth.session", stored);
    QCOMPARE(awaitTask(inMemory.load()).session, expected);
}

void TestPreferencesStore::failingCredentialStore()
{
    // A keychain that is there but refuses: loading still succeeds without a session, while saving and
    // clearing report the failure instead of pretending the session is stored or gone.
    KeyValueAppPreferencesStore store(std::make_unique<FailingCredentialStore>(), settingsPath(),
                                      dataFolder());
    // The locale is saved in the settings file, which needs no credentials, so it succeeds.
    awaitTask(store.saveLocale(QLocale(QLocale::Chinese)));
    const AppPreferencesSnapshot loaded = awaitTask(store.load());
    QCOMPARE(loaded.session, std::nullopt);
    QCOMPARE(loaded.locale, std::optional(QLocale(QLocale::Chinese)));
    const AuthSession session{.accessToken = u"a"_s, .refreshToken = u"r"_s};
    QVERIFY_THROWS_EXCEPTION(CredentialStoreError, awaitTask(store.saveAuthSession(session)));
    QVERIFY_THROWS_EXCEPTION(CredentialStoreError, awaitTask(store.clearAuthSession()));
    // A failed save leaves no session behind for the next load.
    QCOMPARE(awaitTask(store.load()).session, std::nullopt);
}

void TestPreferencesStore::snapshotRoundTrip()
{
    const MailboxSnapshot snapshot = sampleSnapshot();
    awaitTask(makeStore()->saveMailboxSnapshot(snapshot));
    QCOMPARE(awaitTask(makeStore()->load()).mailboxSnapshot, std::optional(snapshot));

    // Overwriting replaces it as a whole.
    MailboxSnapshot next = snapshot;
    // The replacement has one message fewer, another folder and no selection. An equal result
    // shows nothing of the first snapshot was merged in.
    next.messages.removeFirst();
    next.folder = MailFolder::unifiedInbox;
    next.selectedMessageId.reset();
    awaitTask(makeStore()->saveMailboxSnapshot(next));
    QCOMPARE(awaitTask(makeStore()->load()).mailboxSnapshot, std::optional(next));

    // Clearing removes the snapshot and nothing else.
    const auto store = makeStore();
    // The theme is saved just before clearing, to show that clearing the snapshot leaves the
    // settings file alone.
    awaitTask(store->saveThemePreference(AppThemePreference::light));
    awaitTask(store->clearMailboxSnapshot());
    // Clearing deletes the snapshot file itself.
    QVERIFY(!QFileInfo::exists(snapshotPath()));
    const AppPreferencesSnapshot loaded = awaitTask(makeStore()->load());
    QCOMPARE(loaded.mailboxSnapshot, std::nullopt);
    QCOMPARE(loaded.themePreference, std::optional(AppThemePreference::light));
    // Clearing when no snapshot file exists does not throw.
    awaitTask(store->clearMailboxSnapshot());
}

void TestPreferencesStore::storedSnapshot_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("readable");

    // Packs a JSON object and a separate list of message bodies with the codec. Rows can then
    // build files whose structure is valid but whose content is not.
    const auto stored = [](const char *json, const QList<QString> &bodies = {}) {
        return MailboxSnapshotCodec::pack(QJsonDocument::fromJson(json).object(), bodies);
    };
    const QByteArray whole = MailboxSnapshotCodec::write(sampleSnapshot());
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 16) << false;
    // Losing the last three bytes or adding one byte both make the file unreadable, so the stored
    // length must match exactly.
    QTest::newRow("cut short") << whole.left(whole.size() - 3) << false;
    QTest::newRow("trailing bytes") << whole + "x" << false;
    QTest::newRow("JSON text of an earlier build")
        << QJsonDocument(sampleSnapshot().toJson()).toJson() << false;
    // The count of bodies must match the count of messages, in either direction.
    QTest::newRow("a body too many") << stored("{}", {u"body"_s}) << false;
    QTest::newRow("a body missing") << stored(R"({"messages": [{"id": "m1"}]})") << false;
    QTest::newRow("messages of the wrong kind") << stored(R"({"messages": "none"})") << false;
    QTest::newRow("a message that is not an object") << stored(R"({"messages": [1]})", {u""_s}) << false;
    QTest::newRow("page of the wrong kind") << stored(R"({"page": "2"})") << false;
    // An object with no keys at all is readable, while a key of the wrong kind is not.
    QTest::newRow("every key missing") << stored("{}") << true;
    QTest::newRow("one message with its body")
        << stored(R"({"messages": [{"id": "m1"}]})", {u"Hi"_s}) << true;
}

void TestPreferencesStore::storedSnapshot()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, readable);

    QVERIFY(QDir().mkpath(dataFolder()));
    QFile file(snapshotPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written straight to the snapshot path, bypassing the store.
    QCOMPARE(file.write(stored), stored.size());
    file.close();
    const auto store = makeStore();
    QCOMPARE(awaitTask(store->load()).mailboxSnapshot.has_value(), readable);

    InMemoryAppPreferencesStore inMemory;
    // The in-memory store is preset with the same bytes under the snapshot key and must reach the
    // same verdict.
    inMemory.presetStoredValue(u"roruvidor.mailbox.snapshot", stored);
    QCOMPARE(awaitTask(inMemory.load()).mailboxSnapshot.has_value(), readable);

    // A damaged snapshot is simply replaced by the next one.
    awaitTask(store->saveMailboxSnapshot(sampleSnapshot()));
    QCOMPARE(awaitTask(store->load()).mailboxSnapshot, std::optional(sampleSnapshot()));
}

void TestPreferencesStore::damagedSettingsFile_data()
{
    QTest::addColumn<QByteArray>("content");

    // Both contents are unreadable as settings, or cut off.
    QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage\xff\xfe", 18);
    QTest::newRow("section never closed") << QByteArray("[General\nroruvidor.preferences.theme=dark\n");
}

void TestPreferencesStore::damagedSettingsFile()
{
    QFETCH(QByteArray, content);

    QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();

    // Loads without failing; the next write replaces the file and succeeds.
    const auto store = makeStore();
    const AppPreferencesSnapshot loaded = awaitTask(store->load());
    // Nothing is taken from the damaged file, and loading does not throw.
    QCOMPARE(loaded.locale, std::nullopt);
    QVERIFY(loaded.recentRecipients.isEmpty());
    awaitTask(store->saveLocale(QLocale(QLocale::Chinese)));
    awaitTask(store->rememberRecipient(u"bob@example.com"_s));
    const AppPreferencesSnapshot reloaded = awaitTask(makeStore()->load());
    // A fresh store reads both values, so the rewritten file is valid again.
    QCOMPARE(reloaded.locale, std::optional(QLocale(QLocale::Chinese)));
    QCOMPARE(reloaded.recentRecipients, QStringList{u"bob@example.com"_s});
}

void TestPreferencesStore::filesArePrivate()
{
    const auto store = makeStore();
    // Twice each: the first write creates the files, the second replaces them.
    for (int round = 0; round < 2; ++round) {
        awaitTask(store->saveBlockRemoteImages(round == 0));
        awaitTask(store->rememberAccount(u"ana@example.com"_s));
        awaitTask(store->saveMailboxSnapshot(sampleSnapshot()));
        for (const QString &path : {settingsPath(), snapshotPath()}) {
            const QFileInfo info(path);
            QVERIFY2(info.exists(), qPrintable(path));
            // No bit for group or others, and at least read and write for the owner.
            QCOMPARE(info.permissions() & groupOrOther, QFileDevice::Permissions());
            QVERIFY(info.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }
    // The config folder and the data folder must also be closed to group and others, and be
    // listable by the owner.
    for (const QString &folder : {QFileInfo(settingsPath()).absolutePath(), dataFolder()}) {
        const QFileInfo info(folder);
        QCOMPARE(info.permissions() & groupOrOther, QFileDevice::Permissions());
        QVERIFY(info.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner));
    }
}

void TestPreferencesStore::unwritableLocationsFail()
{
    // A plain file where the folders should be: writes fail loudly, reading still gives the defaults.
    const QString blocker = m_folder->filePath(u"blocker"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    KeyValueAppPreferencesStore store(std::make_unique<KeychainCredentialStore>(m_service),
                                      blocker + u"/config/preferences.ini"_s, blocker + u"/data"_s);
    // Each of the three kinds of write throws PreferencesStoreError: a plain setting, an address
    // list, and the snapshot file.
    QVERIFY_THROWS_EXCEPTION(PreferencesStoreError, awaitTask(store.saveLocale(QLocale(QLocale::English))));
    QVERIFY_THROWS_EXCEPTION(PreferencesStoreError, awaitTask(store.rememberAccount(u"ana@example.com"_s)));
    QVERIFY_THROWS_EXCEPTION(PreferencesStoreError, awaitTask(store.saveMailboxSnapshot(sampleSnapshot())));
    const AppPreferencesSnapshot loaded = awaitTask(store.load());
    QCOMPARE(loaded.mailboxSnapshot, std::nullopt);
    QVERIFY(loaded.recentRecipients.isEmpty());
}

void TestPreferencesStore::inMemoryStorePresetsCountsAndFails()
{
    const AuthSession session{.accessToken = u"a"_s, .refreshToken = u"r"_s};
    // Values given at construction are what load returns. Fields left out, such as the theme, stay
    // absent.
    InMemoryAppPreferencesStore store(AppPreferencesSnapshot{
        .locale = QLocale(QLocale::Chinese),
        .session = session,
        .mailboxSnapshot = sampleSnapshot(),
        .recentRecipients = {u"bob@example.com"_s},
    });
    store.presetRememberedAccounts({u"ana@example.com"_s});
    // Reading through stored() is not recorded as a call; the list checked at the end has no entry
    // for it.
    QCOMPARE(store.stored().session, std::optional(session));

    const AppPreferencesSnapshot loaded = awaitTask(store.load());
    QCOMPARE(loaded.locale, std::optional(QLocale(QLocale::Chinese)));
    QCOMPARE(loaded.themePreference, std::nullopt);
    QCOMPARE(loaded.session, std::optional(session));
    QCOMPARE(loaded.mailboxSnapshot, std::optional(sampleSnapshot()));
    QCOMPARE(loaded.recentRecipients, QStringList{u"bob@example.com"_s});
    QCOMPARE(awaitTask(store.rememberedAccounts()), QStringList{u"ana@example.com"_s});

    // A failing operation throws, is counted, and changes nothing.
    store.setFailing(InMemoryAppPreferencesStore::Operation::clearAuthSession);
    // A failing operation throws without changing the state, while other operations keep working.
    QVERIFY_THROWS_EXCEPTION(PreferencesStoreError, awaitTask(store.clearAuthSession()));
    QCOMPARE(store.stored().session, std::optional(session));
    awaitTask(store.clearMailboxSnapshot());
    QCOMPARE(store.stored().mailboxSnapshot, std::nullopt);
    // setFailingAll makes every operation fail, load included. It is undone on its own, and the
    // single-operation flag has to be cleared separately.
    store.setFailingAll();
    QVERIFY_THROWS_EXCEPTION(PreferencesStoreError, awaitTask(store.load()));
    store.setFailingAll(false);
    store.setFailing(InMemoryAppPreferencesStore::Operation::clearAuthSession, false);
    awaitTask(store.clearAuthSession());
    QCOMPARE(store.stored().session, std::nullopt);

    using Operation = InMemoryAppPreferencesStore::Operation;
    // The call log is in order and includes the calls that failed: the first clearAuthSession and
    // the second load. That is why clearAuthSession counts two.
    QCOMPARE(store.calls(), (QList<Operation>{Operation::load, Operation::rememberedAccounts,
                                              Operation::clearAuthSession, Operation::clearMailboxSnapshot,
                                              Operation::load, Operation::clearAuthSession}));
    QCOMPARE(store.callCount(Operation::clearAuthSession), qsizetype(2));
}

// Runs the tests under a QCoreApplication without GUI. Its event loop lets the awaited keychain
// and store tasks complete.
QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "test_preferences_store.moc"
