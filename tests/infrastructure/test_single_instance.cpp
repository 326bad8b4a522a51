// One instance per user, with real processes: a second start hands its argument to the first and ends,
// a crashed first start leaves nothing that blocks the next, and two starts at once agree on one
// instance. In-process: what the instance does with messages that are not an activation.
#include "infrastructure/single_instance.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// How long a probe may take to start, hand over or end: a bound against hanging, not a speed goal.
constexpr int processMilliseconds = 20000;

// Runs the probe executable as a child process and collects what it prints on standard output, so
// each test can watch a real second, third or crashed instance from outside.
class Probe
{
public:
    Probe(const QString &socketPath, const QString &argument = {})
    {
        // Standard error stays on its own channel so that it never mixes into the exact line lists
        // the tests compare.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments{socketPath};
        // Only a null argument is left out; any other string, even an empty one, is passed after
        // the socket path.
        if (!argument.isNull())
            arguments.append(argument);
        m_process.start(QStringLiteral(RORUVIDOR_PROBE_EXECUTABLE), arguments);
    }
    // A probe still running when the test ends, for instance after a failed check, is killed and
    // reaped so it cannot hold the socket for the next test.
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QProcess &process() { return m_process; }

    // Every line printed so far.
    QStringList lines()
    {
        // Reading drains only the bytes that arrived since the last call, so the text is kept in
        // m_output and split again each time; a line still being written shows up cut short until
        // the rest arrives.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits until `line` was printed.
    bool waitForLine(const QString &line)
    {
        // qWaitFor keeps the event loop running while it polls, and returns false once
        // processMilliseconds have passed without the line.
        return QTest::qWaitFor([&] { return lines().contains(line); }, processMilliseconds);
    }

    bool finishes() { return m_process.waitForFinished(processMilliseconds); }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondStartHandsOverAndEnds_data();
    void secondStartHandsOverAndEnds();
    void everyLaterStartReachesTheFirst();
    void crashedInstanceLeavesNothingBehind();
    void twoStartsAtOnceAgreeOnOne();
    void instanceIgnoresWhatIsNoActivation_data();
    void instanceIgnoresWhatIsNoActivation();
    void socketIsTheUsersOnly();

private:
    // Every path lies inside the per-test temporary folder that init creates, so it changes
    // between tests.
    QString socketPath() const { return m_dir->filePath(u"instance"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
    // A private socket per test, so that no test meets another's instance or the user's app.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSingleInstance::secondStartHandsOverAndEnds_data()
{
    QTest::addColumn<QString>("argument");
    // The argument must come back byte for byte, percent escapes included, which shows the
    // instance passes it on undecoded.
    QTest::newRow("a mailto address") << u"mailto:a@example.org?subject=Gr%C3%BC%C3%9Fe&body=Line%0Aone"_s;
    QTest::newRow("non-ASCII text as given") << u"mailto:j\u00fcrgen@example.org?subject=你好"_s;
    QTest::newRow("nothing: only raise the window") << QString(u""_s);
}

void TestSingleInstance::secondStartHandsOverAndEnds()
{
    QFETCH(QString, argument);
    Probe first(socketPath());
    // The second start waits until the first has claimed the instance, so the two never race here;
    // racing starts are tested separately.
    QVERIFY(first.waitForLine(u"primary"_s));

    Probe second(socketPath(), argument);
    QVERIFY(second.finishes());
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(second.lines(), QStringList{u"handed-over"_s});

    // On failure the first probe's output is shown joined with bars.
    QVERIFY2(first.waitForLine(u"received:"_s + argument), qPrintable(first.lines().join(u'|')));
    QCOMPARE(first.process().state(), QProcess::Running);
}

void TestSingleInstance::everyLaterStartReachesTheFirst()
{
    Probe first(socketPath());
    QVERIFY(first.waitForLine(u"primary"_s));
    // Each later start must end before the next begins, which fixes the order in which the first
    // receives them.
    for (int i = 1; i <= 3; ++i) {
        Probe later(socketPath(), u"mailto:a@example.org?subject="_s + QString::number(i));
        QVERIFY(later.finishes());
        QCOMPARE(later.process().exitCode(), 0);
    }
    // The whole list is compared only after the last message arrived, so it also proves the first
    // printed nothing else and missed none.
    QVERIFY(first.waitForLine(u"received:mailto:a@example.org?subject=3"_s));
    QCOMPARE(first.lines(), (QStringList{u"primary"_s, u"received:mailto:a@example.org?subject=1"_s,
                                         u"received:mailto:a@example.org?subject=2"_s,
                                         u"received:mailto:a@example.org?subject=3"_s}));
}

void TestSingleInstance::crashedInstanceLeavesNothingBehind()
{
    {
        Probe crashed(socketPath());
        QVERIFY(crashed.waitForLine(u"primary"_s));
        // kill ends the probe without any chance to clean up, so its lock and socket files stay
        // behind as after a crash.
        crashed.process().kill();
        QVERIFY(crashed.finishes());
    }
    // Its lock and socket are still there, with nobody behind them.
    QVERIFY(QFile::exists(socketPath() + u".lock"_s));
    QVERIFY(QFile::exists(socketPath()));

    // The new start must see through the stale files and become the instance itself.
    Probe next(socketPath());
    QVERIFY2(next.waitForLine(u"primary"_s), qPrintable(next.lines().join(u'|')));
    Probe later(socketPath(), u"mailto:a@example.org"_s);
    QVERIFY(later.finishes());
    QCOMPARE(later.process().exitCode(), 0);
    QVERIFY(next.waitForLine(u"received:mailto:a@example.org"_s));
}

void TestSingleInstance::twoStartsAtOnceAgreeOnOne()
{
    Probe one(socketPath(), u"mailto:one@example.org"_s);
    Probe two(socketPath(), u"mailto:two@example.org"_s);
    // Exactly one becomes the instance and receives the other's argument.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return one.process().state() == QProcess::NotRunning ||
                   two.process().state() == QProcess::NotRunning;
        },
        processMilliseconds));
    // Whichever probe ended first is taken as the one that handed over; the other must then still
    // run and hold the instance.
    Probe &ended = one.process().state() == QProcess::NotRunning ? one : two;
    Probe &running = &ended == &one ? two : one;
    const QString endedArgument = &ended == &one ? u"mailto:one@example.org"_s : u"mailto:two@example.org"_s;
    QCOMPARE(ended.process().exitCode(), 0);
    QCOMPARE(ended.lines(), QStringList{u"handed-over"_s});
    QVERIFY(running.waitForLine(u"received:"_s + endedArgument));
    // The running probe's first line shows it claimed the instance rather than receiving first.
    QCOMPARE(running.lines().first(), u"primary"_s);
}

void TestSingleInstance::instanceIgnoresWhatIsNoActivation_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("not JSON") << QByteArray("mailto:a@example.org");
    QTest::newRow("no argument") << QByteArray(R"({"other":"x"})");
    QTest::newRow("argument not a text") << QByteArray(R"({"argument":42})");
    // The wrapper adds 13 bytes before and 2 after, so this message is maxMessageBytes + 15 bytes
    // long, over the limit by the wrapper alone.
    QTest::newRow("too long") << QByteArray(R"({"argument":")") +
                                     QByteArray(SingleInstance::maxMessageBytes, 'x') + QByteArray(R"("})");
}

void TestSingleInstance::instanceIgnoresWhatIsNoActivation()
{
    QFETCH(QByteArray, message);
    SingleInstance instance(socketPath());
    QCOMPARE(instance.claim({}), SingleInstance::Role::Primary);
    // The spy is attached only after claim, so it counts messages from peers alone.
    QSignalSpy activated(&instance, &SingleInstance::activated);

    QLocalSocket peer;
    peer.connectToServer(socketPath());
    QVERIFY(peer.waitForConnected());
    peer.write(message);
    peer.disconnectFromServer();
    // Waiting for the disconnect lets the bad message reach the instance before the good one is
    // sent.
    QTRY_VERIFY(peer.state() == QLocalSocket::UnconnectedState);
    // A good message after it still gets through, so the bad one was read and dropped.
    SingleInstance later(socketPath());
    QCOMPARE(later.claim(u"mailto:a@example.org"_s), SingleInstance::Role::HandedOver);
    // Exactly one emission shows that the bad message raised no activation of its own.
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated.constFirst().constFirst().toString(), u"mailto:a@example.org"_s);
}

void TestSingleInstance::socketIsTheUsersOnly()
{
    SingleInstance instance(socketPath());
    QCOMPARE(instance.claim({}), SingleInstance::Role::Primary);
    const QFile::Permissions permissions = QFileInfo(socketPath()).permissions();
    QVERIFY(permissions & QFile::WriteOwner);
    // The socket must be writable by its owner, while group and others may neither read nor write
    // it.
    QVERIFY(!(permissions & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadGroup | QFile::ReadOther)));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
