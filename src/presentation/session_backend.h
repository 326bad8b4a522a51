#pragma once

#include "application/app_feedback_message.h"
#include "backend_context.h"
#include "domain/identity_records.h"

#include <QCoro/QCoroQmlTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the shell, the start-up screen and the login page read: the session, the language, the theme and
// the preferences, and the current feedback as text in the language of the moment. Operations take
// scalars; a provider is named by its id among those of the last loadOAuthProviders().
class SessionBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(bool initialized READ initialized NOTIFY initializedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool authenticated READ authenticated NOTIFY authenticatedChanged)
    // "en" or "zh".
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    // A Theme value.
    Q_PROPERTY(int themePreference READ themePreference NOTIFY themePreferenceChanged)
    Q_PROPERTY(bool blockRemoteImages READ blockRemoteImages NOTIFY blockRemoteImagesChanged)
    Q_PROPERTY(bool confirmExternalLinks READ confirmExternalLinks NOTIFY confirmExternalLinksChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY userChanged)
    // The current error and notice: their text in the language of the moment (empty for none), their
    // serial (0 for none; a new message has a new serial even with the same text; a double, which holds
    // it exactly, since QML has no 64-bit whole number) and kind (a
    // FeedbackKind value, -1 for none).
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    Q_PROPERTY(double errorSerial READ errorSerial NOTIFY errorChanged)
    Q_PROPERTY(int errorKind READ errorKind NOTIFY errorChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(double noticeSerial READ noticeSerial NOTIFY noticeChanged)
    Q_PROPERTY(int noticeKind READ noticeKind NOTIFY noticeChanged)
    // While a provider sign-in is polled: true, and the short code its page shows too (empty when the
    // backend sent none).
    Q_PROPERTY(bool oauthPolling READ oauthPolling NOTIFY oauthPollChanged)
    Q_PROPERTY(QString oauthUserCode READ oauthUserCode NOTIFY oauthPollChanged)

public:
    explicit SessionBackend(const BackendContext &context, QObject *parent = nullptr);
    static SessionBackend *create(QQmlEngine *engine, QJSEngine *);

    bool initialized() const { return m_initialized; }
    bool loading() const { return m_loading; }
    bool authenticated() const { return m_authenticated; }
    QString languageCode() const { return m_languageCode; }
    int themePreference() const { return m_themePreference; }
    bool blockRemoteImages() const { return m_blockRemoteImages; }
    bool confirmExternalLinks() const { return m_confirmExternalLinks; }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString userEmail() const { return m_user ? m_user->email : QString(); }
    bool isAdmin() const { return m_user && m_user->admin; }
    QString errorText() const;
    quint64 errorSerial() const { return m_error ? m_error->serial() : 0; }
    int errorKind() const { return m_error ? int(m_error->kind()) : -1; }
    QString noticeText() const;
    quint64 noticeSerial() const { return m_notice ? m_notice->serial() : 0; }
    int noticeKind() const { return m_notice ? int(m_notice->kind()) : -1; }
    bool oauthPolling() const { return m_oauthUserCode.has_value(); }
    QString oauthUserCode() const { return m_oauthUserCode.value_or(QString()); }

    Q_INVOKABLE void setLocale(const QString &languageCode);
    Q_INVOKABLE void setThemePreference(int theme);
    Q_INVOKABLE void setBlockRemoteImages(bool value);
    Q_INVOKABLE void setConfirmExternalLinks(bool value);
    Q_INVOKABLE QCoro::QmlTask checkForUpdates(bool silentWhenCurrent = false);

    // A password sign-in (or registration in register mode) in the state's language.
    Q_INVOKABLE QCoro::QmlTask signIn(bool registerMode, const QString &name, const QString &email,
                                      const QString &password);
    // `then` receives the providers (records with id, label, ...), which later calls name by id.
    Q_INVOKABLE QCoro::QmlTask loadOAuthProviders();
    // `then` receives true when signed in.
    Q_INVOKABLE QCoro::QmlTask signInWithProvider(const QString &providerId);
    // Stops waiting for the provider sign-in under way; its signInWithProvider answers false.
    Q_INVOKABLE void cancelOAuthSignIn();
    Q_INVOKABLE QCoro::QmlTask signOut();

    // The provider `id` of the last list loaded, or none.
    std::optional<OAuthProviderOption> provider(const QString &id) const;

Q_SIGNALS:
    void initializedChanged();
    void loadingChanged();
    void authenticatedChanged();
    void languageCodeChanged();
    void themePreferenceChanged();
    void blockRemoteImagesChanged();
    void confirmExternalLinksChanged();
    void userChanged();
    void errorChanged();
    void noticeChanged();
    void oauthPollChanged();

private:
    void follow();
    QCoro::Task<QVariant> providerList();

    MailControllerState &m_controller;
    bool m_initialized = false;
    bool m_loading = false;
    bool m_authenticated = false;
    QString m_languageCode;
    int m_themePreference = 0;
    bool m_blockRemoteImages = true;
    bool m_confirmExternalLinks = true;
    std::optional<CurrentUser> m_user;
    std::optional<AppFeedbackMessage> m_error;
    std::optional<AppFeedbackMessage> m_notice;
    std::optional<QString> m_oauthUserCode;
    QList<OAuthProviderOption> m_providers;
};
