/*
 * Maps risk levels, report statuses, health and usage figures onto the shared theme colours and
 * bar fractions. Each function compares exact strings or fixed thresholds, and anything
 * unrecognised gets a fallback colour.
 */
#include "settings_rules.h"

#include <algorithm>

namespace SettingsRules {

bool showsReviewActions(bool reviewable, const QString &status)
{
    return reviewable && status == pendingStatus;
}

QColor riskLevelColor(const QString &riskLevel)
{
    if (riskLevel == u"CRITICAL" || riskLevel == u"HIGH")
        return dangerRed;
    if (riskLevel == u"MEDIUM")
        return cautionAmber;
    return safeGreen;
}

QColor reportStatusColor(const QString &status)
{
    if (status == confirmedStatus)
        return safeGreen;
    if (status == dismissedStatus)
        return mutedGrey;
    return cautionAmber;
}

QColor healthColor(const QString &status)
{
    return status == u"UP" ? safeGreen : dangerRed;
}

qreal quotaFraction(double usedPercent)
{
    // Clamping keeps the bar within range: 130 gives 1.0 and -5 gives 0.
    return std::clamp(usedPercent / 100.0, 0.0, 1.0);
}

QColor quotaColor(double usedPercent)
{
    // The test uses the clamped fraction, so exactly 90 percent (0.9) stays green and 90.1 turns
    // red.
    return quotaFraction(usedPercent) > 0.9 ? dangerRed : safeGreen;
}

QColor postureColor(double usedPercent)
{
    // This test compares the raw percent, so negative or very large values still give one of the
    // two colours.
    return usedPercent > 90.0 ? dangerRed : safeGreen;
}

qreal riskFraction(qint64 count, qint64 total)
{
    // A zero or negative total gives an empty bar rather than a division by zero.
    if (total <= 0)
        return 0.0;
    return std::clamp(double(count) / double(total), 0.0, 1.0);
}

qsizetype verifiedCount(const QList<VerifiedCompanyItem> &companies)
{
    return std::count_if(companies.cbegin(), companies.cend(),
                         [](const VerifiedCompanyItem &company) { return company.verified; });
}

} // namespace SettingsRules
