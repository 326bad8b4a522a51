#pragma once

#include "application/mail_state.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class MailControllerState;

// What the views reach as MailController: the controller's state, and entry points under the names of
// its operations. They take what QML has at hand (records as handed out by the state, or plain maps
// with the records' JSON keys; folders, filters and themes as their enumeration values; the language as
// its code) and forward to the coroutine of the same name on MailControllerState.
//
// Operations a screen waits for return a QmlTask; `then` receives:
//  - nothing for operations that report through the state's feedback;
//  - the operation's value where it has one (a launch request or null, true/false, a provider list);
//  - an outcome map {ok, reason, value} for operations that pass a failure on to the caller
//    (moves, the permanent delete, replies, forwards, scam reports, draft analysis); `reason` is the
//    backend's message, possibly empty.
// A call whose record argument cannot be read does nothing (and its task resolves as if nothing
// happened).
class MailControllerViewApi : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MailState state READ state NOTIFY stateChanged)

public:
    // `controller` must outlive this object.
    explicit MailControllerViewApi(MailControllerState &controller, QObject *parent = nullptr);

    const MailState &state() const;

    // Start-up and preferences.
    Q_INVOKABLE void setLocale(const QString &languageCode);
    Q_INVOKABLE void setThemePreference(int preference);
    Q_INVOKABLE void setBlockRemoteImages(bool value);
    Q_INVOKABLE void setConfirmExternalLinks(bool value);
    Q_INVOKABLE QCoro::QmlTask checkForUpdates(bool silentWhenCurrent = false);

    // Sign-in and session. `form` holds "name", "email", "password", "username" and optionally
    // "locale" (a language code; the state's language when missing).
    Q_INVOKABLE QCoro::QmlTask signIn(const QVariantMap &form);
    Q_INVOKABLE QCoro::QmlTask startOAuthSignIn(const QVariant &provider);
    Q_INVOKABLE QCoro::QmlTask completeOAuthSignIn(const QString &oauthState);
    Q_INVOKABLE QCoro::QmlTask loadOAuthProviders();
    Q_INVOKABLE QCoro::QmlTask signInWithProvider(const QVariant &provider);
    Q_INVOKABLE QCoro::QmlTask signOut();

    // Browsing and detail. A message may also be given by its id.
    Q_INVOKABLE QCoro::QmlTask selectFolder(int folder);
    Q_INVOKABLE void selectFilter(int filter);
    Q_INVOKABLE QCoro::QmlTask searchMail(const QString &keyword);
    Q_INVOKABLE QCoro::QmlTask loadMoreMail();
    Q_INVOKABLE void selectMessage(const QVariant &message);
    Q_INVOKABLE QCoro::QmlTask syncAccount(const QVariant &account);

    // Message actions.
    Q_INVOKABLE QCoro::QmlTask archiveSelected();
    Q_INVOKABLE QCoro::QmlTask markSelectedAsSpam();
    Q_INVOKABLE QCoro::QmlTask moveSelectedToInbox();
    Q_INVOKABLE QCoro::QmlTask deleteSelected();
    Q_INVOKABLE QCoro::QmlTask deleteSelectedPermanently();
    Q_INVOKABLE QCoro::QmlTask toggleSelectedRead();
    Q_INVOKABLE QCoro::QmlTask replySelected(const QString &body);
    Q_INVOKABLE QCoro::QmlTask replyAllSelected(const QString &body);
    Q_INVOKABLE QCoro::QmlTask forwardSelected(const QString &note, const QString &recipient);
    Q_INVOKABLE QCoro::QmlTask reportSelected(const QString &evidence, const QString &reason);
    Q_INVOKABLE QCoro::QmlTask downloadAttachment(const QVariant &attachment);

    // Composition. `attachments` holds ComposeAttachment records or maps with "fileName",
    // "contentType", "base64Content" and "sizeBytes".
    Q_INVOKABLE QCoro::QmlTask saveDraft(const QVariantList &attachments, const QString &body,
                                         const QString &subject, const QString &to);
    Q_INVOKABLE QCoro::QmlTask sendMail(const QVariantList &attachments, const QString &body,
                                        const QString &subject, const QString &to);
    Q_INVOKABLE QCoro::QmlTask analyzeDraft(const QString &body, const QString &subject, const QString &to);
    Q_INVOKABLE QCoro::QmlTask createLargeAttachment();

    // Settings and administration.
    Q_INVOKABLE QCoro::QmlTask loadSettings();
    Q_INVOKABLE QCoro::QmlTask filterAuditLogs(const QString &action, const QString &userEmail);
    Q_INVOKABLE QCoro::QmlTask deleteStorageFile(const QVariant &file);
    Q_INVOKABLE QCoro::QmlTask downloadStorageFile(const QVariant &file);
    Q_INVOKABLE QCoro::QmlTask deleteAccount(const QVariant &account);
    Q_INVOKABLE QCoro::QmlTask startOAuthAccountConnect(const QVariant &provider);
    Q_INVOKABLE QCoro::QmlTask connectProviderAccount(const QVariant &provider);
    Q_INVOKABLE QCoro::QmlTask reviewScamReport(const QVariant &report, const QString &decision);
    Q_INVOKABLE QCoro::QmlTask markNotificationRead(const QVariant &item);
    Q_INVOKABLE QCoro::QmlTask saveTrustedDomain(const QString &domain, const QString &companyName);
    Q_INVOKABLE QCoro::QmlTask deleteTrustedDomain(const QVariant &item);
    // `registrationDate` is a date, or null/undefined for none.
    Q_INVOKABLE QCoro::QmlTask saveVerifiedCompany(const QString &city, const QString &companyName,
                                                   const QString &country, const QString &domain,
                                                   const QVariant &registrationDate, bool verified);
    Q_INVOKABLE QCoro::QmlTask deleteVerifiedCompany(const QVariant &item);
    Q_INVOKABLE QCoro::QmlTask upgradeSubscription(const QVariant &plan);

Q_SIGNALS:
    // Emitted with every publication of the controller.
    void stateChanged();

private:
    MailControllerState &m_controller;
};
