/*
 * Builds the administration records from the backend's JSON objects, with one JsonReader per
 * object. Each text fallback passed to the reader equals the default of the matching field.
 * Numbers are read with whole or real to fit the field's type. ScamStatistics builds its list by
 * handing RiskBucket::fromJson to records.
 */
#include "admin_records.h"

#include "json_reader.h"

using namespace Qt::StringLiterals;

AdminUserItem AdminUserItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Accepted, not kept.
    reader.text(u"id"_s);
    reader.text(u"createdAt"_s);
    // The fallback "en" matches the field's default, so a missing language yields the same value
    // as a default-built item.
    return {
        .email = reader.text(u"email"_s),
        .displayName = reader.text(u"displayName"_s),
        .language = reader.text(u"language"_s, u"en"_s),
    };
}

AuditLogItem AuditLogItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Accepted, not kept.
    reader.text(u"id"_s);
    reader.text(u"userId"_s);
    // userEmail goes through optionalText, so that field can stay empty while the other texts get
    // a value. details falls back to "{}", so it still holds the text of a JSON object.
    return {
        .userEmail = reader.optionalText(u"userEmail"_s),
        .action = reader.text(u"action"_s),
        .details = reader.text(u"details"_s, u"{}"_s),
        .createdAt = reader.dateOrNow(u"createdAt"_s),
    };
}

AdminDashboard AdminDashboard::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .users = reader.whole(u"users"_s),
        .mailAccounts = reader.whole(u"mailAccounts"_s),
        .emails = reader.whole(u"emails"_s),
        .scamReports = reader.whole(u"scamReports"_s),
        .storageFiles = reader.whole(u"storageFiles"_s),
        .auditEvents = reader.whole(u"auditEvents"_s),
    };
}

OperationsStatus OperationsStatus::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    // Accepted, not kept.
    reader.text(u"service"_s);
    reader.text(u"checkedAt"_s);
    reader.text(u"rateLimitStore"_s);
    // uptimeSeconds is read with real because the field is a double; every other number here is
    // read with whole.
    return {
        .status = reader.text(u"status"_s, u"UNKNOWN"_s),
        .uptimeSeconds = reader.real(u"uptimeSeconds"_s),
        .heapUsedBytes = reader.whole(u"heapUsedBytes"_s),
        .nonHeapUsedBytes = reader.whole(u"nonHeapUsedBytes"_s),
        .liveThreads = reader.whole(u"liveThreads"_s),
        .processors = reader.whole(u"processors"_s),
        .rateLimitEnabled = reader.truth(u"rateLimitEnabled"_s),
        .rateLimitRequestsPerMinute = reader.whole(u"rateLimitRequestsPerMinute"_s),
    };
}

RiskBucket RiskBucket::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .riskLevel = reader.text(u"riskLevel"_s, u"LOW"_s),
        .count = reader.whole(u"count"_s),
    };
}

ScamStatistics ScamStatistics::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .totalReports = reader.whole(u"totalReports"_s),
        .analyzedEmails = reader.whole(u"analyzedEmails"_s),
        .senderReputationRecords = reader.whole(u"senderReputationRecords"_s),
        .domainReputationRecords = reader.whole(u"domainReputationRecords"_s),
        .riskBuckets = reader.records<RiskBucket>(u"riskBuckets"_s, &RiskBucket::fromJson),
    };
}
