#include "mail_state.h"

namespace {

template <typename T>
QVariantList toVariantList(const QList<T> &list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const T &item : list)
        result.append(QVariant::fromValue(item));
    return result;
}

template <typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename T>
void take(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

template <typename T>
void takeOptional(std::optional<T> &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace

MailState MailState::copyWith(const MailStatePatch &patch) const
{
    MailState next = *this;
    take(next.locale, patch.locale);
    take(next.initialized, patch.initialized);
    take(next.loading, patch.loading);
    take(next.authenticated, patch.authenticated);
    take(next.usingDemoData, patch.usingDemoData);
    take(next.folder, patch.folder);
    take(next.searchKeyword, patch.searchKeyword);
    take(next.filter, patch.filter);
    take(next.mailboxPage, patch.mailboxPage);
    take(next.mailboxTotalPages, patch.mailboxTotalPages);
    take(next.loadingMore, patch.loadingMore);
    takeOptional(next.user, patch.user);
    take(next.accounts, patch.accounts);
    take(next.storageFiles, patch.storageFiles);
    takeOptional(next.storageQuota, patch.storageQuota);
    take(next.billingPlans, patch.billingPlans);
    takeOptional(next.subscription, patch.subscription);
    take(next.trustedDomains, patch.trustedDomains);
    take(next.verifiedCompanies, patch.verifiedCompanies);
    take(next.notifications, patch.notifications);
    take(next.unreadNotificationCount, patch.unreadNotificationCount);
    take(next.adminUsers, patch.adminUsers);
    take(next.auditLogs, patch.auditLogs);
    take(next.auditLogActionFilter, patch.auditLogActionFilter);
    take(next.auditLogUserEmailFilter, patch.auditLogUserEmailFilter);
    take(next.scamReportHistory, patch.scamReportHistory);
    take(next.adminScamReports, patch.adminScamReports);
    take(next.messages, patch.messages);
    takeOptional(next.selected, patch.selected);
    takeOptional(next.reputationInsight, patch.reputationInsight);
    takeOptional(next.dashboard, patch.dashboard);
    takeOptional(next.operationsStatus, patch.operationsStatus);
    takeOptional(next.scamStats, patch.scamStats);
    takeOptional(next.appUpdateInfo, patch.appUpdateInfo);
    takeOptional(next.error, patch.error);
    takeOptional(next.notice, patch.notice);
    take(next.recentRecipients, patch.recentRecipients);
    take(next.themePreference, patch.themePreference);
    take(next.blockRemoteImages, patch.blockRemoteImages);
    take(next.confirmExternalLinks, patch.confirmExternalLinks);
    takeOptional(next.syncingAccountId, patch.syncingAccountId);
    takeOptional(next.syncingAccountEmail, patch.syncingAccountEmail);

    // The flags are applied last so that they win over values given in the same call.
    if (patch.clearError)
        next.error.reset();
    if (patch.clearNotice)
        next.notice.reset();
    if (patch.clearSelected)
        next.selected.reset();
    if (patch.clearReputation)
        next.reputationInsight.reset();
    if (patch.clearAdminData) {
        next.auditLogs.clear();
        next.auditLogActionFilter.clear();
        next.auditLogUserEmailFilter.clear();
        next.scamReportHistory.clear();
        next.adminScamReports.clear();
        next.dashboard.reset();
        next.operationsStatus.reset();
        next.scamStats.reset();
    }
    if (patch.clearSyncingAccount) {
        next.syncingAccountId.reset();
        next.syncingAccountEmail.reset();
    }
    return next;
}

QString MailState::languageCode() const
{
    return QLocale::languageToCode(locale.language());
}

QVariant MailState::userForQml() const
{
    return toVariant(user);
}
QVariantList MailState::accountsForQml() const
{
    return toVariantList(accounts);
}
QVariantList MailState::storageFilesForQml() const
{
    return toVariantList(storageFiles);
}
QVariant MailState::storageQuotaForQml() const
{
    return toVariant(storageQuota);
}
QVariantList MailState::billingPlansForQml() const
{
    return toVariantList(billingPlans);
}
QVariant MailState::subscriptionForQml() const
{
    return toVariant(subscription);
}
QVariantList MailState::trustedDomainsForQml() const
{
    return toVariantList(trustedDomains);
}
QVariantList MailState::verifiedCompaniesForQml() const
{
    return toVariantList(verifiedCompanies);
}
QVariantList MailState::notificationsForQml() const
{
    return toVariantList(notifications);
}
QVariantList MailState::adminUsersForQml() const
{
    return toVariantList(adminUsers);
}
QVariantList MailState::auditLogsForQml() const
{
    return toVariantList(auditLogs);
}
QVariantList MailState::scamReportHistoryForQml() const
{
    return toVariantList(scamReportHistory);
}
QVariantList MailState::adminScamReportsForQml() const
{
    return toVariantList(adminScamReports);
}
QVariantList MailState::messagesForQml() const
{
    return toVariantList(messages);
}
QVariant MailState::selectedForQml() const
{
    return toVariant(selected);
}
QVariant MailState::reputationInsightForQml() const
{
    return toVariant(reputationInsight);
}
QVariant MailState::dashboardForQml() const
{
    return toVariant(dashboard);
}
QVariant MailState::operationsStatusForQml() const
{
    return toVariant(operationsStatus);
}
QVariant MailState::scamStatsForQml() const
{
    return toVariant(scamStats);
}
QVariant MailState::appUpdateInfoForQml() const
{
    return toVariant(appUpdateInfo);
}
QVariant MailState::errorForQml() const
{
    return toVariant(error);
}
QVariant MailState::noticeForQml() const
{
    return toVariant(notice);
}
