/*
 * Converts preference values between their stored form and domain types. Every reader returns none
 * rather than throwing when a value is absent, of the wrong kind or does not decode. storedText
 * gates all the text readers: only a QString variant counts as text. decodeObject parses the JSON
 * object behind a stored session.
 */
#include "preferences_codec.h"

#include "domain/record_type_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>

using namespace Qt::StringLiterals;

namespace PreferencesCodec {

namespace {

// Malformed JSON gives a null document, which is not an object, so it reads as none like empty
// text does.
std::optional<QJsonObject> decodeObject(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QString storedText(const QVariant &stored)
{
    // Only an actual text variant passes; a stored number or byte array reads as empty text and is
    // not converted.
    if (stored.typeId() != QMetaType::QString)
        return {};
    return stored.toString();
}

QString localeCode(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

std::optional<QLocale> readLocale(const QVariant &stored)
{
    const QString code = storedText(stored);
    // Only English and Chinese are accepted; "en" gives English, while "fr" or empty text gives
    // none.
    for (const QLocale::Language language : std::array{QLocale::English, QLocale::Chinese}) {
        if (QLocale::languageToCode(language) == code)
            return QLocale(language);
    }
    return std::nullopt;
}

QString themeName(AppThemePreference preference)
{
    return themePreferenceName(preference);
}

std::optional<AppThemePreference> readThemePreference(const QVariant &stored)
{
    const QString name = storedText(stored);
    // The retired names are checked before the general lookup, which is handed only current names.
    if (name == u"calm"_s || name == u"focus"_s)
        return AppThemePreference::system;
    return themePreferenceFromName(name);
}

std::optional<bool> readTruth(const QVariant &stored)
{
    // A bool variant is taken directly. Text must match exactly, so "TRUE" or "1" reads as none.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    const QString text = storedText(stored);
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    return std::nullopt;
}

QString writeSession(const AuthSession &session)
{
    return QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<AuthSession> readSession(const QString &stored)
{
    const std::optional<QJsonObject> object = decodeObject(stored.toUtf8());
    if (!object)
        return std::nullopt;
    try {
        AuthSession session = AuthSession::fromJson(*object);
        // A session that parses but lacks either token reads as none.
        if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
            return std::nullopt;
        return session;
    } catch (const RecordTypeError &) {
        return std::nullopt;
    }
}

} // namespace PreferencesCodec
