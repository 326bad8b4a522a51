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

QString SettingsPanelLogic::unreadCount(double count) const
{
    return SettingsTexts::unreadCount(qint64(count));
}

QString SettingsPanelLogic::quotaLine(double usedBytes, double quotaBytes, double remainingBytes) const
{
    StorageQuota quota;
    quota.usedBytes = qint64(usedBytes);
    quota.quotaBytes = qint64(quotaBytes);
    quota.remainingBytes = qint64(remainingBytes);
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

QString SettingsPanelLogic::subscriptionLine(double storageQuotaBytes) const
{
    return SettingsTexts::subscriptionLine(qint64(storageQuotaBytes));
}

QString SettingsPanelLogic::updateTag(bool updateAvailable, const QString &latestVersion) const
{
    return SettingsTexts::updateTag(updateAvailable, latestVersion);
}

QString SettingsPanelLogic::downloadButton(bool updateAvailable) const
{
    return SettingsTexts::downloadButton(updateAvailable);
}

QString SettingsPanelLogic::rateLimit(bool enabled, double requestsPerMinute) const
{
    return SettingsTexts::rateLimit(enabled, qint64(requestsPerMinute));
}

QString SettingsPanelLogic::uptime(double seconds) const
{
    return SettingsFormat::uptime(seconds);
}

QString SettingsPanelLogic::memory(double heapBytes, double nonHeapBytes) const
{
    return SettingsFormat::memory(qint64(heapBytes), qint64(nonHeapBytes));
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

QString SettingsPanelLogic::statisticsSubtitle(double totalReports, double analyzedEmails) const
{
    return SettingsTexts::statisticsSubtitle(qint64(totalReports), qint64(analyzedEmails));
}

QVariant SettingsPanelLogic::parseDate(const QString &text) const
{
    const QDateTime date = SettingsFormat::parseDate(text);
    return date.isValid() ? QVariant(date) : QVariant();
}
