// The stored preferences: the codec's readers on any stored text, and a whole settings file of any content
// read through the store as the next launch reads it. Invariants: nothing throws; a value reads as one
// the client writes or as none; a session reads back as written; stored address lists give normalised
// addresses only, recent recipients without duplicates and at most twelve.
#include "fuzz_check.h"
#include "infrastructure/address_list.h"
#include "infrastructure/credential_store.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/preferences_codec.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <exception>
#include <memory>

namespace {

class NoCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> readSecret(QString) override { co_return std::nullopt; }
    QCoro::Task<> writeSecret(QString, QString) override { co_return; }
    QCoro::Task<> removeSecret(QString) override { co_return; }
};

// The store's load, which completes at once without a credential store to wait for.
QCoro::Task<> capture(QCoro::Task<AppPreferencesSnapshot> load, std::optional<AppPreferencesSnapshot> &loaded)
{
    loaded = co_await load;
}

void checkAddresses(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        FUZZ_CHECK(AddressList::normalise(address) == std::optional(address));
    }
}

void checkText(const QString &text)
{
    using namespace PreferencesCodec;
    const QVariant stored(text);
    if (const std::optional<QLocale> locale = readLocale(stored))
        FUZZ_CHECK(localeCode(*locale) == text);
    if (const std::optional<AppThemePreference> theme = readThemePreference(stored))
        FUZZ_CHECK(readThemePreference(QVariant(themeName(*theme))) == theme);
    if (const std::optional<bool> truth = readTruth(stored))
        FUZZ_CHECK(text == (*truth ? u"true" : u"false"));
    if (const std::optional<AuthSession> session = readSession(text)) {
        FUZZ_CHECK(!session->accessToken.isEmpty() && !session->refreshToken.isEmpty());
        FUZZ_CHECK(readSession(writeSession(*session)) == session);
    }
    checkAddresses(AddressList::read(text));
    const QStringList recent = AddressList::readRecentRecipients(text);
    checkAddresses(recent);
    FUZZ_CHECK(recent.size() <= AddressList::recentRecipientsLimit);
    FUZZ_CHECK(QSet<QString>(recent.cbegin(), recent.cend()).size() == recent.size());
}

void checkSettingsFile(const QByteArray &content)
{
    static QTemporaryDir folder;
    const QString settingsPath = QDir(folder.path()).filePath(QStringLiteral("preferences.ini"));
    {
        QFile file(settingsPath);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    KeyValueAppPreferencesStore store(std::make_unique<NoCredentialStore>(), settingsPath,
                                      QDir(folder.path()).filePath(QStringLiteral("data")));
    std::optional<AppPreferencesSnapshot> loaded;
    try {
        capture(store.load(), loaded);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "load threw: %s\n", error.what());
        FUZZ_FAIL("reading a settings file threw");
    }
    FUZZ_CHECK(loaded.has_value());
    if (loaded->locale)
        FUZZ_CHECK(loaded->locale->language() == QLocale::English || loaded->locale->language() == QLocale::Chinese);
    checkAddresses(loaded->recentRecipients);
    FUZZ_CHECK(loaded->recentRecipients.size() <= AddressList::recentRecipientsLimit);
    FUZZ_CHECK(!loaded->session.has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0)
        checkText(QString::fromUtf8(bytes));
    else
        checkSettingsFile(bytes);
    return 0;
}
