// The real root view, offscreen, over the real controller with a fake gateway whose answers each test
// releases: the window, the start-up screen while a stored session is refreshed, a session the backend
// refuses, and the theme preference. The login page's own flows are tested with the page.
#include "app_localizations.h"
#include "app_router.h"
#include "application/mail_controller_state.h"
#include "controller_fixture.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "qml_bootstrap.h"
#include "roruvidor_theme.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

namespace {

// What main() builds, over fakes; nothing is ever opened in a browser.
struct ShellHarness
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    SystemBrowserAppLinkLauncher launcher{[](const QUrl &) { return true; }};
    FakeFilePicker picker;
    std::unique_ptr<MailControllerState> controller;
    AppRouter router;
    LanguageSwitcher switcher;
    AppLocalizations texts{switcher};
    LoginPageBackend backend{store};
    std::unique_ptr<QQmlApplicationEngine> engine;
    QStringList paths{router.path()};

    explicit ShellHarness(const AppPreferencesSnapshot &stored)
    {
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        store.preset(stored);
        QObject::connect(&router, &AppRouter::pathChanged, &router, [this] { paths.append(router.path()); });
        controller =
            std::make_unique<MailControllerState>(gateway, store, launcher, picker, gateway.sleepFunction());
    }

    ~ShellHarness()
    {
        // The views go first: they hold bindings on the controller.
        engine.reset();
    }

    // The root view shown, or null when it does not load (the engine has printed why).
    QQuickWindow *load()
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        QmlBootstrap::prepareEngine(*engine);
        engine->load(QmlBootstrap::mainUrl());
        if (engine->rootObjects().size() != 1)
            return nullptr;
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        return window != nullptr && QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
};

// Searched through the visual tree: the routed screens are not QObject children of the window.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (root == nullptr)
        return nullptr;
    if (matches(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

AppPreferencesSnapshot storedSession()
{
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"access"_s, u"refresh"_s);
    return stored;
}

ApiError refused()
{
    return ApiError(ApiError::Kind::Status, 401, QJsonObject{{u"message"_s, u"Session expired"_s}});
}

} // namespace

class TestAppShellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void startupWaitsForTheStoredSession();
    void refusedSessionLeavesTheCachedMailboxForLogin();
    void themeFollowsThePreference_data();
    void themeFollowsThePreference();

private:
    QQuickItem *screen(const QString &objectName) const;

    std::unique_ptr<ShellHarness> m_app;
    QQuickWindow *m_window = nullptr;
};

void TestAppShellView::initTestCase()
{
    QmlBootstrap::applyApplicationLook();
    // As main() registers its instances; each test brings its own, handed out by these factories.
    const auto cppOwned = [](QObject *object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    };
    qmlRegisterSingletonType<MailControllerState>(
        "RoruvIdor", 1, 0, "MailController",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(m_app->controller.get()); });
    qmlRegisterSingletonType<AppRouter>(
        "RoruvIdor", 1, 0, "AppRouter",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&m_app->router); });
    qmlRegisterSingletonType<AppLinkLauncher>(
        "RoruvIdor", 1, 0, "AppLinkLauncher",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&m_app->launcher); });
    qmlRegisterSingletonType<AppLocalizations>(
        "RoruvIdor", 1, 0, "AppTexts",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&m_app->texts); });
    qmlRegisterSingletonType<LoginPageBackend>(
        "RoruvIdor", 1, 0, "LoginPageBackend",
        [this, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&m_app->backend); });
}

void TestAppShellView::cleanup()
{
    m_window = nullptr;
    m_app.reset();
}

QQuickItem *TestAppShellView::screen(const QString &objectName) const
{
    return findItem(m_window->contentItem(),
                    [&objectName](QQuickItem *item) { return item->objectName() == objectName; });
}

void TestAppShellView::startupWaitsForTheStoredSession()
{
    m_app = std::make_unique<ShellHarness>(storedSession());
    m_window = m_app->load();
    QVERIFY(m_window);
    QCOMPARE(m_window->title(), u"RoruvIdor"_s);
    QCOMPARE(m_window->minimumWidth(), 360);

    // The session is being refreshed: start-up has not ended, the start-up screen stays.
    QCOMPARE(m_app->gateway.pendingNames(), QStringList{u"refreshSession"_s});
    QVERIFY(screen(u"startup-page"_s));
    QCoreApplication::processEvents();
    QCOMPARE(m_app->router.path(), u"/startup"_s);

    m_app->gateway.fail(u"refreshSession"_s, refused());
    QTRY_VERIFY(screen(u"login-page"_s));
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/login"_s}));

    // The brand mark on it is drawn from the module's resources.
    QQuickItem *mark = findItem(screen(u"login-page"_s), [](QQuickItem *item) {
        return item->inherits("QQuickImage") &&
               item->property("source").toUrl().toString().endsWith(u"assets/brand/roruvidor-mark.svg"_s);
    });
    QVERIFY(mark);
    QTRY_COMPARE(mark->property("status").toInt(), 1); // Image.Ready
}

void TestAppShellView::refusedSessionLeavesTheCachedMailboxForLogin()
{
    AppPreferencesSnapshot stored = storedSession();
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    m_app = std::make_unique<ShellHarness>(stored);
    m_window = m_app->load();
    QVERIFY(m_window);
    // The cached mailbox signs the user in before the backend answers.
    QTRY_COMPARE(m_app->router.path(), u"/mail"_s);

    m_app->gateway.fail(u"refreshSession"_s, refused());
    QTRY_VERIFY(screen(u"login-page"_s));
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/mail"_s, u"/login"_s}));
}

void TestAppShellView::themeFollowsThePreference_data()
{
    QTest::addColumn<AppThemePreference>("stored");
    QTest::addColumn<QRgb>("storedCanvas");
    QTest::addColumn<AppThemePreference>("chosen");
    QTest::addColumn<QRgb>("chosenCanvas");

    QTest::newRow("light, then dark")
        << AppThemePreference::light << 0xFFF4F3FBu << AppThemePreference::dark << 0xFF111521u;
    QTest::newRow("dark, then light")
        << AppThemePreference::dark << 0xFF111521u << AppThemePreference::light << 0xFFF4F3FBu;
}

void TestAppShellView::themeFollowsThePreference()
{
    QFETCH(AppThemePreference, stored);
    QFETCH(QRgb, storedCanvas);
    QFETCH(AppThemePreference, chosen);
    QFETCH(QRgb, chosenCanvas);

    AppPreferencesSnapshot preferences;
    preferences.themePreference = stored;
    m_app = std::make_unique<ShellHarness>(preferences);
    m_window = m_app->load();
    QVERIFY(m_window);
    QTRY_VERIFY(screen(u"login-page"_s));
    QTRY_COMPARE(m_window->color().rgba(), storedCanvas);

    m_app->controller->setThemePreference(chosen);
    auto *theme =
        m_app->engine->singletonInstance<RoruvIdorTheme *>(qmlTypeId("RoruvIdor", 1, 0, "RoruvIdorTheme"));
    QVERIFY(theme);
    QCOMPARE(theme->isDark(), chosen == AppThemePreference::dark);
    QTRY_COMPARE(m_window->color().rgba(), chosenCanvas);
    // The route stays.
    QCOMPARE(m_app->router.path(), u"/login"_s);
}

QTEST_MAIN(TestAppShellView)
#include "test_app_shell_view.moc"
