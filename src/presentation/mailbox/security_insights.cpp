/*
 * Turns a MailState into the insights column's values with one pure function, valuesFor. apply
 * stores the result and signals only when it differs from what is stored. The reputation colours
 * and fills are not stored: they are worked out from the stored scores each time they are read.
 */
#include "security_insights.h"

#include "insights_rules.h"
#include "mailbox_layout_rules.h"

SecurityInsights::Values SecurityInsights::valuesFor(const MailState &state)
{
    // With no selected message, the per-message fields fall back to empty strings and zero counts.
    // The sender and domain reputations are still taken from InsightsRules, given the empty
    // optional.
    const std::optional<MailMessage> &selected = state.selected;
    const InsightsRules::Reputation sender =
        InsightsRules::senderReputation(state.reputationInsight, selected);
    const InsightsRules::Reputation domain =
        InsightsRules::domainReputation(state.reputationInsight, selected);
    const InsightsUi::SenderVerification verification = InsightsRules::senderVerification(selected);
    // The score is computed once and used both for the field and for aiRiskColor, so the colour
    // always matches the score shown.
    const qint64 scamScore = selected ? selected->scamScore : 0;
    return {
        .hasSelection = selected.has_value(),
        .heroColor = InsightsRules::heroColor(selected),
        .scamScore = scamScore,
        .riskLevel = selected ? selected->riskLevel : QString(),
        .aiRiskColor = InsightsRules::scamScoreColor(scamScore),
        .senderVerification = verification,
        .senderVerificationColor = InsightsRules::senderVerificationColor(verification),
        .senderEmail = selected ? selected->senderEmail : QString(),
        .attachmentCount = selected ? int(selected->attachments.size()) : 0,
        .unreadNotificationCount = state.unreadNotificationCount,
        .hasStorageQuota = state.storageQuota.has_value(),
        .storagePercentText =
            state.storageQuota ? MailboxLayoutRules::percentText(state.storageQuota->usedPercent) : QString(),
        .senderScore = sender.score,
        .senderReports = sender.reports,
        .domainScore = domain.score,
        .domainReports = domain.reports,
    };
}

void SecurityInsights::apply(const MailState &state)
{
    Values next = valuesFor(state);
    // Equality covers every field through the defaulted operator==. Any number of differing fields
    // therefore yields a single changed(), and an identical state yields none.
    if (next == m_values)
        return;
    m_values = std::move(next);
    Q_EMIT changed();
}

// The score alone decides this value, so the equality check in apply on senderScore already covers
// it.
QColor SecurityInsights::senderColor() const
{
    return InsightsRules::reputationColor(m_values.senderScore);
}

qreal SecurityInsights::senderFill() const
{
    return InsightsRules::reputationFill(m_values.senderScore);
}

QColor SecurityInsights::domainColor() const
{
    return InsightsRules::reputationColor(m_values.domainScore);
}

qreal SecurityInsights::domainFill() const
{
    return InsightsRules::reputationFill(m_values.domainScore);
}
