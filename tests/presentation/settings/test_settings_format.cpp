/*
 * Data-driven QtTest checks of the SettingsFormat string helpers, where one row often feeds two
 * formatters the same input so their outputs can be compared side by side. Each *_data slot builds
 * a table of named rows. The paired slot fetches the row with QFETCH and compares the helper
 * output exactly, so any change in spacing, rounding or unit text fails a row. Size rows pin the
 * unit thresholds at 1024 and 1048576 bytes, percentage and price rows pin rounding, time rows pin
 * bucket boundaries, and the date rows pin the zero-padded output and which inputs parseDate
 * rejects.
 */
#include "settings_format.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void percentages_data();
    void percentages();
    void priceUnits_data();
    void priceUnits();
    void memory();
    void uptime_data();
    void uptime();
    void relativeTime_data();
    void relativeTime();
    void dateOnly_data();
    void dateOnly();
    void parseDate_data();
    void parseDate();
};

void TestSettingsFormat::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("quota");
    QTest::addColumn<QString>("plan");

    QTest::newRow("zero") << qint64(0) << u"0 B"_s << u"0 B"_s;
    QTest::newRow("1000 bytes") << qint64(1000) << u"1000 B"_s << u"1000 B"_s;
    QTest::newRow("1023 bytes") << qint64(1023) << u"1023 B"_s << u"1023 B"_s;
    // quotaSize switches to KB at exactly 1024 bytes with one decimal, while planSize keeps
    // printing plain bytes until a full MiB; below 1024 both give the bare byte count.
    QTest::newRow("1 KiB") << qint64(1024) << u"1.0 KB"_s << u"1024 B"_s;
    QTest::newRow("1.5 KiB") << qint64(1536) << u"1.5 KB"_s << u"1536 B"_s;
    // 1048575 / 1024 = 1023.999…, which rounds to 1024.0 KB: the unit is chosen from the raw byte
    // count, so rounding can show 1024.0 KB instead of rolling over to 1.0 MB.
    QTest::newRow("just under 1 MiB") << qint64(1048575) << u"1024.0 KB"_s << u"1048575 B"_s;
    QTest::newRow("1 MiB") << qint64(1048576) << u"1.0 MB"_s << u"1 MB"_s;
    // planSize shows whole units only, so 1.5 MiB becomes 2 MB while quotaSize keeps 1.5 MB.
    QTest::newRow("1.5 MiB") << qint64(1572864) << u"1.5 MB"_s << u"2 MB"_s;
    QTest::newRow("500 MiB") << qint64(524288000) << u"500.0 MB"_s << u"500 MB"_s;
    QTest::newRow("1 GiB") << qint64(1073741824) << u"1.0 GB"_s << u"1 GB"_s;
    QTest::newRow("10 GiB") << qint64(10737418240) << u"10.0 GB"_s << u"10 GB"_s;
}

void TestSettingsFormat::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, quota);
    QFETCH(QString, plan);
    QCOMPARE(SettingsFormat::quotaSize(bytes), quota);
    QCOMPARE(SettingsFormat::planSize(bytes), plan);
}

void TestSettingsFormat::percentages_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("oneDecimal");
    QTest::addColumn<QString>("whole");

    QTest::newRow("zero") << 0.0 << u"0.0%"_s << u"0%"_s;
    QTest::newRow("90") << 90.0 << u"90.0%"_s << u"90%"_s;
    QTest::newRow("90.4") << 90.4 << u"90.4%"_s << u"90%"_s;
    // The value 90.06 gives 90.1% at one decimal, but the whole-number form drops to 90%.
    QTest::newRow("90.05 rounds up") << 90.06 << u"90.1%"_s << u"90%"_s;
    // wholePercent rounds 12.5 to 13, while usedPercent keeps the single decimal.
    QTest::newRow("12.5 rounds") << 12.5 << u"12.5%"_s << u"13%"_s;
    // Values above 100 are printed as given, not clamped.
    QTest::newRow("over 100") << 130.0 << u"130.0%"_s << u"130%"_s;
}

void TestSettingsFormat::percentages()
{
    QFETCH(double, percent);
    QFETCH(QString, oneDecimal);
    QFETCH(QString, whole);
    QCOMPARE(SettingsFormat::usedPercent(percent), oneDecimal);
    QCOMPARE(SettingsFormat::wholePercent(percent), whole);
}

void TestSettingsFormat::priceUnits_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("units");

    // Cents are rounded to whole currency units: 999 → 9.99 → 10, 1949 → 19.49 → 19, and 50 → 0.5
    // → 1, so a half rounds up.
    QTest::newRow("999 cents") << qint64(999) << u"10"_s;
    QTest::newRow("1000 cents") << qint64(1000) << u"10"_s;
    QTest::newRow("1949 cents") << qint64(1949) << u"19"_s;
    QTest::newRow("50 cents") << qint64(50) << u"1"_s;
    QTest::newRow("zero") << qint64(0) << u"0"_s;
}

void TestSettingsFormat::priceUnits()
{
    QFETCH(qint64, cents);
    QFETCH(QString, units);
    QCOMPARE(SettingsFormat::priceUnits(cents), units);
}

void TestSettingsFormat::memory()
{
    // memory adds its two byte counts and prints whole MB: 100 MiB + 28 MiB = 128 MB, and 1 MiB +
    // 0.5 MiB = 1.5, which rounds to 2 MB.
    QCOMPARE(SettingsFormat::memory(0, 0), u"0 MB"_s);
    QCOMPARE(SettingsFormat::memory(100 * 1048576, 28 * 1048576), u"128 MB"_s);
    QCOMPARE(SettingsFormat::memory(1048576, 524288), u"2 MB"_s);
}

void TestSettingsFormat::uptime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << u"0s"_s;
    QTest::newRow("42 seconds") << 42.0 << u"42s"_s;
    // Seconds are rounded before the unit is picked, so 59.4 stays 59s while 59.6 becomes 60 and
    // moves up to 1m.
    QTest::newRow("59.4 seconds") << 59.4 << u"59s"_s;
    QTest::newRow("59.6 seconds") << 59.6 << u"1m"_s;
    QTest::newRow("3599 seconds") << 3599.0 << u"59m"_s;
    // From one hour upward two units are shown, the larger plus the remainder in the next unit,
    // even when that remainder is zero; 86399 s is 23h 59m 59s and the seconds are dropped.
    QTest::newRow("3600 seconds") << 3600.0 << u"1h 0m"_s;
    QTest::newRow("23h 59m") << 86399.0 << u"23h 59m"_s;
    // 90001 s = 1 day + 3601 s, shown as 1d 1h; past a day, minutes and seconds are dropped.
    QTest::newRow("one day, one hour and one second") << 90001.0 << u"1d 1h"_s;
    QTest::newRow("three days") << 259200.0 << u"3d 0h"_s;
}

void TestSettingsFormat::uptime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(SettingsFormat::uptime(seconds), text);
}

void TestSettingsFormat::relativeTime_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");

    // Anything under 60 seconds reads as just now; beyond that only the largest whole unit is
    // shown, truncated, so 3599 s is 59m and 86399 s is 23h.
    QTest::newRow("now") << qint64(0) << u"just now"_s;
    QTest::newRow("59 seconds") << qint64(59) << u"just now"_s;
    QTest::newRow("one minute") << qint64(60) << u"1m ago"_s;
    QTest::newRow("59 minutes") << qint64(3599) << u"59m ago"_s;
    QTest::newRow("one hour") << qint64(3600) << u"1h ago"_s;
    QTest::newRow("23 hours") << qint64(86399) << u"23h ago"_s;
    QTest::newRow("one day") << qint64(86400) << u"1d ago"_s;
    QTest::newRow("ten days") << qint64(864000) << u"10d ago"_s;
    // A timestamp after now (a negative age) also reads as just now rather than a negative value.
    QTest::newRow("in the future") << qint64(-7200) << u"just now"_s;
}

void TestSettingsFormat::relativeTime()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    // A fixed now is passed in so the result does not depend on the wall clock; the timestamp is
    // now moved back by secondsAgo.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
    QCOMPARE(SettingsFormat::relativeTime(now.addSecs(-secondsAgo), now), text);
}

void TestSettingsFormat::dateOnly_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    // The output is year-month-day with zero-padded month and day.
    QTest::newRow("single digits") << QDate(2024, 3, 5) << u"2024-03-05"_s;
    QTest::newRow("3 January 1977") << QDate(1977, 1, 3) << u"1977-01-03"_s;
    QTest::newRow("double digits") << QDate(2022, 12, 31) << u"2022-12-31"_s;
}

void TestSettingsFormat::dateOnly()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(SettingsFormat::dateOnly(date), text);
}

void TestSettingsFormat::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("localDate");

    QTest::newRow("date") << u"1977-01-03"_s << true << QDate(1977, 1, 3);
    // parseDate trims surrounding whitespace, and a date followed by a time still parses to that
    // day.
    QTest::newRow("date with spaces") << u"  1977-01-03 \n"_s << true << QDate(1977, 1, 3);
    QTest::newRow("date and time") << u"2022-07-18T10:30:00"_s << true << QDate(2022, 7, 18);
    // Blank, null, free text, impossible calendar days and the day/month/year order all give an
    // invalid QDateTime.
    QTest::newRow("blank") << u"   "_s << false << QDate();
    QTest::newRow("empty") << QString() << false << QDate();
    QTest::newRow("not a date") << u"yesterday"_s << false << QDate();
    QTest::newRow("impossible day") << u"1977-02-30"_s << false << QDate();
    QTest::newRow("other order") << u"03/01/1977"_s << false << QDate();
}

void TestSettingsFormat::parseDate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDate, localDate);
    const QDateTime parsed = SettingsFormat::parseDate(text);
    QCOMPARE(parsed.isValid(), valid);
    // Only valid parses have a date to compare, and that date is taken after conversion to local
    // time.
    if (valid)
        QCOMPARE(parsed.toLocalTime().date(), localDate);
}

QTEST_GUILESS_MAIN(TestSettingsFormat)
#include "test_settings_format.moc"
