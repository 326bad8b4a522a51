/*
 * Persists preferences in three places. The small values go through one QSettings INI handle, the
 * mailbox snapshot goes to its own file in the data folder through QSaveFile, and the session goes
 * only to the injected CredentialStore. Reads decode with the same PreferencesCodec and
 * AddressList rules the in-memory store uses. Every settings write goes through writeSetting,
 * which creates the folder, syncs, recovers from a damaged file and narrows permissions. When the
 * credential store is unavailable, saveAuthSession keeps the session in m_unpersistedSession, and
 * loadSession prefers that copy for the rest of the run.
 */
#include "key_value_app_preferences_store.h"

#include "address_list.h"
#include "credential_store_error.h"
#include "mailbox_snapshot_codec.h"
#include "preferences_codec.h"
#include "preferences_store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Owner read and write only, applied to the settings file and the snapshot file.
constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Folders also need the owner execute bit, or the owner could not enter them.
constexpr QFileDevice::Permissions privateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates a missing folder readable by the user only; an existing folder is left as it is.
void ensureFolder(const QString &path)
{
    const QDir folder(path);
    if (folder.exists())
        return;
    const QString absolute = folder.absolutePath();
    const QFileInfo info(absolute);
    // mkpath creates any missing parents with default permissions, and only the last level gets
    // privateFolder from mkdir.
    if (!QDir().mkpath(info.absolutePath()) || !QDir().mkdir(absolute, privateFolder))
        throw PreferencesStoreError(u"Cannot create the folder %1"_s.arg(absolute));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, which the snapshot codec rejects, so loading
    // reports no snapshot instead of throwing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// m_settings is built from m_settingsFilePath, which the class declares earlier, so the path is
// already set when QSettings opens it.
KeyValueAppPreferencesStore::KeyValueAppPreferencesStore(std::unique_ptr<CredentialStore> credentials,
                                                         QString settingsFilePath, QString dataFolder)
    : m_credentials(std::move(credentials))
    , m_dataFolder(std::move(dataFolder))
    , m_settingsFilePath(std::move(settingsFilePath))
    , m_settings(std::make_unique<QSettings>(m_settingsFilePath, QSettings::IniFormat))
{}

QString KeyValueAppPreferencesStore::defaultSettingsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(u"preferences.ini"_s);
}

QString KeyValueAppPreferencesStore::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QCoro::Task<AppPreferencesSnapshot> KeyValueAppPreferencesStore::load()
{
    // loadSession() swallows every credential store error, so load() fails only for the settings
    // or snapshot reads. A credential store that is slow to answer still delays the whole load.
    AppPreferencesSnapshot snapshot = co_await loadWithoutSession();
    snapshot.session = co_await loadSession();
    co_return snapshot;
}

QCoro::Task<AppPreferencesSnapshot> KeyValueAppPreferencesStore::loadWithoutSession()
{
    using namespace PreferencesCodec;
    AppPreferencesSnapshot snapshot;
    snapshot.locale = readLocale(m_settings->value(localeKey));
    snapshot.themePreference = readThemePreference(m_settings->value(themeKey));
    snapshot.blockRemoteImages = readTruth(m_settings->value(blockRemoteImagesKey));
    snapshot.confirmExternalLinks = readTruth(m_settings->value(confirmExternalLinksKey));
    // A missing, foreign or damaged snapshot file gives no snapshot rather than an error.
    snapshot.mailboxSnapshot = MailboxSnapshotCodec::read(readFile(snapshotFilePath()));
    snapshot.recentRecipients = AddressList::readRecentRecipients(setting(recentRecipientsKey));
    co_return snapshot;
}

QCoro::Task<> KeyValueAppPreferencesStore::saveLocale(QLocale locale)
{
    writeSetting(PreferencesCodec::localeKey, PreferencesCodec::localeCode(locale));
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::saveThemePreference(AppThemePreference preference)
{
    writeSetting(PreferencesCodec::themeKey, PreferencesCodec::themeName(preference));
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::saveBlockRemoteImages(bool value)
{
    writeSetting(PreferencesCodec::blockRemoteImagesKey, value);
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::saveConfirmExternalLinks(bool value)
{
    writeSetting(PreferencesCodec::confirmExternalLinksKey, value);
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::saveAuthSession(AuthSession session)
{
    try {
        co_await m_credentials->writeSecret(PreferencesCodec::sessionKey.toString(),
                                            PreferencesCodec::writeSession(session));
        // After a successful write, the copy kept for this run is dropped, so later loadSession()
        // calls read the credential store again.
        m_unpersistedSession.reset();
    } catch (const CredentialStoreError &error) {
        // A Failed error is rethrown and leaves any earlier run-only session as it was. Only
        // Unavailable falls back to memory.
        if (error.kind() != CredentialStoreError::Kind::Unavailable)
            throw;
        m_unpersistedSession = std::move(session);
    }
}

QCoro::Task<> KeyValueAppPreferencesStore::clearAuthSession()
{
    // Cleared before the await, so even when the removal throws, this run no longer hands out the
    // old session.
    m_unpersistedSession.reset();
    try {
        co_await m_credentials->removeSecret(PreferencesCodec::sessionKey.toString());
    } catch (const CredentialStoreError &error) {
        // A store that cannot be reached cannot be cleared either; what it may still hold is a session
        // the backend has ended, which fails its first refresh and is cleared then.
        if (error.kind() != CredentialStoreError::Kind::Unavailable)
            throw;
    }
}

QCoro::Task<> KeyValueAppPreferencesStore::saveMailboxSnapshot(MailboxSnapshot snapshot)
{
    // QSaveFile writes to a temporary file and replaces the snapshot only on commit, so a failed
    // write leaves the previous snapshot intact. Permissions are narrowed before any bytes are
    // written.
    ensureFolder(m_dataFolder);
    QSaveFile file(snapshotFilePath());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privateFile))
        throw PreferencesStoreError(u"Cannot write the mailbox snapshot: %1"_s.arg(file.errorString()));
    const QByteArray stored = MailboxSnapshotCodec::write(snapshot);
    // A short write or a failed commit throws. The uncommitted temporary file is discarded when
    // QSaveFile is destroyed.
    if (file.write(stored) != stored.size() || !file.commit())
        throw PreferencesStoreError(u"Cannot write the mailbox snapshot: %1"_s.arg(file.errorString()));
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::clearMailboxSnapshot()
{
    QFile file(snapshotFilePath());
    // A snapshot file that does not exist counts as already cleared.
    if (file.exists() && !file.remove())
        throw PreferencesStoreError(u"Cannot remove the mailbox snapshot: %1"_s.arg(file.errorString()));
    co_return;
}

QCoro::Task<> KeyValueAppPreferencesStore::rememberAccount(QString email)
{
    const std::optional<QString> address = AddressList::normalise(email);
    if (!address)
        co_return;
    // The new list is built from what the file holds now, with the address put first and cut to
    // rememberedAccountsLimit.
    const QStringList current = AddressList::read(setting(PreferencesCodec::rememberedAccountsKey));
    writeSetting(
        PreferencesCodec::rememberedAccountsKey,
        AddressList::write(AddressList::withFirst(*address, current, AddressList::rememberedAccountsLimit)));
}

QCoro::Task<QStringList> KeyValueAppPreferencesStore::rememberedAccounts()
{
    co_return AddressList::read(setting(PreferencesCodec::rememberedAccountsKey));
}

QCoro::Task<> KeyValueAppPreferencesStore::rememberRecipient(QString email)
{
    const std::optional<QString> address = AddressList::normalise(email);
    if (!address)
        co_return;
    const QStringList current =
        AddressList::readRecentRecipients(setting(PreferencesCodec::recentRecipientsKey));
    writeSetting(
        PreferencesCodec::recentRecipientsKey,
        AddressList::write(AddressList::withFirst(*address, current, AddressList::recentRecipientsLimit)));
}

QCoro::Task<std::optional<AuthSession>> KeyValueAppPreferencesStore::loadSession()
{
    // The run-only session wins over the credential store, since it is only set when that store
    // could not be reached.
    if (m_unpersistedSession)
        co_return m_unpersistedSession;
    try {
        const std::optional<QString> stored =
            co_await m_credentials->readSecret(PreferencesCodec::sessionKey.toString());
        // A stored text that readSession cannot decode also ends as no session.
        co_return stored ? PreferencesCodec::readSession(*stored) : std::nullopt;
    } catch (const CredentialStoreError &) {
        // A keychain that cannot be read holds no session this run can use.
        co_return std::nullopt;
    }
}

QString KeyValueAppPreferencesStore::setting(QStringView key) const
{
    // storedText turns the raw QVariant into text, so the AddressList readers always get a string.
    return PreferencesCodec::storedText(m_settings->value(key));
}

void KeyValueAppPreferencesStore::writeSetting(QStringView key, const QVariant &value)
{
    // The settings folder is checked on every write, because QSettings cannot sync into a folder
    // that does not exist.
    ensureFolder(QFileInfo(m_settingsFilePath).absolutePath());
    m_settings->setValue(key, value);
    m_settings->sync();
    if (m_settings->status() == QSettings::FormatError) {
        // The file held something unreadable, which this write has replaced. QSettings keeps
        // reporting the first error it met, so a fresh handle tells whether the write went through.
        m_settings = std::make_unique<QSettings>(m_settingsFilePath, QSettings::IniFormat);
        // The fresh handle knows nothing of the first handle's change, so the value is set and
        // synced again through it.
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    // QSettings creates the file with the default permissions; narrow them on every write, since a
    // replaced file may not keep them.
    if (m_settings->status() != QSettings::NoError || !QFile::setPermissions(m_settingsFilePath, privateFile))
        throw PreferencesStoreError(u"Cannot write the settings file %1"_s.arg(m_settingsFilePath));
}

QString KeyValueAppPreferencesStore::snapshotFilePath() const
{
    // The file name is the snapshot key with a ".dat" suffix, directly inside the data folder.
    return QDir(m_dataFolder).filePath(PreferencesCodec::mailboxSnapshotKey.toString() + u".dat"_s);
}
