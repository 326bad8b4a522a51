#pragma once

#include "domain/mail_message.h"
#include "domain/security_records.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace InsightsUi {
Q_NAMESPACE
QML_NAMED_ELEMENT(InsightsUi)

// What the sender-verification tile says.
enum class SenderVerification
{
    Monitoring,
    Verified,
    BrandWarning
};
Q_ENUM_NS(SenderVerification)

} // namespace InsightsUi

// The colours by score and the values of the security insights column.
class InsightsRules
{
public:
    using SenderVerification = InsightsUi::SenderVerification;

    // Scam scores: green below 35, amber from 35 to 59, red from 60.
    static QColor scamScoreColor(qint64 score);
    // Reputation scores: green from 80, amber from 50 to 79, red below 50.
    static QColor reputationColor(qint64 score);
    // The filled part of a reputation bar, 0 to 1.
    static qreal reputationFill(qint64 score);

    // Amber for a brand warning, else red from a scam score of 60, else green (also with no selection).
    static QColor heroColor(const std::optional<MailMessage> &selected);
    static SenderVerification senderVerification(const std::optional<MailMessage> &selected);
    static QColor senderVerificationColor(SenderVerification value);

    struct Reputation
    {
        qint64 score = 100;
        qint64 reports = 0;
        bool operator==(const Reputation &) const = default;
    };
    // The loaded reputation, else the selected message's own figures, else 100 and no reports.
    static Reputation senderReputation(const std::optional<ReputationInsight> &insight,
                                       const std::optional<MailMessage> &selected);
    // The domain's report count never falls back to the message.
    static Reputation domainReputation(const std::optional<ReputationInsight> &insight,
                                       const std::optional<MailMessage> &selected);
};
