#pragma once

#include "domain/settings_records.h"
#include "roruvidor_theme.h"

#include <QColor>
#include <QList>
#include <QString>

// The decisions of the settings and administration panels that are not layout: how many entries each
// list shows, which rows offer which action, how full the bars are and which colour carries a meaning.
namespace SettingsRules {

// The colours that mean the same thing on every screen.
inline const QColor safeGreen = RoruvIdorTheme::safe();
inline const QColor cautionAmber = RoruvIdorTheme::caution();
inline const QColor dangerRed = RoruvIdorTheme::danger();
inline const QColor mutedGrey = RoruvIdorTheme::neutral();

// How many entries of each list are shown; the others are left out.
inline constexpr qsizetype shownStorageFiles = 4;
inline constexpr qsizetype shownNotifications = 5;
inline constexpr qsizetype shownReports = 5;
inline constexpr qsizetype shownAdminUsers = 4;
inline constexpr qsizetype shownAuditLogs = 5;
inline constexpr qsizetype shownTrustEntries = 5;

// The status a review gives a report.
inline constexpr QStringView confirmedStatus = u"CONFIRMED";
inline constexpr QStringView dismissedStatus = u"DISMISSED";
inline constexpr QStringView pendingStatus = u"PENDING";

// Both review buttons only where the list offers a review and the report is exactly "PENDING".
bool showsReviewActions(bool reviewable, const QString &status);

// "CRITICAL" and "HIGH" red, "MEDIUM" amber, every other level green.
QColor riskLevelColor(const QString &riskLevel);
// "CONFIRMED" green, "DISMISSED" grey, any other status amber.
QColor reportStatusColor(const QString &status);
// Green only for exactly "UP".
QColor healthColor(const QString &status);

// The storage bar: `usedPercent` / 100 held between 0 and 1, red above 0.9.
qreal quotaFraction(double usedPercent);
QColor quotaColor(double usedPercent);
// The storage posture figure: red above 90 %.
QColor postureColor(double usedPercent);
// One risk bar: count / total held between 0 and 1; 0 when there is nothing to divide by.
qreal riskFraction(qint64 count, qint64 total);

// Companies whose verification is complete.
qsizetype verifiedCount(const QList<VerifiedCompanyItem> &companies);

} // namespace SettingsRules
