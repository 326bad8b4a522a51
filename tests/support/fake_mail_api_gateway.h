#pragma once

#include "application/api_error.h"
#include "application/mail_api_gateway.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <any>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

// A MailApiGateway whose answers the test gives, one call at a time and in any order. Every call is
// recorded with its name (the operation's name; "deleteMessage" for the move to the trash) and its
// arguments, and returns a task that completes only when the test resolves or fails that call; the
// waiting coroutine resumes inside resolve()/fail(), so no event loop is needed. A name can also be
// given a standing answer that every call of it receives at once.
//
// The same ledger serves the controller's sleep: sleepFunction() records a "sleep" call (argument: the
// milliseconds) that completes when the test resolves it.
//
// Arguments as recorded: locales as their language code, folders as their wire name, an absent access
// token as a null QVariant, registration dates as QDateTime or null, attachments as
// QList<ComposeAttachment>. Resolving with a value of the wrong type, or a call that is not pending, throws
// std::logic_error, which Qt Test reports as a failure of the test function.
class FakeMailApiGateway final : public MailApiGateway
{
public:
    struct Call
    {
        QString name;
        QVariantList arguments;
        bool finished = false;
    };

    FakeMailApiGateway() = default;
    FakeMailApiGateway(const FakeMailApiGateway &) = delete;
    FakeMailApiGateway &operator=(const FakeMailApiGateway &) = delete;
    ~FakeMailApiGateway() override;

    // Every call so far, in the order made.
    QList<Call> calls() const;
    QStringList callNames() const;
    qsizetype callCount(const QString &name) const;
    // Calls still waiting for an answer; all of them when `name` is empty.
    qsizetype pendingCount(const QString &name = {}) const;
    QStringList pendingNames() const;
    // Arguments of the n-th call (0 = first) of that name; throws when there is none.
    QVariantList arguments(const QString &name, qsizetype index = 0) const;
    QVariantList lastArguments(const QString &name) const;
    QVariantList pendingArguments(const QString &name, qsizetype pendingIndex = 0) const;
    void clearCalls();

    // Completes the `pendingIndex`-th pending call of that name (0 = the oldest).
    template <typename T>
    void resolve(const QString &name, T value, qsizetype pendingIndex = 0)
    {
        complete(name, pendingIndex, std::type_index(typeid(T)), std::any(std::move(value)), nullptr);
    }
    // For operations without a result.
    void resolve(const QString &name, qsizetype pendingIndex = 0);
    void fail(const QString &name, const ApiError &error, qsizetype pendingIndex = 0);
    void failWith(const QString &name, std::exception_ptr error, qsizetype pendingIndex = 0);

    // Every later call of that name completes at once with this answer (until cleared).
    template <typename T>
    void answerAlways(const QString &name, T value)
    {
        m_standing.insert(name, Standing{std::type_index(typeid(T)), std::any(std::move(value)), nullptr});
    }
    void answerAlways(const QString &name);
    void failAlways(const QString &name, const ApiError &error);
    void clearStandingAnswer(const QString &name);

    // The transfer handed to the latest uploadLargeAttachment call (null when it had none), through which
    // a test reports progress. Its cancel ends the pending call with UploadCancelled at once, as the client
    // aborts its request.
    std::shared_ptr<UploadTransfer> lastUploadTransfer() const;

    // The controller's injectable sleep, recorded as "sleep" calls.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> sleepFunction();

    // Failures the way the API client reports them.
    static ApiError statusError(int status, const QString &message = {});
    static ApiError statusErrorWithBody(int status, QJsonValue body);
    static ApiError connectionError();

    QCoro::Task<AuthSession> login(LoginFormData form) override;
    QCoro::Task<AuthSession> refreshSession(QString refreshToken) override;
    // Asks nothing of the backend, so it is no call: the session taken up last is kept apart.
    void resumeSession(std::optional<AuthSession> session) override { m_resumedSession = std::move(session); }
    const std::optional<AuthSession> &resumedSession() const { return m_resumedSession; }
    QCoro::Task<> logout() override;
    QCoro::Task<CurrentUser> currentUser(QString accessToken) override;
    QCoro::Task<QList<MailAccount>> accounts() override;
    QCoro::Task<QList<MailAccount>> ensureAccount(LoginFormData form, QString accessToken) override;
    QCoro::Task<QList<OAuthProviderOption>> oauthProviders() override;
    QCoro::Task<OAuthStartResult> startOAuth(QString providerId, QLocale locale, bool linkAccount) override;
    QCoro::Task<OAuthSessionResult> oauthSession(QString state) override;

    QCoro::Task<MailboxPageResult> mailboxPage(std::optional<QString> accessToken, MailFolder folder,
                                               QString keyword, int page) override;
    QCoro::Task<MailMessage> emailDetail(QString id, QLocale locale, bool triggerAnalysis) override;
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
    QCoro::Task<StorageUploadResult> uploadLargeAttachment(QString filePath,
                                                           std::shared_ptr<UploadTransfer> transfer) override;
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
    std::optional<AuthSession> m_resumedSession;

    struct PendingCall
    {
        QString name;
        QVariantList arguments;
        std::type_index resultType;
        bool finished = false;
        std::any value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

    struct Standing
    {
        std::type_index resultType;
        std::any value;
        std::exception_ptr error;
    };

    // Holds a plain pointer: the call outlives every wait on it (the ledger keeps it), and a braced
    // temporary awaiter owning a shared_ptr is destroyed twice by GCC 12's coroutines.
    struct CallAwaiter
    {
        PendingCall *call;
        bool await_ready() const noexcept { return call->finished; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { call->waiter = waiter; }
        void await_resume() const
        {
            if (call->error)
                std::rethrow_exception(call->error);
        }
    };

    std::shared_ptr<PendingCall> enter(const QString &name, QVariantList arguments,
                                       std::type_index resultType);
    void complete(const QString &name, qsizetype pendingIndex, std::type_index type, std::any value,
                  std::exception_ptr error);
    static void finish(PendingCall &call, std::any value, std::exception_ptr error);

    template <typename T>
    QCoro::Task<T> answer(QString name, QVariantList arguments)
    {
        const std::shared_ptr<PendingCall> call =
            enter(name, std::move(arguments), std::type_index(typeid(T)));
        CallAwaiter awaiter{call.get()};
        co_await awaiter;
        co_return std::any_cast<T>(call->value);
    }
    QCoro::Task<> answerNothing(QString name, QVariantList arguments);

    QList<std::shared_ptr<PendingCall>> m_calls;
    QHash<QString, Standing> m_standing;
    std::shared_ptr<UploadTransfer> m_lastUploadTransfer;
};
