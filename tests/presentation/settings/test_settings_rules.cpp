/*
 * Checks the rules and layout arithmetic behind the settings panel with no window. These cover the
 * colours for risk levels, report statuses, health and quota, the fractions that fill bars, when
 * review actions show, and the widths and breakpoints SettingsLayout computes. Each rule gets a
 * data-driven slot whose rows sit on both sides of a boundary, such as 419 and 420 or 90 and 90.1.
 * In every colour rule tested, status text matches only exactly, case included, and any
 * unrecognised text falls back to that rule's single default colour.
 */
#include "settings_layout.h"
#include "settings_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These are the four colours the rules may return, compared by exact QColor equality.
const QColor green = QColor::fromRgba(0xFF008B70);
const QColor amber = QColor::fromRgba(0xFFE29A21);
const QColor red = QColor::fromRgba(0xFFF04444);
const QColor grey = QColor::fromRgba(0xFF737B96);

} // namespace

class TestSettingsRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Colours.
    void riskLevelColor_data();
    void riskLevelColor();
    void reportStatusColor_data();
    void reportStatusColor();
    void healthColor_data();
    void healthColor();
    // Bars.
    void quotaBar_data();
    void quotaBar();
    void postureColor_data();
    void postureColor();
    void riskFraction_data();
    void riskFraction();
    // Actions and counts.
    void reviewActions_data();
    void reviewActions();
    void verifiedCount();
    // Layout.
    void panelNarrow_data();
    void panelNarrow();
    void splitWidths_data();
    void splitWidths();
    void narrowPieces_data();
    void narrowPieces();
    void rowTrailingPieceMovesBelowBeforeSqueezingTheTitle_data();
    void rowTrailingPieceMovesBelowBeforeSqueezingTheTitle();
    void planChipWidth();
    void summaryChipWidth_data();
    void summaryChipWidth();
};

// Only the exact upper-case CRITICAL and HIGH give red, and MEDIUM gives amber. Any other text,
// whether lower case, unknown or empty, gives green.
void TestSettingsRules::riskLevelColor_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QColor>("color");

    QTest::newRow("CRITICAL") << u"CRITICAL"_s << red;
    QTest::newRow("HIGH") << u"HIGH"_s << red;
    QTest::newRow("MEDIUM") << u"MEDIUM"_s << amber;
    QTest::newRow("LOW") << u"LOW"_s << green;
    QTest::newRow("unknown") << u"SEVERE"_s << green;
    QTest::newRow("lower case high") << u"high"_s << green;
    QTest::newRow("empty") << QString() << green;
}

void TestSettingsRules::riskLevelColor()
{
    QFETCH(QString, level);
    QFETCH(QColor, color);
    QCOMPARE(SettingsRules::riskLevelColor(level), color);
}

// CONFIRMED is green and DISMISSED grey. Everything else gives amber, including PENDING, unknown
// statuses and lower case.
void TestSettingsRules::reportStatusColor_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");

    QTest::newRow("CONFIRMED") << u"CONFIRMED"_s << green;
    QTest::newRow("DISMISSED") << u"DISMISSED"_s << grey;
    QTest::newRow("PENDING") << u"PENDING"_s << amber;
    QTest::newRow("anything else") << u"ESCALATED"_s << amber;
    QTest::newRow("lower case confirmed") << u"confirmed"_s << amber;
}

void TestSettingsRules::reportStatusColor()
{
    QFETCH(QString, status);
    QFETCH(QColor, color);
    QCOMPARE(SettingsRules::reportStatusColor(status), color);
}

// Only the exact text UP is green. Lower case or a trailing space counts as red, just like DOWN.
void TestSettingsRules::healthColor_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");

    QTest::newRow("UP") << u"UP"_s << green;
    QTest::newRow("lower case up") << u"up"_s << red;
    QTest::newRow("DOWN") << u"DOWN"_s << red;
    QTest::newRow("UNKNOWN") << u"UNKNOWN"_s << red;
    QTest::newRow("UP with a space") << u"UP "_s << red;
}

void TestSettingsRules::healthColor()
{
    QFETCH(QString, status);
    QFETCH(QColor, color);
    QCOMPARE(SettingsRules::healthColor(status), color);
}

// The fraction is the percentage divided by 100 and clamped to 0..1, so 50 gives 0.5, 150 gives 1
// and -5 gives 0. The colour turns red only above 90, so 90 stays green and 90.1 is red.
void TestSettingsRules::quotaBar_data()
{
    QTest::addColumn<double>("usedPercent");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<QColor>("color");

    QTest::newRow("empty") << 0.0 << qreal(0) << green;
    QTest::newRow("half") << 50.0 << qreal(0.5) << green;
    QTest::newRow("90") << 90.0 << qreal(0.9) << green;
    QTest::newRow("90.1") << 90.1 << qreal(0.901) << red;
    QTest::newRow("full") << 100.0 << qreal(1) << red;
    QTest::newRow("over full") << 150.0 << qreal(1) << red;
    QTest::newRow("negative") << -5.0 << qreal(0) << green;
}

void TestSettingsRules::quotaBar()
{
    QFETCH(double, usedPercent);
    QFETCH(qreal, fraction);
    QFETCH(QColor, color);
    QCOMPARE(SettingsRules::quotaFraction(usedPercent), fraction);
    QCOMPARE(SettingsRules::quotaColor(usedPercent), color);
}

// The same boundary as the quota colour applies: 90 is green and 90.4 is red.
void TestSettingsRules::postureColor_data()
{
    QTest::addColumn<double>("usedPercent");
    QTest::addColumn<QColor>("color");

    QTest::newRow("no quota") << 0.0 << green;
    QTest::newRow("90") << 90.0 << green;
    QTest::newRow("90.4") << 90.4 << red;
    QTest::newRow("100") << 100.0 << red;
}

void TestSettingsRules::postureColor()
{
    QFETCH(double, usedPercent);
    QFETCH(QColor, color);
    QCOMPARE(SettingsRules::postureColor(usedPercent), color);
}

// The fraction is count over total, clamped to 1, and is zero for a total of zero or below. So 1
// of 4 gives 0.25, 12 of 10 gives 1, and 3 of -1 gives 0 rather than a negative value.
void TestSettingsRules::riskFraction_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qreal>("fraction");

    QTest::newRow("all zero") << qint64(0) << qint64(0) << qreal(0);
    QTest::newRow("a quarter") << qint64(1) << qint64(4) << qreal(0.25);
    QTest::newRow("everything") << qint64(7) << qint64(7) << qreal(1);
    QTest::newRow("none of many") << qint64(0) << qint64(9) << qreal(0);
    QTest::newRow("more than the total") << qint64(12) << qint64(10) << qreal(1);
    QTest::newRow("negative total") << qint64(3) << qint64(-1) << qreal(0);
}

void TestSettingsRules::riskFraction()
{
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QFETCH(qreal, fraction);
    QCOMPARE(SettingsRules::riskFraction(count, total), fraction);
}

// Review buttons need both a reviewable list and the exact status PENDING. A pending report in the
// user's own history gets none.
void TestSettingsRules::reviewActions_data()
{
    QTest::addColumn<bool>("reviewable");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("shown");

    QTest::newRow("queue, pending") << true << u"PENDING"_s << true;
    QTest::newRow("queue, confirmed") << true << u"CONFIRMED"_s << false;
    QTest::newRow("queue, dismissed") << true << u"DISMISSED"_s << false;
    QTest::newRow("queue, lower case pending") << true << u"pending"_s << false;
    QTest::newRow("own history, pending") << false << u"PENDING"_s << false;
}

void TestSettingsRules::reviewActions()
{
    QFETCH(bool, reviewable);
    QFETCH(QString, status);
    QFETCH(bool, shown);
    QCOMPARE(SettingsRules::showsReviewActions(reviewable, status), shown);
}

// Only items with verified set are counted; a default-constructed item counts as not verified. So
// {verified, pending, verified} gives 2 and the empty list 0.
void TestSettingsRules::verifiedCount()
{
    VerifiedCompanyItem verified;
    verified.verified = true;
    VerifiedCompanyItem pending;
    QCOMPARE(SettingsRules::verifiedCount({}), 0);
    QCOMPARE(SettingsRules::verifiedCount({verified, pending, verified}), 2);
    QCOMPARE(SettingsRules::verifiedCount({pending}), 0);
}

// Any width below 420 is narrow, fractions included, so 419.9 is still narrow. Narrow uses padding
// 16 instead of 24.
void TestSettingsRules::panelNarrow_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<qreal>("padding");

    QTest::newRow("419") << qreal(419) << true << qreal(16);
    QTest::newRow("419.9") << qreal(419.9) << true << qreal(16);
    QTest::newRow("420") << qreal(420) << false << qreal(24);
    QTest::newRow("1440") << qreal(1440) << false << qreal(24);
}

void TestSettingsRules::panelNarrow()
{
    QFETCH(qreal, width);
    QFETCH(bool, narrow);
    QFETCH(qreal, padding);
    const SettingsLayout layout;
    QCOMPARE(layout.isNarrow(width), narrow);
    QCOMPARE(layout.padding(layout.isNarrow(width)), padding);
}

// Below its breakpoint each piece takes the whole width; from the breakpoint on, the width is
// shared. Counters at 640 get (640 − 24) / 3, runtime figures at 720 get (720 − 20) / 3, key
// figures at 760 get 181, and operations and trust cards at 760 get 374. The breakpoints are 640,
// 720 and 760. A negative width gives 0.
void TestSettingsRules::splitWidths_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("pieceWidth");

    QTest::newRow("counters at 639: one per row") << u"counter"_s << qreal(639) << qreal(639);
    QTest::newRow("counters at 640: three") << u"counter"_s << qreal(640) << qreal(616.0 / 3);
    QTest::newRow("runtime at 719: one per row") << u"runtime"_s << qreal(719) << qreal(719);
    QTest::newRow("runtime at 720: three") << u"runtime"_s << qreal(720) << qreal(700.0 / 3);
    QTest::newRow("key figures at 759: one per row") << u"kpi"_s << qreal(759) << qreal(759);
    QTest::newRow("key figures at 760: four") << u"kpi"_s << qreal(760) << qreal(181);
    QTest::newRow("risk and posture at 759: stacked") << u"operations"_s << qreal(759) << qreal(759);
    QTest::newRow("risk and posture at 760: halves") << u"operations"_s << qreal(760) << qreal(374);
    QTest::newRow("trust cards at 759: stacked") << u"trust"_s << qreal(759) << qreal(759);
    QTest::newRow("trust cards at 760: side by side") << u"trust"_s << qreal(760) << qreal(374);
    QTest::newRow("no width yet") << u"trust"_s << qreal(-4) << qreal(0);
}

void TestSettingsRules::splitWidths()
{
    QFETCH(QString, piece);
    QFETCH(qreal, width);
    QFETCH(qreal, pieceWidth);
    const SettingsLayout layout;
    // actual starts at -1, a value no row expects, so a misspelled piece name fails the compare.
    qreal actual = -1;
    if (piece == u"counter")
        actual = layout.counterWidth(width);
    else if (piece == u"runtime")
        actual = layout.runtimeFigureWidth(width);
    else if (piece == u"kpi")
        actual = layout.keyFigureWidth(width);
    else if (piece == u"operations")
        actual = layout.operationsPanelWidth(width);
    else if (piece == u"trust")
        actual = layout.trustCardWidth(width);
    QCOMPARE(actual, pieceWidth);
}

// Each layout question has its own breakpoint. Settings rows are narrow below 320, trust cards
// below 340 and the subscription below 420, and audit filters sit in one row only from 680.
void TestSettingsRules::narrowPieces_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("settingsRowNarrow");
    QTest::addColumn<bool>("trustCardNarrow");
    QTest::addColumn<bool>("subscriptionNarrow");
    QTest::addColumn<bool>("auditFiltersInRow");

    QTest::newRow("319") << qreal(319) << true << true << true << false;
    QTest::newRow("320") << qreal(320) << false << true << true << false;
    QTest::newRow("339") << qreal(339) << false << true << true << false;
    QTest::newRow("340") << qreal(340) << false << false << true << false;
    QTest::newRow("419") << qreal(419) << false << false << true << false;
    QTest::newRow("420") << qreal(420) << false << false << false << false;
    QTest::newRow("679") << qreal(679) << false << false << false << false;
    QTest::newRow("680") << qreal(680) << false << false << false << true;
}

// With something trailing, a row also turns narrow when the title would keep less than its least
// width. At 374 with 160 trailing it keeps 374 − 74 − 160 = 140, which is exactly enough; at 373
// it is narrow. Below 320 a row is narrow whatever trails.
void TestSettingsRules::rowTrailingPieceMovesBelowBeforeSqueezingTheTitle_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("trailingWidth");
    QTest::addColumn<bool>("narrow");

    QTest::newRow("phone row, nothing trailing") << qreal(360) << qreal(0) << false;
    QTest::newRow("phone row, one pill") << qreal(360) << qreal(80) << false;
    // Domain pill, status dot and two review actions: the title would keep 360 - 74 - 160 = 126.
    QTest::newRow("phone row, review actions") << qreal(360) << qreal(160) << true;
    QTest::newRow("title keeps exactly its least width") << qreal(374) << qreal(160) << false;
    QTest::newRow("one pixel less") << qreal(373) << qreal(160) << true;
    QTest::newRow("desktop row, review actions") << qreal(900) << qreal(160) << false;
    QTest::newRow("under 320 whatever trails") << qreal(319) << qreal(0) << true;
}

void TestSettingsRules::rowTrailingPieceMovesBelowBeforeSqueezingTheTitle()
{
    QFETCH(qreal, width);
    QFETCH(qreal, trailingWidth);
    QFETCH(bool, narrow);
    QCOMPARE(SettingsLayout().isSettingsRowNarrow(width, trailingWidth), narrow);
}

void TestSettingsRules::narrowPieces()
{
    QFETCH(qreal, width);
    QFETCH(bool, settingsRowNarrow);
    QFETCH(bool, trustCardNarrow);
    QFETCH(bool, subscriptionNarrow);
    QFETCH(bool, auditFiltersInRow);
    const SettingsLayout layout;
    QCOMPARE(layout.isSettingsRowNarrow(width), settingsRowNarrow);
    QCOMPARE(layout.isTrustCardNarrow(width), trustCardNarrow);
    QCOMPARE(layout.isSubscriptionNarrow(width), subscriptionNarrow);
    QCOMPARE(layout.auditFiltersInRow(width), auditFiltersInRow);
}

// In the wide form the chip is 190. In the narrow form, 400 gives 364 and 20 gives 0, never a
// negative width.
void TestSettingsRules::planChipWidth()
{
    const SettingsLayout layout;
    QCOMPARE(layout.planChipWidthFor(800, false), 190.0);
    QCOMPARE(layout.planChipWidthFor(400, true), 364.0);
    QCOMPARE(layout.planChipWidthFor(20, true), 0.0);
}

// The expected widths match the larger of the implicit width and 240, capped by the row. So 150
// gives 240, 300 stays 300, 300 in a 260 row gives 260, and a row of 0 gives 0.
void TestSettingsRules::summaryChipWidth_data()
{
    QTest::addColumn<qreal>("implicitWidth");
    QTest::addColumn<qreal>("rowWidth");
    QTest::addColumn<qreal>("width");

    QTest::newRow("short chip grows to the one-line form") << qreal(150) << qreal(1200) << qreal(240);
    QTest::newRow("long chip keeps its width") << qreal(300) << qreal(1200) << qreal(300);
    QTest::newRow("never wider than the row") << qreal(300) << qreal(260) << qreal(260);
    QTest::newRow("no row yet") << qreal(300) << qreal(0) << qreal(0);
}

void TestSettingsRules::summaryChipWidth()
{
    QFETCH(qreal, implicitWidth);
    QFETCH(qreal, rowWidth);
    QFETCH(qreal, width);
    QCOMPARE(SettingsLayout().summaryChipWidth(implicitWidth, rowWidth), width);
}

// QTEST_GUILESS_MAIN runs these checks without a GUI application, since none of them opens a
// window.
QTEST_GUILESS_MAIN(TestSettingsRules)
#include "test_settings_rules.moc"
