/*
 * Builds the next application state from the current one and a patch, and leaves the current one
 * unchanged. Each patch member that holds a value overwrites its field through one of two small
 * helpers. The clear flags then empty fields, so one call can both set and clear a field and the
 * clear decides. languageCode turns the stored locale into a language code.
 */
#include "mail_state.h"

namespace {

// For fields that are plain values. A patch member without a value leaves the field as it was, so
// a default-built patch changes nothing.
template <typename T>
void take(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

// For fields that are themselves optional. An empty patch member means no change, not an empty
// field, so this can only fill or replace a field and never reset it.
template <typename T>
void takeOptional(std::optional<T> &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace

MailState MailState::copyWith(const MailStatePatch &patch) const
{
    // Works on a copy, so the method stays const and the state it is called on is left as it was.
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
    // No clear flag covers user, storageQuota, subscription or appUpdateInfo, so once these fields
    // are set this method can only replace them, never empty them.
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
    takeOptional(next.largeUpload, patch.largeUpload);
    takeOptional(next.oauthUserCode, patch.oauthUserCode);

    // The flags are applied last so that they win over values given in the same call.
    if (patch.clearError)
        next.error.reset();
    if (patch.clearNotice)
        next.notice.reset();
    if (patch.clearSelected)
        next.selected.reset();
    if (patch.clearReputation)
        next.reputationInsight.reset();
    // Example: a patch that sets auditLogs to one entry and also sets clearAdminData ends with
    // auditLogs empty, because this block runs after the takes. The two audit filter texts are
    // reset as well.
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
    if (patch.clearLargeUpload)
        next.largeUpload.reset();
    if (patch.clearOAuthUserCode)
        next.oauthUserCode.reset();
    return next;
}

QString MailState::languageCode() const
{
    return QLocale::languageToCode(locale.language());
}
