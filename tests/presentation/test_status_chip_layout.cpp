/*
 * Checks StatusChipLayout's pure decisions: whether a chip is laid out stacked for a given width
 * and compact flag, and the fixed metrics it reports in each mode. The rows around 240 pin the
 * threshold. Below 240 the chip stacks, including at 239.5 and at a width of 0 before any
 * measurement. From 240 upward it does not stack. Compact mode stacks at every width shown.
 */
#include "status_chip_layout.h"

#include <QTest>

class TestStatusChipLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stacked_data();
    void stacked();
    void compactMetrics();
};

void TestStatusChipLayout::stacked_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("stacked");

    QTest::newRow("239 wide") << false << qreal(239) << true;
    QTest::newRow("239.5 wide") << false << qreal(239.5) << true;
    QTest::newRow("240 wide") << false << qreal(240) << false;
    QTest::newRow("wide") << false << qreal(600) << false;
    QTest::newRow("compact, wide") << true << qreal(600) << true;
    QTest::newRow("compact, 240 wide") << true << qreal(240) << true;
    QTest::newRow("no width yet") << false << qreal(0) << true;
}

void TestStatusChipLayout::stacked()
{
    QFETCH(bool, compact);
    QFETCH(qreal, width);
    QFETCH(bool, stacked);
    const StatusChipLayout layout;
    QCOMPARE(layout.isStacked(compact, width), stacked);
}

// Compact mode allows twice the stacked lines of regular mode, 4 against 2, and uses smaller
// paddings. Only the compact font sizes are pinned here.
void TestStatusChipLayout::compactMetrics()
{
    const StatusChipLayout layout;
    QCOMPARE(layout.stackedMaximumLines(true), 4);
    QCOMPARE(layout.stackedMaximumLines(false), 2);
    QCOMPARE(layout.horizontalPadding(true), 12.0);
    QCOMPARE(layout.verticalPadding(true), 10.0);
    QCOMPARE(layout.horizontalPadding(false), 14.0);
    QCOMPARE(layout.verticalPadding(false), 12.0);
    QCOMPARE(layout.labelPixelSize(true), 13.0);
    QCOMPARE(layout.valuePixelSize(true), 15.0);
}

QTEST_GUILESS_MAIN(TestStatusChipLayout)
#include "test_status_chip_layout.moc"
