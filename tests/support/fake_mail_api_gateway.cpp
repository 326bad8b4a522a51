/*
 * Implements the fake gateway's ledger of calls. Each operation goes through enter(), which
 * records a shared PendingCall in m_calls and, when the name has a standing answer, marks it
 * finished on the spot. The operation's coroutine then co_awaits a CallAwaiter, which stores the
 * coroutine handle in the call unless the call is already finished. On the test side, resolve()
 * and fail() go through complete(), which picks the n-th unfinished call of that name, checks the
 * result type and hands it to finish(). finish() stores the outcome and resumes the stored handle
 * synchronously, so the awaiting code runs before resolve() returns. The query methods only read
 * m_calls.
 */
#include "fake_mail_api_gateway.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Only the language is kept, so two locales that share a language record the same code.
QString languageCode(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

// Misuse of the fake surfaces as std::logic_error, with a message naming the call and index that
// were asked for.
[[noreturn]] void misuse(const QString &what)
{
    throw std::logic_error(what.toStdString());
}

// typeid(void) marks results without a value; resolve() and answerAlways() without a value use it,
// so they match only calls entered through answerNothing().
const std::type_index noResult = std::type_index(typeid(void));

} // namespace

FakeMailApiGateway::~FakeMailApiGateway() = default;

// Copies only the name, arguments and finished flag of each entry, so callers never see stored
// values, errors or waiting coroutines.
QList<FakeMailApiGateway::Call> FakeMailApiGateway::calls() const
{
    QList<Call> result;
    for (const auto &call : m_calls)
        result.append(Call{call->name, call->arguments, call->finished});
    return result;
}

QStringList FakeMailApiGateway::callNames() const
{
    QStringList names;
    for (const auto &call : m_calls)
        names.append(call->name);
    return names;
}

// Counts finished and pending calls of that name alike.
qsizetype FakeMailApiGateway::callCount(const QString &name) const
{
    return std::count_if(m_calls.cbegin(), m_calls.cend(),
                         [&](const auto &call) { return call->name == name; });
}

// With an empty name, pending calls of every name count: two pending "accounts" and one pending
// "sleep" give 3.
qsizetype FakeMailApiGateway::pendingCount(const QString &name) const
{
    return std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const auto &call) {
        return !call->finished && (name.isEmpty() || call->name == name);
    });
}

QStringList FakeMailApiGateway::pendingNames() const
{
    QStringList names;
    for (const auto &call : m_calls) {
        if (!call->finished)
            names.append(call->name);
    }
    return names;
}

// The index counts every call of that name, finished or not. With calls accounts, sleep, accounts,
// arguments("accounts", 1) returns the third entry's arguments.
QVariantList FakeMailApiGateway::arguments(const QString &name, qsizetype index) const
{
    qsizetype seen = 0;
    for (const auto &call : m_calls) {
        // seen advances only on a name match, and the postfix increment compares before counting.
        if (call->name == name && seen++ == index)
            return call->arguments;
    }
    // misuse() does not return, so nothing follows the loop.
    misuse(u"no call %1 number %2"_s.arg(name).arg(index));
}

QVariantList FakeMailApiGateway::lastArguments(const QString &name) const
{
    // Walks backwards so that the most recent call of that name wins.
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if ((*it)->name == name)
            return (*it)->arguments;
    }
    misuse(u"no call %1"_s.arg(name));
}

// Unlike arguments(), this counts only unfinished calls, so the indexes shift as earlier calls are
// answered.
QVariantList FakeMailApiGateway::pendingArguments(const QString &name, qsizetype pendingIndex) const
{
    qsizetype seen = 0;
    for (const auto &call : m_calls) {
        if (!call->finished && call->name == name && seen++ == pendingIndex)
            return call->arguments;
    }
    misuse(u"no pending call %1 number %2"_s.arg(name).arg(pendingIndex));
}

// Pending indexes used by resolve() and fail() are unchanged by this, while the indexes used by
// arguments() shift.
void FakeMailApiGateway::clearCalls()
{
    // Pending calls stay answerable; only the finished ones are forgotten.
    m_calls.removeIf([](const auto &call) { return call->finished; });
}

void FakeMailApiGateway::resolve(const QString &name, qsizetype pendingIndex)
{
    // Completes with noResult, so the pending call must have been entered through answerNothing();
    // a call with a typed result throws here.
    complete(name, pendingIndex, noResult, {}, nullptr);
}

void FakeMailApiGateway::fail(const QString &name, const ApiError &error, qsizetype pendingIndex)
{
    failWith(name, std::make_exception_ptr(error), pendingIndex);
}

void FakeMailApiGateway::failWith(const QString &name, std::exception_ptr error, qsizetype pendingIndex)
{
    // An error skips the type check in complete(), so any pending call can be failed, whatever its
    // result type.
    complete(name, pendingIndex, noResult, {}, std::move(error));
}

void FakeMailApiGateway::answerAlways(const QString &name)
{
    // Replaces any earlier standing answer for the name, because QHash::insert overwrites.
    m_standing.insert(name, Standing{noResult, {}, nullptr});
}

void FakeMailApiGateway::failAlways(const QString &name, const ApiError &error)
{
    // A standing failure passes enter()'s type check, whatever the result type of the call.
    m_standing.insert(name, Standing{noResult, {}, std::make_exception_ptr(error)});
}

void FakeMailApiGateway::clearStandingAnswer(const QString &name)
{
    m_standing.remove(name);
}

// The lambda captures this, so the gateway must outlive whoever holds the function.
std::function<QCoro::Task<>(std::chrono::milliseconds)> FakeMailApiGateway::sleepFunction()
{
    return [this](std::chrono::milliseconds duration) {
        // The duration is recorded as a qint64 count of milliseconds: a 1500 ms sleep records
        // {1500}.
        return answerNothing(u"sleep"_s, {qint64(duration.count())});
    };
}

ApiError FakeMailApiGateway::statusError(int status, const QString &message)
{
    QJsonObject body;
    // A null message leaves the body an empty JSON object, while an empty but non-null string
    // still adds a "message" key.
    if (!message.isNull())
        body.insert(u"message"_s, message);
    return ApiError(ApiError::Kind::Status, status, body);
}

ApiError FakeMailApiGateway::statusErrorWithBody(int status, QJsonValue body)
{
    return ApiError(ApiError::Kind::Status, status, std::move(body));
}

ApiError FakeMailApiGateway::connectionError()
{
    // Connection failures carry status 0 and an undefined body.
    return ApiError(ApiError::Kind::Connection, 0, QJsonValue(QJsonValue::Undefined));
}

std::shared_ptr<FakeMailApiGateway::PendingCall>
FakeMailApiGateway::enter(const QString &name, QVariantList arguments, std::type_index resultType)
{
    // The fields are given in order: name, arguments, result type, finished, value, error, waiter.
    auto call = std::make_shared<PendingCall>(
        PendingCall{name, std::move(arguments), resultType, false, {}, nullptr, {}});
    const auto standing = m_standing.constFind(name);
    if (standing != m_standing.cend()) {
        // The type check is skipped for standing failures. A standing value of another type throws
        // before the call is recorded.
        if (!standing->error && standing->resultType != resultType)
            misuse(u"standing answer of %1 has the wrong type"_s.arg(name));
        // Finished before it is ever awaited, so await_ready() is true and the caller continues
        // without suspending.
        call->finished = true;
        call->value = standing->value;
        call->error = standing->error;
    }
    // Recorded whether pending or finished, so calls answered by a standing answer still appear in
    // calls() and callCount().
    m_calls.append(call);
    return call;
}

void FakeMailApiGateway::complete(const QString &name, qsizetype pendingIndex, std::type_index type,
                                  std::any value, std::exception_ptr error)
{
    // seen counts only unfinished calls of that name, so pendingIndex 0 is the oldest one still
    // waiting. With pending markRead a and markRead b, pendingIndex 1 picks b.
    qsizetype seen = 0;
    for (const auto &call : m_calls) {
        // Because of the short-circuit, seen is incremented only for unfinished calls whose name
        // matches.
        if (call->finished || call->name != name || seen++ != pendingIndex)
            continue;
        // A value must match the type recorded by enter() exactly; an error may complete any call.
        if (!error && call->resultType != type)
            misuse(u"%1 answered with a value of the wrong type"_s.arg(name));
        finish(*call, std::move(value), std::move(error));
        return;
    }
    // The message lists the names of all pending calls, to show what could have been answered.
    misuse(u"no pending call %1 number %2 (pending: %3)"_s.arg(name)
               .arg(pendingIndex)
               .arg(pendingNames().join(u", ")));
}

void FakeMailApiGateway::finish(PendingCall &call, std::any value, std::exception_ptr error)
{
    // The outcome is stored before resuming, so the resumed CallAwaiter's await_resume() sees the
    // error or the value.
    call.finished = true;
    call.value = std::move(value);
    call.error = std::move(error);
    // The handle is swapped out for an empty one first, so a second finish on the same call cannot
    // resume the coroutine again.
    if (const std::coroutine_handle<> waiter = std::exchange(call.waiter, {}))
        waiter.resume();
}

QCoro::Task<> FakeMailApiGateway::answerNothing(QString name, QVariantList arguments)
{
    // The shared_ptr stays alive in the coroutine frame across the suspension, which keeps the
    // awaiter's plain pointer valid.
    const std::shared_ptr<PendingCall> call = enter(name, std::move(arguments), noResult);
    CallAwaiter awaiter{call.get()};
    // Rethrows the stored error, if any, into the caller's co_await.
    co_await awaiter;
}

QCoro::Task<AuthSession> FakeMailApiGateway::login(LoginFormData form)
{
    // The locale is recorded as its language code, after the four form fields.
    return answer<AuthSession>(
        u"login"_s, {form.email, form.password, form.name, form.username, languageCode(form.locale)});
}

QCoro::Task<AuthSession> FakeMailApiGateway::refreshSession(QString refreshToken)
{
    return answer<AuthSession>(u"refreshSession"_s, {refreshToken});
}

QCoro::Task<> FakeMailApiGateway::logout()
{
    return answerNothing(u"logout"_s, {});
}

QCoro::Task<CurrentUser> FakeMailApiGateway::currentUser(QString accessToken)
{
    return answer<CurrentUser>(u"currentUser"_s, {accessToken});
}

QCoro::Task<QList<MailAccount>> FakeMailApiGateway::accounts()
{
    return answer<QList<MailAccount>>(u"accounts"_s, {});
}

QCoro::Task<QList<MailAccount>> FakeMailApiGateway::ensureAccount(LoginFormData form, QString accessToken)
{
    // Only the email and the access token of the form are recorded.
    return answer<QList<MailAccount>>(u"ensureAccount"_s, {form.email, accessToken});
}

QCoro::Task<QList<OAuthProviderOption>> FakeMailApiGateway::oauthProviders()
{
    return answer<QList<OAuthProviderOption>>(u"oauthProviders"_s, {});
}

QCoro::Task<OAuthStartResult> FakeMailApiGateway::startOAuth(QString providerId, QLocale locale,
                                                             bool linkAccount)
{
    return answer<OAuthStartResult>(u"startOAuth"_s, {providerId, languageCode(locale), linkAccount});
}

QCoro::Task<OAuthSessionResult> FakeMailApiGateway::oauthSession(QString state)
{
    return answer<OAuthSessionResult>(u"oauthSession"_s, {state});
}

QCoro::Task<MailboxPageResult> FakeMailApiGateway::mailboxPage(std::optional<QString> accessToken,
                                                               MailFolder folder, QString keyword, int page)
{
    // An absent token is recorded as a null QVariant and the folder as its path segment.
    return answer<MailboxPageResult>(u"mailboxPage"_s, {accessToken ? QVariant(*accessToken) : QVariant(),
                                                        pathSegment(folder), keyword, page});
}

QCoro::Task<MailMessage> FakeMailApiGateway::emailDetail(QString id, QLocale locale, bool triggerAnalysis)
{
    return answer<MailMessage>(u"emailDetail"_s, {id, languageCode(locale), triggerAnalysis});
}

QCoro::Task<MailMessage> FakeMailApiGateway::markRead(QString id)
{
    return answer<MailMessage>(u"markRead"_s, {id});
}

QCoro::Task<MailMessage> FakeMailApiGateway::markUnread(QString id)
{
    return answer<MailMessage>(u"markUnread"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::archive(QString id)
{
    return answerNothing(u"archive"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::markSpam(QString id)
{
    return answerNothing(u"markSpam"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::markNotSpam(QString id)
{
    return answerNothing(u"markNotSpam"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::restore(QString id)
{
    return answerNothing(u"restore"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::deleteMessage(QString id)
{
    return answerNothing(u"deleteMessage"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::deletePermanently(QString id)
{
    return answerNothing(u"deletePermanently"_s, {id});
}

QCoro::Task<> FakeMailApiGateway::reply(QString id, QString body, bool all)
{
    return answerNothing(u"reply"_s, {id, body, all});
}

QCoro::Task<> FakeMailApiGateway::forward(QString id, QString to, QString body)
{
    return answerNothing(u"forward"_s, {id, to, body});
}

QCoro::Task<MailMessage> FakeMailApiGateway::sendMail(QString accountId, QList<ComposeAttachment> attachments,
                                                      QString body, QString subject, QString to)
{
    // The attachments are stored whole as one QVariant holding a QList<ComposeAttachment>.
    return answer<MailMessage>(u"sendMail"_s,
                               {accountId, QVariant::fromValue(attachments), body, subject, to});
}

QCoro::Task<MailMessage> FakeMailApiGateway::saveDraft(QString accountId,
                                                       QList<ComposeAttachment> attachments, QString body,
                                                       QString subject, QString to)
{
    return answer<MailMessage>(u"saveDraft"_s,
                               {accountId, QVariant::fromValue(attachments), body, subject, to});
}

QCoro::Task<QString> FakeMailApiGateway::downloadAttachment(QString attachmentId, QString fileName)
{
    return answer<QString>(u"downloadAttachment"_s, {attachmentId, fileName});
}

QCoro::Task<ScamAnalysisPreview> FakeMailApiGateway::analyzeEmail(QString body, QLocale locale,
                                                                  QString senderName, QString senderEmail,
                                                                  QString subject)
{
    return answer<ScamAnalysisPreview>(u"analyzeEmail"_s,
                                       {body, languageCode(locale), senderName, senderEmail, subject});
}

QCoro::Task<ReportScamResult> FakeMailApiGateway::reportScam(QString messageId, QString evidence,
                                                             QString reason)
{
    return answer<ReportScamResult>(u"reportScam"_s, {messageId, evidence, reason});
}

QCoro::Task<MailSyncResult> FakeMailApiGateway::syncAccount(QString accountId)
{
    return answer<MailSyncResult>(u"syncAccount"_s, {accountId});
}

// Written out rather than through answer<T>, so that the transfer's abort can be hooked to the
// pending call.
QCoro::Task<StorageUploadResult>
FakeMailApiGateway::uploadLargeAttachment(QString filePath, std::shared_ptr<UploadTransfer> transfer)
{
    // Stored before the call is entered, so lastUploadTransfer() is set while the call is still
    // pending.
    m_lastUploadTransfer = transfer;
    const std::shared_ptr<PendingCall> call =
        enter(u"uploadLargeAttachment"_s, {filePath}, std::type_index(typeid(StorageUploadResult)));
    if (transfer) {
        // The abort ends the call with UploadCancelled, which await_resume() rethrows; once the
        // call has finished, a cancel does nothing.
        transfer->setAbort([pending = call.get()] {
            if (!pending->finished)
                finish(*pending, {}, std::make_exception_ptr(UploadCancelled()));
        });
    }
    // When the coroutine leaves this scope, by return or by the rethrown error, the guard clears
    // the abort hook, so a later cancel no longer reaches this call.
    const auto detach = qScopeGuard([transfer] {
        if (transfer)
            transfer->setAbort({});
    });
    CallAwaiter awaiter{call.get()};
    co_await awaiter;
    // Reached only without an error, after complete() or enter() checked that the value is a
    // StorageUploadResult.
    co_return std::any_cast<StorageUploadResult>(call->value);
}

std::shared_ptr<UploadTransfer> FakeMailApiGateway::lastUploadTransfer() const
{
    return m_lastUploadTransfer;
}

QCoro::Task<SenderReputation> FakeMailApiGateway::senderReputation(QString senderEmail)
{
    return answer<SenderReputation>(u"senderReputation"_s, {senderEmail});
}

QCoro::Task<DomainReputation> FakeMailApiGateway::domainReputation(QString domain)
{
    return answer<DomainReputation>(u"domainReputation"_s, {domain});
}

QCoro::Task<QList<NotificationItem>> FakeMailApiGateway::notifications()
{
    return answer<QList<NotificationItem>>(u"notifications"_s, {});
}

QCoro::Task<qint64> FakeMailApiGateway::unreadNotificationCount()
{
    // The result type is qint64 exactly: resolve("unreadNotificationCount", 3) deduces int and
    // throws, while qint64(3) works.
    return answer<qint64>(u"unreadNotificationCount"_s, {});
}

QCoro::Task<NotificationItem> FakeMailApiGateway::markNotificationRead(QString id)
{
    return answer<NotificationItem>(u"markNotificationRead"_s, {id});
}

QCoro::Task<QList<VerifiedCompanyItem>> FakeMailApiGateway::verifiedCompanies()
{
    return answer<QList<VerifiedCompanyItem>>(u"verifiedCompanies"_s, {});
}

QCoro::Task<VerifiedCompanyItem>
FakeMailApiGateway::saveVerifiedCompany(QString city, QString companyName, QString country, QString domain,
                                        std::optional<QDateTime> registrationDate, bool verified)
{
    // A missing registration date is recorded as a null QVariant.
    return answer<VerifiedCompanyItem>(
        u"saveVerifiedCompany"_s, {city, companyName, country, domain,
                                   registrationDate ? QVariant(*registrationDate) : QVariant(), verified});
}

QCoro::Task<> FakeMailApiGateway::deleteVerifiedCompany(QString id)
{
    return answerNothing(u"deleteVerifiedCompany"_s, {id});
}

QCoro::Task<QList<TrustedDomainItem>> FakeMailApiGateway::trustedDomains()
{
    return answer<QList<TrustedDomainItem>>(u"trustedDomains"_s, {});
}

QCoro::Task<TrustedDomainItem> FakeMailApiGateway::saveTrustedDomain(QString domain, QString companyName)
{
    return answer<TrustedDomainItem>(u"saveTrustedDomain"_s, {domain, companyName});
}

QCoro::Task<> FakeMailApiGateway::deleteTrustedDomain(QString id)
{
    return answerNothing(u"deleteTrustedDomain"_s, {id});
}

QCoro::Task<BillingSubscription> FakeMailApiGateway::subscription()
{
    return answer<BillingSubscription>(u"subscription"_s, {});
}

QCoro::Task<QList<BillingPlanItem>> FakeMailApiGateway::billingPlans()
{
    return answer<QList<BillingPlanItem>>(u"billingPlans"_s, {});
}

QCoro::Task<BillingSubscription> FakeMailApiGateway::upgradeSubscription(QString planCode)
{
    return answer<BillingSubscription>(u"upgradeSubscription"_s, {planCode});
}

QCoro::Task<StorageQuota> FakeMailApiGateway::storageQuota()
{
    return answer<StorageQuota>(u"storageQuota"_s, {});
}

QCoro::Task<QList<StorageFileItem>> FakeMailApiGateway::storageFiles()
{
    return answer<QList<StorageFileItem>>(u"storageFiles"_s, {});
}

QCoro::Task<> FakeMailApiGateway::deleteStorageFile(QString id)
{
    return answerNothing(u"deleteStorageFile"_s, {id});
}

QCoro::Task<QString> FakeMailApiGateway::downloadStorageFile(QString id, QString fileName)
{
    return answer<QString>(u"downloadStorageFile"_s, {id, fileName});
}

QCoro::Task<> FakeMailApiGateway::deleteAccount(QString accountId)
{
    return answerNothing(u"deleteAccount"_s, {accountId});
}

QCoro::Task<QList<ScamReportEvidence>> FakeMailApiGateway::scamReportHistory()
{
    return answer<QList<ScamReportEvidence>>(u"scamReportHistory"_s, {});
}

QCoro::Task<QList<ScamReportEvidence>> FakeMailApiGateway::adminScamReports(QString status)
{
    return answer<QList<ScamReportEvidence>>(u"adminScamReports"_s, {status});
}

QCoro::Task<ScamReportEvidence> FakeMailApiGateway::reviewScamReport(QString id, QString note, QString status)
{
    return answer<ScamReportEvidence>(u"reviewScamReport"_s, {id, note, status});
}

QCoro::Task<QList<AdminUserItem>> FakeMailApiGateway::adminUsers()
{
    return answer<QList<AdminUserItem>>(u"adminUsers"_s, {});
}

QCoro::Task<QList<AuditLogItem>> FakeMailApiGateway::auditLogs(QString action, QString userEmail)
{
    return answer<QList<AuditLogItem>>(u"auditLogs"_s, {action, userEmail});
}

QCoro::Task<ScamStatistics> FakeMailApiGateway::scamStatistics()
{
    return answer<ScamStatistics>(u"scamStatistics"_s, {});
}

QCoro::Task<OperationsStatus> FakeMailApiGateway::operationsStatus()
{
    return answer<OperationsStatus>(u"operationsStatus"_s, {});
}

QCoro::Task<AdminDashboard> FakeMailApiGateway::adminDashboard()
{
    return answer<AdminDashboard>(u"adminDashboard"_s, {});
}

QCoro::Task<AppUpdateInfo> FakeMailApiGateway::appUpdateInfo()
{
    return answer<AppUpdateInfo>(u"appUpdateInfo"_s, {});
}
