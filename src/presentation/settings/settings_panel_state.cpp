#include "settings_panel_state.h"

#include "application/mail_state.h"
#include "changed_values.h"

using ChangedValues::assignAll;
using ChangedValues::set;

SettingsPanelState::SettingsPanelState(QObject *parent)
    : QObject(parent)
{}

void SettingsPanelState::apply(const MailState &state)
{
    if (assignAll(set(m_usingDemoData, state.usingDemoData),
                  set(m_unreadNotificationCount, state.unreadNotificationCount),
                  set(m_storageFileCount, qint64(state.storageFiles.size()))))
        Q_EMIT summaryChanged();

    const StorageQuota quota = state.storageQuota.value_or(StorageQuota{});
    if (assignAll(set(m_hasStorageQuota, state.storageQuota.has_value()),
                  set(m_quotaUsedBytes, quota.usedBytes), set(m_quotaBytes, quota.quotaBytes),
                  set(m_quotaRemainingBytes, quota.remainingBytes),
                  set(m_quotaUsedPercent, quota.usedPercent)))
        Q_EMIT quotaChanged();

    const BillingSubscription subscription = state.subscription.value_or(BillingSubscription{});
    if (assignAll(set(m_hasSubscription, state.subscription.has_value()),
                  set(m_subscriptionPlan, state.subscription ? subscription.plan : QString()),
                  set(m_subscriptionStorageBytes, subscription.storageQuotaBytes)))
        Q_EMIT subscriptionChanged();

    const AppUpdateInfo info = state.appUpdateInfo.value_or(AppUpdateInfo{});
    if (assignAll(set(m_updateAvailable, state.appUpdateInfo && info.updateAvailable),
                  set(m_latestVersion, state.appUpdateInfo ? info.latestVersion : QString()),
                  set(m_downloadUrl, state.appUpdateInfo ? info.downloadUrlForCurrentPlatform() : QString())))
        Q_EMIT updateInfoChanged();

    m_notifications.apply(state.notifications);
    m_accounts.apply(state.accounts);
    m_accounts.setSyncingAccountId(state.syncingAccountId.value_or(QString()));
    m_storageFiles.apply(state.storageFiles);
    m_reportHistory.apply(state.scamReportHistory);
    m_trustedDomains.apply(state.trustedDomains);
    m_verifiedCompanies.apply(state.verifiedCompanies);
    m_plans.apply(state.billingPlans);
    m_plans.setCurrentPlan(m_subscriptionPlan);
}

void SettingsPanelState::retranslate()
{
    m_notifications.refreshAllRows();
    m_accounts.refreshAllRows();
    m_storageFiles.refreshAllRows();
    m_reportHistory.refreshAllRows();
    m_verifiedCompanies.refreshAllRows();
    m_plans.refreshAllRows();
}
