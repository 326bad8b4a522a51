/*
 * Tests SystemColorScheme, which decides whether the desktop prefers dark. It reads the portal's
 * color-scheme setting over D-Bus, follows the portal's SettingChanged signal, and falls back to
 * the application palette when there is no portal preference. The pure helpers, portal number to
 * preference and palette to darkness, are checked directly. Everything else runs against a private
 * dbus-daemon started once in initTestCase, whose address is handed to each SystemColorScheme.
 * Before each test, init sets a light palette and exports a fresh FakePortalSettings on its own
 * connection; a test registers the portal's service name only when it wants a portal, and cleanup
 * releases the name, the object and the connection.
 */
#include "system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The bus name and object path under which the fake portal is published.
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;

// The settings interface of the desktop portal, answering what the test says.
class FakePortalSettings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // What Read answers for the color-scheme key. Tests set it before registering the service
    // name.
    QVariant colorScheme;
    // Older portals wrap the value in a second variant.
    bool nestValue = false;

public Q_SLOTS:
    // Answers only the color-scheme key of the appearance namespace; any other key gets an empty
    // variant. With nestValue set, the value comes back as a QDBusVariant inside a QDBusVariant.
    QDBusVariant Read(const QString &settingNamespace, const QString &key)
    {
        if (settingNamespace != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant());
        return nestValue ? QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)))
                         : QDBusVariant(colorScheme);
    }

Q_SIGNALS:
    // Emitted by the tests themselves to imitate a portal change. It reaches subscribers on the
    // bus because init exports all signals.
    void SettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);
};
} // namespace

// Needed so that std::optional<qint64> can be a QtTest data column type.
Q_DECLARE_METATYPE(std::optional<qint64>)

// Runs the scheme against a fake portal on a private bus of its own, so no desktop is needed.
class TestSystemColorScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void portalValue_data();
    void portalValue();
    void darkPalette_data();
    void darkPalette();

    void readsThePortal_data();
    void readsThePortal();
    void followsPortalChanges();
    void ignoresOtherSettings();
    void withoutPortalUsesThePalette();

private:
    // QDBusConnection::connectToBus returns the existing connection when the name is already in
    // use. The counter therefore makes every name unique: portal1, portal2, and so on.
    QDBusConnection connect(const QString &name);

    // Holds the bus configuration file and the socket directory the daemon listens in.
    QTemporaryDir m_busDir;
    QProcess m_busDaemon;
    QString m_busAddress;
    std::unique_ptr<FakePortalSettings> m_portal;
    // Owned so that cleanup can disconnect it by name and drop it after every test.
    std::unique_ptr<QDBusConnection> m_portalConnection;
    int m_connections = 0;
};

QDBusConnection TestSystemColorScheme::connect(const QString &name)
{
    const QString connectionName = name + QString::number(++m_connections);
    return QDBusConnection::connectToBus(m_busAddress, connectionName);
}

void TestSystemColorScheme::initTestCase()
{
    // QSKIP in initTestCase skips every test in the class, so a machine without dbus-daemon passes
    // with every test reported as skipped.
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    QVERIFY(m_busDir.isValid());
    // No service directories: nothing on this bus is started on demand, so "no portal" means none.
    const QString config = m_busDir.filePath(u"bus.conf"_s);
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir=");
    file.write(m_busDir.path().toUtf8());
    file.write("</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    file.close();

    // --print-address=1 writes the bus address to the daemon's standard output, which is read as
    // the first line below. --nofork keeps the daemon as this QProcess's own child, so it can be
    // terminated.
    m_busDaemon.start(daemon, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(m_busDaemon.waitForStarted());
    // QTRY_VERIFY keeps the event loop running until the address line arrives, giving up after its
    // default timeout.
    QTRY_VERIFY(m_busDaemon.canReadLine());
    m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();
    QVERIFY(!m_busAddress.isEmpty());
}

void TestSystemColorScheme::cleanupTestCase()
{
    // Skipped when the daemon never started, for example after the QSKIP above.
    if (m_busDaemon.state() != QProcess::NotRunning) {
        m_busDaemon.terminate();
        m_busDaemon.waitForFinished();
    }
}

void TestSystemColorScheme::init()
{
    // A light palette is the baseline, so every test starts from a light fallback whatever the
    // previous test set.
    QGuiApplication::setPalette(QPalette(Qt::white));
    m_portal = std::make_unique<FakePortalSettings>();
    m_portalConnection = std::make_unique<QDBusConnection>(connect(u"portal"_s));
    QVERIFY(m_portalConnection->isConnected());
    QVERIFY(m_portalConnection->registerObject(
        portalPath, m_portal.get(), QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
}

void TestSystemColorScheme::cleanup()
{
    // The service name is released so that the next test starts with no portal on the bus unless
    // it registers one again.
    m_portalConnection->unregisterService(portalService);
    m_portalConnection->unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus(m_portalConnection->name());
    m_portalConnection.reset();
    m_portal.reset();
}

// expected encodes the optional<bool> result: 1 for dark, 0 for light and -1 for no preference. In
// these rows only 1 and 2 yield a preference.
void TestSystemColorScheme::portalValue_data()
{
    QTest::addColumn<std::optional<qint64>>("value");
    QTest::addColumn<int>("expected"); // -1: no preference

    QTest::newRow("0 states no preference") << std::optional<qint64>(0) << -1;
    QTest::newRow("1 prefers dark") << std::optional<qint64>(1) << 1;
    QTest::newRow("2 prefers light") << std::optional<qint64>(2) << 0;
    QTest::newRow("unknown 3") << std::optional<qint64>(3) << -1;
    QTest::newRow("negative") << std::optional<qint64>(-1) << -1;
    QTest::newRow("nothing (not a number)") << std::optional<qint64>() << -1;
}

void TestSystemColorScheme::portalValue()
{
    QFETCH(std::optional<qint64>, value);
    QFETCH(int, expected);
    const std::optional<bool> dark = SystemColorScheme::darkFromColorScheme(value);
    QCOMPARE(dark.has_value() ? int(*dark) : -1, expected);
}

// Judged from a window colour and its text colour. In these rows only the dark window with light
// text counts as dark; a mid-grey window with darker text does not.
void TestSystemColorScheme::darkPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");

    QTest::newRow("white window, black text") << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("dark window, light text") << QColor(0x20, 0x22, 0x2A) << QColor(0xEE, 0xEE, 0xEE) << true;
    QTest::newRow("grey window, darker text")
        << QColor(0x80, 0x80, 0x80) << QColor(0x30, 0x30, 0x30) << false;
}

void TestSystemColorScheme::darkPalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    QCOMPARE(SystemColorScheme::isDarkPalette(palette), dark);
}

void TestSystemColorScheme::readsThePortal_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("dark");

    // The same dark preference must be understood as an unsigned value, as a signed value and as a
    // doubly wrapped value.
    QTest::newRow("prefers dark") << QVariant(1u) << false << true;
    QTest::newRow("prefers dark, older portal") << QVariant(1u) << true << true;
    QTest::newRow("prefers dark, signed") << QVariant(1) << false << true;
    QTest::newRow("prefers light") << QVariant(2u) << false << false;
}

void TestSystemColorScheme::readsThePortal()
{
    QFETCH(QVariant, value);
    QFETCH(bool, nested);
    QFETCH(bool, dark);

    // A dark palette, so that a light answer is seen to win over it.
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    m_portal->colorScheme = value;
    m_portal->nestValue = nested;
    // The name is registered before the scheme is built, so the scheme's first read finds the
    // portal. QTRY_VERIFY waits for the answer to be taken in.
    QVERIFY(m_portalConnection->registerService(portalService));

    SystemColorScheme scheme(m_busAddress);
    QTRY_VERIFY(scheme.hasPortalPreference());
    QCOMPARE(scheme.isDark(), dark);
}

// Starts from a light portal answer. A change to 1 then turns it dark, and a change to 0 removes
// the portal preference, so the light palette from init decides again.
void TestSystemColorScheme::followsPortalChanges()
{
    m_portal->colorScheme = 2u;
    QVERIFY(m_portalConnection->registerService(portalService));
    SystemColorScheme scheme(m_busAddress);
    QTRY_VERIFY(scheme.hasPortalPreference());
    QVERIFY(!scheme.isDark());

    Q_EMIT m_portal->SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(1u));
    QTRY_VERIFY(scheme.isDark());

    // Back to no preference: the (light) palette decides again.
    Q_EMIT m_portal->SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(0u));
    QTRY_VERIFY(!scheme.hasPortalPreference());
    QVERIFY(!scheme.isDark());
}

// Changes to another key, or to the same key in another namespace, must neither change the
// preference nor emit darkChanged.
void TestSystemColorScheme::ignoresOtherSettings()
{
    m_portal->colorScheme = 2u;
    QVERIFY(m_portalConnection->registerService(portalService));
    SystemColorScheme scheme(m_busAddress);
    QTRY_VERIFY(scheme.hasPortalPreference());
    QSignalSpy darkChanged(&scheme, &SystemColorScheme::darkChanged);

    Q_EMIT m_portal->SettingChanged(u"org.freedesktop.appearance"_s, u"accent-color"_s, QDBusVariant(1u));
    Q_EMIT m_portal->SettingChanged(u"org.gnome.desktop.interface"_s, u"color-scheme"_s, QDBusVariant(1u));
    // Signals arrive in order: once this one is seen, the two before it have been handled.
    Q_EMIT m_portal->SettingChanged(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QDBusVariant(0u));
    QTRY_VERIFY(!scheme.hasPortalPreference());

    QVERIFY(!scheme.isDark());
    // The final 0 removes the preference, but the palette from init is light as well, so isDark
    // stays false and darkChanged is never emitted.
    QCOMPARE(darkChanged.count(), 0);
}

// With no portal, isDark is right at once from the palette, without any waiting. A later palette
// change is then picked up without a portal.
void TestSystemColorScheme::withoutPortalUsesThePalette()
{
    // Nobody owns the portal's name on this bus.
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    SystemColorScheme scheme(m_busAddress);
    QVERIFY(scheme.isDark());
    QVERIFY(!scheme.hasPortalPreference());

    QGuiApplication::setPalette(QPalette(Qt::white));
    QTRY_VERIFY(!scheme.isDark());
}

QTEST_MAIN(TestSystemColorScheme)
#include "test_system_color_scheme.moc"
