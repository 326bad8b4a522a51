#include "app_localizations.h"
#include "app_router.h"
#include "fake_shell_controller.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "qml_bootstrap.h"
#include "roruvidor_theme.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

// The real root view, offscreen, with a stand-in controller: routes, navigation and theme.
class TestAppShellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheStartupScreen();
    void launchWithNothingStoredEndsOnLogin();
    void cachedSnapshotGoesToMailWithoutLogin();
    void signOutFromMailShowsLogin();
    void sessionEndingShowsLogin();
    void themePreferenceSwitchesTheWindow();

private:
    // False when the root view does not load or show.
    [[nodiscard]] bool load();
    QQuickWindow *window() const;
    QQuickItem *screen(const char *objectName) const;

    // Each test gets its own engine and instances; the singleton factories hand out the current ones.
    std::unique_ptr<FakeShellController> m_controller;
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<SystemBrowserAppLinkLauncher> m_launcher;
    std::unique_ptr<LanguageSwitcher> m_languageSwitcher;
    std::unique_ptr<AppLocalizations> m_texts;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QStringList m_paths;
};

void TestAppShellView::initTestCase()
{
    QmlBootstrap::applyApplicationLook();
    const auto cppOwned = [](QObject *object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    };
    qmlRegisterSingletonType<FakeShellController>(
        "RoruvIdor", 1, 0, "MailController",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(m_controller.get()); });
    qmlRegisterSingletonType<AppRouter>(
        "RoruvIdor", 1, 0, "AppRouter",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(m_router.get()); });
    qmlRegisterSingletonType<AppLinkLauncher>(
        "RoruvIdor", 1, 0, "AppLinkLauncher",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(m_launcher.get()); });
}

void TestAppShellView::init()
{
    m_controller = std::make_unique<FakeShellController>();
    m_router = std::make_unique<AppRouter>();
    m_launcher = std::make_unique<SystemBrowserAppLinkLauncher>([](const QUrl &) { return true; });
    m_languageSwitcher = std::make_unique<LanguageSwitcher>();
    m_texts = std::make_unique<AppLocalizations>(*m_languageSwitcher);
    m_paths = {m_router->path()};
    connect(m_router.get(), &AppRouter::pathChanged, this, [this] { m_paths.append(m_router->path()); });
}

void TestAppShellView::cleanup()
{
    m_engine.reset();
    m_texts.reset();
    m_languageSwitcher.reset();
    m_launcher.reset();
    m_router.reset();
    m_controller.reset();
}

bool TestAppShellView::load()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QmlBootstrap::prepareEngine(*m_engine);
    m_engine->load(QmlBootstrap::mainUrl());
    // The engine has printed the reasons when it does not load.
    return m_engine->rootObjects().size() == 1 && QTest::qWaitForWindowExposed(window());
}

QQuickWindow *TestAppShellView::window() const
{
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

// Searched through the visual tree: the Loader's screens are not QObject children of the window.
static QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

static QQuickItem *findItemOfType(QQuickItem *root, const char *className)
{
    if (root == nullptr)
        return nullptr;
    if (qstrcmp(root->metaObject()->className(), className) == 0)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItemOfType(child, className))
            return found;
    }
    return nullptr;
}

QQuickItem *TestAppShellView::screen(const char *objectName) const
{
    return findItem(window()->contentItem(), QString::fromLatin1(objectName));
}

void TestAppShellView::opensOnTheStartupScreen()
{
    QVERIFY(load());
    QCOMPARE(window()->title(), u"RoruvIdor"_s);
    QCOMPARE(window()->minimumWidth(), 360);
    QCOMPARE(m_router->path(), u"/startup"_s);
    QVERIFY(screen("startup-page"));
    QVERIFY(!screen("login-placeholder"));
    QVERIFY(!screen("mailbox-placeholder"));
    // Start-up has not ended: the screen waits.
    QTest::qWait(0);
    QCOMPARE(m_router->path(), u"/startup"_s);
}

void TestAppShellView::launchWithNothingStoredEndsOnLogin()
{
    QVERIFY(load());
    m_controller->setInitialized(true);
    QTRY_VERIFY(screen("login-placeholder"));
    QCOMPARE(m_paths, (QStringList{u"/startup"_s, u"/login"_s}));
    QVERIFY(!screen("startup-page"));

    // The brand mark on it is drawn from the module's resources.
    QQuickItem *image = findItemOfType(screen("login-placeholder"), "QQuickImage");
    QVERIFY(image);
    QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    QVERIFY(image->property("source").toUrl().toString().endsWith(u"assets/brand/roruvidor-mark.svg"_s));
}

void TestAppShellView::cachedSnapshotGoesToMailWithoutLogin()
{
    QVERIFY(load());
    // The snapshot signs the user in before start-up ends; start-up then ends signed in.
    m_controller->setAuthenticated(true);
    m_controller->setInitialized(true);
    QTRY_VERIFY(screen("mailbox-placeholder"));
    QCoreApplication::processEvents();
    QCOMPARE(m_paths, (QStringList{u"/startup"_s, u"/mail"_s}));
}

void TestAppShellView::signOutFromMailShowsLogin()
{
    m_controller->setInitialized(true);
    m_controller->setAuthenticated(true);
    QVERIFY(load());
    QTRY_VERIFY(screen("mailbox-placeholder"));

    QQuickItem *signOut = screen("mailbox-placeholder-sign-out");
    QVERIFY(signOut);
    QVERIFY(QMetaObject::invokeMethod(signOut, "clicked"));
    QCOMPARE(m_controller->signOutCalls(), 1);
    QTRY_VERIFY(screen("login-placeholder"));
    QCOMPARE(m_router->path(), u"/login"_s);
}

void TestAppShellView::sessionEndingShowsLogin()
{
    QVERIFY(load());
    m_controller->setInitialized(true);
    m_controller->setAuthenticated(true);
    QTRY_VERIFY(screen("mailbox-placeholder"));
    // The backend refused the session: only the state changes.
    m_controller->setAuthenticated(false);
    QTRY_VERIFY(screen("login-placeholder"));
    // Signing in again from the login screen shows the mailbox.
    m_controller->setAuthenticated(true);
    QTRY_VERIFY(screen("mailbox-placeholder"));
}

void TestAppShellView::themePreferenceSwitchesTheWindow()
{
    m_controller->setThemePreference(AppThemePreference::light);
    QVERIFY(load());
    auto *theme =
        m_engine->singletonInstance<RoruvIdorTheme *>(qmlTypeId("RoruvIdor", 1, 0, "RoruvIdorTheme"));
    QVERIFY(theme);
    QVERIFY(!theme->isDark());
    QTRY_COMPARE(window()->color().rgba(), 0xFFF4F3FBu);

    m_controller->setThemePreference(AppThemePreference::dark);
    QVERIFY(theme->isDark());
    QTRY_COMPARE(window()->color().rgba(), 0xFF111521u);
    QCOMPARE(m_router->path(), u"/startup"_s);
}

QTEST_MAIN(TestAppShellView)
#include "test_app_shell_view.moc"
