// The security insights column: colours by score, the hero tone, the sender tile and the reputation
// bars with their fallbacks.
#include "insights_rules.h"
#include "mail_samples.h"
#include "signal_colors.h"

#include <QTest>

using MailSamples::Flags;
using Verification = InsightsUi::SenderVerification;
using Reputation = InsightsRules::Reputation;

// Checks, table by table, the colour and value rules behind the security insights column. Each
// _data slot lists inputs with the expected colour, fill or verification, and its partner slot
// fetches one row and compares it with what InsightsRules returns. Scores map onto the three
// SignalColors tones at fixed thresholds. The hero and sender tile read an optional selected
// message. The reputation pair falls back from a loaded ReputationInsight to the selected message
// and then to fixed defaults.
class TestInsightsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scamScoreColor_data();
    void scamScoreColor();
    void reputationBar_data();
    void reputationBar();
    void heroAndSenderTile_data();
    void heroAndSenderTile();
    void reputationFallbacks_data();
    void reputationFallbacks();
};

// Rows sit on both sides of each boundary: below 35 is safe, 35 through 59 is caution, and 60 and
// up is danger.
void TestInsightsRules::scamScoreColor_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QColor>("color");
    QTest::newRow("34 green") << qint64(34) << SignalColors::safe();
    QTest::newRow("35 amber") << qint64(35) << SignalColors::caution();
    QTest::newRow("59 amber") << qint64(59) << SignalColors::caution();
    QTest::newRow("60 red") << qint64(60) << SignalColors::danger();
}

void TestInsightsRules::scamScoreColor()
{
    QFETCH(qint64, score);
    QFETCH(QColor, color);
    QCOMPARE(InsightsRules::scamScoreColor(score), color);
}

// The bar's thresholds differ from the scam score's: 80 and up is safe, 50 through 79 is caution
// and below 50 is danger. The fill is the score divided by 100, so 79 fills 0.79.
void TestInsightsRules::reputationBar_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qreal>("fill");
    QTest::newRow("80 green") << qint64(80) << SignalColors::safe() << 0.8;
    QTest::newRow("79 amber") << qint64(79) << SignalColors::caution() << 0.79;
    QTest::newRow("50 amber") << qint64(50) << SignalColors::caution() << 0.5;
    QTest::newRow("49 red") << qint64(49) << SignalColors::danger() << 0.49;
    // Out-of-range scores clamp the fill to 0..1 but still take the colour of their band: 120
    // fills 1.0 in green, and -5 fills 0.0 in red.
    QTest::newRow("120 full green") << qint64(120) << SignalColors::safe() << 1.0;
    QTest::newRow("negative empty red") << qint64(-5) << SignalColors::danger() << 0.0;
}

void TestInsightsRules::reputationBar()
{
    QFETCH(qint64, score);
    QFETCH(QColor, color);
    QFETCH(qreal, fill);
    QCOMPARE(InsightsRules::reputationColor(score), color);
    // QCOMPARE compares qreal values fuzzily, so 79 divided by 100 matches 0.79 without any
    // rounding here.
    QCOMPARE(InsightsRules::reputationFill(score), fill);
}

void TestInsightsRules::heroAndSenderTile_data()
{
    QTest::addColumn<std::optional<MailMessage>>("selected");
    QTest::addColumn<QColor>("hero");
    QTest::addColumn<Verification>("verification");
    QTest::addColumn<QColor>("verificationColor");
    using Selected = std::optional<MailMessage>;
    // With nothing selected, the hero is calm and the sender tile shows Monitoring in the accent
    // colour.
    QTest::newRow("no selection") << Selected() << SignalColors::safe() << Verification::Monitoring
                                  << SignalColors::accent();
    // A brand warning turns the hero to caution even at score 80, which by score alone would be
    // danger, as the score 60 row shows.
    QTest::newRow("brand warning, score 80")
        << Selected(MailSamples::message(u"m"_s, Flags{.scamScore = 80, .brandWarning = true}))
        << SignalColors::caution() << Verification::BrandWarning << SignalColors::caution();
    // The verified flag wins on the sender tile only: the tile shows Verified in green while the
    // hero keeps the brand warning's caution.
    QTest::newRow("brand warning but verified")
        << Selected(
               MailSamples::message(u"m"_s, Flags{.scamScore = 80, .brandWarning = true, .verified = true}))
        << SignalColors::caution() << Verification::Verified << SignalColors::safe();
    // The hero has just two score tones: 59 stays safe here, although scamScoreColor gives 59
    // caution.
    QTest::newRow("score 60") << Selected(MailSamples::message(u"m"_s, Flags{.scamScore = 60}))
                              << SignalColors::danger() << Verification::Monitoring << SignalColors::accent();
    QTest::newRow("score 59") << Selected(MailSamples::message(u"m"_s, Flags{.scamScore = 59}))
                              << SignalColors::safe() << Verification::Monitoring << SignalColors::accent();
}

void TestInsightsRules::heroAndSenderTile()
{
    QFETCH(std::optional<MailMessage>, selected);
    QFETCH(QColor, hero);
    QFETCH(Verification, verification);
    QFETCH(QColor, verificationColor);
    QCOMPARE(InsightsRules::heroColor(selected), hero);
    QCOMPARE(InsightsRules::senderVerification(selected), verification);
    // The tile colour is derived from the verification value alone, so the expected verification
    // is fed back in rather than the message.
    QCOMPARE(InsightsRules::senderVerificationColor(verification), verificationColor);
}

// Both reputations fall back in this order: the loaded insight, then the selected message, then
// trust 100 with 0 reports.
void TestInsightsRules::reputationFallbacks_data()
{
    QTest::addColumn<std::optional<ReputationInsight>>("insight");
    QTest::addColumn<std::optional<MailMessage>>("selected");
    QTest::addColumn<Reputation>("sender");
    QTest::addColumn<Reputation>("domain");
    MailMessage message = MailSamples::message(u"m"_s);
    // The message values differ from every insight value, so each row shows which source a field
    // came from.
    message.trustScore = 40;
    message.reportedCount = 7;
    ReputationInsight insight;
    insight.sender = {.trustScore = 90, .reportCount = 1};
    insight.domain = {.trustScore = 55, .reportCount = 3, .verified = false};
    using Insight = std::optional<ReputationInsight>;
    using Selected = std::optional<MailMessage>;
    QTest::newRow("nothing known") << Insight() << Selected() << Reputation{100, 0} << Reputation{100, 0};
    // The message's trust score of 40 feeds both sender and domain, but its reported count of 7
    // feeds only the sender, and the domain keeps 0 reports.
    QTest::newRow("message only: domain reports never fall back")
        << Insight() << Selected(message) << Reputation{40, 7} << Reputation{40, 0};
    // A loaded insight replaces the message for both fields, including the domain's report count
    // of 3.
    QTest::newRow("loaded reputation wins")
        << Insight(insight) << Selected(message) << Reputation{90, 1} << Reputation{55, 3};
}

void TestInsightsRules::reputationFallbacks()
{
    QFETCH(std::optional<ReputationInsight>, insight);
    QFETCH(std::optional<MailMessage>, selected);
    QFETCH(Reputation, sender);
    QFETCH(Reputation, domain);
    QCOMPARE(InsightsRules::senderReputation(insight, selected), sender);
    QCOMPARE(InsightsRules::domainReputation(insight, selected), domain);
}

QTEST_GUILESS_MAIN(TestInsightsRules)
#include "test_insights_rules.moc"
