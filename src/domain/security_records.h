#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// Reputation of one sender address.
struct SenderReputation
{
    Q_GADGET
    Q_PROPERTY(qint64 trustScore MEMBER trustScore)
    Q_PROPERTY(qint64 reportCount MEMBER reportCount)

public:
    qint64 trustScore = 100;
    qint64 reportCount = 0;

    bool operator==(const SenderReputation &) const = default;

    static SenderReputation fromJson(const QJsonObject &json);
};

// Reputation of one sender domain.
struct DomainReputation
{
    Q_GADGET
    Q_PROPERTY(qint64 trustScore MEMBER trustScore)
    Q_PROPERTY(qint64 reportCount MEMBER reportCount)
    Q_PROPERTY(bool verified MEMBER verified)

public:
    qint64 trustScore = 100;
    qint64 reportCount = 0;
    bool verified = false;

    bool operator==(const DomainReputation &) const = default;

    static DomainReputation fromJson(const QJsonObject &json);
};

// What the detail view shows about a sender; the controller puts it together from the two reputations.
struct ReputationInsight
{
    Q_GADGET
    Q_PROPERTY(SenderReputation sender MEMBER sender)
    Q_PROPERTY(DomainReputation domain MEMBER domain)

public:
    SenderReputation sender{};
    DomainReputation domain{};

    bool operator==(const ReputationInsight &) const = default;
};

// The risk analysis of a draft before it is sent.
struct ScamAnalysisPreview
{
    Q_GADGET
    Q_PROPERTY(qint64 spamScore MEMBER spamScore)
    Q_PROPERTY(qint64 scamScore MEMBER scamScore)
    Q_PROPERTY(qint64 trustScore MEMBER trustScore)
    Q_PROPERTY(QString riskLevel MEMBER riskLevel)
    Q_PROPERTY(QStringList explanation MEMBER explanation)

public:
    qint64 spamScore = 0;
    qint64 scamScore = 0;
    qint64 trustScore = 100;
    QString riskLevel = QStringLiteral("LOW");
    QStringList explanation{};

    bool operator==(const ScamAnalysisPreview &) const = default;

    static ScamAnalysisPreview fromJson(const QJsonObject &json);
};

// The answer to a scam report.
struct ReportScamResult
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(qint64 reportCount MEMBER reportCount)
    Q_PROPERTY(qint64 confidenceScore MEMBER confidenceScore)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
    QString id{};
    qint64 reportCount = 0;
    qint64 confidenceScore = 0;
    QDateTime createdAt{}; // the reader gives the current time when missing

    bool operator==(const ReportScamResult &) const = default;

    static ReportScamResult fromJson(const QJsonObject &json);
};

// A scam report as the administrators review it.
struct ScamReportEvidence
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString emailId MEMBER emailId)
    Q_PROPERTY(QString reporterEmail MEMBER reporterEmail)
    Q_PROPERTY(QString senderEmail MEMBER senderEmail)
    Q_PROPERTY(QString senderDomain MEMBER senderDomain)
    Q_PROPERTY(QString subject MEMBER subject)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString evidence MEMBER evidence)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt)

public:
    QString id{};
    QString emailId{};
    QString reporterEmail{};
    QString senderEmail{};
    QString senderDomain{};
    QString subject{};
    QString reason{};
    QString evidence{};
    QString status = QStringLiteral("PENDING"); // "PENDING", "CONFIRMED" or "DISMISSED"
    QDateTime createdAt{};                      // the reader gives the current time when missing

    bool operator==(const ScamReportEvidence &) const = default;

    static ScamReportEvidence fromJson(const QJsonObject &json);
};
