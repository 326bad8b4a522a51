/*
 * Checks how AppRouter picks the screen path: the static rules for the first path, for a change of
 * the signed-in flag and for leaving the start-up screen, and the same rules applied by a router
 * object. A router acts only when the flag differs from the last one it followed, and its exit
 * from /startup is deferred to the event loop and left undone if another move got there first. The
 * tests count pathChanged emissions and pump events to see both.
 */
#include "app_router.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialPath_data();
    void initialPath();
    void authenticationChange_data();
    void authenticationChange();
    void followsOnlyChangesOfTheFlag();
    void startupRule_data();
    void startupRule();
    void startupExitWaitsForTheFrame();
    void startupExitIsDroppedWhenTheScreenIsGone();
};

void TestAppRouter::initialPath_data()
{
    QTest::addColumn<QString>("platformRoute");
    QTest::addColumn<QString>("path");

    // No route and the root both map to /startup; any other route is kept unchanged, even one no
    // screen knows.
    QTest::newRow("none") << QString() << u"/startup"_s;
    QTest::newRow("root") << u"/"_s << u"/startup"_s;
    QTest::newRow("login kept") << u"/login"_s << u"/login"_s;
    QTest::newRow("mail kept") << u"/mail"_s << u"/mail"_s;
    QTest::newRow("unknown kept as it stands") << u"/elsewhere"_s << u"/elsewhere"_s;
}

void TestAppRouter::initialPath()
{
    QFETCH(QString, platformRoute);
    QFETCH(QString, path);
    QCOMPARE(AppRouter::initialPath(platformRoute), path);
    // The constructor applies the same rule, so both must agree.
    QCOMPARE(AppRouter(platformRoute).path(), path);
}

void TestAppRouter::authenticationChange_data()
{
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("route"); // empty: no move

    QTest::newRow("signed in") << false << true << u"/mail"_s;
    QTest::newRow("signed out or session ended") << true << false << u"/login"_s;
    QTest::newRow("still signed out") << false << false << QString();
    // The static rule still routes a true-to-true change to /mail; only followAuthenticated
    // ignores repeats.
    QTest::newRow("still signed in") << true << true << u"/mail"_s;
}

void TestAppRouter::authenticationChange()
{
    QFETCH(bool, previous);
    QFETCH(bool, current);
    QFETCH(QString, route);
    QCOMPARE(AppRouter::routeForAuthenticationChange(previous, current).value_or(QString()), route);
}

void TestAppRouter::followsOnlyChangesOfTheFlag()
{
    AppRouter router;
    QSignalSpy pathChanged(&router, &AppRouter::pathChanged);

    // The first value seen is compared with the signed-out start: false moves nothing.
    router.followAuthenticated(false);
    QCOMPARE(router.path(), u"/startup"_s);

    // A cached snapshot signs the user in before the login screen was ever shown.
    router.followAuthenticated(true);
    QCOMPARE(router.path(), u"/mail"_s);

    // A screen moved elsewhere; the same flag again is no change and moves nothing.
    router.go(u"/login"_s);
    router.followAuthenticated(true);
    QCOMPARE(router.path(), u"/login"_s);

    router.go(u"/mail"_s);
    router.followAuthenticated(false);
    QCOMPARE(router.path(), u"/login"_s);
    // Four emissions: /mail, the two go calls, and /login; the first false and the repeated true
    // emitted nothing.
    QCOMPARE(pathChanged.count(), 4);
}

void TestAppRouter::startupRule_data()
{
    QTest::addColumn<bool>("initialized");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<bool>("toLogin");

    QTest::newRow("still starting") << false << false << false;
    QTest::newRow("started signed out") << true << false << true;
    QTest::newRow("started signed in") << true << true << false;
    // A snapshot that signed in before start-up ended never leads to login.
    QTest::newRow("snapshot before start-up ended") << false << true << false;
}

void TestAppRouter::startupRule()
{
    QFETCH(bool, initialized);
    QFETCH(bool, authenticated);
    QFETCH(bool, toLogin);
    QCOMPARE(AppRouter::startupLeadsToLogin(initialized, authenticated), toLogin);

    AppRouter router;
    router.leaveStartupWhenSignedOut(initialized, authenticated);
    // The move is deferred, so events are pumped before the path is read.
    QCoreApplication::processEvents();
    QCOMPARE(router.path(), toLogin ? u"/login"_s : u"/startup"_s);
}

void TestAppRouter::startupExitWaitsForTheFrame()
{
    AppRouter router;
    router.leaveStartupWhenSignedOut(true, false);
    QCOMPARE(router.path(), u"/startup"_s);
    // QTRY_COMPARE spins the event loop until the deferred move lands or its timeout ends.
    QTRY_COMPARE(router.path(), u"/login"_s);
}

void TestAppRouter::startupExitIsDroppedWhenTheScreenIsGone()
{
    AppRouter router;
    router.leaveStartupWhenSignedOut(true, false);
    // Before the deferred move runs, a sign-in took the user to the mailbox.
    router.followAuthenticated(true);
    QCOMPARE(router.path(), u"/mail"_s);
    // Pumping events now lets the deferred move run, and the path still stays at /mail.
    QCoreApplication::processEvents();
    QCOMPARE(router.path(), u"/mail"_s);
}

QTEST_GUILESS_MAIN(TestAppRouter)
#include "test_app_router.moc"
