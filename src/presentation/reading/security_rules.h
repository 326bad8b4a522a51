#pragma once

#include "security_tone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct MailMessage;

namespace SenderVerificationStates {
Q_NAMESPACE
QML_NAMED_ELEMENT(VerificationState)
// What the sender verification panel says, decided in this order: the first that holds wins.
enum class State
{
    BrandWarning,
    Gold,
    Verified,
    Unverified
};
Q_ENUM_NS(State)
} // namespace SenderVerificationStates

using SenderVerificationState = SenderVerificationStates::State;

namespace TrustValueKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrustValue)
// What the trust score card shows as its value.
enum class Kind
{
    Gold,
    Blue,
    Score
};
Q_ENUM_NS(Kind)
} // namespace TrustValueKinds

using TrustValueKind = TrustValueKinds::Kind;

// The colour and wording rules of the message security panels. Pure functions of the message.
namespace SecurityRules {

inline constexpr qint64 riskyScamScore = 60;
inline constexpr qint64 cautionScamScore = 35;
inline constexpr qint64 safeReputationScore = 80;
inline constexpr qint64 cautionReputationScore = 50;

// "CRITICAL" or "HIGH" danger, "MEDIUM" caution, anything else (also lower case) safe.
SecurityTone riskLevelTone(const QString &riskLevel);
// Below 35 safe, 35 to 59 caution, 60 and above danger.
SecurityTone scamScoreTone(qint64 scamScore);
// 80 and above safe, 50 to 79 caution, below 50 danger.
SecurityTone reputationTone(qint64 trustScore);

SenderVerificationState verificationState(bool brandWarning, bool verified, const QString &level);
SenderVerificationState verificationState(const MailMessage &message);
SecurityTone verificationTone(SenderVerificationState state);

TrustValueKind trustValueKind(const QString &verificationLevel);
// Safe for a verified sender below gold; caution for gold and every unverified sender.
SecurityTone trustCardTone(bool verified, const QString &verificationLevel);
SecurityTone bannerTone(bool brandWarning);

// Scam score 60 or more, or a brand warning.
bool isRisky(qint64 scamScore, bool brandWarning);

// The domain shown in the verification panel: after the last '@', lower-cased; the address unchanged
// when it has no '@' or ends with it.
QString mailDomainFromEmail(const QString &address);

// The risk badge read out in words, e.g. "High risk, scam score 82 of 100".
QString riskAccessibleText(const QString &riskLevel, qint64 scamScore);

} // namespace SecurityRules
