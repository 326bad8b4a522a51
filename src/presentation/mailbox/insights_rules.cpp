/*
 * Turns message and reputation data into the colours and values of the insights column. Score
 * colours go through the SecurityRules tones and securityToneColor. The reputation helpers use a
 * loaded ReputationInsight first and fall back to the selected message's own fields.
 */
#include "insights_rules.h"

#include "security_rules.h"
#include "security_tone.h"
#include "signal_colors.h"

#include <algorithm>

// The reading pane's thresholds, so a score has one colour on every screen.
QColor InsightsRules::scamScoreColor(qint64 score)
{
    return securityToneColor(SecurityRules::scamScoreTone(score));
}

QColor InsightsRules::reputationColor(qint64 score)
{
    return securityToneColor(SecurityRules::reputationTone(score));
}

qreal InsightsRules::reputationFill(qint64 score)
{
    // The score is read as a percentage: 75 gives 0.75, a negative score gives 0 and 140 gives 1.
    return std::clamp(qreal(score) / 100, 0.0, 1.0);
}

QColor InsightsRules::heroColor(const std::optional<MailMessage> &selected)
{
    // The brand warning is checked before the score, so a message with a warning and a scam score
    // of 80 is amber, not red.
    if (selected && selected->brandWarning)
        return SignalColors::caution();
    if (selected && selected->scamScore >= 60)
        return SignalColors::danger();
    return SignalColors::safe();
}

InsightsRules::SenderVerification
InsightsRules::senderVerification(const std::optional<MailMessage> &selected)
{
    // Verified wins when a message is both verified and brand-warned.
    if (selected && selected->verified)
        return SenderVerification::Verified;
    if (selected && selected->brandWarning)
        return SenderVerification::BrandWarning;
    return SenderVerification::Monitoring;
}

QColor InsightsRules::senderVerificationColor(SenderVerification value)
{
    switch (value) {
    case SenderVerification::Verified:
        return SignalColors::safe();
    case SenderVerification::BrandWarning:
        return SignalColors::caution();
    case SenderVerification::Monitoring:
        // Monitoring breaks out to the accent colour after the switch, and so does any value
        // outside the enum.
        break;
    }
    return SignalColors::accent();
}

InsightsRules::Reputation InsightsRules::senderReputation(const std::optional<ReputationInsight> &insight,
                                                          const std::optional<MailMessage> &selected)
{
    if (insight)
        return {insight->sender.trustScore, insight->sender.reportCount};
    if (selected)
        return {selected->trustScore, selected->reportedCount};
    return {};
}

InsightsRules::Reputation InsightsRules::domainReputation(const std::optional<ReputationInsight> &insight,
                                                          const std::optional<MailMessage> &selected)
{
    if (insight)
        return {insight->domain.trustScore, insight->domain.reportCount};
    // Without an insight, the domain's score is the message's own trust score.
    if (selected)
        return {selected->trustScore, 0};
    return {};
}
