#include "settings_panel_logic.h"

#include "domain/app_version.h"
#include "settings_format.h"
#include "settings_rules.h"
#include "settings_texts.h"

QString SettingsPanelLogic::clientVersion() const
{
    return ::clientVersion.toString();
}

QString SettingsPanelLogic::languageValue(const QString &languageCode) const
{
    return SettingsTexts::languageValue(languageCode);
}

QString SettingsPanelLogic::securityValue(bool blockRemoteImages, bool confirmExternalLinks) const
{
    return SettingsTexts::securityValue(blockRemoteImages, confirmExternalLinks);
}

QString SettingsPanelLogic::dataSourceValue(bool usingDemoData) const
{
    return SettingsTexts::dataSourceValue(usingDemoData);
}

QString SettingsPanelLogic::unreadCount(qint64 count) const
{
    return SettingsTexts::unreadCount(count);
}

QString SettingsPanelLogic::quotaLine(qint64 usedBytes, qint64 quotaBytes, qint64 remainingBytes) const
{
    StorageQuota quota;
    quota.usedBytes = usedBytes;
    quota.quotaBytes = quotaBytes;
    quota.remainingBytes = remainingBytes;
    return SettingsTexts::quotaLine(quota);
}

QString SettingsPanelLogic::usedPercent(double percent) const
{
    return SettingsFormat::usedPercent(percent);
}

qreal SettingsPanelLogic::quotaFraction(double usedPercent) const
{
    return SettingsRules::quotaFraction(usedPercent);
}

QColor SettingsPanelLogic::quotaColor(double usedPercent) const
{
    return SettingsRules::quotaColor(usedPercent);
}

QString SettingsPanelLogic::subscriptionTag(const QString &plan) const
{
    return SettingsTexts::subscriptionTag(plan);
}

QString SettingsPanelLogic::subscriptionLine(qint64 storageQuotaBytes) const
{
    return SettingsTexts::subscriptionLine(storageQuotaBytes);
}

QString SettingsPanelLogic::updateTag(bool updateAvailable, const QString &latestVersion) const
{
    return SettingsTexts::updateTag(updateAvailable, latestVersion);
}

QString SettingsPanelLogic::downloadButton(bool updateAvailable) const
{
    return SettingsTexts::downloadButton(updateAvailable);
}

QString SettingsPanelLogic::rateLimit(bool enabled, qint64 requestsPerMinute) const
{
    return SettingsTexts::rateLimit(enabled, requestsPerMinute);
}

QString SettingsPanelLogic::uptime(double seconds) const
{
    return SettingsFormat::uptime(seconds);
}

QString SettingsPanelLogic::memory(qint64 heapBytes, qint64 nonHeapBytes) const
{
    return SettingsFormat::memory(heapBytes, nonHeapBytes);
}

QColor SettingsPanelLogic::healthColor(const QString &status) const
{
    return SettingsRules::healthColor(status);
}

QString SettingsPanelLogic::postureValue(double usedPercent) const
{
    return SettingsFormat::wholePercent(usedPercent);
}

QColor SettingsPanelLogic::postureColor(double usedPercent) const
{
    return SettingsRules::postureColor(usedPercent);
}

QString SettingsPanelLogic::statisticsSubtitle(qint64 totalReports, qint64 analyzedEmails) const
{
    return SettingsTexts::statisticsSubtitle(totalReports, analyzedEmails);
}

QVariant SettingsPanelLogic::parseDate(const QString &text) const
{
    const QDateTime date = SettingsFormat::parseDate(text);
    return date.isValid() ? QVariant(date) : QVariant();
}
