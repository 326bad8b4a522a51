/*
 * Declares the value records shown by the administration panels: the user list, audit entries,
 * dashboard counters, backend health, and scam statistics with their risk buckets. Each is a
 * Q_GADGET whose MEMBER properties expose its fields to Qt's meta-object system, so views can read
 * them by name without accessors. Each also has a defaulted operator== over all its members and a
 * static fromJson builder. The fromJson builders use the same text defaults as the field
 * initialisers here.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// A user in the administrators' list.
struct AdminUserItem
{
    Q_GADGET
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString language MEMBER language)

public:
    QString email{};
    QString displayName{};
    QString language = QStringLiteral("en");

    // Defaulted equality compares every member in declaration order.
    bool operator==(const AdminUserItem &) const = default;

    static AdminUserItem fromJson(const QJsonObject &json);
};

// An entry of the audit log. `details` is the event's details as the backend's JSON text.
struct AuditLogItem
{
    Q_GADGET
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString details MEMBER details)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
    // Has no Q_PROPERTY, unlike the other three fields, so only C++ code can reach it and the
    // meta-object system cannot.
    std::optional<QString> userEmail{};
    QString action{};
    QString details = QStringLiteral("{}");
    QDateTime createdAt{}; // the reader gives the current time when missing

    bool operator==(const AuditLogItem &) const = default;

    static AuditLogItem fromJson(const QJsonObject &json);
};

// The administrators' counters.
struct AdminDashboard
{
    Q_GADGET
    Q_PROPERTY(qint64 users MEMBER users)
    Q_PROPERTY(qint64 mailAccounts MEMBER mailAccounts)
    Q_PROPERTY(qint64 emails MEMBER emails)
    Q_PROPERTY(qint64 scamReports MEMBER scamReports)
    Q_PROPERTY(qint64 storageFiles MEMBER storageFiles)
    Q_PROPERTY(qint64 auditEvents MEMBER auditEvents)

public:
    qint64 users = 0;
    qint64 mailAccounts = 0;
    qint64 emails = 0;
    qint64 scamReports = 0;
    qint64 storageFiles = 0;
    qint64 auditEvents = 0;

    bool operator==(const AdminDashboard &) const = default;

    static AdminDashboard fromJson(const QJsonObject &json);
};

// The backend's health; `status` "UP" means healthy.
struct OperationsStatus
{
    Q_GADGET
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(double uptimeSeconds MEMBER uptimeSeconds)
    Q_PROPERTY(qint64 heapUsedBytes MEMBER heapUsedBytes)
    Q_PROPERTY(qint64 nonHeapUsedBytes MEMBER nonHeapUsedBytes)
    Q_PROPERTY(qint64 liveThreads MEMBER liveThreads)
    Q_PROPERTY(qint64 processors MEMBER processors)
    Q_PROPERTY(bool rateLimitEnabled MEMBER rateLimitEnabled)
    Q_PROPERTY(qint64 rateLimitRequestsPerMinute MEMBER rateLimitRequestsPerMinute)

public:
    // Starts as "UNKNOWN", the same fallback that fromJson passes to the reader, so a default
    // record and a parsed one share that starting text.
    QString status = QStringLiteral("UNKNOWN");
    double uptimeSeconds = 0.0;
    qint64 heapUsedBytes = 0;
    qint64 nonHeapUsedBytes = 0;
    qint64 liveThreads = 0;
    qint64 processors = 0;
    bool rateLimitEnabled = false;
    qint64 rateLimitRequestsPerMinute = 0;

    bool operator==(const OperationsStatus &) const = default;

    static OperationsStatus fromJson(const QJsonObject &json);
};

// How many analysed messages fall in one risk level.
struct RiskBucket
{
    Q_GADGET
    Q_PROPERTY(QString riskLevel MEMBER riskLevel)
    Q_PROPERTY(qint64 count MEMBER count)

public:
    // "LOW" is also the fallback that fromJson passes, so both ways of building a bucket start
    // from the same level.
    QString riskLevel = QStringLiteral("LOW");
    qint64 count = 0;

    bool operator==(const RiskBucket &) const = default;

    static RiskBucket fromJson(const QJsonObject &json);
};

// The scam statistics of the administration panels.
struct ScamStatistics
{
    Q_GADGET
    Q_PROPERTY(qint64 totalReports MEMBER totalReports)
    Q_PROPERTY(qint64 analyzedEmails MEMBER analyzedEmails)
    Q_PROPERTY(qint64 senderReputationRecords MEMBER senderReputationRecords)
    Q_PROPERTY(qint64 domainReputationRecords MEMBER domainReputationRecords)
    Q_PROPERTY(QList<RiskBucket> riskBuckets MEMBER riskBuckets)

public:
    qint64 totalReports = 0;
    qint64 analyzedEmails = 0;
    qint64 senderReputationRecords = 0;
    qint64 domainReputationRecords = 0;
    QList<RiskBucket> riskBuckets{};

    bool operator==(const ScamStatistics &) const = default;

    static ScamStatistics fromJson(const QJsonObject &json);
};
