// The real root view, offscreen, over the real controller with a fake gateway whose answers each test
// releases: the window, the start-up screen while a stored session is refreshed, a session the backend
// refuses, and the theme preference. The login page's own flows are tested with the page.
#include "application/mail_controller_state.h"
#include "controller_fixture.h"
#include "qml_app_harness.h"
#include "qml_bootstrap.h"
#include "quick_items.h"
#include "roruvidor_theme.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace QuickItems;

using namespace Qt::StringLiterals;

namespace {

// What main() builds, over fakes, with `stored` in the store at start-up.
struct ShellHarness : FakeBackedApp
{
    explicit ShellHarness(const AppPreferencesSnapshot &stored)
    {
        store.preset(stored);
        startController();
    }
};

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
    QCOMPARE(m_app->router().path(), u"/startup"_s);

    m_app->gateway.fail(u"refreshSession"_s, refused());
    QTRY_VERIFY(screen(u"login-page"_s));
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/login"_s}));

    // The brand mark is on it, at its size (test_brand_mark_art checks what it paints).
    QQuickItem *mark =
        findItem(screen(u"login-page"_s), [](QQuickItem *item) { return item->inherits("BrandMarkArt"); });
    QVERIFY(mark);
    QTRY_VERIFY(mark->width() > 0 && mark->height() > 0);
}

void TestAppShellView::refusedSessionLeavesTheCachedMailboxForLogin()
{
    AppPreferencesSnapshot stored = storedSession();
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    m_app = std::make_unique<ShellHarness>(stored);
    m_window = m_app->load();
    QVERIFY(m_window);
    // The cached mailbox signs the user in before the backend answers.
    QTRY_COMPARE(m_app->router().path(), u"/mail"_s);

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
    QCOMPARE(m_app->router().path(), u"/login"_s);
}

QTEST_MAIN(TestAppShellView)
#include "test_app_shell_view.moc"
