// The command line: the parser's answers as a table, then the real app, which must answer --help,
// --version and a refused address before it opens a window or looks for a running instance.
#include "app_command_line.h"
#include "app_identity.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exits_data();
    void exits();
    void startsWithOrWithoutAddress_data();
    void startsWithOrWithoutAddress();
    void appAnswersWithoutStarting_data();
    void appAnswersWithoutStarting();
};

void TestAppCommandLine::initTestCase()
{
    AppIdentity::apply();
}

void TestAppCommandLine::exits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    QTest::newRow("short version") << QStringList{u"-v"_s} << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    QTest::newRow("version wins over an address") << QStringList{u"--version"_s, u"mailto:a@example.org"_s}
                                                  << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    QTest::newRow("javascript refused") << QStringList{u"javascript:alert(1)"_s} << 1 << QString()
                                        << u"The argument is not a valid mailto: address.\n"_s;
    QTest::newRow("file refused") << QStringList{u"file:///etc/passwd"_s} << 1 << QString()
                                  << u"The argument is not a valid mailto: address.\n"_s;
    QTest::newRow("garbage refused") << QStringList{u"mailto:%ZZ"_s} << 1 << QString()
                                     << u"The argument is not a valid mailto: address.\n"_s;
    QTest::newRow("two addresses") << QStringList{u"mailto:a@example.org"_s, u"mailto:b@example.org"_s} << 1
                                   << QString() << u"Give at most one mailto: address.\n"_s;
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << 1 << QString()
                                    << u"Unknown option 'frobnicate'.\n"_s;
}

void TestAppCommandLine::exits()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const auto parsed = AppCommandLine::parse(QStringList{u"roruvidor"_s} + arguments);
    const auto *exit = std::get_if<AppCommandLine::Exit>(&parsed);
    QVERIFY(exit);
    QCOMPARE(exit->code, code);
    QCOMPARE(exit->output, output);
    QCOMPARE(exit->error, error);
}

void TestAppCommandLine::startsWithOrWithoutAddress_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");

    QTest::newRow("nothing") << QStringList() << QString() << QString();
    QTest::newRow("an address") << QStringList{u"mailto:a@example.org?subject=Hi%20there"_s}
                                << u"a@example.org"_s << u"Hi there"_s;
}

void TestAppCommandLine::startsWithOrWithoutAddress()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, to);
    QFETCH(QString, subject);

    const auto parsed = AppCommandLine::parse(QStringList{u"roruvidor"_s} + arguments);
    const auto *commandLine = std::get_if<AppCommandLine>(&parsed);
    QVERIFY(commandLine);
    QCOMPARE(commandLine->mailto.has_value(), !arguments.isEmpty());
    QCOMPARE(commandLine->mailtoArgument, arguments.value(0));
    if (commandLine->mailto) {
        QCOMPARE(commandLine->mailto->recipientLine(), to);
        QCOMPARE(commandLine->mailto->subject, subject);
    }
}

void TestAppCommandLine::appAnswersWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"RoruvIdor 1.0.0+1"_s << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"[mailto:address]"_s << QString();
    QTest::newRow("refused") << QStringList{u"javascript:alert(1)"_s} << 1 << QString()
                             << u"not a valid mailto: address"_s;
}

void TestAppCommandLine::appAnswersWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QProcess app;
    app.start(QStringLiteral(RORUVIDOR_APP_EXECUTABLE), arguments);
    QVERIFY2(app.waitForFinished(30000), "the app did not end by itself");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), code);
    const QString printed = QString::fromUtf8(app.readAllStandardOutput());
    const QString complained = QString::fromUtf8(app.readAllStandardError());
    QVERIFY2(printed.contains(output), qPrintable(printed));
    QVERIFY2(complained.contains(error), qPrintable(complained));
}

QTEST_MAIN(TestAppCommandLine)
#include "test_app_command_line.moc"
