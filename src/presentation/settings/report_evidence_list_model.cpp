/*
 * Presents scam reports, capped at SettingsRules::shownReports, either as the user's own list or
 * as the admin review queue. The two constructor flags decide whether subtitles name the reporter
 * and whether a row may offer review actions. Title, subtitle, tooltip, status color and
 * reviewability are all derived on read from the stored report.
 */
#include "report_evidence_list_model.h"

#include "settings_rules.h"
#include "settings_texts.h"

ReportEvidenceListModel::ReportEvidenceListModel(bool showReporter, bool reviewable, QObject *parent)
    : RecordListModel(SettingsRules::shownReports, parent)
    , m_showReporter(showReporter)
    , m_reviewable(reviewable)
{}

QVariant ReportEvidenceListModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return {};
    const ScamReportEvidence &report = recordIn(index);
    switch (role) {
    case IdRole:
        return report.id;
    case TitleRole:
        return SettingsTexts::reportTitle(report);
    case SubtitleRole:
        return SettingsTexts::reportSubtitle(report, m_showReporter);
    case SenderDomainRole:
        return report.senderDomain;
    case EvidenceTooltipRole:
        return SettingsTexts::reportEvidenceTooltip(report);
    case StatusRole:
        return report.status;
    case StatusColorRole:
        // The color is derived from the status string on each read, so a status change arriving as
        // dataChanged recolors the row.
        return SettingsRules::reportStatusColor(report.status);
    case ReviewableRole:
        // The list's flag is combined with the row's own status, so the answer can differ from row
        // to row and change when a status changes.
        return SettingsRules::showsReviewActions(m_reviewable, report.status);
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportEvidenceListModel::roleNames() const
{
    return {{IdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {SenderDomainRole, "senderDomain"},
            {EvidenceTooltipRole, "evidenceTooltip"},
            {StatusRole, "status"},
            {StatusColorRole, "statusColor"},
            {ReviewableRole, "reviewable"}};
}
