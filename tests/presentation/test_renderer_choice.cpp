/*
 * Tests RendererChoice in two steps. inspect reads a QProcessEnvironment and a device directory
 * into a Machine of three flags, and choose turns a Machine into Renderer::QtDefault or
 * Renderer::Software. Every test passes a temporary directory as the device root and fills it with
 * empty files under the expected names, so the result depends only on what the test creates. The
 * rules are that a backend asked for by the user always gives QtDefault, and otherwise Software is
 * chosen when software GL is asked for or no GPU can be opened.
 */
#include "renderer_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;
using RendererChoice::Machine;
using RendererChoice::Renderer;

// Declared so Renderer can be used as a QTest column type.
Q_DECLARE_METATYPE(RendererChoice::Renderer)

class TestRendererChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void environment_data();
    void environment();
    void gpuDevices_data();
    void gpuDevices();
    void gpuDeviceThisUserCannotOpen();
};

void TestRendererChoice::choice_data()
{
    QTest::addColumn<bool>("backendRequested");
    QTest::addColumn<bool>("softwareGlRequested");
    QTest::addColumn<bool>("gpuAccessible");
    QTest::addColumn<Renderer>("renderer");

    // Without a user choice of backend, QtDefault needs both a usable GPU and no request for
    // software GL.
    QTest::newRow("a GPU") << false << false << true << Renderer::QtDefault;
    QTest::newRow("no GPU") << false << false << false << Renderer::Software;
    QTest::newRow("a GPU, Mesa told to rasterise") << false << true << true << Renderer::Software;
    // A backend the user named in the environment is kept even without a GPU, and even when
    // software GL is also asked for.
    QTest::newRow("no GPU, backend chosen by the user") << true << false << false << Renderer::QtDefault;
    QTest::newRow("everything asks for software, backend chosen")
        << true << true << false << Renderer::QtDefault;
}

void TestRendererChoice::choice()
{
    QFETCH(bool, backendRequested);
    QFETCH(bool, softwareGlRequested);
    QFETCH(bool, gpuAccessible);
    QFETCH(Renderer, renderer);

    const Machine machine{.backendRequested = backendRequested,
                          .softwareGlRequested = softwareGlRequested,
                          .gpuAccessible = gpuAccessible};
    QCOMPARE(RendererChoice::choose(machine), renderer);
}

// Either QT_QUICK_BACKEND or QSG_RHI_BACKEND with a non-empty value counts as a backend request.
// LIBGL_ALWAYS_SOFTWARE counts only as "1", "yes" or "true" in any letter case; "0", "false" and
// other text do not.
void TestRendererChoice::environment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("backendRequested");
    QTest::addColumn<bool>("softwareGlRequested");

    QTest::newRow("nothing set") << QString() << QString() << false << false;
    QTest::newRow("Qt Quick backend") << u"QT_QUICK_BACKEND"_s << u"software"_s << true << false;
    QTest::newRow("graphics API") << u"QSG_RHI_BACKEND"_s << u"opengl"_s << true << false;
    QTest::newRow("empty backend is no choice") << u"QT_QUICK_BACKEND"_s << QString() << false << false;
    QTest::newRow("Mesa software: 1") << u"LIBGL_ALWAYS_SOFTWARE"_s << u"1"_s << false << true;
    QTest::newRow("Mesa software: true") << u"LIBGL_ALWAYS_SOFTWARE"_s << u"True"_s << false << true;
    QTest::newRow("Mesa software: yes") << u"LIBGL_ALWAYS_SOFTWARE"_s << u"yes"_s << false << true;
    QTest::newRow("Mesa software: 0") << u"LIBGL_ALWAYS_SOFTWARE"_s << u"0"_s << false << false;
    QTest::newRow("Mesa software: false") << u"LIBGL_ALWAYS_SOFTWARE"_s << u"false"_s << false << false;
    QTest::newRow("Mesa software: other text")
        << u"LIBGL_ALWAYS_SOFTWARE"_s << u"sometimes"_s << false << false;
}

void TestRendererChoice::environment()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, backendRequested);
    QFETCH(bool, softwareGlRequested);

    // A fresh, empty environment is used instead of the test process's own, so variables on the
    // host cannot change the row's result.
    QProcessEnvironment environment;
    if (!name.isEmpty())
        environment.insert(name, value);
    // The device root is an empty directory, so gpuAccessible stays false in every row.
    const QTemporaryDir devices;
    QVERIFY(devices.isValid());

    const Machine machine = RendererChoice::inspect(environment, devices.path());
    QCOMPARE(machine.backendRequested, backendRequested);
    QCOMPARE(machine.softwareGlRequested, softwareGlRequested);
    QVERIFY(!machine.gpuAccessible);
}

// Paths are relative to the device root. dri/renderD128, dri/card0, nvidia0 and dxg each count as
// a GPU. nvidiactl on its own, and unrelated names such as dri/by-path-note or fb0, do not.
void TestRendererChoice::gpuDevices_data()
{
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<bool>("gpuAccessible");

    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("render node") << QStringList{u"dri/renderD128"_s} << true;
    QTest::newRow("card only") << QStringList{u"dri/card0"_s} << true;
    QTest::newRow("NVIDIA device") << QStringList{u"nvidia0"_s} << true;
    QTest::newRow("WSL GPU") << QStringList{u"dxg"_s} << true;
    QTest::newRow("NVIDIA control node alone") << QStringList{u"nvidiactl"_s} << false;
    QTest::newRow("other devices") << QStringList{u"null"_s, u"dri/by-path-note"_s, u"fb0"_s} << false;
}

void TestRendererChoice::gpuDevices()
{
    QFETCH(QStringList, nodes);
    QFETCH(bool, gpuAccessible);

    const QTemporaryDir devices;
    QVERIFY(devices.isValid());
    // dri is created for every row so that nodes under it can be written.
    QVERIFY(QDir(devices.path()).mkpath(u"dri"_s));
    for (const QString &node : nodes) {
        QFile file(QDir(devices.path()).filePath(node));
        // Opening a missing file write-only creates it empty; QFile closes it when it goes out of
        // scope at the end of each loop pass.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const Machine machine = RendererChoice::inspect(QProcessEnvironment(), devices.path());
    QCOMPARE(machine.gpuAccessible, gpuAccessible);
    // With an empty environment, the choice depends on gpuAccessible alone.
    QCOMPARE(RendererChoice::choose(machine), gpuAccessible ? Renderer::QtDefault : Renderer::Software);
}

void TestRendererChoice::gpuDeviceThisUserCannotOpen()
{
    // Root can open a file whatever its permission bits, so the check below would not hold under
    // root and is skipped.
    if (::geteuid() == 0)
        QSKIP("root opens every file whatever its mode");
    const QTemporaryDir devices;
    QVERIFY(devices.isValid());
    QVERIFY(QDir(devices.path()).mkpath(u"dri"_s));
    QFile node(QDir(devices.path()).filePath(u"dri/renderD128"_s));
    QVERIFY(node.open(QIODevice::WriteOnly));
    // Readable only, as a render node is for a user outside its group: the driver cannot use it.
    QVERIFY(node.setPermissions(QFileDevice::ReadOwner));

    // The node exists, but inspect still reports no GPU, so the file must be usable and not merely
    // present.
    QVERIFY(!RendererChoice::inspect(QProcessEnvironment(), devices.path()).gpuAccessible);
}

QTEST_GUILESS_MAIN(TestRendererChoice)
#include "test_renderer_choice.moc"
