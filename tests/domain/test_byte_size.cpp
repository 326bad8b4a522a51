/*
 * Checks formatByteSize against a table of byte counts and the exact text each must give. Below
 * 1024 the count is shown whole with B. From 1024 it is divided by 1024 once or twice and shown
 * with one decimal and KB or MB. No unit above MB appears, so 1 GiB reads as 1024.0 MB.
 */
#include "domain/byte_size.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestByteSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsBinaryUnits_data();
    void formatsBinaryUnits();
};

void TestByteSize::formatsBinaryUnits_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << u"0 B"_s;
    QTest::newRow("last byte count") << qint64(1023) << u"1023 B"_s;
    QTest::newRow("1 KiB") << qint64(1024) << u"1.0 KB"_s;
    QTest::newRow("1.5 KiB") << qint64(1536) << u"1.5 KB"_s;
    // 1048575 / 1024 is 1023.999, which rounds to 1024.0. The expected text shows that the unit
    // comes from the raw count, not from the rounded value.
    QTest::newRow("just under 1 MiB rounds up, stays KB") << qint64(1048575) << u"1024.0 KB"_s;
    QTest::newRow("1 MiB") << qint64(1048576) << u"1.0 MB"_s;
    // 5500000 / 1048576 is about 5.245, which shows as 5.2 at one decimal.
    QTest::newRow("5,500,000") << qint64(5500000) << u"5.2 MB"_s;
    QTest::newRow("1 GiB stays in MB") << (qint64(1) << 30) << u"1024.0 MB"_s;
    // 10737418240 is 10 * 2^30, so without a GB unit it reads as 10 * 1024 MB.
    QTest::newRow("10 GiB") << qint64(10737418240) << u"10240.0 MB"_s;
}

void TestByteSize::formatsBinaryUnits()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatByteSize(bytes), text);
}

QTEST_APPLESS_MAIN(TestByteSize)
#include "test_byte_size.moc"
