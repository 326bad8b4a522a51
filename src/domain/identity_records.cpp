/*
 * Builds the identity and sign-in records from backend JSON through JsonReader, so a present field
 * of the wrong kind throws RecordTypeError. AuthSession, CurrentUser and MailAccount also write
 * themselves back with toJson under the same keys that fromJson reads, so a written record reads
 * back equal. OAuthSessionResult nests AuthSession::fromJson for its session.
 */
#include "identity_records.h"

#include "json_reader.h"

using namespace Qt::StringLiterals;

AuthSession AuthSession::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .accessToken = reader.text(u"accessToken"_s),
        .refreshToken = reader.text(u"refreshToken"_s),
    };
}

QJsonObject AuthSession::toJson() const
{
    return {{u"accessToken"_s, accessToken}, {u"refreshToken"_s, refreshToken}};
}

QString CurrentUser::localPart(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    return at < 0 ? email : email.left(at);
}

CurrentUser CurrentUser::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    CurrentUser user;
    user.email = reader.text(u"email"_s);
    // Only a missing or null "name" falls back; a present empty name stays empty.
    if (const std::optional<QString> name = reader.optionalText(u"name"_s))
        user.name = *name;
    else
        user.name = localPart(user.email);
    user.admin = reader.truth(u"admin"_s);
    return user;
}

QJsonObject CurrentUser::toJson() const
{
    return {{u"name"_s, name}, {u"email"_s, email}, {u"admin"_s, admin}};
}

MailAccount MailAccount::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // The fallbacks repeat the member initialisers, so an empty object reads back equal to a
    // default MailAccount.
    return {
        .id = reader.text(u"id"_s, u"account-demo"_s),
        .email = reader.text(u"email"_s, placeholderEmail.toString()),
        .displayName = reader.text(u"displayName"_s, u"RoruvIdor"_s),
    };
}

QJsonObject MailAccount::toJson() const
{
    return {{u"id"_s, id}, {u"email"_s, email}, {u"displayName"_s, displayName}};
}

OAuthProviderOption OAuthProviderOption::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .id = reader.text(u"id"_s),
        .label = reader.text(u"label"_s),
        .emailHint = reader.text(u"emailHint"_s),
        .authorizationUrl = reader.text(u"authorizationUrl"_s),
        .enabled = reader.truth(u"enabled"_s),
    };
}

OAuthStartResult OAuthStartResult::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // The value is still type-checked, so a non-integer "expiresInSeconds" throws.
    reader.whole(u"expiresInSeconds"_s); // accepted, not kept
    return {
        .state = reader.text(u"state"_s),
        .authorizationUrl = reader.text(u"authorizationUrl"_s),
        .userCode = reader.text(u"userCode"_s),
        .pollSecret = reader.text(u"pollSecret"_s),
    };
}

OAuthSessionResult OAuthSessionResult::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // "session" is read directly rather than through the reader, so a null, text or other
    // non-object value leaves the session empty instead of throwing.
    const QJsonValue session = json.value(u"session"_s);
    return {
        .status = reader.text(u"status"_s, u"pending"_s),
        .session =
            session.isObject() ? std::optional(AuthSession::fromJson(session.toObject())) : std::nullopt,
        .message = reader.text(u"message"_s),
    };
}
