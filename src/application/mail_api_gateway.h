#pragma once

#include "application/login_form_data.h"
#include "application/upload_transfer.h"
#include "domain/admin_records.h"
#include "domain/app_update_info.h"
#include "domain/identity_records.h"
#include "domain/mail_enums.h"
#include "domain/mail_message.h"
#include "domain/mailbox_records.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

// Every backend operation the controller uses. Failures are thrown: ApiError for a failed request
// (connection, timeout, TLS, refused status, undecodable body) and RecordTypeError for a response
// that does not match its record. Parameters are taken by value because the operations are
// coroutines that outlive their callers' temporaries.
class MailApiGateway
{
public:
    virtual ~MailApiGateway() = default;

    // Session and accounts.
    virtual QCoro::Task<AuthSession> login(LoginFormData form) = 0;
    virtual QCoro::Task<AuthSession> refreshSession(QString refreshToken) = 0;
    // Takes up a stored session for the calls that follow, without asking the backend: a launch keeps
    // working with it when the backend cannot be reached. None drops the session the gateway holds.
    virtual void resumeSession(std::optional<AuthSession> session) = 0;
    virtual QCoro::Task<> logout() = 0;
    // Uses the given token for this call only.
    virtual QCoro::Task<CurrentUser> currentUser(QString accessToken) = 0;
    virtual QCoro::Task<QList<MailAccount>> accounts() = 0;
    // Links the signed-in mailbox; returns the ensured account first, then every other listed one.
    virtual QCoro::Task<QList<MailAccount>> ensureAccount(LoginFormData form, QString accessToken) = 0;
    virtual QCoro::Task<QList<OAuthProviderOption>> oauthProviders() = 0;
    virtual QCoro::Task<OAuthStartResult> startOAuth(QString providerId, QLocale locale,
                                                     bool linkAccount = false) = 0;
    virtual QCoro::Task<OAuthSessionResult> oauthSession(QString state) = 0;

    // Mail. accessToken of mailboxPage: none uses the client's own token; an empty keyword is not sent.
    virtual QCoro::Task<MailboxPageResult> mailboxPage(std::optional<QString> accessToken, MailFolder folder,
                                                       QString keyword, int page = 0) = 0;
    virtual QCoro::Task<MailMessage> emailDetail(QString id, QLocale locale, bool triggerAnalysis = true) = 0;
    virtual QCoro::Task<MailMessage> markRead(QString id) = 0;
    virtual QCoro::Task<MailMessage> markUnread(QString id) = 0;
    virtual QCoro::Task<> archive(QString id) = 0;
    virtual QCoro::Task<> markSpam(QString id) = 0;
    virtual QCoro::Task<> markNotSpam(QString id) = 0;
    virtual QCoro::Task<> restore(QString id) = 0;
    // Moves the message to the trash ("delete" is a C++ keyword).
    virtual QCoro::Task<> deleteMessage(QString id) = 0;
    virtual QCoro::Task<> deletePermanently(QString id) = 0;
    virtual QCoro::Task<> reply(QString id, QString body, bool all) = 0;
    virtual QCoro::Task<> forward(QString id, QString to, QString body) = 0;
    virtual QCoro::Task<MailMessage> sendMail(QString accountId, QList<ComposeAttachment> attachments,
                                              QString body, QString subject, QString to) = 0;
    virtual QCoro::Task<MailMessage> saveDraft(QString accountId, QList<ComposeAttachment> attachments,
                                               QString body, QString subject, QString to) = 0;
    // Fetches the file and saves it in the download folder under `fileName` made safe (never over an
    // existing file); returns the path it was saved at.
    virtual QCoro::Task<QString> downloadAttachment(QString attachmentId, QString fileName) = 0;
    virtual QCoro::Task<ScamAnalysisPreview> analyzeEmail(QString body, QLocale locale, QString senderName,
                                                          QString senderEmail, QString subject) = 0;
    virtual QCoro::Task<ReportScamResult> reportScam(QString messageId, QString evidence, QString reason) = 0;
    virtual QCoro::Task<MailSyncResult> syncAccount(QString accountId) = 0;
    // Streams the file at filePath to the user's storage; a file that cannot be opened throws
    // std::runtime_error before anything is sent. The transfer, when given, hears the progress of the
    // request body and can stop it: the call then throws UploadCancelled.
    virtual QCoro::Task<StorageUploadResult>
    uploadLargeAttachment(QString filePath, std::shared_ptr<UploadTransfer> transfer = nullptr) = 0;
    virtual QCoro::Task<SenderReputation> senderReputation(QString senderEmail) = 0;
    virtual QCoro::Task<DomainReputation> domainReputation(QString domain) = 0;

    // Notifications.
    virtual QCoro::Task<QList<NotificationItem>> notifications() = 0;
    virtual QCoro::Task<qint64> unreadNotificationCount() = 0;
    virtual QCoro::Task<NotificationItem> markNotificationRead(QString id) = 0;

    // Trust lists.
    virtual QCoro::Task<QList<VerifiedCompanyItem>> verifiedCompanies() = 0;
    // registrationDate travels as its local calendar date; none leaves it out.
    virtual QCoro::Task<VerifiedCompanyItem> saveVerifiedCompany(QString city, QString companyName,
                                                                 QString country, QString domain,
                                                                 std::optional<QDateTime> registrationDate,
                                                                 bool verified) = 0;
    virtual QCoro::Task<> deleteVerifiedCompany(QString id) = 0;
    virtual QCoro::Task<QList<TrustedDomainItem>> trustedDomains() = 0;
    virtual QCoro::Task<TrustedDomainItem> saveTrustedDomain(QString domain, QString companyName) = 0;
    virtual QCoro::Task<> deleteTrustedDomain(QString id) = 0;

    // Subscription and storage.
    virtual QCoro::Task<BillingSubscription> subscription() = 0;
    virtual QCoro::Task<QList<BillingPlanItem>> billingPlans() = 0;
    virtual QCoro::Task<BillingSubscription> upgradeSubscription(QString planCode) = 0;
    virtual QCoro::Task<StorageQuota> storageQuota() = 0;
    virtual QCoro::Task<QList<StorageFileItem>> storageFiles() = 0;
    virtual QCoro::Task<> deleteStorageFile(QString id) = 0;
    // As downloadAttachment.
    virtual QCoro::Task<QString> downloadStorageFile(QString id, QString fileName) = 0;
    // Removes a linked mail account.
    virtual QCoro::Task<> deleteAccount(QString accountId) = 0;

    // Scam reports and administration.
    virtual QCoro::Task<QList<ScamReportEvidence>> scamReportHistory() = 0;
    virtual QCoro::Task<QList<ScamReportEvidence>> adminScamReports(QString status) = 0;
    // An empty note is not sent.
    virtual QCoro::Task<ScamReportEvidence> reviewScamReport(QString id, QString note, QString status) = 0;
    virtual QCoro::Task<QList<AdminUserItem>> adminUsers() = 0;
    // Empty filters are not sent.
    virtual QCoro::Task<QList<AuditLogItem>> auditLogs(QString action, QString userEmail) = 0;
    virtual QCoro::Task<ScamStatistics> scamStatistics() = 0;
    virtual QCoro::Task<OperationsStatus> operationsStatus() = 0;
    virtual QCoro::Task<AdminDashboard> adminDashboard() = 0;

    // Update check; never carries the session.
    virtual QCoro::Task<AppUpdateInfo> appUpdateInfo() = 0;
};
