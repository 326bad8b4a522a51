/*
 * Checks JsonReader, which reads typed values from a QJsonObject by key. A present key of the
 * wrong JSON kind throws RecordTypeError naming that key, while a missing or null key gives the
 * caller's default. Whole numbers keep full 64-bit precision and refuse reals, even
 * integral-looking ones written with an exponent. Lists convert scalar elements to text, while a
 * per-record list read fails as a whole on one bad element. Dates are ISO text: unparseable text
 * reads as absent or as now, and writeDate and parseDate round-trip exactly.
 */
#include "domain/json_reader.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A malformed fixture gives a null document, whose object() is empty, so a typo here shows up as
// missing keys rather than a parse failure.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << QByteArray(R"({"n": 42})") << true << qint64(42);
        QTest::newRow("negative") << QByteArray(R"({"n": -7})") << true << qint64(-7);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. Getting it back
        // unchanged shows whole() does not pass through a double.
        QTest::newRow("beyond 2^53") << QByteArray(R"({"n": 9007199254740993})") << true
                                     << qint64(9007199254740993LL);
        // Missing and null keys both fall back to the default of 5 passed in wholeNumbers.
        QTest::newRow("missing") << QByteArray(R"({})") << true << qint64(5);
        QTest::newRow("null") << QByteArray(R"({"n": null})") << true << qint64(5);
        QTest::newRow("real") << QByteArray(R"({"n": 1.5})") << false << qint64(0);
        // 15e-1 equals 1.5, and written with an exponent it is still refused as a real.
        QTest::newRow("real with exponent") << QByteArray(R"({"n": 15e-1})") << false << qint64(0);
        QTest::newRow("text") << QByteArray(R"({"n": "42"})") << false << qint64(0);
        QTest::newRow("truth value") << QByteArray(R"({"n": true})") << false << qint64(0);
    }

    void wholeNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        const JsonReader reader(QJsonDocument::fromJson(json).object());
        if (accepted) {
            QCOMPARE(reader.whole(u"n"_s, 5), value);
        } else {
            // Refused rows only assert the throw, so their value column is never compared.
            QVERIFY_THROWS_EXCEPTION(RecordTypeError, reader.whole(u"n"_s, 5));
        }
    }

    void realsAcceptAnyNumber()
    {
        const JsonReader reader(parse(R"({"a": 3, "b": 2.5, "c": "x"})"));
        QCOMPARE(reader.real(u"a"_s), 3.0);
        QCOMPARE(reader.real(u"b"_s), 2.5);
        // The second argument is the fallback used only when the key is absent.
        QCOMPARE(reader.real(u"missing"_s, 7.0), 7.0);
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, reader.real(u"c"_s));
    }

    void otherKindsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        QTest::newRow("number as text") << QByteArray(R"({"k": 1})") << u"text"_s;
        QTest::newRow("text as truth") << QByteArray(R"({"k": "true"})") << u"truth"_s;
        QTest::newRow("list as object") << QByteArray(R"({"k": []})") << u"object"_s;
        QTest::newRow("object as list") << QByteArray(R"({"k": {}})") << u"list"_s;
        // A number in place of a date throws. Text that fails to parse does not throw; it reads as
        // absent, as the dates test shows.
        QTest::newRow("number as date") << QByteArray(R"({"k": 1700000000})") << u"date"_s;
    }

    void otherKindsAreRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, kind);
        const JsonReader reader(QJsonDocument::fromJson(json).object());
        try {
            if (kind == u"text")
                reader.text(u"k"_s);
            else if (kind == u"truth")
                reader.truth(u"k"_s);
            else if (kind == u"object")
                reader.child(u"k"_s);
            else if (kind == u"list")
                reader.list(u"k"_s);
            else
                reader.optionalDate(u"k"_s);
            // Reached only when the read returned normally. Any exception other than
            // RecordTypeError escapes the catch and fails the test.
            QFAIL("expected a RecordTypeError");
        } catch (const RecordTypeError &error) {
            QCOMPARE(error.key(), u"k"_s);
        }
    }

    void listsOfTextsAndObjects()
    {
        const JsonReader reader(parse(R"({"t": ["a", 2, true, null], "o": [{"x": 1}, 3]})"));
        // Scalar elements are turned into their text forms, so 2, true and null become "2", "true"
        // and "null" instead of being refused or dropped.
        QCOMPARE(reader.texts(u"t"_s), (QStringList{u"a"_s, u"2"_s, u"true"_s, u"null"_s}));
        QVERIFY(reader.texts(u"missing"_s).isEmpty());
        const auto readX = [](const QJsonObject &o) { return JsonReader(o).whole(u"x"_s); };
        // The second element of o, 3, is not an object, so the whole records read throws rather
        // than skipping that element.
        QVERIFY_THROWS_EXCEPTION(RecordTypeError, reader.records<qint64>(u"o"_s, readX));
    }

    void dates()
    {
        const JsonReader reader(
            parse(R"({"utc": "2026-03-01T10:20:30Z", "offset": "2026-03-01T12:20:30.500+02:00",
            "bad": "soon", "last": "9999-12-31T23:59:59Z", "beyond": "9999-12-31T24:00"})"));
        // Both sides are compared in UTC, so the +02:00 offset moves 12:20:30.500 back to
        // 10:20:30.500.
        QCOMPARE(reader.optionalDate(u"utc"_s)->toUTC(),
                 QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC));
        QCOMPARE(reader.optionalDate(u"offset"_s)->toUTC(),
                 QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 500), Qt::UTC));
        // Unparseable text gives an empty optional, not an exception.
        QVERIFY(!reader.optionalDate(u"bad"_s));
        // Found by fuzzing: 24:00 of the last day is a day of the year 10000, which ISO 8601 cannot write, so
        // a cached copy of the record read back differently.
        QCOMPARE(reader.optionalDate(u"last"_s)->date().year(), 9999);
        QVERIFY(!reader.optionalDate(u"beyond"_s));
        QVERIFY(!reader.optionalDate(u"missing"_s));
        const QDateTime before = QDateTime::currentDateTime();
        // dateOrNow substitutes the current time for unparseable text, so its result is no earlier
        // than the moment taken just before.
        QVERIFY(reader.dateOrNow(u"bad"_s) >= before);
        const QDateTime stored = *reader.optionalDate(u"offset"_s);
        // Writing a date and parsing it back must give an equal QDateTime, the 500 milliseconds
        // included.
        QCOMPARE(*JsonReader::parseDate(JsonReader::writeDate(stored)), stored);
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "test_json_reader.moc"
