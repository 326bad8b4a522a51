/*
 * Exposes the settings formatting and colour rules to QML as a singleton. Each invokable method
 * forwards to the SettingsFormat or SettingsRules function of the same meaning, so views and C++
 * share one rule.
 */
#include "settings_panel_logic.h"

#include "domain/app_version.h"
#include "settings_format.h"
#include "settings_rules.h"

QString SettingsPanelLogic::clientVersion() const
{
    return ::clientVersion.toString();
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

QString SettingsPanelLogic::uptime(double seconds) const
{
    return SettingsFormat::uptime(seconds);
}

QString SettingsPanelLogic::memory(double heapBytes, double nonHeapBytes) const
{
    // QML passes numbers as doubles, and converting to qint64 drops any fraction before the two
    // values are summed.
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

QVariant SettingsPanelLogic::parseDate(const QString &text) const
{
    const QDateTime date = SettingsFormat::parseDate(text);
    // An invalid date-time becomes an empty QVariant, so the view tests for a missing value
    // instead of receiving an invalid date object.
    return date.isValid() ? QVariant(date) : QVariant();
}
