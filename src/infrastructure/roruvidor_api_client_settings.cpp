// Notifications, trust lists, subscription, storage, administration and update check.
#include "domain/json_reader.h"
#include "infrastructure/api_body.h"
#include "roruvidor_api_client.h"

using namespace Qt::StringLiterals;

namespace {
// The same text goes with every array handed to ApiBody::records below, as its second argument, so
// each list endpoint in this file reads its answer the same way.
const QString responseBody = u"(response body)"_s;
}

// Each list endpoint here takes one path: request builds the call from the method and the path
// segments, sendForArray awaits the answer as a JSON array, and ApiBody::records makes one item of
// each entry through the fromJson it is given.
QCoro::Task<QList<NotificationItem>> RoruvIdorApiClient::notifications()
{
    ApiRequest call = request(HttpMethod::Get, {u"notifications"_s});
    co_return ApiBody::records<NotificationItem>(co_await sendForArray(std::move(call)), responseBody,
                                                 &NotificationItem::fromJson);
}

QCoro::Task<qint64> RoruvIdorApiClient::unreadNotificationCount()
{
    ApiRequest call = request(HttpMethod::Get, {u"notifications"_s, u"unread-count"_s});
    const QJsonObject body = co_await sendForObject(std::move(call));
    // The count is the unreadCount field of the object answer, read through JsonReader::whole with
    // 0 as its second argument.
    co_return JsonReader(body).whole(u"unreadCount"_s, 0);
}

QCoro::Task<NotificationItem> RoruvIdorApiClient::markNotificationRead(QString id)
{
    // The id is passed as its own segment between notifications and read, so one call marks one
    // notification; the answer is read as one NotificationItem.
    ApiRequest call = request(HttpMethod::Post, {u"notifications"_s, id, u"read"_s});
    co_return NotificationItem::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<QList<VerifiedCompanyItem>> RoruvIdorApiClient::verifiedCompanies()
{
    ApiRequest call = request(HttpMethod::Get, {u"verification"_s, u"verified-companies"_s});
    co_return ApiBody::records<VerifiedCompanyItem>(co_await sendForArray(std::move(call)), responseBody,
                                                    &VerifiedCompanyItem::fromJson);
}

QCoro::Task<VerifiedCompanyItem>
RoruvIdorApiClient::saveVerifiedCompany(QString city, QString companyName, QString country, QString domain,
                                        std::optional<QDateTime> registrationDate, bool verified)
{
    // These five fields are always sent, empty strings included; registrationDate is added below
    // only when one is given, so a missing date leaves the key out rather than sending null.
    QJsonObject company{{u"companyName"_s, companyName},
                        {u"domain"_s, domain},
                        {u"country"_s, country},
                        {u"city"_s, city},
                        {u"verified"_s, verified}};
    // The calendar date where the user lives, as 2022-07-18.
    if (registrationDate)
        company.insert(u"registrationDate"_s, registrationDate->toLocalTime().date().toString(Qt::ISODate));
    // Saving goes to the admin path, while the list above is read from the verification path; the
    // answer is read back as one VerifiedCompanyItem.
    ApiRequest call = request(HttpMethod::Post, {u"admin"_s, u"verified-companies"_s}, company);
    co_return VerifiedCompanyItem::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<> RoruvIdorApiClient::deleteVerifiedCompany(QString id)
{
    // The id ends the path, and the task ends once sendForNothing has been awaited; no item is
    // returned.
    ApiRequest call = request(HttpMethod::Delete, {u"admin"_s, u"verified-companies"_s, id});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<QList<TrustedDomainItem>> RoruvIdorApiClient::trustedDomains()
{
    ApiRequest call = request(HttpMethod::Get, {u"verification"_s, u"trusted-domains"_s});
    co_return ApiBody::records<TrustedDomainItem>(co_await sendForArray(std::move(call)), responseBody,
                                                  &TrustedDomainItem::fromJson);
}

QCoro::Task<TrustedDomainItem> RoruvIdorApiClient::saveTrustedDomain(QString domain, QString companyName)
{
    const QJsonObject trusted{{u"domain"_s, domain}, {u"companyName"_s, companyName}};
    ApiRequest call = request(HttpMethod::Post, {u"admin"_s, u"trusted-domains"_s}, trusted);
    co_return TrustedDomainItem::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<> RoruvIdorApiClient::deleteTrustedDomain(QString id)
{
    ApiRequest call = request(HttpMethod::Delete, {u"admin"_s, u"trusted-domains"_s, id});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<BillingSubscription> RoruvIdorApiClient::subscription()
{
    ApiRequest call = request(HttpMethod::Get, {u"billing"_s, u"subscription"_s});
    co_return BillingSubscription::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<QList<BillingPlanItem>> RoruvIdorApiClient::billingPlans()
{
    ApiRequest call = request(HttpMethod::Get, {u"billing"_s, u"plans"_s});
    co_return ApiBody::records<BillingPlanItem>(co_await sendForArray(std::move(call)), responseBody,
                                                &BillingPlanItem::fromJson);
}

QCoro::Task<BillingSubscription> RoruvIdorApiClient::upgradeSubscription(QString planCode)
{
    // The chosen plan goes in the body under plan; the answer is read with the same
    // BillingSubscription::fromJson that subscription() uses.
    ApiRequest call =
        request(HttpMethod::Post, {u"billing"_s, u"upgrade"_s}, QJsonObject{{u"plan"_s, planCode}});
    co_return BillingSubscription::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<StorageQuota> RoruvIdorApiClient::storageQuota()
{
    ApiRequest call = request(HttpMethod::Get, {u"storage"_s, u"quota"_s});
    co_return StorageQuota::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<QList<StorageFileItem>> RoruvIdorApiClient::storageFiles()
{
    ApiRequest call = request(HttpMethod::Get, {u"storage"_s, u"files"_s});
    co_return ApiBody::records<StorageFileItem>(co_await sendForArray(std::move(call)), responseBody,
                                                &StorageFileItem::fromJson);
}

QCoro::Task<> RoruvIdorApiClient::deleteStorageFile(QString id)
{
    ApiRequest call = request(HttpMethod::Delete, {u"storage"_s, u"files"_s, id});
    co_await sendForNothing(std::move(call));
}

QCoro::Task<QString> RoruvIdorApiClient::downloadStorageFile(QString id, QString fileName)
{
    ApiRequest call = request(HttpMethod::Get, {u"storage"_s, u"download"_s, id});
    // The built call and the file name go to download together; its QString result is passed back
    // unchanged.
    co_return co_await download(std::move(call), std::move(fileName));
}

QCoro::Task<> RoruvIdorApiClient::deleteAccount(QString accountId)
{
    // Unlike the other deletes here, the path has no admin or storage prefix: it is mail-accounts
    // followed by the id.
    ApiRequest call = request(HttpMethod::Delete, {u"mail-accounts"_s, accountId});
    co_await sendForNothing(std::move(call));
}

// Shared by scamReportHistory and adminScamReports: the answer is an object, not an array, and its
// entries are read from the content field, as auditLogs reads its own.
QCoro::Task<QList<ScamReportEvidence>> RoruvIdorApiClient::reportEvidenceList(ApiRequest request)
{
    const QJsonObject body = co_await sendForObject(std::move(request));
    co_return JsonReader(body).records<ScamReportEvidence>(u"content"_s, &ScamReportEvidence::fromJson);
}

QCoro::Task<QList<ScamReportEvidence>> RoruvIdorApiClient::scamReportHistory()
{
    // No coroutine here: the call is built at once and the task from reportEvidenceList is
    // returned as it is.
    return reportEvidenceList(request(HttpMethod::Get, {u"reports"_s, u"scam"_s}));
}

QCoro::Task<QList<ScamReportEvidence>> RoruvIdorApiClient::adminScamReports(QString status)
{
    ApiRequest queue = request(HttpMethod::Get, {u"admin"_s, u"reports"_s, u"scam"_s});
    // The query is set to just this pair, and status is sent even when empty, unlike the filters
    // in auditLogs, which are left out when empty.
    queue.query = {{u"status"_s, status}};
    return reportEvidenceList(std::move(queue));
}

QCoro::Task<ScamReportEvidence> RoruvIdorApiClient::reviewScamReport(QString id, QString note, QString status)
{
    // Status is always sent; the note only when it holds text, so an empty note sends no note key
    // at all.
    QJsonObject review{{u"status"_s, status}};
    if (!note.isEmpty())
        review.insert(u"note"_s, note);
    ApiRequest call =
        request(HttpMethod::Post, {u"admin"_s, u"reports"_s, u"scam"_s, id, u"review"_s}, review);
    co_return ScamReportEvidence::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<QList<AdminUserItem>> RoruvIdorApiClient::adminUsers()
{
    ApiRequest call = request(HttpMethod::Get, {u"admin"_s, u"users"_s});
    co_return ApiBody::records<AdminUserItem>(co_await sendForArray(std::move(call)), responseBody,
                                              &AdminUserItem::fromJson);
}

QCoro::Task<QList<AuditLogItem>> RoruvIdorApiClient::auditLogs(QString action, QString userEmail)
{
    ApiRequest logs = request(HttpMethod::Get, {u"admin"_s, u"audit-logs"_s});
    // Each filter joins the query only when given; with both empty the call asks for the log with
    // no filter, and with both given the query holds action then userEmail.
    if (!action.isEmpty())
        logs.query.append({u"action"_s, action});
    if (!userEmail.isEmpty())
        logs.query.append({u"userEmail"_s, userEmail});
    const QJsonObject body = co_await sendForObject(std::move(logs));
    co_return JsonReader(body).records<AuditLogItem>(u"content"_s, &AuditLogItem::fromJson);
}

QCoro::Task<ScamStatistics> RoruvIdorApiClient::scamStatistics()
{
    ApiRequest call = request(HttpMethod::Get, {u"admin"_s, u"scams"_s});
    co_return ScamStatistics::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<OperationsStatus> RoruvIdorApiClient::operationsStatus()
{
    ApiRequest call = request(HttpMethod::Get, {u"admin"_s, u"operations"_s});
    co_return OperationsStatus::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<AdminDashboard> RoruvIdorApiClient::adminDashboard()
{
    ApiRequest call = request(HttpMethod::Get, {u"admin"_s, u"dashboard"_s});
    co_return AdminDashboard::fromJson(co_await sendForObject(std::move(call)));
}

QCoro::Task<AppUpdateInfo> RoruvIdorApiClient::appUpdateInfo()
{
    // The update check never carries the session.
    ApiRequest version = request(HttpMethod::Get, {u"app"_s, u"version"_s});
    // Clearing the token on the built call affects this call only; every other call in this file
    // keeps what request gave it.
    version.bearerToken.clear();
    co_return AppUpdateInfo::fromJson(co_await sendForObject(std::move(version)));
}
