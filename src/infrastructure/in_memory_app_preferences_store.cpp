/*
 * Keeps preferences for tests in one hash of stored-form values under the persistent store's keys,
 * encoding on write and decoding on read through the same codecs, so a preset malformed value
 * reads back the way the real store would read it. Each interface method first passes through
 * enter(), which records the call and may throw before anything is stored. The preset and stored
 * helpers skip that step. loadSession() can be parked on a gate while reads are held, and
 * releaseSessionReads() resumes the parked coroutines.
 */
#include "in_memory_app_preferences_store.h"

#include "address_list.h"
#include "mailbox_snapshot_codec.h"
#include "preferences_codec.h"
#include "preferences_store_error.h"

using namespace Qt::StringLiterals;
using namespace PreferencesCodec;

InMemoryAppPreferencesStore::InMemoryAppPreferencesStore(const AppPreferencesSnapshot &values)
{
    // preset() does not go through enter(), so construction records no call and can never fail.
    preset(values);
}

void InMemoryAppPreferencesStore::preset(const AppPreferencesSnapshot &values)
{
    if (values.locale)
        store(localeKey, localeCode(*values.locale));
    if (values.themePreference)
        store(themeKey, themeName(*values.themePreference));
    if (values.blockRemoteImages)
        store(blockRemoteImagesKey, *values.blockRemoteImages);
    if (values.confirmExternalLinks)
        store(confirmExternalLinksKey, *values.confirmExternalLinks);
    if (values.session)
        store(sessionKey, writeSession(*values.session));
    if (values.mailboxSnapshot)
        store(mailboxSnapshotKey, MailboxSnapshotCodec::write(*values.mailboxSnapshot));
    // An empty list is not stored at all, so the key stays absent instead of holding an encoded
    // empty list.
    if (!values.recentRecipients.isEmpty())
        store(recentRecipientsKey, AddressList::write(values.recentRecipients));
}

void InMemoryAppPreferencesStore::presetRememberedAccounts(const QStringList &addresses)
{
    store(rememberedAccountsKey, AddressList::write(addresses));
}

void InMemoryAppPreferencesStore::presetStoredValue(QStringView key, const QVariant &value)
{
    store(key, value);
}

AppPreferencesSnapshot InMemoryAppPreferencesStore::stored() const
{
    AppPreferencesSnapshot snapshot;
    // Each field is decoded from its raw value by the persistent store's rules, so an absent or
    // malformed value comes back as whatever the codec makes of it.
    snapshot.locale = readLocale(storedValue(localeKey));
    snapshot.themePreference = readThemePreference(storedValue(themeKey));
    snapshot.blockRemoteImages = readTruth(storedValue(blockRemoteImagesKey));
    snapshot.confirmExternalLinks = readTruth(storedValue(confirmExternalLinksKey));
    snapshot.session = readSession(storedText(storedValue(sessionKey)));
    // An absent key gives an invalid QVariant whose byte array is empty, and
    // MailboxSnapshotCodec::read rejects empty input because the stream cannot read the header, so
    // no snapshot is reported.
    snapshot.mailboxSnapshot = MailboxSnapshotCodec::read(storedValue(mailboxSnapshotKey).toByteArray());
    snapshot.recentRecipients =
        AddressList::readRecentRecipients(storedText(storedValue(recentRecipientsKey)));
    return snapshot;
}

QStringList InMemoryAppPreferencesStore::storedRememberedAccounts() const
{
    return AddressList::read(storedText(storedValue(rememberedAccountsKey)));
}

QVariant InMemoryAppPreferencesStore::storedValue(QStringView key) const
{
    return m_values.value(key.toString());
}

void InMemoryAppPreferencesStore::setFailing(Operation operation, bool failing)
{
    if (failing)
        m_failing.insert(operation);
    else
        m_failing.remove(operation);
}

QCoro::Task<AppPreferencesSnapshot> InMemoryAppPreferencesStore::load()
{
    enter(Operation::load);
    co_return stored();
}

QCoro::Task<AppPreferencesSnapshot> InMemoryAppPreferencesStore::loadWithoutSession()
{
    enter(Operation::loadWithoutSession);
    AppPreferencesSnapshot snapshot = stored();
    // Built from the same stored() snapshot as load(), with only the session dropped.
    snapshot.session.reset();
    co_return snapshot;
}

QCoro::Task<std::optional<AuthSession>> InMemoryAppPreferencesStore::loadSession()
{
    enter(Operation::loadSession);
    // While reads are held, await_ready() is false and this coroutine's handle is parked in
    // m_heldSessionReads. The session is read only after resuming, so a session saved while
    // waiting is the one returned.
    co_await SessionReadGate{*this};
    co_return stored().session;
}

void InMemoryAppPreferencesStore::releaseSessionReads()
{
    // The flag is cleared before resuming, so the resumed readers and any later call pass the gate
    // at once.
    m_sessionReadsHeld = false;
    // The parked list is taken out before resuming, so a reader that is parked again during the
    // loop lands in the fresh list and the loop does not iterate a changing vector.
    const std::vector<std::coroutine_handle<>> readers = std::exchange(m_heldSessionReads, {});
    for (const std::coroutine_handle<> reader : readers)
        reader.resume();
}

QCoro::Task<> InMemoryAppPreferencesStore::saveLocale(QLocale locale)
{
    enter(Operation::saveLocale);
    store(localeKey, localeCode(locale));
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::saveThemePreference(AppThemePreference preference)
{
    enter(Operation::saveThemePreference);
    store(themeKey, themeName(preference));
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::saveBlockRemoteImages(bool value)
{
    enter(Operation::saveBlockRemoteImages);
    store(blockRemoteImagesKey, value);
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::saveConfirmExternalLinks(bool value)
{
    enter(Operation::saveConfirmExternalLinks);
    store(confirmExternalLinksKey, value);
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::saveAuthSession(AuthSession session)
{
    enter(Operation::saveAuthSession);
    store(sessionKey, writeSession(session));
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::clearAuthSession()
{
    enter(Operation::clearAuthSession);
    // With the key removed, stored() decodes the session from an invalid value, which is the same
    // path an empty store takes.
    remove(sessionKey);
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::saveMailboxSnapshot(MailboxSnapshot snapshot)
{
    enter(Operation::saveMailboxSnapshot);
    store(mailboxSnapshotKey, MailboxSnapshotCodec::write(snapshot));
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::clearMailboxSnapshot()
{
    enter(Operation::clearMailboxSnapshot);
    remove(mailboxSnapshotKey);
    co_return;
}

QCoro::Task<> InMemoryAppPreferencesStore::rememberAccount(QString email)
{
    enter(Operation::rememberAccount);
    // An address that does not normalise is dropped silently, but the call has already been
    // recorded by enter().
    const std::optional<QString> address = AddressList::normalise(email);
    if (!address)
        co_return;
    // The list is rebuilt from what is stored now, with the new address put first by withFirst
    // under rememberedAccountsLimit.
    store(rememberedAccountsKey,
          AddressList::write(AddressList::withFirst(*address, storedRememberedAccounts(),
                                                    AddressList::rememberedAccountsLimit)));
}

QCoro::Task<QStringList> InMemoryAppPreferencesStore::rememberedAccounts()
{
    enter(Operation::rememberedAccounts);
    co_return storedRememberedAccounts();
}

QCoro::Task<> InMemoryAppPreferencesStore::rememberRecipient(QString email)
{
    enter(Operation::rememberRecipient);
    const std::optional<QString> address = AddressList::normalise(email);
    if (!address)
        co_return;
    // Read with readRecentRecipients, the same rule stored() uses, so a damaged stored list is
    // handled the same way here.
    const QStringList current =
        AddressList::readRecentRecipients(storedText(storedValue(recentRecipientsKey)));
    store(recentRecipientsKey,
          AddressList::write(AddressList::withFirst(*address, current, AddressList::recentRecipientsLimit)));
}

void InMemoryAppPreferencesStore::enter(Operation operation)
{
    // The call is appended before the failure check, so failed calls still show up in calls() and
    // callCount().
    m_calls.append(operation);
    // setFailingAll wins over the per-operation set, so setFailing(operation, false) does not lift
    // it.
    if (m_failingAll || m_failing.contains(operation))
        throw PreferencesStoreError(u"The preferences store was set to fail"_s);
}

void InMemoryAppPreferencesStore::store(QStringView key, const QVariant &value)
{
    // insert replaces any earlier value under the key.
    m_values.insert(key.toString(), value);
}

void InMemoryAppPreferencesStore::remove(QStringView key)
{
    m_values.remove(key.toString());
}
