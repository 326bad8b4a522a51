// The command line: the parser's answers as a table, then the real app, which must answer --help,
// --version and a refused address before it opens a window or looks for a running instance.
#include "app_command_line.h"
#include "app_identity.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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
    void backendFromOptionEnvironmentOrBuild_data();
    void backendFromOptionEnvironmentOrBuild();
    void badBackendIsRefused_data();
    void badBackendIsRefused();
    void appAnswersWithoutStarting_data();
    void appAnswersWithoutStarting();
};

// Runs once before the first slot, so every parse below runs with the application identity already
// applied.
void TestAppCommandLine::initTestCase()
{
    AppIdentity::apply();
}

// Rows where parsing must stop the program: code 0 with standard-output text for version requests,
// code 1 with an error message and no output for refused input.
void TestAppCommandLine::exits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    QTest::newRow("short version") << QStringList{u"-v"_s} << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    // --version is answered even when an address follows, so the address is never checked.
    QTest::newRow("version wins over an address") << QStringList{u"--version"_s, u"mailto:a@example.org"_s}
                                                  << 0 << u"RoruvIdor 1.0.0+1\n"_s << QString();
    // Only mailto: addresses are accepted; other schemes get the same message as malformed input.
    QTest::newRow("javascript refused") << QStringList{u"javascript:alert(1)"_s} << 1 << QString()
                                        << u"The argument is not a valid mailto: address.\n"_s;
    QTest::newRow("file refused") << QStringList{u"file:///etc/passwd"_s} << 1 << QString()
                                  << u"The argument is not a valid mailto: address.\n"_s;
    // %ZZ is not a valid percent escape, so the mailto: prefix alone is not enough.
    QTest::newRow("garbage refused") << QStringList{u"mailto:%ZZ"_s} << 1 << QString()
                                     << u"The argument is not a valid mailto: address.\n"_s;
    QTest::newRow("two addresses") << QStringList{u"mailto:a@example.org"_s, u"mailto:b@example.org"_s} << 1
                                   << QString() << u"Give at most one mailto: address.\n"_s;
    // The message names the option without its leading dashes.
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << 1 << QString()
                                    << u"Unknown option 'frobnicate'.\n"_s;
}

void TestAppCommandLine::exits()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(QString, error);

    // parse returns a std::variant; input that stops the program yields Exit, so a null get_if
    // fails the row. A program name is put first, as in argv.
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
    // A parse that lets the app start yields the AppCommandLine alternative itself.
    const auto *commandLine = std::get_if<AppCommandLine>(&parsed);
    QVERIFY(commandLine);
    // An address is parsed exactly when one was given, and mailtoArgument keeps its raw text;
    // value(0) is an empty QString for the no-argument row.
    QCOMPARE(commandLine->mailto.has_value(), !arguments.isEmpty());
    QCOMPARE(commandLine->mailtoArgument, arguments.value(0));
    if (commandLine->mailto) {
        QCOMPARE(commandLine->mailto->recipientLine(), to);
        // The %20 in the query is decoded, so the subject compares as "Hi there".
        QCOMPARE(commandLine->mailto->subject, subject);
    }
}

namespace {

// Passed to parse as the build's default backend; rows that expect exactly this pair show that
// neither the option nor the environment replaced it.
const AppCommandLine::Backend built{u"localhost:8443"_s, u"/opt/dev-ca.pem"_s};

// A throwaway CA certificate in PEM, made by openssl for the test.
QString writeCaCertificate(const QTemporaryDir &dir)
{
    // Key and certificate go into the caller's temporary directory, which removes them when it
    // goes out of scope.
    const QString certificate = dir.filePath(u"ca.pem"_s);
    QProcess openssl;
    // An unencrypted (-nodes) P-256 key and a self-signed certificate valid for one day are enough
    // for a readable PEM file.
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=Test CA"_s, u"-keyout"_s, dir.filePath(u"ca.key"_s), u"-out"_s, certificate});
    // If openssl fails, cannot start or runs past 30 s, an empty path is returned, which the
    // caller turns into a test failure.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return {};
    return certificate;
}

QProcessEnvironment environmentWith(const QStringList &assignments)
{
    // A default QProcessEnvironment is empty, so parse sees only the listed variables and none of
    // the test process's own.
    QProcessEnvironment environment;
    for (const QString &assignment : assignments)
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return environment;
}

} // namespace

// Rows for where the backend comes from: the option beats the environment, which beats the build's
// default.
void TestAppCommandLine::backendFromOptionEnvironmentOrBuild_data()
{
    // "CA" in a column stands for a readable PEM certificate made by the test.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("caPath");

    QTest::newRow("the build's") << QStringList() << QStringList() << built.host << built.caPath;
    // A backend given by option does not inherit the build's CA, so its caPath stays empty unless
    // a CA is given too.
    QTest::newRow("option, without the build's CA")
        << QStringList{u"--backend"_s, u"mail.example.org:9443"_s} << QStringList()
        << u"mail.example.org:9443"_s << QString();
    QTest::newRow("option as one word") << QStringList{u"--backend=mail.example.org"_s} << QStringList()
                                        << u"mail.example.org"_s << QString();
    QTest::newRow("option with a CA")
        << QStringList{u"--backend"_s, u"10.0.0.5:8443"_s, u"--backend-ca"_s, u"CA"_s} << QStringList()
        << u"10.0.0.5:8443"_s << u"CA"_s;
    // A bracketed IPv6 literal with a port is accepted as the host.
    QTest::newRow("IPv6 address") << QStringList{u"--backend"_s, u"[::1]:8443"_s} << QStringList()
                                  << u"[::1]:8443"_s << QString();
    QTest::newRow("environment") << QStringList()
                                 << QStringList{u"RORUVIDOR_BACKEND=env.example.org:443"_s,
                                                u"RORUVIDOR_BACKEND_CA=CA"_s}
                                 << u"env.example.org:443"_s << u"CA"_s;
    QTest::newRow("the option wins over the environment")
        << QStringList{u"--backend"_s, u"cli.example.org"_s}
        << QStringList{u"RORUVIDOR_BACKEND=env.example.org"_s} << u"cli.example.org"_s << QString();
    // An empty RORUVIDOR_BACKEND counts as unset, so the build's host and CA both stay.
    QTest::newRow("an empty variable is no backend")
        << QStringList() << QStringList{u"RORUVIDOR_BACKEND="_s} << built.host << built.caPath;
    // --backend-ca alone keeps the build's host but replaces its CA.
    QTest::newRow("a CA for the build's host")
        << QStringList{u"--backend-ca"_s, u"CA"_s} << QStringList() << built.host << u"CA"_s;
    // A mailto: address after the options leaves the backend as the option set it.
    QTest::newRow("with an address") << QStringList{u"--backend"_s, u"mail.example.org"_s,
                                                    u"mailto:a@b.example"_s}
                                     << QStringList() << u"mail.example.org"_s << QString();
}

void TestAppCommandLine::backendFromOptionEnvironmentOrBuild()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, host);
    QFETCH(QString, caPath);
    // Each row makes its own certificate, so every row that names CA gets a file that parses as
    // PEM.
    QTemporaryDir dir;
    const QString ca = writeCaCertificate(dir);
    QVERIFY2(!ca.isEmpty(), "openssl made no certificate");
    // replace is case-sensitive, so the lower-case ca in --backend-ca is left alone.
    for (QString &argument : arguments)
        argument.replace(u"CA"_s, ca);
    // Only "=CA" is replaced in assignments, because the variable name RORUVIDOR_BACKEND_CA itself
    // contains CA.
    for (QString &assignment : environment)
        assignment.replace(u"=CA"_s, u'=' + ca);
    if (caPath == u"CA"_s)
        caPath = ca;

    const auto parsed =
        AppCommandLine::parse(QStringList{u"roruvidor"_s} + arguments, environmentWith(environment), built);
    const auto *commandLine = std::get_if<AppCommandLine>(&parsed);
    const auto *exit = std::get_if<AppCommandLine::Exit>(&parsed);
    // If parsing stopped the program instead, the parser's error message becomes the failure text.
    QVERIFY2(commandLine, qPrintable(exit ? exit->error : QString()));
    QCOMPARE(commandLine->backend.host, host);
    QCOMPARE(commandLine->backend.caPath, caPath);
}

void TestAppCommandLine::badBackendIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("error");

    const QString badHost =
        u"The backend must be a host name or address with an optional port, such as mail.example.org:8443.\n"_s;
    const QString badCa = u"The backend's CA file cannot be read as a PEM certificate.\n"_s;
    // Each of these hosts is refused: a scheme, a path, user info, an empty, zero, above-65535 or
    // non-numeric port, leading whitespace, or no text at all.
    for (const QString &host :
         {u"https://mail.example.org"_s, u"mail.example.org/api"_s, u"user@host"_s, u"host:"_s, u"host:0"_s,
          u"host:70000"_s, u"host:https"_s, u" host"_s, QString()})
        QTest::addRow("host \"%s\"", qPrintable(host))
            << QStringList{u"--backend"_s, host} << QStringList() << badHost;
    // The environment value goes through the same host check as the option.
    QTest::newRow("bad host from the environment")
        << QStringList() << QStringList{u"RORUVIDOR_BACKEND=a b"_s} << badHost;
    QTest::newRow("missing CA file") << QStringList{u"--backend-ca"_s, u"/nonexistent/ca.pem"_s}
                                     << QStringList() << badCa;
    // A file that exists but holds no PEM certificate gets the same message as a missing one.
    QTest::newRow("CA file that is no certificate")
        << QStringList{u"--backend-ca"_s, u"NOT-PEM"_s} << QStringList() << badCa;
    QTest::newRow("missing CA file from the environment")
        << QStringList() << QStringList{u"RORUVIDOR_BACKEND_CA=/nonexistent/ca.pem"_s} << badCa;
    // --backend as the last argument has no value to take.
    QTest::newRow("option without its value")
        << QStringList{u"--backend"_s} << QStringList() << u"Missing value after '--backend'.\n"_s;
}

void TestAppCommandLine::badBackendIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // not.pem holds only the text "hello", so it can be opened but not read as a certificate.
    QFile notPem(dir.filePath(u"not.pem"_s));
    QVERIFY(notPem.open(QIODevice::WriteOnly));
    notPem.write("hello\n");
    notPem.close();
    for (QString &argument : arguments)
        argument.replace(u"NOT-PEM"_s, notPem.fileName());

    const auto parsed =
        AppCommandLine::parse(QStringList{u"roruvidor"_s} + arguments, environmentWith(environment), built);
    const auto *exit = std::get_if<AppCommandLine::Exit>(&parsed);
    QVERIFY(exit);
    QCOMPARE(exit->code, 1);
    QCOMPARE(exit->output, QString());
    QCOMPARE(exit->error, error);
}

// The app's answers are matched by substring, so output and error here are fragments of what it
// prints.
void TestAppCommandLine::appAnswersWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"RoruvIdor 1.0.0+1"_s << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"[mailto:address]"_s << QString();
    QTest::newRow("help names the backend")
        << QStringList{u"--help"_s} << 0 << u"--backend <HOST[:PORT]>"_s << QString();
    QTest::newRow("help names the backend's CA")
        << QStringList{u"--help"_s} << 0 << u"--backend-ca <FILE>"_s << QString();
    QTest::newRow("bad backend") << QStringList{u"--backend"_s, u"https://x"_s} << 1 << QString()
                                 << u"The backend must be a host name"_s;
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
    // RORUVIDOR_APP_EXECUTABLE supplies the path of the built app as a string literal.
    app.start(QStringLiteral(RORUVIDOR_APP_EXECUTABLE), arguments);
    // If the app keeps running instead of answering, the wait ends after 30 s and the row fails.
    QVERIFY2(app.waitForFinished(30000), "the app did not end by itself");
    // NormalExit rules out a crash before the exit code is compared.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), code);
    const QString printed = QString::fromUtf8(app.readAllStandardOutput());
    const QString complained = QString::fromUtf8(app.readAllStandardError());
    // An empty fragment is contained in any text, so rows with QString() accept whatever that
    // stream holds.
    QVERIFY2(printed.contains(output), qPrintable(printed));
    QVERIFY2(complained.contains(error), qPrintable(complained));
}

QTEST_MAIN(TestAppCommandLine)
#include "test_app_command_line.moc"
