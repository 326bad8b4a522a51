#pragma once

#include "admin_user_list_model.h"
#include "audit_log_list_model.h"
#include "report_evidence_list_model.h"
#include "risk_bucket_list_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct MailState;

// What the administration panels show of the state. They are `available` only while the state holds an
// administrator dashboard; the scam statistics and the user list follow their own data.
class AdminPanelState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool available READ available NOTIFY dashboardChanged)
    // The AdminDashboard record, or null.
    Q_PROPERTY(QVariant dashboard READ dashboard NOTIFY dashboardChanged)
    // The OperationsStatus record, or null when the backend did not report it.
    Q_PROPERTY(QVariant operationsStatus READ operationsStatus NOTIFY operationsStatusChanged)
    Q_PROPERTY(bool hasStatistics READ hasStatistics NOTIFY statisticsChanged)
    Q_PROPERTY(double totalReports READ totalReports NOTIFY statisticsChanged)
    Q_PROPERTY(double analyzedEmails READ analyzedEmails NOTIFY statisticsChanged)
    Q_PROPERTY(double reputationRecords READ reputationRecords NOTIFY statisticsChanged)
    // The operations board's key figures and storage posture (0 % without a quota).
    Q_PROPERTY(double verifiedSenderCount READ verifiedSenderCount NOTIFY figuresChanged)
    Q_PROPERTY(double trustedDomainCount READ trustedDomainCount NOTIFY figuresChanged)
    Q_PROPERTY(double storageUsedPercent READ storageUsedPercent NOTIFY figuresChanged)
    Q_PROPERTY(QString auditLogActionFilter READ auditLogActionFilter NOTIFY auditLogFilterChanged)
    Q_PROPERTY(QString auditLogUserEmailFilter READ auditLogUserEmailFilter NOTIFY auditLogFilterChanged)
    // Texts built in C++ from the values above, in the language installed now; empty without them.
    Q_PROPERTY(QString statisticsSubtitle READ statisticsSubtitle NOTIFY textsChanged)
    Q_PROPERTY(QString rateLimitText READ rateLimitText NOTIFY textsChanged)
    Q_PROPERTY(ReportEvidenceListModel *reviewQueue READ reviewQueue CONSTANT)
    Q_PROPERTY(AdminUserListModel *adminUsers READ adminUsers CONSTANT)
    Q_PROPERTY(AuditLogListModel *auditLogs READ auditLogs CONSTANT)
    Q_PROPERTY(RiskBucketListModel *riskBuckets READ riskBuckets CONSTANT)

public:
    // `clock` gives "now" for the audit log's relative times; the local clock when empty.
    explicit AdminPanelState(AuditLogListModel::Clock clock = {}, QObject *parent = nullptr);

    void apply(const MailState &state);
    void retranslate();

    bool available() const { return m_available; }
    QVariant dashboard() const { return m_dashboard; }
    QVariant operationsStatus() const { return m_operationsStatus; }
    bool hasStatistics() const { return m_hasStatistics; }
    double totalReports() const { return double(m_totalReports); }
    double analyzedEmails() const { return double(m_analyzedEmails); }
    double reputationRecords() const { return double(m_reputationRecords); }
    double verifiedSenderCount() const { return double(m_verifiedSenderCount); }
    double trustedDomainCount() const { return double(m_trustedDomainCount); }
    double storageUsedPercent() const { return m_storageUsedPercent; }
    QString auditLogActionFilter() const { return m_auditLogActionFilter; }
    QString auditLogUserEmailFilter() const { return m_auditLogUserEmailFilter; }

    QString statisticsSubtitle() const;
    QString rateLimitText() const;

    ReportEvidenceListModel *reviewQueue() { return &m_reviewQueue; }
    AdminUserListModel *adminUsers() { return &m_adminUsers; }
    AuditLogListModel *auditLogs() { return &m_auditLogs; }
    RiskBucketListModel *riskBuckets() { return &m_riskBuckets; }

Q_SIGNALS:
    void dashboardChanged();
    void operationsStatusChanged();
    void statisticsChanged();
    void figuresChanged();
    void auditLogFilterChanged();
    void textsChanged();

private:
    bool m_available = false;
    QVariant m_dashboard;
    QVariant m_operationsStatus;
    bool m_hasStatistics = false;
    qint64 m_totalReports = 0;
    qint64 m_analyzedEmails = 0;
    qint64 m_reputationRecords = 0;
    qint64 m_verifiedSenderCount = 0;
    qint64 m_trustedDomainCount = 0;
    double m_storageUsedPercent = 0;
    QString m_auditLogActionFilter;
    QString m_auditLogUserEmailFilter;

    ReportEvidenceListModel m_reviewQueue{true, true};
    AdminUserListModel m_adminUsers;
    AuditLogListModel m_auditLogs;
    RiskBucketListModel m_riskBuckets;
};
