/*
 * Builds the notification, domain, company, storage and billing records from backend JSON through
 * JsonReader, one reader per object. The explicit fallbacks repeat the initialisers in the header,
 * so a missing key and a default-constructed record agree. Some keys such as createdAt and
 * verifiedAt are read and dropped. StorageUploadResult::asStorageFile turns an upload answer into
 * the same shape as a file read from the storage list.
 */
#include "settings_records.h"

#include "json_reader.h"

using namespace Qt::StringLiterals;

// createdAt falls back to the time of reading, so two reads of one object without a date can
// compare unequal.
NotificationItem NotificationItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .id = reader.text(u"id"_s),
        .title = reader.text(u"title"_s),
        .content = reader.text(u"content"_s),
        .read = reader.truth(u"read"_s),
        .createdAt = reader.dateOrNow(u"createdAt"_s),
    };
}

TrustedDomainItem TrustedDomainItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    reader.text(u"createdAt"_s); // accepted, not kept
    return {
        .id = reader.text(u"id"_s),
        .domain = reader.text(u"domain"_s),
        .companyName = reader.text(u"companyName"_s),
    };
}

// The registration date is read with optionalDate into an optional member, not with dateOrNow like
// the created dates.
VerifiedCompanyItem VerifiedCompanyItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    reader.text(u"verifiedAt"_s); // accepted, not kept
    return {
        .id = reader.text(u"id"_s),
        .companyName = reader.text(u"companyName"_s),
        .domain = reader.text(u"domain"_s),
        .country = reader.text(u"country"_s),
        .city = reader.text(u"city"_s),
        .registrationDate = reader.optionalDate(u"registrationDate"_s),
        .verified = reader.truth(u"verified"_s),
    };
}

// The fallbacks are not derived from each other. Example: {"usedBytes": 524288000} gives a
// quotaBytes and a remainingBytes of 1073741824 each, not a remainder of 549453824. usedPercent is
// whatever the backend sends.
StorageQuota StorageQuota::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .usedBytes = reader.whole(u"usedBytes"_s),
        .quotaBytes = reader.whole(u"quotaBytes"_s, defaultQuotaBytes),
        .remainingBytes = reader.whole(u"remainingBytes"_s, defaultQuotaBytes),
        .usedPercent = reader.real(u"usedPercent"_s),
    };
}

// The fileName and contentType fallbacks match the StorageFileItem initialisers.
StorageFileItem StorageFileItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    reader.text(u"createdAt"_s); // accepted, not kept
    return {
        .id = reader.text(u"id"_s),
        .fileName = reader.text(u"fileName"_s, u"attachment.bin"_s),
        .fileSize = reader.whole(u"fileSize"_s),
        .contentType = reader.text(u"contentType"_s, u"application/octet-stream"_s),
        .downloadUrl = reader.text(u"downloadUrl"_s),
        .publicDownloadUrl = reader.text(u"publicDownloadUrl"_s),
    };
}

StorageUploadResult StorageUploadResult::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .id = reader.text(u"id"_s),
        .fileName = reader.text(u"fileName"_s, u"attachment.bin"_s),
        .fileSize = reader.whole(u"fileSize"_s),
        .downloadUrl = reader.text(u"downloadUrl"_s),
        .publicDownloadUrl = reader.text(u"publicDownloadUrl"_s),
    };
}

// Copies every field the upload answer has and sets contentType to the same generic media type
// StorageFileItem starts with, since the answer does not carry one.
StorageFileItem StorageUploadResult::asStorageFile() const
{
    return {
        .id = id,
        .fileName = fileName,
        .fileSize = fileSize,
        .contentType = u"application/octet-stream"_s,
        .downloadUrl = downloadUrl,
        .publicDownloadUrl = publicDownloadUrl,
    };
}

// A plan missing its fields reads as the free plan: code "FREE", name "Free" and the default
// quota.
BillingPlanItem BillingPlanItem::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .code = reader.text(u"code"_s, u"FREE"_s),
        .name = reader.text(u"name"_s, u"Free"_s),
        .monthlyPriceCents = reader.whole(u"monthlyPriceCents"_s),
        .storageQuotaBytes = reader.whole(u"storageQuotaBytes"_s, StorageQuota::defaultQuotaBytes),
    };
}

// A subscription without "checkoutStatus" reads as "active", and without "paymentRequired" as
// needing no payment.
BillingSubscription BillingSubscription::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json);
    return {
        .plan = reader.text(u"plan"_s, u"FREE"_s),
        .storageQuotaBytes = reader.whole(u"storageQuotaBytes"_s, StorageQuota::defaultQuotaBytes),
        .paymentRequired = reader.truth(u"paymentRequired"_s),
        .checkoutStatus = reader.text(u"checkoutStatus"_s, u"active"_s),
    };
}
