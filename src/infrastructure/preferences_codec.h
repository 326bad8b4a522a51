#pragma once

#include "domain/identity_records.h"
#include "domain/mail_enums.h"
#include "domain/mailbox_snapshot.h"

#include <QByteArray>
#include <QLocale>
#include <QStringView>
#include <QVariant>
#include <optional>

// The stored keys and how each stored value is written and read back, shared by every preferences
// store. Readers never fail: a value of the wrong kind, or one that does not decode, reads as none.
namespace PreferencesCodec {

inline constexpr QStringView sessionKey = u"roruvidor.auth.session";
inline constexpr QStringView mailboxSnapshotKey = u"roruvidor.mailbox.snapshot";
inline constexpr QStringView rememberedAccountsKey = u"roruvidor.login.rememberedAccounts";
inline constexpr QStringView recentRecipientsKey = u"roruvidor.compose.recentRecipients";
inline constexpr QStringView localeKey = u"roruvidor.preferences.locale";
inline constexpr QStringView themeKey = u"roruvidor.preferences.theme";
inline constexpr QStringView blockRemoteImagesKey = u"roruvidor.preferences.blockRemoteImages";
inline constexpr QStringView confirmExternalLinksKey = u"roruvidor.preferences.confirmExternalLinks";

// The text of a stored value; empty for a value that is absent or not a text.
QString storedText(const QVariant &stored);

// The language code stored for a locale ("en", "zh").
QString localeCode(const QLocale &locale);
// The supported locale ("en", then "zh") whose code equals the stored text.
std::optional<QLocale> readLocale(const QVariant &stored);

// The stored name of a theme preference ("light", "dark", "system").
QString themeName(AppThemePreference preference);
// Also reads the retired names "calm" and "focus", as the system theme.
std::optional<AppThemePreference> readThemePreference(const QVariant &stored);

// A truth value, or its text form "true" / "false" as text-only stores keep it.
std::optional<bool> readTruth(const QVariant &stored);

QString writeSession(const AuthSession &session);
// A session counts only with both tokens non-empty.
std::optional<AuthSession> readSession(const QString &stored);

} // namespace PreferencesCodec
