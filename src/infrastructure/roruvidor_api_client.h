#pragma once

#include "application/app_preferences_store.h"
#include "application/mail_api_gateway.h"
#include "infrastructure/api_request.h"
#include "infrastructure/api_transport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <exception>
#include <optional>

class ApiError;

// The RoruvIdor backend client. Holds the session tokens in memory only; a request rejected with 401
// is repeated once after a token refresh, and requests rejected at the same time share that refresh.
// Every coroutine uses `this`: the client must outlive the calls it has started.
class RoruvIdorApiClient final : public MailApiGateway
{
public:
    // store may be null; it keeps the stored session current when a refresh replaces it, and removes it
    // when the backend refuses the session.
    explicit RoruvIdorApiClient(const QString &backendHost, const QString &extraCaCertificatePath = {},
                                AppPreferencesStore *store = nullptr, ApiTransportOptions options = {});
    RoruvIdorApiClient(const RoruvIdorApiClient &) = delete;
    RoruvIdorApiClient &operator=(const RoruvIdorApiClient &) = delete;
    ~RoruvIdorApiClient() override;

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    const std::optional<QString> &refreshToken() const { return m_refreshToken; }
    // Rejected requests waiting for the token refresh under way, before they are repeated.
    int requestsAwaitingRefresh() const { return m_awaitingRefresh; }

    // Where downloads are saved: the user's download folder unless set (tests set a folder of their own).
    QString downloadFolder() const;
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }

    QCoro::Task<AuthSession> login(LoginFormData form) override;
    QCoro::Task<AuthSession> refreshSession(QString refreshToken) override;
    void resumeSession(std::optional<AuthSession> session) override;
    QCoro::Task<> logout() override;
    QCoro::Task<CurrentUser> currentUser(QString accessToken) override;
    QCoro::Task<QList<MailAccount>> accounts() override;
    QCoro::Task<QList<MailAccount>> ensureAccount(LoginFormData form, QString accessToken) override;
    QCoro::Task<QList<OAuthProviderOption>> oauthProviders() override;
    QCoro::Task<OAuthStartResult> startOAuth(QString providerId, QLocale locale,
                                             bool linkAccount = false) override;
    QCoro::Task<OAuthSessionResult> oauthSession(QString state) override;

    QCoro::Task<MailboxPageResult> mailboxPage(std::optional<QString> accessToken, MailFolder folder,
                                               QString keyword, int page = 0) override;
    QCoro::Task<MailMessage> emailDetail(QString id, QLocale locale, bool triggerAnalysis = true) override;
    QCoro::Task<MailMessage> markRead(QString id) override;
    QCoro::Task<MailMessage> markUnread(QString id) override;
    QCoro::Task<> archive(QString id) override;
    QCoro::Task<> markSpam(QString id) override;
    QCoro::Task<> markNotSpam(QString id) override;
    QCoro::Task<> restore(QString id) override;
    QCoro::Task<> deleteMessage(QString id) override;
    QCoro::Task<> deletePermanently(QString id) override;
    QCoro::Task<> reply(QString id, QString body, bool all) override;
    QCoro::Task<> forward(QString id, QString to, QString body) override;
    QCoro::Task<MailMessage> sendMail(QString accountId, QList<ComposeAttachment> attachments, QString body,
                                      QString subject, QString to) override;
    QCoro::Task<MailMessage> saveDraft(QString accountId, QList<ComposeAttachment> attachments, QString body,
                                       QString subject, QString to) override;
    QCoro::Task<QString> downloadAttachment(QString attachmentId, QString fileName) override;
    QCoro::Task<ScamAnalysisPreview> analyzeEmail(QString body, QLocale locale, QString senderName,
                                                  QString senderEmail, QString subject) override;
    QCoro::Task<ReportScamResult> reportScam(QString messageId, QString evidence, QString reason) override;
    QCoro::Task<MailSyncResult> syncAccount(QString accountId) override;
    QCoro::Task<StorageUploadResult>
    uploadLargeAttachment(QString filePath, std::shared_ptr<UploadTransfer> transfer = nullptr) override;
    QCoro::Task<SenderReputation> senderReputation(QString senderEmail) override;
    QCoro::Task<DomainReputation> domainReputation(QString domain) override;

    QCoro::Task<QList<NotificationItem>> notifications() override;
    QCoro::Task<qint64> unreadNotificationCount() override;
    QCoro::Task<NotificationItem> markNotificationRead(QString id) override;
    QCoro::Task<QList<VerifiedCompanyItem>> verifiedCompanies() override;
    QCoro::Task<VerifiedCompanyItem> saveVerifiedCompany(QString city, QString companyName, QString country,
                                                         QString domain,
                                                         std::optional<QDateTime> registrationDate,
                                                         bool verified) override;
    QCoro::Task<> deleteVerifiedCompany(QString id) override;
    QCoro::Task<QList<TrustedDomainItem>> trustedDomains() override;
    QCoro::Task<TrustedDomainItem> saveTrustedDomain(QString domain, QString companyName) override;
    QCoro::Task<> deleteTrustedDomain(QString id) override;
    QCoro::Task<BillingSubscription> subscription() override;
    QCoro::Task<QList<BillingPlanItem>> billingPlans() override;
    QCoro::Task<BillingSubscription> upgradeSubscription(QString planCode) override;
    QCoro::Task<StorageQuota> storageQuota() override;
    QCoro::Task<QList<StorageFileItem>> storageFiles() override;
    QCoro::Task<> deleteStorageFile(QString id) override;
    QCoro::Task<QString> downloadStorageFile(QString id, QString fileName) override;
    QCoro::Task<> deleteAccount(QString accountId) override;
    QCoro::Task<QList<ScamReportEvidence>> scamReportHistory() override;
    QCoro::Task<QList<ScamReportEvidence>> adminScamReports(QString status) override;
    QCoro::Task<ScamReportEvidence> reviewScamReport(QString id, QString note, QString status) override;
    QCoro::Task<QList<AdminUserItem>> adminUsers() override;
    QCoro::Task<QList<AuditLogItem>> auditLogs(QString action, QString userEmail) override;
    QCoro::Task<ScamStatistics> scamStatistics() override;
    QCoro::Task<OperationsStatus> operationsStatus() override;
    QCoro::Task<AdminDashboard> adminDashboard() override;
    QCoro::Task<AppUpdateInfo> appUpdateInfo() override;

private:
    // A request carrying the access token held now (none when no token is held).
    ApiRequest request(HttpMethod method, QStringList path,
                       std::optional<QJsonObject> body = std::nullopt) const;

    // The transport behind the refresh interceptor.
    QCoro::Task<ApiResponse> send(ApiRequest request);
    QCoro::Task<QJsonObject> sendForObject(ApiRequest request);
    QCoro::Task<QJsonArray> sendForArray(ApiRequest request);
    // The response body is not used.
    QCoro::Task<> sendForNothing(ApiRequest request);

    bool shouldRefresh(const ApiError &failure, const ApiRequest &request) const;
    QCoro::Task<ApiResponse> retryWithFreshToken(ApiRequest request, ApiError rejection);
    // How a refresh for the requests rejected with 401 ended.
    struct RefreshOutcome
    {
        bool refreshed = false;
        // Why it did not, and whether the backend refused the refresh token (which ends the session).
        std::exception_ptr failure;
        bool refused = false;
    };
    // The refresh in flight, or a new one.
    QCoro::Task<RefreshOutcome> sharedRefresh();
    // Ends with its outcome in m_refreshOutcome.
    QCoro::Task<> refreshForRetry();
    // Drops both tokens and the stored session.
    QCoro::Task<> endSession();
    void keep(const AuthSession &session);

    QCoro::Task<MailMessage> changeMessage(QString id, QString action);
    QCoro::Task<> moveMessage(QString id, QString action);
    QCoro::Task<MailMessage> postMessage(QString endpoint, QString accountId,
                                         QList<ComposeAttachment> attachments, QString body, QString subject,
                                         QString to);
    QCoro::Task<QList<ScamReportEvidence>> reportEvidenceList(ApiRequest request);
    // Streams the answer to `call` into the download folder under `fileName` made safe; the saved path.
    QCoro::Task<QString> download(ApiRequest call, QString fileName);

    ApiTransport m_transport;
    AppPreferencesStore *m_store;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    std::optional<QCoro::Task<>> m_refresh;
    RefreshOutcome m_refreshOutcome;
    int m_awaitingRefresh = 0;
    // Poll secrets of the provider sign-ins started here, by state.
    QHash<QString, QString> m_oauthPollSecrets;
    QString m_downloadFolder;
};
