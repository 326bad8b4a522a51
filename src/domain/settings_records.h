/*
 * Declares the records read from backend answers about notifications, trusted domains, verified
 * companies, storage use, stored files, uploads, plans and the subscription. Each one is a
 * Q_GADGET whose Q_PROPERTY entries make its members readable and writable by name through Qt's
 * meta-object system. Each one has a static fromJson, and the fallbacks named there repeat the
 * member initialisers below. StorageUploadResult converts into a StorageFileItem, and the quota
 * members of three records start from StorageQuota::defaultQuotaBytes.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

// A notification for the signed-in user.
struct NotificationItem
{
    // Q_GADGET gives the value type meta-object data without QObject, so records are copied by
    // value and the properties below are reachable by name.
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool read MEMBER read)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
    QString id{};
    QString title{};
    QString content{};
    bool read = false;
    QDateTime createdAt{}; // the reader gives the current time when missing

    // The defaulted comparison checks every member, createdAt included, so two reads of one
    // dateless notification can differ.
    bool operator==(const NotificationItem &) const = default;

    static NotificationItem fromJson(const QJsonObject &json);
};

// A domain the user trusts.
struct TrustedDomainItem
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString domain MEMBER domain)
    Q_PROPERTY(QString companyName MEMBER companyName)

public:
    QString id{};
    QString domain{};
    QString companyName{};

    bool operator==(const TrustedDomainItem &) const = default;

    static TrustedDomainItem fromJson(const QJsonObject &json);
};

// A company whose mail domain the backend has verified.
struct VerifiedCompanyItem
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString companyName MEMBER companyName)
    Q_PROPERTY(QString domain MEMBER domain)
    Q_PROPERTY(QString country MEMBER country)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(bool verified MEMBER verified)

public:
    QString id{};
    QString companyName{};
    QString domain{};
    QString country{};
    QString city{};
    // Has no Q_PROPERTY entry, so only C++ code can reach it; the meta-object system does not see
    // it.
    std::optional<QDateTime> registrationDate{};
    bool verified = false;

    bool operator==(const VerifiedCompanyItem &) const = default;

    static VerifiedCompanyItem fromJson(const QJsonObject &json);
};

// The user's storage use.
struct StorageQuota
{
    Q_GADGET
    Q_PROPERTY(qint64 usedBytes MEMBER usedBytes)
    Q_PROPERTY(qint64 quotaBytes MEMBER quotaBytes)
    Q_PROPERTY(qint64 remainingBytes MEMBER remainingBytes)
    Q_PROPERTY(double usedPercent MEMBER usedPercent)

public:
    // It is also the starting quota of BillingPlanItem and BillingSubscription and their fallback
    // in fromJson, so changing it changes all three.
    static constexpr qint64 defaultQuotaBytes = 1073741824; // 1 GiB

    qint64 usedBytes = 0;
    qint64 quotaBytes = defaultQuotaBytes;
    // Starts at the full quota rather than quota minus usedBytes, and nothing here recomputes it
    // when usedBytes changes.
    qint64 remainingBytes = defaultQuotaBytes;
    // Taken as the backend sends it, as a real number; it is not derived from usedBytes and
    // quotaBytes.
    double usedPercent = 0.0;

    bool operator==(const StorageQuota &) const = default;

    static StorageQuota fromJson(const QJsonObject &json);
};

// A file in the user's storage: `downloadUrl` is the signed-in path, `publicDownloadUrl` the link that
// recipients can open.
struct StorageFileItem
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    Q_PROPERTY(QString contentType MEMBER contentType)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)
    Q_PROPERTY(QString publicDownloadUrl MEMBER publicDownloadUrl)

public:
    QString id{};
    QString fileName = QStringLiteral("attachment.bin");
    qint64 fileSize = 0;
    // This generic media type is also what asStorageFile sets, since an upload answer carries no
    // media type of its own.
    QString contentType = QStringLiteral("application/octet-stream");
    QString downloadUrl{};
    QString publicDownloadUrl{};

    bool operator==(const StorageFileItem &) const = default;

    static StorageFileItem fromJson(const QJsonObject &json);
};

// The answer to a large-attachment upload.
struct StorageUploadResult
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    Q_PROPERTY(QString downloadUrl MEMBER downloadUrl)
    Q_PROPERTY(QString publicDownloadUrl MEMBER publicDownloadUrl)

public:
    QString id{};
    // This initial value matches the fallback StorageUploadResult::fromJson uses for a missing
    // "fileName".
    QString fileName = QStringLiteral("attachment.bin");
    qint64 fileSize = 0;
    QString downloadUrl{};
    QString publicDownloadUrl{};

    bool operator==(const StorageUploadResult &) const = default;

    static StorageUploadResult fromJson(const QJsonObject &json);

    // The uploaded file as a storage entry; the upload answer carries no media type.
    StorageFileItem asStorageFile() const;
};

// A subscription plan on offer.
struct BillingPlanItem
{
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 monthlyPriceCents MEMBER monthlyPriceCents)
    Q_PROPERTY(qint64 storageQuotaBytes MEMBER storageQuotaBytes)

public:
    QString code = QStringLiteral("FREE");
    QString name = QStringLiteral("Free");
    // A whole number of cents, read as an integer so that prices are not rounded as floating
    // point.
    qint64 monthlyPriceCents = 0;
    qint64 storageQuotaBytes = StorageQuota::defaultQuotaBytes;

    bool operator==(const BillingPlanItem &) const = default;

    static BillingPlanItem fromJson(const QJsonObject &json);
};

// The user's subscription.
struct BillingSubscription
{
    Q_GADGET
    Q_PROPERTY(QString plan MEMBER plan)
    Q_PROPERTY(qint64 storageQuotaBytes MEMBER storageQuotaBytes)
    Q_PROPERTY(bool paymentRequired MEMBER paymentRequired)
    Q_PROPERTY(QString checkoutStatus MEMBER checkoutStatus)

public:
    QString plan = QStringLiteral("FREE");
    qint64 storageQuotaBytes = StorageQuota::defaultQuotaBytes;
    // Read with a false fallback, so an answer that does not mention payment does not ask for one.
    bool paymentRequired = false;
    QString checkoutStatus = QStringLiteral("active");

    bool operator==(const BillingSubscription &) const = default;

    static BillingSubscription fromJson(const QJsonObject &json);
};
