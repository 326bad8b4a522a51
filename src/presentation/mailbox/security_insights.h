/*
 * A QML object for the security insights column that QML cannot create; its owner calls apply with
 * each new MailState. Every property reads from one Values snapshot and notifies through the
 * single changed signal, so bindings re-evaluate together. The snapshot starts as valuesFor of a
 * default MailState, so the properties are consistent before the first apply.
 */
#pragma once

#include "application/mail_state.h"
#include "insights_rules.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the security insights column shows, from the newest state. All values change together under one
// signal, emitted only when one of them changed.
class SecurityInsights : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Security insights belong to MailboxBackend")

    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QColor heroColor READ heroColor NOTIFY changed)
    Q_PROPERTY(double scamScore READ scamScore NOTIFY changed)
    Q_PROPERTY(QString riskLevel READ riskLevel NOTIFY changed)
    Q_PROPERTY(QColor aiRiskColor READ aiRiskColor NOTIFY changed)
    Q_PROPERTY(InsightsUi::SenderVerification senderVerification READ senderVerification NOTIFY changed)
    Q_PROPERTY(QColor senderVerificationColor READ senderVerificationColor NOTIFY changed)
    Q_PROPERTY(QString senderEmail READ senderEmail NOTIFY changed)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY changed)
    Q_PROPERTY(double unreadNotificationCount READ unreadNotificationCount NOTIFY changed)
    Q_PROPERTY(bool hasStorageQuota READ hasStorageQuota NOTIFY changed)
    Q_PROPERTY(QString storagePercentText READ storagePercentText NOTIFY changed)
    Q_PROPERTY(double senderScore READ senderScore NOTIFY changed)
    Q_PROPERTY(double senderReports READ senderReports NOTIFY changed)
    Q_PROPERTY(QColor senderColor READ senderColor NOTIFY changed)
    Q_PROPERTY(qreal senderFill READ senderFill NOTIFY changed)
    Q_PROPERTY(double domainScore READ domainScore NOTIFY changed)
    Q_PROPERTY(double domainReports READ domainReports NOTIFY changed)
    Q_PROPERTY(QColor domainColor READ domainColor NOTIFY changed)
    Q_PROPERTY(qreal domainFill READ domainFill NOTIFY changed)

public:
    // A snapshot of every stored property. apply compares the new snapshot with the old one as a
    // whole.
    struct Values
    {
        bool hasSelection = false;
        QColor heroColor;
        // Default member values apply only to a Values built directly; valuesFor sets every field
        // from the state.
        qint64 scamScore = 0;
        QString riskLevel;
        QColor aiRiskColor;
        InsightsUi::SenderVerification senderVerification = InsightsUi::SenderVerification::Monitoring;
        QColor senderVerificationColor;
        QString senderEmail;
        int attachmentCount = 0;
        qint64 unreadNotificationCount = 0;
        bool hasStorageQuota = false;
        QString storagePercentText;
        qint64 senderScore = 100;
        qint64 senderReports = 0;
        qint64 domainScore = 100;
        qint64 domainReports = 0;

        // The defaulted comparison checks the members in declaration order, QColor and QString
        // included.
        bool operator==(const Values &) const = default;
    };

    using QObject::QObject;

    // Static and free of side effects, so it can be called without an object.
    static Values valuesFor(const MailState &state);
    // Call this with each new state; it emits changed() only when some value differs.
    void apply(const MailState &state);

    bool hasSelection() const { return m_values.hasSelection; }
    QColor heroColor() const { return m_values.heroColor; }
    qint64 scamScore() const { return m_values.scamScore; }
    QString riskLevel() const { return m_values.riskLevel; }
    QColor aiRiskColor() const { return m_values.aiRiskColor; }
    InsightsUi::SenderVerification senderVerification() const { return m_values.senderVerification; }
    QColor senderVerificationColor() const { return m_values.senderVerificationColor; }
    QString senderEmail() const { return m_values.senderEmail; }
    int attachmentCount() const { return m_values.attachmentCount; }
    qint64 unreadNotificationCount() const { return m_values.unreadNotificationCount; }
    bool hasStorageQuota() const { return m_values.hasStorageQuota; }
    QString storagePercentText() const { return m_values.storagePercentText; }
    qint64 senderScore() const { return m_values.senderScore; }
    qint64 senderReports() const { return m_values.senderReports; }
    // These four are derived at each read from the stored scores through InsightsRules, and have
    // no field of their own.
    QColor senderColor() const;
    qreal senderFill() const;
    qint64 domainScore() const { return m_values.domainScore; }
    qint64 domainReports() const { return m_values.domainReports; }
    QColor domainColor() const;
    qreal domainFill() const;

Q_SIGNALS:
    // The one notify signal shared by all properties.
    void changed();

private:
    // Starting from an empty MailState means a first apply with an equal state emits nothing.
    Values m_values = valuesFor(MailState());
};
