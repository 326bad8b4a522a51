#pragma once

#include "application/app_feedback_message.h"
#include "domain/admin_records.h"
#include "domain/app_update_info.h"
#include "domain/identity_records.h"
#include "domain/mail_enums.h"
#include "domain/mail_message.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The changes of one MailState::copyWith call, in the field order of MailState. A member left empty keeps
// the current value, so an optional field can only be emptied by its clear flag; a flag wins over a value
// given in the same call.
struct MailStatePatch
{
    std::optional<QLocale> locale = std::nullopt;
    std::optional<bool> initialized = std::nullopt;
    std::optional<bool> loading = std::nullopt;
    std::optional<bool> authenticated = std::nullopt;
    std::optional<bool> usingDemoData = std::nullopt;
    std::optional<MailFolder> folder = std::nullopt;
    std::optional<QString> searchKeyword = std::nullopt;
    std::optional<MailFilter> filter = std::nullopt;
    std::optional<qint64> mailboxPage = std::nullopt;
    std::optional<qint64> mailboxTotalPages = std::nullopt;
    std::optional<bool> loadingMore = std::nullopt;
    std::optional<CurrentUser> user = std::nullopt;
    std::optional<QList<MailAccount>> accounts = std::nullopt;
    std::optional<QList<StorageFileItem>> storageFiles = std::nullopt;
    std::optional<StorageQuota> storageQuota = std::nullopt;
    std::optional<QList<BillingPlanItem>> billingPlans = std::nullopt;
    std::optional<BillingSubscription> subscription = std::nullopt;
    std::optional<QList<TrustedDomainItem>> trustedDomains = std::nullopt;
    std::optional<QList<VerifiedCompanyItem>> verifiedCompanies = std::nullopt;
    std::optional<QList<NotificationItem>> notifications = std::nullopt;
    std::optional<qint64> unreadNotificationCount = std::nullopt;
    std::optional<QList<AdminUserItem>> adminUsers = std::nullopt;
    std::optional<QList<AuditLogItem>> auditLogs = std::nullopt;
    std::optional<QString> auditLogActionFilter = std::nullopt;
    std::optional<QString> auditLogUserEmailFilter = std::nullopt;
    std::optional<QList<ScamReportEvidence>> scamReportHistory = std::nullopt;
    std::optional<QList<ScamReportEvidence>> adminScamReports = std::nullopt;
    std::optional<QList<MailMessage>> messages = std::nullopt;
    std::optional<MailMessage> selected = std::nullopt;
    std::optional<ReputationInsight> reputationInsight = std::nullopt;
    std::optional<AdminDashboard> dashboard = std::nullopt;
    std::optional<OperationsStatus> operationsStatus = std::nullopt;
    std::optional<ScamStatistics> scamStats = std::nullopt;
    std::optional<AppUpdateInfo> appUpdateInfo = std::nullopt;
    std::optional<AppFeedbackMessage> error = std::nullopt;
    std::optional<AppFeedbackMessage> notice = std::nullopt;
    std::optional<QStringList> recentRecipients = std::nullopt;
    std::optional<AppThemePreference> themePreference = std::nullopt;
    std::optional<bool> blockRemoteImages = std::nullopt;
    std::optional<bool> confirmExternalLinks = std::nullopt;
    std::optional<QString> syncingAccountId = std::nullopt;
    std::optional<QString> syncingAccountEmail = std::nullopt;

    bool clearError = false;
    bool clearNotice = false;
    bool clearSelected = false;
    bool clearReputation = false;
    // Empties the administration data except the user list.
    bool clearAdminData = false;
    // Empties both syncing fields.
    bool clearSyncingAccount = false;
};

// The whole application state as one value. The controller publishes a new one for every change; QML
// reads it as MailController.state.<field>. Lists reach QML as arrays of records and absent optional
// records as undefined (test with `== null`). The record has no equality of its own: each publication counts
// as a change.
struct MailState
{
    Q_GADGET
    Q_PROPERTY(QLocale locale MEMBER locale)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(bool loading MEMBER loading)
    Q_PROPERTY(bool authenticated MEMBER authenticated)
    Q_PROPERTY(bool usingDemoData MEMBER usingDemoData)
    Q_PROPERTY(RoruvIdor::MailFolder folder MEMBER folder)
    Q_PROPERTY(QString searchKeyword MEMBER searchKeyword)
    Q_PROPERTY(RoruvIdor::MailFilter filter MEMBER filter)
    Q_PROPERTY(qint64 mailboxPage MEMBER mailboxPage)
    Q_PROPERTY(qint64 mailboxTotalPages MEMBER mailboxTotalPages)
    Q_PROPERTY(bool loadingMore MEMBER loadingMore)
    Q_PROPERTY(QVariant user READ userForQml)
    Q_PROPERTY(QVariantList accounts READ accountsForQml)
    Q_PROPERTY(QVariantList storageFiles READ storageFilesForQml)
    Q_PROPERTY(QVariant storageQuota READ storageQuotaForQml)
    Q_PROPERTY(QVariantList billingPlans READ billingPlansForQml)
    Q_PROPERTY(QVariant subscription READ subscriptionForQml)
    Q_PROPERTY(QVariantList trustedDomains READ trustedDomainsForQml)
    Q_PROPERTY(QVariantList verifiedCompanies READ verifiedCompaniesForQml)
    Q_PROPERTY(QVariantList notifications READ notificationsForQml)
    Q_PROPERTY(qint64 unreadNotificationCount MEMBER unreadNotificationCount)
    Q_PROPERTY(QVariantList adminUsers READ adminUsersForQml)
    Q_PROPERTY(QVariantList auditLogs READ auditLogsForQml)
    Q_PROPERTY(QString auditLogActionFilter MEMBER auditLogActionFilter)
    Q_PROPERTY(QString auditLogUserEmailFilter MEMBER auditLogUserEmailFilter)
    Q_PROPERTY(QVariantList scamReportHistory READ scamReportHistoryForQml)
    Q_PROPERTY(QVariantList adminScamReports READ adminScamReportsForQml)
    Q_PROPERTY(QVariantList messages READ messagesForQml)
    Q_PROPERTY(QVariant selected READ selectedForQml)
    Q_PROPERTY(QVariant reputationInsight READ reputationInsightForQml)
    Q_PROPERTY(QVariant dashboard READ dashboardForQml)
    Q_PROPERTY(QVariant operationsStatus READ operationsStatusForQml)
    Q_PROPERTY(QVariant scamStats READ scamStatsForQml)
    Q_PROPERTY(QVariant appUpdateInfo READ appUpdateInfoForQml)
    Q_PROPERTY(QVariant error READ errorForQml)
    Q_PROPERTY(QVariant notice READ noticeForQml)
    Q_PROPERTY(QStringList recentRecipients MEMBER recentRecipients)
    Q_PROPERTY(RoruvIdor::AppThemePreference themePreference MEMBER themePreference)
    Q_PROPERTY(bool blockRemoteImages MEMBER blockRemoteImages)
    Q_PROPERTY(bool confirmExternalLinks MEMBER confirmExternalLinks)
    // Empty text while no synchronisation runs.
    Q_PROPERTY(QString syncingAccountId READ syncingAccountIdForQml)
    Q_PROPERTY(QString syncingAccountEmail READ syncingAccountEmailForQml)
    // The language code of `locale` ("en", "zh"), as the backend is asked for analysis texts.
    Q_PROPERTY(QString languageCode READ languageCode)

public:
    QLocale locale = QLocale(QLocale::English);
    bool initialized = false;
    bool loading = false;
    bool authenticated = false;
    bool usingDemoData = true;
    MailFolder folder = MailFolder::inbox;
    QString searchKeyword;
    MailFilter filter = MailFilter::all;
    qint64 mailboxPage = 0;
    qint64 mailboxTotalPages = 1;
    bool loadingMore = false;
    std::optional<CurrentUser> user;
    QList<MailAccount> accounts;
    QList<StorageFileItem> storageFiles;
    std::optional<StorageQuota> storageQuota;
    QList<BillingPlanItem> billingPlans;
    std::optional<BillingSubscription> subscription;
    QList<TrustedDomainItem> trustedDomains;
    QList<VerifiedCompanyItem> verifiedCompanies;
    QList<NotificationItem> notifications;
    qint64 unreadNotificationCount = 0;
    QList<AdminUserItem> adminUsers;
    QList<AuditLogItem> auditLogs;
    QString auditLogActionFilter;
    QString auditLogUserEmailFilter;
    QList<ScamReportEvidence> scamReportHistory;
    QList<ScamReportEvidence> adminScamReports;
    QList<MailMessage> messages;
    std::optional<MailMessage> selected;
    std::optional<ReputationInsight> reputationInsight;
    std::optional<AdminDashboard> dashboard;
    std::optional<OperationsStatus> operationsStatus;
    std::optional<ScamStatistics> scamStats;
    std::optional<AppUpdateInfo> appUpdateInfo;
    std::optional<AppFeedbackMessage> error;
    std::optional<AppFeedbackMessage> notice;
    QStringList recentRecipients;
    AppThemePreference themePreference = AppThemePreference::system;
    bool blockRemoteImages = true;
    bool confirmExternalLinks = true;
    std::optional<QString> syncingAccountId;
    std::optional<QString> syncingAccountEmail;

    // Every field not given keeps its value; only the flags empty fields.
    MailState copyWith(const MailStatePatch &patch) const;

    // The language code of `locale`: "zh" for Chinese whatever its region or script, "en" for English.
    QString languageCode() const;

private:
    QVariant userForQml() const;
    QVariantList accountsForQml() const;
    QVariantList storageFilesForQml() const;
    QVariant storageQuotaForQml() const;
    QVariantList billingPlansForQml() const;
    QVariant subscriptionForQml() const;
    QVariantList trustedDomainsForQml() const;
    QVariantList verifiedCompaniesForQml() const;
    QVariantList notificationsForQml() const;
    QVariantList adminUsersForQml() const;
    QVariantList auditLogsForQml() const;
    QVariantList scamReportHistoryForQml() const;
    QVariantList adminScamReportsForQml() const;
    QVariantList messagesForQml() const;
    QVariant selectedForQml() const;
    QVariant reputationInsightForQml() const;
    QVariant dashboardForQml() const;
    QVariant operationsStatusForQml() const;
    QVariant scamStatsForQml() const;
    QVariant appUpdateInfoForQml() const;
    QVariant errorForQml() const;
    QVariant noticeForQml() const;
    QString syncingAccountIdForQml() const { return syncingAccountId.value_or(QString()); }
    QString syncingAccountEmailForQml() const { return syncingAccountEmail.value_or(QString()); }
};
