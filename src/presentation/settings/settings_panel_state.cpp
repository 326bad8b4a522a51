/*
 * Copies the parts of MailState that the settings panel shows into plain fields. The fields are
 * grouped so that each group's signal fires only when one of its values changed. apply drives
 * everything: the groups decide whether textsChanged is needed, since the text properties are
 * rebuilt from the fields on every read, and then each list model updates from the same state.
 * retranslate touches no stored value; it only asks the views to read strings again.
 */
#include "settings_panel_state.h"

#include "app_localizations.h"
#include "application/mail_state.h"
#include "changed_values.h"
#include "settings_texts.h"

using ChangedValues::assignAll;
using ChangedValues::set;

SettingsPanelState::SettingsPanelState(QObject *parent)
    : QObject(parent)
{}

void SettingsPanelState::apply(const MailState &state)
{
    // languageSummary, securitySummary and themeSummary read these four fields. No group signal
    // covers them, so a change here only marks the texts as needing textsChanged.
    bool textInputsChanged =
        assignAll(set(m_languageCode, state.languageCode()), set(m_themePreference, state.themePreference),
                  set(m_blockRemoteImages, state.blockRemoteImages),
                  set(m_confirmExternalLinks, state.confirmExternalLinks));
    if (assignAll(set(m_usingDemoData, state.usingDemoData),
                  set(m_unreadNotificationCount, state.unreadNotificationCount),
                  set(m_storageFileCount, qint64(state.storageFiles.size())))) {
        textInputsChanged = true;
        Q_EMIT summaryChanged();
    }

    // A missing quota falls back to a default-constructed StorageQuota. The byte and percent
    // fields are then set from it together with hasStorageQuota turning false, rather than keeping
    // the previous quota's numbers.
    const StorageQuota quota = state.storageQuota.value_or(StorageQuota{});
    if (assignAll(set(m_hasStorageQuota, state.storageQuota.has_value()),
                  set(m_quotaUsedBytes, quota.usedBytes), set(m_quotaBytes, quota.quotaBytes),
                  set(m_quotaRemainingBytes, quota.remainingBytes),
                  set(m_quotaUsedPercent, quota.usedPercent))) {
        textInputsChanged = true;
        Q_EMIT quotaChanged();
    }

    const BillingSubscription subscription = state.subscription.value_or(BillingSubscription{});
    // The plan is taken only when the optional holds a subscription, so no subscription gives an
    // empty plan. The storage bytes come from the default-constructed fallback.
    if (assignAll(set(m_hasSubscription, state.subscription.has_value()),
                  set(m_subscriptionPlan, state.subscription ? subscription.plan : QString()),
                  set(m_subscriptionStorageBytes, subscription.storageQuotaBytes))) {
        textInputsChanged = true;
        Q_EMIT subscriptionChanged();
    }

    const AppUpdateInfo info = state.appUpdateInfo.value_or(AppUpdateInfo{});
    // An update counts as available only when there is an answer and its flag is set. Without an
    // answer, both the version and the download address become empty strings.
    if (assignAll(
            set(m_updateAvailable, state.appUpdateInfo && info.updateAvailable),
            set(m_latestVersion, state.appUpdateInfo ? info.latestVersion : QString()),
            set(m_downloadUrl, state.appUpdateInfo ? info.downloadUrlForCurrentPlatform() : QString()))) {
        textInputsChanged = true;
        Q_EMIT updateInfoChanged();
    }

    // A change in any group, or in the four text-only fields, ends up here. textsChanged is
    // therefore emitted at most once per apply.
    if (textInputsChanged)
        Q_EMIT textsChanged();

    // The lists are applied after the fields because setCurrentPlan at the end reads
    // m_subscriptionPlan, which must already hold this state's plan.
    m_notifications.apply(state.notifications);
    m_accounts.apply(state.accounts);
    // A missing syncing account id is passed on as an empty string.
    m_accounts.setSyncingAccountId(state.syncingAccountId.value_or(QString()));
    m_storageFiles.apply(state.storageFiles);
    m_reportHistory.apply(state.scamReportHistory);
    m_trustedDomains.apply(state.trustedDomains);
    m_verifiedCompanies.apply(state.verifiedCompanies);
    m_plans.apply(state.billingPlans);
    m_plans.setCurrentPlan(m_subscriptionPlan);
}

// Stored values stay unchanged. The rows and text properties are refreshed so the views ask again
// for strings built with the language installed now.
void SettingsPanelState::retranslate()
{
    m_notifications.refreshAllRows();
    m_accounts.refreshAllRows();
    m_storageFiles.refreshAllRows();
    m_reportHistory.refreshAllRows();
    m_verifiedCompanies.refreshAllRows();
    m_plans.refreshAllRows();
    Q_EMIT textsChanged();
}

QString SettingsPanelState::languageSummary() const
{
    return SettingsTexts::languageValue(m_languageCode);
}

QString SettingsPanelState::securitySummary() const
{
    return SettingsTexts::securityValue(m_blockRemoteImages, m_confirmExternalLinks);
}

QString SettingsPanelState::themeSummary() const
{
    return AppLocalizations::label(m_themePreference);
}

QString SettingsPanelState::unreadNotificationsText() const
{
    return SettingsTexts::unreadCount(m_unreadNotificationCount);
}

QString SettingsPanelState::dataSourceSummary() const
{
    return SettingsTexts::dataSourceValue(m_usingDemoData);
}

QString SettingsPanelState::quotaLine() const
{
    // The line is rebuilt from the three stored byte fields; the used percent plays no part in it.
    StorageQuota quota;
    quota.usedBytes = m_quotaUsedBytes;
    quota.quotaBytes = m_quotaBytes;
    quota.remainingBytes = m_quotaRemainingBytes;
    return SettingsTexts::quotaLine(quota);
}

QString SettingsPanelState::subscriptionTag() const
{
    return SettingsTexts::subscriptionTag(m_subscriptionPlan);
}

QString SettingsPanelState::subscriptionLine() const
{
    return SettingsTexts::subscriptionLine(m_subscriptionStorageBytes);
}

QString SettingsPanelState::updateTag() const
{
    return SettingsTexts::updateTag(m_updateAvailable, m_latestVersion);
}

QString SettingsPanelState::downloadButtonText() const
{
    return SettingsTexts::downloadButton(m_updateAvailable);
}

// The labels follow the order allThemePreferences yields, which the property relies on to index
// them by theme value.
QStringList SettingsPanelState::themeLabels() const
{
    QStringList labels;
    for (const AppThemePreference preference : allThemePreferences())
        labels.append(AppLocalizations::label(preference));
    return labels;
}
