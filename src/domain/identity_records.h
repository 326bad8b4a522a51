#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

// The token pair of a signed-in session. Kept in the credential store only, and deliberately not a
// gadget: QML has no business reading tokens.
struct AuthSession
{
    QString accessToken{};
    QString refreshToken{};

    bool operator==(const AuthSession &) const = default;

    static AuthSession fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// The signed-in user.
struct CurrentUser
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool admin MEMBER admin)

public:
    QString name{};
    QString email{};
    bool admin = false;

    bool operator==(const CurrentUser &) const = default;

    // A missing "name" is the part of the address before its first at sign.
    static CurrentUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The local part of an address: the text before the first "@", or the whole text without one.
    static QString localPart(const QString &email);
};

// A mail account that the backend has linked to the user.
struct MailAccount
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString displayName MEMBER displayName)

public:
    static constexpr QStringView placeholderEmail = u"account@roruvidor.app";

    QString id = QStringLiteral("account-demo");
    QString email = placeholderEmail.toString();
    QString displayName = QStringLiteral("RoruvIdor");

    bool operator==(const MailAccount &) const = default;

    static MailAccount fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A provider offered for provider sign-in.
struct OAuthProviderOption
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString emailHint MEMBER emailHint)
    Q_PROPERTY(QString authorizationUrl MEMBER authorizationUrl)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString id{};
    QString label{};
    QString emailHint{};
    QString authorizationUrl{};
    bool enabled = false;

    bool operator==(const OAuthProviderOption &) const = default;

    static OAuthProviderOption fromJson(const QJsonObject &json);
};

// The answer to starting a provider sign-in: the handle to poll with and the page to open. The poll
// secret proves that a poll comes from the client that started the request; it is kept out of QML.
struct OAuthStartResult
{
    Q_GADGET
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QString authorizationUrl MEMBER authorizationUrl)
    Q_PROPERTY(QString userCode MEMBER userCode)

public:
    QString state{};
    QString authorizationUrl{};
    // The short code the provider's page shows too; empty when the backend sends none.
    QString userCode{};
    QString pollSecret{};

    bool operator==(const OAuthStartResult &) const = default;

    static OAuthStartResult fromJson(const QJsonObject &json);
};

// One poll of a provider sign-in. The session is there only when "session" holds an object.
struct OAuthSessionResult
{
    Q_GADGET
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString message MEMBER message)

public:
    QString status = QStringLiteral("pending");
    std::optional<AuthSession> session{};
    QString message{};

    bool operator==(const OAuthSessionResult &) const = default;

    static OAuthSessionResult fromJson(const QJsonObject &json);
};
