/*
 * Tests SystemBrowserAppLinkLauncher with an injected opener function in place of a real browser.
 * The launcher may hand a URL to the opener only when it is http or https and has a host, and its
 * result must reflect the opener's answer. Each test records what reached the opener, so a refusal
 * must show both a false result and nothing handed over. A second entry point takes address text
 * through the ExternalLinkOpener interface, trims surrounding spaces, then applies the same check.
 */
#include "infrastructure/system_browser_app_link_launcher.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSystemBrowserAppLinkLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemeFilter_data();
    void schemeFilter();
    void openerFailureIsReported();
    void addressText_data();
    void addressText();
};

void TestSystemBrowserAppLinkLauncher::schemeFilter_data()
{
    QTest::addColumn<QUrl>("uri");
    QTest::addColumn<bool>("opened");

    // The percent-encoded query must reach the opener as an equal QUrl, so the launcher passes the
    // accepted URL on unchanged.
    QTest::newRow("https provider page")
        << QUrl(u"https://accounts.example.com/o/oauth2/auth?state=a%20b"_s) << true;
    QTest::newRow("http") << QUrl(u"http://example.com/"_s) << true;
    // Scheme matching does not depend on the case in which the scheme was written.
    QTest::newRow("upper-case scheme") << QUrl(u"HTTPS://example.com/download"_s) << true;
    QTest::newRow("with port") << QUrl(u"https://localhost:8443/update"_s) << true;
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("javascript") << QUrl(u"javascript:alert(1)"_s) << false;
    QTest::newRow("mailto") << QUrl(u"mailto:someone@example.com"_s) << false;
    QTest::newRow("ftp") << QUrl(u"ftp://example.com/file"_s) << false;
    QTest::newRow("data") << QUrl(u"data:text/html,<b>x</b>"_s) << false;
    QTest::newRow("another application's scheme") << QUrl(u"steam://run/1"_s) << false;
    QTest::newRow("no scheme") << QUrl(u"example.com/page"_s) << false;
    // This row has an http scheme but no host, so a check of the scheme alone would not be enough
    // to refuse it.
    QTest::newRow("http without host") << QUrl(u"http:/path"_s) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void TestSystemBrowserAppLinkLauncher::schemeFilter()
{
    QFETCH(QUrl, uri);
    QFETCH(bool, opened);

    QList<QUrl> handedOver;
    SystemBrowserAppLinkLauncher launcher([&handedOver](const QUrl &url) {
        handedOver.append(url);
        return true;
    });

    QCOMPARE(launcher.openExternalLink(uri), opened);
    QCOMPARE(handedOver, opened ? QList<QUrl>{uri} : QList<QUrl>{});
}

// The opener is called exactly once, with no retry, and its false comes back as the launcher's own
// result.
void TestSystemBrowserAppLinkLauncher::openerFailureIsReported()
{
    int calls = 0;
    SystemBrowserAppLinkLauncher launcher([&calls](const QUrl &) {
        ++calls;
        return false;
    });
    QVERIFY(!launcher.openExternalLink(QUrl(u"https://example.com/"_s)));
    QCOMPARE(calls, 1);
}

void TestSystemBrowserAppLinkLauncher::addressText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("opened"); // empty: nothing opened

    QTest::newRow("provider page") << u"https://accounts.example.com/auth?state=x"_s
                                   << QUrl(u"https://accounts.example.com/auth?state=x"_s);
    QTest::newRow("surrounding spaces") << u"  https://example.com/a  "_s << QUrl(u"https://example.com/a"_s);
    QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_s << QUrl();
    QTest::newRow("not an address") << u"click here"_s << QUrl();
    QTest::newRow("empty") << QString() << QUrl();
}

// The mail controller hands over text, through the ExternalLinkOpener side of the same launcher.
void TestSystemBrowserAppLinkLauncher::addressText()
{
    QFETCH(QString, address);
    QFETCH(QUrl, opened);

    QList<QUrl> handedOver;
    SystemBrowserAppLinkLauncher launcher([&handedOver](const QUrl &url) {
        handedOver.append(url);
        return true;
    });
    // Calls through the interface reference, so the text overload is reached the way the
    // controller reaches it.
    ExternalLinkOpener &opener = launcher;
    QCOMPARE(opener.openExternalLink(address), !opened.isEmpty());
    QCOMPARE(handedOver, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{opened});
}

QTEST_GUILESS_MAIN(TestSystemBrowserAppLinkLauncher)
#include "test_system_browser_app_link_launcher.moc"
