#pragma once

#include "domain/admin_records.h"
#include "domain/security_records.h"
#include "domain/settings_records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// The texts of the settings and administration panels that C++ puts together, in the language installed
// now (the translator that LanguageSwitcher installs). Fixed labels stay qsTr texts in QML.
class SettingsTexts
{
    Q_DECLARE_TR_FUNCTIONS(SettingsTexts)

public:
    // "3 unread" / "3 条未读": the notifications chip and the notification panel.
    static QString unreadCount(qint64 count);
    // The security chip: "Enabled" only when both protections are on, otherwise "Custom".
    static QString securityValue(bool blockRemoteImages, bool confirmExternalLinks);
    // The administration chip: "Demo" while the data is the built-in demo, otherwise "Live".
    static QString dataSourceValue(bool usingDemoData);
    // The language chip: the language code in upper case ("EN", "ZH").
    static QString languageValue(const QString &languageCode);

    // A notification's title or content: the known texts in the current language, anything else as sent.
    static QString notificationText(const QString &text);

    static QString accountDeleteTooltip(const QString &email);
    // "<size> · <media type>".
    static QString storageFileSubtitle(const StorageFileItem &file);

    // "<used> used of <quota>. <remaining> remaining."
    static QString quotaLine(const StorageQuota &quota);
    static QString subscriptionTag(const QString &plan);
    static QString subscriptionLine(qint64 storageQuotaBytes);
    // "$10/ month", or "Free" for a plan without a price.
    static QString planPrice(qint64 monthlyPriceCents);
    static QString planStorage(qint64 storageQuotaBytes);
    // The about card's tag and download button; `latestVersion` may be empty.
    static QString updateTag(bool updateAvailable, const QString &latestVersion);
    static QString downloadButton(bool updateAvailable);

    // Domain records of the trust lists and the report evidence.
    static QString verifiedCompanySubtitle(const VerifiedCompanyItem &company);
    static QString reportTitle(const ScamReportEvidence &report);
    static QString reportSubtitle(const ScamReportEvidence &report, bool showReporter);
    // The pill's tooltip: the saved evidence, or a line saying there is none.
    static QString reportEvidenceTooltip(const ScamReportEvidence &report);

    // Administration.
    static QString rateLimit(bool enabled, qint64 requestsPerMinute);
    static QString statisticsSubtitle(qint64 totalReports, qint64 analyzedEmails);
    static QString riskChip(const RiskBucket &bucket);
    static QString adminUserSubtitle(const AdminUserItem &user);
    static QString auditSubtitle(const AuditLogItem &item, const QDateTime &now);
};
