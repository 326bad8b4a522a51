#pragma once

#include "application/external_link_opener.h"
#include "application/file_picker.h"
#include "application/generation.h"
#include "application/login_form_data.h"
#include "application/mail_api_gateway.h"
#include "application/mail_state.h"
#include "application/oauth_launch_request.h"
#include "domain/mailbox_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppPreferencesStore;

// The single holder of the application state and every operation that changes it. Each operation builds
// the next MailState from the newest one and publishes it; an operation that waits reads state() again
// after every wait, so changes made meanwhile by other operations are kept. Failures of the backend or
// the store are caught at the edge of each operation and become feedback in the state, except where an
// operation passes them on to its caller (moves, replies, forwards, scam reports, draft analysis).
//
// The C++ operations below are coroutines; the views reach them through the screen backends
// (presentation), whose Q_INVOKABLE operations share their names.
class MailControllerState : public QObject
{
    Q_OBJECT

public:
    using SleepFunction = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    // Polling a provider sign-in: at most this many answers, this far apart.
    static constexpr int oauthPollAttempts = 120;
    static constexpr std::chrono::milliseconds oauthPollInterval{2000};
    // The one re-read of a message whose analysis was still running.
    static constexpr std::chrono::milliseconds backgroundAnalysisDelay{2000};
    // Large attachments up to 1 GiB are accepted.
    static constexpr qint64 largeAttachmentLimitBytes = qint64(1) << 30;
    static constexpr qsizetype recentRecipientLimit = 12;

    // Starts the start-up (stored preferences, cached mailbox, session restore) at once without waiting
    // for it. The collaborators must outlive the controller. `sleep` defaults to a real timer.
    MailControllerState(MailApiGateway &gateway, AppPreferencesStore &store, ExternalLinkOpener &linkOpener,
                        FilePicker &filePicker, SleepFunction sleep = {}, QObject *parent = nullptr);
    ~MailControllerState() override;

    const MailState &state() const { return m_state; }
    // The controller's delays (a real timer unless a test gave its own), for objects that wait as it does.
    const SleepFunction &sleepFunction() const { return m_sleep; }
    // True once the start-up begun by the constructor has returned (whatever its outcome).
    bool startupFinished() const { return m_startupFinished; }

    // Start-up and preferences. The setters publish at once and store in the background.
    void setLocale(QLocale locale);
    void setThemePreference(AppThemePreference value);
    void setBlockRemoteImages(bool value);
    void setConfirmExternalLinks(bool value);
    QCoro::Task<> checkForUpdates(bool silentWhenCurrent = false);

    // Sign-in and session.
    QCoro::Task<> signIn(LoginFormData form);
    // A launch request when the backend returned a page to open; none otherwise or on failure.
    QCoro::Task<std::optional<OAuthLaunchRequest>> startOAuthSignIn(OAuthProviderOption option);
    // Polls until the provider sign-in is no longer pending; true when signed in. While it polls, the
    // state holds `userCode` (the launch request's) as oauthUserCode.
    QCoro::Task<bool> completeOAuthSignIn(QString oauthState, QString userCode = {});
    // Stops the provider poll under way: its wait returns false, and loading and the code are cleared
    // without an error. Does nothing when no poll is under way.
    void cancelOAuthSignIn();
    // The backend's providers, or the built-in list when it cannot be asked. Publishes nothing.
    QCoro::Task<QList<OAuthProviderOption>> loadOAuthProviders();
    // The login page's whole provider flow: start, open the page, and wait for completion when the
    // provider can be awaited. True when signed in.
    QCoro::Task<bool> signInWithProvider(OAuthProviderOption option);
    QCoro::Task<> signOut();

    // Browsing and detail.
    QCoro::Task<> selectFolder(MailFolder folder);
    void selectFilter(MailFilter filter);
    QCoro::Task<> searchMail(QString keyword);
    QCoro::Task<> loadMoreMail();
    // Selects at once; the detail loads in the background.
    void selectMessage(MailMessage message);
    // The reading pane shows the selected message without the user having opened it (the first one after
    // a folder load): fetches its detail with the analysis there is, leaving it unread. Nothing when the
    // detail is there or on its way.
    QCoro::Task<> loadShownMessageDetail();
    QCoro::Task<> syncAccount(MailAccount account);

    // One message by id, for a view of its own (a message window). The detail in the current language,
    // marked as loaded; `analyze` asks for the analysis, which reads the message on the backend. Throws the
    // backend's failure; publishes nothing.
    QCoro::Task<MailMessage> fetchMessageDetail(QString id, bool analyze);
    // The reputation of the message's sender and of their domain. Throws; publishes nothing.
    QCoro::Task<ReputationInsight> reputationOf(MailMessage message);
    // A newer copy of a message fetched elsewhere replaces its list row and the selection with the same
    // id; nothing is published when neither shows it.
    void acceptMessage(const MailMessage &message);

    // Message actions. Moves, the permanent delete, replies, forwards and reports throw the backend's
    // failure to the caller with the state unchanged; the caller hands it to showActionFailure, so every
    // view that starts one tells the user the same way.
    QCoro::Task<> archiveSelected();
    QCoro::Task<> markSelectedAsSpam();
    QCoro::Task<> moveSelectedToInbox();
    QCoro::Task<> deleteSelected();
    QCoro::Task<> deleteSelectedPermanently();
    QCoro::Task<> toggleSelectedRead();
    QCoro::Task<> replySelected(QString body);
    QCoro::Task<> replyAllSelected(QString body);
    QCoro::Task<> forwardSelected(QString note, QString recipient);
    QCoro::Task<> reportSelected(QString evidence, QString reason);
    QCoro::Task<> downloadAttachment(MailAttachment attachment);
    // The same actions on a message named by id, shown where it is not the selection (`from`: the folder it
    // was shown in). They fail as the actions above do; a reload of the current folder follows each.
    QCoro::Task<> moveMessage(QString id, MailFolder from, MailFolder target);
    QCoro::Task<> deleteMessagePermanently(QString id);
    QCoro::Task<> replyToMessage(QString id, QString body, bool all);
    QCoro::Task<> forwardMessage(QString id, QString note, QString recipient);
    // The reported message with its new counts.
    QCoro::Task<MailMessage> reportMessage(MailMessage message, QString evidence, QString reason);
    // The toggled message, or none when it failed (then shown as the error).
    QCoro::Task<std::optional<MailMessage>> toggleMessageRead(MailMessage message);
    // Publishes the failure of a message action as the error to show (actionFailed, with the backend's
    // message as its reason).
    void showActionFailure(const std::exception_ptr &failure);

    // Composition. analyzeDraft throws the backend's failure to the caller. Saving and sending report
    // their failure as feedback and return false, so that the composer can give the draft back.
    QCoro::Task<bool> saveDraft(QList<ComposeAttachment> attachments, QString body, QString subject,
                                QString to);
    QCoro::Task<bool> sendMail(QList<ComposeAttachment> attachments, QString body, QString subject,
                               QString to);
    QCoro::Task<ScamAnalysisPreview> analyzeDraft(QString body, QString subject, QString to);
    // Publishes the upload's progress in `largeUpload` while it runs; one upload at a time, so a second
    // call while one runs does nothing.
    QCoro::Task<> createLargeAttachment();
    // Ours: stops the upload under way, which then ends with the notice largeAttachmentUploadCancelled
    // and keeps nothing of it. Nothing happens without one.
    void cancelLargeAttachmentUpload();

    // Settings and administration.
    QCoro::Task<> loadSettings();
    QCoro::Task<> filterAuditLogs(QString action = {}, QString userEmail = {});
    QCoro::Task<> deleteStorageFile(StorageFileItem file);
    QCoro::Task<> downloadStorageFile(StorageFileItem file);
    QCoro::Task<> deleteAccount(MailAccount account);
    QCoro::Task<std::optional<OAuthLaunchRequest>> startOAuthAccountConnect(OAuthProviderOption option);
    // The settings panel's whole connection flow: start, open the page, and wait for completion when the
    // provider can be awaited. True when the connection completed. Stops (no page, no more waiting) when
    // the user leaves the settings or the page could not be opened.
    QCoro::Task<bool> connectProviderAccount(OAuthProviderOption option);
    QCoro::Task<> reviewScamReport(ScamReportEvidence report, QString decision);
    QCoro::Task<> markNotificationRead(NotificationItem item);
    QCoro::Task<> saveTrustedDomain(QString domain, QString companyName);
    QCoro::Task<> deleteTrustedDomain(TrustedDomainItem item);
    QCoro::Task<> saveVerifiedCompany(QString city, QString companyName, QString country, QString domain,
                                      std::optional<QDateTime> registrationDate, bool verified);
    QCoro::Task<> deleteVerifiedCompany(VerifiedCompanyItem item);
    QCoro::Task<> upgradeSubscription(BillingPlanItem plan);

    // Pure helpers, shared with the views and tests.
    // The providers offered when the backend cannot be asked; none of them can be awaited.
    static QList<OAuthProviderOption> builtInOAuthProviders();
    // The backend's "message" of a failed request as text, trimmed; empty for any other failure.
    static QString apiErrorMessage(const std::exception_ptr &failure);
    // Every message with the same id replaced by `message`.
    static QList<MailMessage> replaceMessage(QList<MailMessage> messages, const MailMessage &message);
    // The part after the last "@", lower-cased; the whole address lower-cased when there is none.
    static QString domainFromEmail(const QString &address);
    static bool passesFilter(const MailMessage &message, MailFilter filter);
    // The messages that pass the filter, in order.
    static QList<MailMessage> applyFilter(const QList<MailMessage> &messages, MailFilter filter);
    static AppFeedbackMessage syncNotice(const MailAccount &account, const MailSyncResult &result);
    // Every report with the same id replaced by `report`.
    static QList<ScamReportEvidence> replaceReport(QList<ScamReportEvidence> reports,
                                                   const ScamReportEvidence &report);

Q_SIGNALS:
    // Emitted once for every publication.
    void stateChanged();
    // The message was moved to the trash or deleted for good here; views of it elsewhere close.
    void messageDeleted(const QString &id);

private:
    struct MailboxSessionRefreshResult
    {
        bool shouldAutoSync = false;
        MailFolder preferredFolder = MailFolder::inbox;
    };

    void publish(MailState next);

    // Start-up (mail_controller_startup.cpp).
    QCoro::Task<> runStartup();
    QCoro::Task<> loadPreferences();
    void restoreMailboxSnapshot(const MailboxSnapshot &snapshot);
    QCoro::Task<> refreshSelectedForLocale(QLocale locale);
    // Runs a store write without waiting for it; its failure is dropped.
    void saveInBackground(QCoro::Task<> save);

    // Session (mail_controller_session.cpp).
    QCoro::Task<> restoreSession(AuthSession session, std::optional<MailboxSnapshot> snapshot);
    // Whether a failed restore means the backend turned the session down (`refreshing`: the refresh
    // itself failed), as opposed to a backend that could not be reached or answered something unusable.
    static bool sessionRefused(const std::exception_ptr &failure, bool refreshing);
    QCoro::Task<MailboxSessionRefreshResult>
    refreshMailboxSession(QList<MailAccount> accounts, AuthSession session, CurrentUser user,
                          std::optional<MailFolder> preferredFolder = std::nullopt,
                          std::optional<MailboxSnapshot> fallbackSnapshot = std::nullopt);
    QCoro::Task<> autoSyncPrimaryAccount(MailFolder folder);
    QCoro::Task<> persistMailboxSnapshot();
    // Publishes the signed-out state of a failed sign-in with the reason.
    void publishSignInFailure(const QString &reason, bool clearDemoData, bool clearSelection);
    void loadReputationInBackground(MailMessage message);
    QCoro::Task<> loadReputation(MailMessage message);
    // Leaving the settings: a provider account connection neither opens its page nor goes on waiting.
    void stopAccountConnect();
    // Opens a started provider page and, when it can be awaited, waits for completion.
    QCoro::Task<bool> followOAuthLaunch(std::optional<OAuthLaunchRequest> request);

    // Browsing (mail_controller_browsing.cpp).
    // `opened`: the user opened the message, which reads it and starts its analysis; otherwise it is only
    // shown and a failure is dropped.
    QCoro::Task<> loadSelectedMessageDetail(MailMessage message, Generation::Ticket selection,
                                            bool opened = true);
    QCoro::Task<> refreshSelectedAfterBackgroundAnalysis(MailMessage message, Generation::Ticket selection);
    bool selectionStillCurrent(Generation::Ticket selection, const QString &messageId) const;

    // Message actions (mail_controller_actions.cpp).
    QCoro::Task<> moveSelected(MailFolder target);
    QCoro::Task<> replySelected(QString body, bool all);
    MailState stateReplacingMessage(const MailMessage &message,
                                    std::optional<ReputationInsight> reputationInsight = std::nullopt) const;

    // Composition (mail_controller_compose.cpp).
    QCoro::Task<> rememberRecipient(QString address);
    // Publishes the upload's progress when it reached another tenth of a percent.
    void showUploadProgress(const UploadProgress &progress);

    MailApiGateway &m_gateway;
    AppPreferencesStore &m_store;
    ExternalLinkOpener &m_linkOpener;
    FilePicker &m_filePicker;
    SleepFunction m_sleep;
    // A round per selectMessage; a detail answer counts only within its round.
    Generation m_selections;
    // The message whose detail is on its way, so that showing it does not ask a second time.
    QString m_detailLoadingId;
    // A round per folder change and search; a list answer counts only within its round.
    Generation m_listRequests;
    // A round per provider poll started, ended by a cancel; a poll goes on only within its round.
    Generation m_oauthPolls;
    // A round per provider account connection started, ended by leaving the settings; a connection opens
    // its page and waits only within its round.
    Generation m_accountConnects;
    // A provider account connection is waiting for the user's approval.
    bool m_accountConnectPolling = false;
    bool m_startupFinished = false;
    // The large-attachment upload under way, from the file dialog to the upload's answer.
    std::shared_ptr<UploadTransfer> m_largeUpload;
    // How long the start-up screen waits for the credential store before the login page shows.
    static constexpr std::chrono::milliseconds sessionReadPatience{1500};
    // While start-up waits for the credential store's answer.
    bool m_sessionReadPending = false;
    // Ended by every sign-in and sign-out: a stored session read across one is older than the screen.
    Generation m_sessionChanges;
    MailState m_state;
};
