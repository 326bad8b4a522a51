/*
 * These rules turn the backend's level strings and scores into tones, verification states, trust
 * value kinds and spoken text. Level strings are compared exactly and case-sensitively, and any
 * value they do not recognise takes the last, mildest branch.
 */
#include "security_rules.h"

#include "domain/mail_message.h"

#include <QCoreApplication>

namespace SecurityRules {

SecurityTone riskLevelTone(const QString &riskLevel)
{
    if (riskLevel == u"CRITICAL" || riskLevel == u"HIGH")
        return SecurityTone::Danger;
    if (riskLevel == u"MEDIUM")
        return SecurityTone::Caution;
    return SecurityTone::Safe;
}

SecurityTone scamScoreTone(qint64 scamScore)
{
    if (scamScore >= riskyScamScore)
        return SecurityTone::Danger;
    if (scamScore >= cautionScamScore)
        return SecurityTone::Caution;
    return SecurityTone::Safe;
}

SecurityTone reputationTone(qint64 trustScore)
{
    if (trustScore >= safeReputationScore)
        return SecurityTone::Safe;
    if (trustScore >= cautionReputationScore)
        return SecurityTone::Caution;
    return SecurityTone::Danger;
}

// Only the exact "GOLD" counts as gold here; a verified sender with "BLUE" or any other level is
// plain Verified.
SenderVerificationState verificationState(bool brandWarning, bool verified, const QString &level)
{
    if (brandWarning)
        return SenderVerificationState::BrandWarning;
    if (verified && level == u"GOLD")
        return SenderVerificationState::Gold;
    if (verified)
        return SenderVerificationState::Verified;
    return SenderVerificationState::Unverified;
}

SenderVerificationState verificationState(const MailMessage &message)
{
    return verificationState(message.brandWarning, message.verified, message.verificationLevel);
}

SecurityTone verificationTone(SenderVerificationState state)
{
    // The switch has no default case, so adding an enum value gets a compiler warning. Unverified
    // breaks out to Accent.
    switch (state) {
    case SenderVerificationState::BrandWarning:
    case SenderVerificationState::Gold:
        return SecurityTone::Caution;
    case SenderVerificationState::Verified:
        return SecurityTone::Safe;
    case SenderVerificationState::Unverified:
        break;
    }
    return SecurityTone::Accent;
}

TrustValueKind trustValueKind(const QString &verificationLevel)
{
    if (verificationLevel == u"GOLD")
        return TrustValueKind::Gold;
    if (verificationLevel == u"BLUE")
        return TrustValueKind::Blue;
    return TrustValueKind::Score;
}

SecurityTone trustCardTone(bool verified, const QString &verificationLevel)
{
    return verified && verificationLevel != u"GOLD" ? SecurityTone::Safe : SecurityTone::Caution;
}

SecurityTone bannerTone(bool brandWarning)
{
    return brandWarning ? SecurityTone::Caution : SecurityTone::Accent;
}

bool isRisky(qint64 scamScore, bool brandWarning)
{
    // This uses the same threshold as scamScoreTone's Danger, so a score that makes a message
    // risky always also shows the danger tone.
    return scamScore >= riskyScamScore || brandWarning;
}

QString mailDomainFromEmail(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0 || at == address.size() - 1)
        return address;
    return address.sliced(at + 1).toLower();
}

QString riskAccessibleText(const QString &riskLevel, qint64 scamScore)
{
    // Read out by the badge's colour: a level the badge does not recognise is shown as low risk.
    const char *levelText = QT_TRANSLATE_NOOP("SecurityRules", "Low risk");
    // QT_TRANSLATE_NOOP only marks the strings for extraction and keeps the source text; the
    // chosen text is translated when the sentence is built. Lower-case "high" falls back to "Low
    // risk", which matches riskLevelTone's Safe.
    if (riskLevel == u"CRITICAL")
        levelText = QT_TRANSLATE_NOOP("SecurityRules", "Critical risk");
    else if (riskLevel == u"HIGH")
        levelText = QT_TRANSLATE_NOOP("SecurityRules", "High risk");
    else if (riskLevel == u"MEDIUM")
        levelText = QT_TRANSLATE_NOOP("SecurityRules", "Medium risk");
    //: Read out for the risk badge; %1 is the risk level in words, %2 the scam score.
    return QCoreApplication::translate("SecurityRules", "%1, scam score %2 of 100")
        .arg(QCoreApplication::translate("SecurityRules", levelText))
        .arg(scamScore);
}

} // namespace SecurityRules
