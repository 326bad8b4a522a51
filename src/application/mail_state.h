#pragma once

#include "application/app_feedback_message.h"
#include "application/upload_progress.h"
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
    std::optional<UploadProgress> largeUpload = std::nullopt;
    std::optional<QString> oauthUserCode = std::nullopt;

    bool clearError = false;
    bool clearNotice = false;
    bool clearSelected = false;
    bool clearReputation = false;
    // Empties the administration data except the user list.
    bool clearAdminData = false;
    // Empties both syncing fields.
    bool clearSyncingAccount = false;
    bool clearLargeUpload = false;
    bool clearOAuthUserCode = false;
};

// The whole application state as one value. The controller publishes a new one for every change; the
// screen backends (presentation) read the fields they show from it. The record has no equality of its
// own: each publication counts as a change, and the backends compare field by field.
struct MailState
{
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
    // The large-attachment upload under way; none while none is.
    std::optional<UploadProgress> largeUpload;
    // Present exactly while a provider sign-in or account connection is polled: the short code that the
    // provider's page shows too, so that the user approves only the request started here (empty when
    // the backend sent none).
    std::optional<QString> oauthUserCode;

    // Every field not given keeps its value; only the flags empty fields.
    MailState copyWith(const MailStatePatch &patch) const;

    // The language code of `locale`: "zh" for Chinese whatever its region or script, "en" for English.
    QString languageCode() const;
};
