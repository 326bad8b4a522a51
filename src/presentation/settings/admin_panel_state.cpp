/*
 * Turns each published MailState into the administration panels' values and lists. apply copies
 * values group by group through assignAll, so each notify signal fires only when a value in its
 * own group differs. It then hands the record lists to the four list models, which update their
 * rows in place. retranslate re-reads rows and texts whose wording follows the installed language
 * without touching any value. The two text getters are computed on each read from stored values,
 * so textsChanged alone makes QML read them again.
 */
#include "admin_panel_state.h"

#include "application/mail_state.h"
#include "changed_values.h"
#include "settings_rules.h"
#include "settings_texts.h"

using ChangedValues::assignAll;
using ChangedValues::set;

namespace {

// An absent record gives a default-constructed, invalid QVariant, which is what rateLimitText
// tests with isValid().
template <typename Record>
QVariant recordOrNull(const std::optional<Record> &record)
{
    return record ? QVariant::fromValue(*record) : QVariant();
}

} // namespace

AdminPanelState::AdminPanelState(AuditLogListModel::Clock clock, QObject *parent)
    : QObject(parent)
    , m_auditLogs(std::move(clock))
{}

void AdminPanelState::apply(const MailState &state)
{
    // available and dashboard share dashboardChanged, so they are compared in one call and notify
    // once even when both change.
    if (assignAll(set(m_available, state.dashboard.has_value()),
                  set(m_dashboard, recordOrNull(state.dashboard))))
        Q_EMIT dashboardChanged();
    // Both texts read operationsStatus and the statistics, so textsChanged is emitted once after
    // either group changed rather than once per group.
    bool textInputsChanged = false;
    if (assignAll(set(m_operationsStatus, recordOrNull(state.operationsStatus)))) {
        textInputsChanged = true;
        Q_EMIT operationsStatusChanged();
    }

    // Without statistics the counts and risk buckets are read from a value-initialized
    // ScamStatistics, leaving hasStatistics as the only sign of absence.
    const ScamStatistics statistics = state.scamStats.value_or(ScamStatistics{});
    if (assignAll(set(m_hasStatistics, state.scamStats.has_value()),
                  set(m_totalReports, statistics.totalReports),
                  set(m_analyzedEmails, statistics.analyzedEmails),
                  set(m_reputationRecords,
                      statistics.senderReputationRecords + statistics.domainReputationRecords))) {
        textInputsChanged = true;
        Q_EMIT statisticsChanged();
    }
    if (textInputsChanged)
        Q_EMIT textsChanged();

    // Without a storage quota the percentage is 0.0 rather than left at its last value.
    if (assignAll(set(m_verifiedSenderCount, qint64(SettingsRules::verifiedCount(state.verifiedCompanies))),
                  set(m_trustedDomainCount, qint64(state.trustedDomains.size())),
                  set(m_storageUsedPercent, state.storageQuota ? state.storageQuota->usedPercent : 0.0)))
        Q_EMIT figuresChanged();
    if (assignAll(set(m_auditLogActionFilter, state.auditLogActionFilter),
                  set(m_auditLogUserEmailFilter, state.auditLogUserEmailFilter)))
        Q_EMIT auditLogFilterChanged();

    // The lists are applied after the properties; each model diffs its own rows and emits only the
    // row signals needed.
    m_reviewQueue.apply(state.adminScamReports);
    m_adminUsers.apply(state.adminUsers);
    m_auditLogs.apply(state.auditLogs);
    m_riskBuckets.applyBuckets(statistics.riskBuckets);
}

// The list subtitles are composed by SettingsTexts when a row is read, so re-emitting every row is
// enough to show them in the new language.
void AdminPanelState::retranslate()
{
    m_reviewQueue.refreshAllRows();
    m_auditLogs.refreshAllRows();
    m_riskBuckets.refreshAllRows();
    Q_EMIT textsChanged();
}

QString AdminPanelState::statisticsSubtitle() const
{
    // Without statistics the subtitle is empty, even though the stored counts are then zero.
    return m_hasStatistics ? SettingsTexts::statisticsSubtitle(m_totalReports, m_analyzedEmails) : QString();
}

QString AdminPanelState::rateLimitText() const
{
    if (!m_operationsStatus.isValid())
        return {};
    const auto status = m_operationsStatus.value<OperationsStatus>();
    return SettingsTexts::rateLimit(status.rateLimitEnabled, status.rateLimitRequestsPerMinute);
}
