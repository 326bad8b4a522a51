#pragma once

#include "backend_context.h"
#include "domain/identity_records.h"
#include "domain/settings_records.h"
#include "settings_panel_state.h"

#include <QCoro/QCoroQmlTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// What the settings panel reads (the properties and lists of SettingsPanelState, following every
// publication) and calls. Records (accounts, storage files, notifications, trust-list entries) are named
// by id, plans by code, providers by id among those of the last loadOAuthProviders().
class SettingsBackend : public SettingsPanelState
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("Built by AppServices")

    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY isAdminChanged)
    // While an account connection is polled: true, and the short code the provider's page shows too
    // (empty when the backend sent none).
    Q_PROPERTY(bool oauthPolling READ oauthPolling NOTIFY oauthPollChanged)
    Q_PROPERTY(QString oauthUserCode READ oauthUserCode NOTIFY oauthPollChanged)

public:
    explicit SettingsBackend(const BackendContext &context, QObject *parent = nullptr);
    static SettingsBackend *create(QQmlEngine *engine, QJSEngine *);

    bool isAdmin() const { return m_isAdmin; }
    bool oauthPolling() const { return m_oauthUserCode.has_value(); }
    QString oauthUserCode() const { return m_oauthUserCode.value_or(QString()); }

    Q_INVOKABLE QCoro::QmlTask loadSettings();
    Q_INVOKABLE QCoro::QmlTask syncAccount(const QString &accountId);
    Q_INVOKABLE QCoro::QmlTask deleteAccount(const QString &accountId);
    // `then` receives the providers (records with id, label, ...).
    Q_INVOKABLE QCoro::QmlTask loadOAuthProviders();
    // `then` receives true when the connection completed.
    Q_INVOKABLE QCoro::QmlTask connectProviderAccount(const QString &providerId);
    // Stops waiting for the connection under way; its connectProviderAccount answers false.
    Q_INVOKABLE void cancelOAuthSignIn();
    Q_INVOKABLE QCoro::QmlTask deleteStorageFile(const QString &fileId);
    Q_INVOKABLE QCoro::QmlTask downloadStorageFile(const QString &fileId);
    Q_INVOKABLE QCoro::QmlTask markNotificationRead(const QString &notificationId);
    Q_INVOKABLE QCoro::QmlTask saveTrustedDomain(const QString &domain, const QString &companyName);
    Q_INVOKABLE QCoro::QmlTask deleteTrustedDomain(const QString &itemId);
    // `registrationDate` is a date, or null/undefined for none.
    Q_INVOKABLE QCoro::QmlTask saveVerifiedCompany(const QString &city, const QString &companyName,
                                                   const QString &country, const QString &domain,
                                                   const QVariant &registrationDate, bool verified);
    Q_INVOKABLE QCoro::QmlTask deleteVerifiedCompany(const QString &itemId);
    Q_INVOKABLE QCoro::QmlTask upgradeSubscription(const QString &planCode);
    Q_INVOKABLE QCoro::QmlTask checkForUpdates();
    // Opens the update download in the system browser when the address parses; nothing otherwise.
    Q_INVOKABLE bool openDownload(const QString &url);

Q_SIGNALS:
    void isAdminChanged();
    void oauthPollChanged();

private:
    void follow();
    QCoro::Task<QVariant> providerList();

    MailControllerState &m_controller;
    AppLinkLauncher &m_links;
    bool m_isAdmin = false;
    std::optional<QString> m_oauthUserCode;
    QList<OAuthProviderOption> m_providers;
};
