/*
 * Builds the visible strings of the settings and administration panels from records and stored
 * values. Fixed words go through tr on each call, so the result follows the language installed at
 * that moment. Sizes, prices, dates and times come from SettingsFormat. Multi-part subtitles are
 * joined with one shared separator. A backend notification text is translated only when it matches
 * a known English string; any other text passes through unchanged.
 */
#include "settings_texts.h"

#include "domain/byte_size.h"
#include "settings_format.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Notification texts that the backend sends in English only.
constexpr std::array knownNotificationTexts{
    QT_TRANSLATE_NOOP("SettingsTexts", "Scam report received"),
    QT_TRANSLATE_NOOP("SettingsTexts", "Large attachment ready"),
    QT_TRANSLATE_NOOP("SettingsTexts", "RoruvIdor recorded your report and refreshed sender reputation."),
    QT_TRANSLATE_NOOP("SettingsTexts", "security-evidence.zip is protected by a secure download link."),
};

// Every multi-part subtitle below uses this one separator, so the pieces read alike across lists.
const QString separator = u" · "_s;

} // namespace

QString SettingsTexts::unreadCount(qint64 count)
{
    return tr("%1 unread").arg(count);
}

QString SettingsTexts::securityValue(bool blockRemoteImages, bool confirmExternalLinks)
{
    return blockRemoteImages && confirmExternalLinks ? tr("Enabled") : tr("Custom");
}

QString SettingsTexts::dataSourceValue(bool usingDemoData)
{
    return usingDemoData ? tr("Demo") : tr("Live");
}

QString SettingsTexts::languageValue(const QString &languageCode)
{
    // The stored code is only upper-cased, so "de" shows as "DE".
    return languageCode.toUpper();
}

QString SettingsTexts::notificationText(const QString &text)
{
    // QT_TRANSLATE_NOOP only marks the strings for extraction, so the array still holds the
    // English source. The comparison runs against that source, and translate then looks it up in
    // the same context. A text with any difference, even in case, is returned untouched.
    for (const char *known : knownNotificationTexts) {
        if (text == QLatin1StringView(known))
            return QCoreApplication::translate("SettingsTexts", known);
    }
    return text;
}

QString SettingsTexts::accountDeleteTooltip(const QString &email)
{
    return tr("Delete account %1").arg(email);
}

QString SettingsTexts::storageFileSubtitle(const StorageFileItem &file)
{
    // The file size goes through formatByteSize, not SettingsFormat, followed by the content type
    // as received.
    return formatByteSize(file.fileSize) + separator + file.contentType;
}

QString SettingsTexts::quotaLine(const StorageQuota &quota)
{
    return tr("%1 used of %2. %3 remaining.")
        .arg(SettingsFormat::quotaSize(quota.usedBytes), SettingsFormat::quotaSize(quota.quotaBytes),
             SettingsFormat::quotaSize(quota.remainingBytes));
}

QString SettingsTexts::subscriptionTag(const QString &plan)
{
    return tr("Current plan") + u": "_s + plan;
}

QString SettingsTexts::subscriptionLine(qint64 storageQuotaBytes)
{
    return planStorage(storageQuotaBytes) + separator + tr("Checkout simulation");
}

// Zero cents reads "Free". Otherwise the price is rounded to whole units: 999 cents gives "$10"
// followed by the translated "/ month".
QString SettingsTexts::planPrice(qint64 monthlyPriceCents)
{
    if (monthlyPriceCents == 0)
        return tr("Free");
    return u"$"_s + SettingsFormat::priceUnits(monthlyPriceCents) + tr("/ month");
}

QString SettingsTexts::planStorage(qint64 storageQuotaBytes)
{
    return tr("Included storage") + u": "_s + SettingsFormat::planSize(storageQuotaBytes);
}

QString SettingsTexts::updateTag(bool updateAvailable, const QString &latestVersion)
{
    return updateAvailable ? tr("Update %1").arg(latestVersion) : tr("Latest version");
}

QString SettingsTexts::downloadButton(bool updateAvailable)
{
    return updateAvailable ? tr("Update now") : tr("Download latest");
}

// An empty city or country is left out, and the comma join appears only when at least one of them
// is present. For example, name N with city C only, no date and verified gives "N · C · Verified".
QString SettingsTexts::verifiedCompanySubtitle(const VerifiedCompanyItem &company)
{
    QStringList place;
    if (!company.city.isEmpty())
        place.append(company.city);
    if (!company.country.isEmpty())
        place.append(company.country);

    QStringList pieces{company.companyName};
    if (!place.isEmpty())
        pieces.append(place.join(u", "_s));
    // The date part of the stored date-time is printed as held, with no time zone conversion.
    if (company.registrationDate)
        pieces.append(tr("Registration date") + u": "_s +
                      SettingsFormat::dateOnly(company.registrationDate->date()));
    pieces.append(company.verified ? tr("Verified") : tr("Pending"));
    return pieces.join(separator);
}

QString SettingsTexts::reportTitle(const ScamReportEvidence &report)
{
    // When the subject is empty, the sender's address serves as the title.
    return report.subject.isEmpty() ? report.senderEmail : report.subject;
}

QString SettingsTexts::reportSubtitle(const ScamReportEvidence &report, bool showReporter)
{
    QString subtitle;
    // The reporter prefix appears only when it is asked for and the address is known. An empty
    // reason becomes the translated "Scam reports".
    if (showReporter && !report.reporterEmail.isEmpty())
        subtitle = report.reporterEmail + u" -> "_s;
    const QString reason = report.reason.isEmpty() ? tr("Scam reports") : report.reason;
    return subtitle + report.senderEmail + separator + reason + separator + report.status;
}

QString SettingsTexts::reportEvidenceTooltip(const ScamReportEvidence &report)
{
    return report.evidence.isEmpty() ? tr("No saved scam report evidence yet.") : report.evidence;
}

QString SettingsTexts::rateLimit(bool enabled, qint64 requestsPerMinute)
{
    // When the limit is disabled, the request count is ignored.
    return enabled ? QString::number(requestsPerMinute) + tr("/min") : tr("Disabled");
}

QString SettingsTexts::statisticsSubtitle(qint64 totalReports, qint64 analyzedEmails)
{
    return tr("%1 reports · %2 analyzed").arg(totalReports).arg(analyzedEmails);
}

QString SettingsTexts::riskChip(const RiskBucket &bucket)
{
    return bucket.riskLevel + u": "_s + QString::number(bucket.count);
}

QString SettingsTexts::adminUserSubtitle(const AdminUserItem &user)
{
    return user.displayName + separator + user.language.toUpper();
}

QString SettingsTexts::auditSubtitle(const AuditLogItem &item, const QDateTime &now)
{
    // An entry without a user email is attributed to the translated "Security mode"; the age
    // always comes from the caller's now.
    const QString who = item.userEmail ? *item.userEmail : tr("Security mode");
    return who + separator + SettingsFormat::relativeTime(item.createdAt, now);
}
