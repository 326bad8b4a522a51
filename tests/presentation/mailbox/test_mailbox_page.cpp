// The real mailbox page over the fake gateway, offscreen: the layout by width, feedback shown once per
// message, the phone flow, a failed send that gives the draft back, and drafts asked for by mailto:
// addresses.
#include "composer_backend.h"
#include "controller_fixture.h"
#include "domain/mailto_link.h"
#include "qml_app_harness.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QTest>
#include <memory>

using namespace QuickItems;

namespace {

struct MailboxHarness : FakeBackedApp
{
    MailboxHarness()
    {
        AppPreferencesSnapshot stored;
        stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
        store.preset(stored);
        startController();
    }
};

// Nothing stored: the app starts on the login page.
struct SignedOutHarness : FakeBackedApp
{
    SignedOutHarness() { startController(); }

    void signIn()
    {
        QCoro::Task<> signIn = controller->signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access"_s, u"refresh"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        QVERIFY(signIn.isReady());
    }
};

MailtoLink mailto(const QString &text)
{
    const std::optional<MailtoLink> link = MailtoLink::parse(text);
    if (!link)
        QTest::qFail(qPrintable(u"not a mailto: address: "_s + text), __FILE__, __LINE__);
    return link.value_or(MailtoLink());
}

bool isShown(QQuickItem *root, const QString &objectName)
{
    return findVisible(root, objectName) != nullptr;
}

} // namespace

class TestMailboxPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layoutByWidth_data();
    void layoutByWidth();
    void feedbackShownOncePerMessage();
    void phoneFlow();
    void failedSendReopensTheComposer();
    void mailtoWaitsForSignInThenOpensTheComposer();
    void mailtoWaitsWhileADraftIsOpen();
    void mailtoWaitsForASendOnItsWay();
    void composeButtonStillOpensAnEmptyComposer();

private:
    QQuickItem *root() const { return m_window->contentItem(); }
    QQuickItem *shown(const QString &objectName) const { return findVisible(root(), objectName); }
    QString fieldText(const QString &objectName) const
    {
        QQuickItem *field = shown(objectName);
        return field ? field->property("text").toString() : u"<not shown>"_s;
    }
    ComposerBackend &composer() const { return m_app->services->composer(); }
    bool load(int width, int height = 900);

    std::unique_ptr<MailboxHarness> m_app;
    QQuickWindow *m_window = nullptr;
};

void TestMailboxPage::init()
{
    m_app = std::make_unique<MailboxHarness>();
}

void TestMailboxPage::cleanup()
{
    m_window = nullptr;
    m_app.reset();
}

bool TestMailboxPage::load(int width, int height)
{
    m_window = m_app->load(width, height);
    if (!m_window) {
        QTest::qFail("the root view did not load", __FILE__, __LINE__);
        return false;
    }
    const bool ready = QTest::qWaitFor([this] { return shown(u"mailbox-page"_s) != nullptr; });
    if (!ready) {
        const QString seen = m_app->router().path() + u" "_s + visibleTexts(root()).mid(0, 5).join(u'|');
        QTest::qFail(qPrintable(u"not on the mailbox: "_s + seen), __FILE__, __LINE__);
    }
    return ready;
}

void TestMailboxPage::layoutByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("insights");
    QTest::newRow("759 phone") << 759 << u"mailbox-phone"_s << false;
    QTest::newRow("760 tablet") << 760 << u"mailbox-tablet"_s << false;
    QTest::newRow("1099 tablet") << 1099 << u"mailbox-tablet"_s << false;
    QTest::newRow("1100 desktop") << 1100 << u"mailbox-desktop"_s << false;
    QTest::newRow("1399 desktop") << 1399 << u"mailbox-desktop"_s << false;
    QTest::newRow("1400 wide desktop") << 1400 << u"mailbox-desktop"_s << true;
}

void TestMailboxPage::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(QString, layout);
    QFETCH(bool, insights);
    QVERIFY(load(width));
    QTRY_VERIFY(shown(layout));
    for (const QString &other : {u"mailbox-phone"_s, u"mailbox-tablet"_s, u"mailbox-desktop"_s}) {
        if (other != layout)
            QVERIFY2(!shown(other), qPrintable(other));
    }
    QCOMPARE(isShown(root(), u"insights-column"_s), insights);
    QCOMPARE(isShown(root(), u"mobile-nav-inbox"_s), layout == u"mailbox-phone"_s);
}

void TestMailboxPage::feedbackShownOncePerMessage()
{
    QVERIFY(load(1200));
    QQuickItem *snack =
        findItem(root(), [](QQuickItem *item) { return item->objectName() == u"feedback-snackbar"_s; });
    QVERIFY(snack);
    QCOMPARE(snack->property("shownCount").toInt(), 0);

    // Two failures with the same text are two messages.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QCoro::Task<> select = m_app->controller->selectFolder(MailFolder::spam);
        m_app->gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::statusError(500, u"down"_s));
        QVERIFY(select.isReady());
        QCOMPARE(snack->property("shownCount").toInt(), attempt);
        QVERIFY(snack->isVisible());
        QVERIFY(snack->property("isError").toBool());
    }
    // A publication that keeps the same error shows nothing.
    m_app->controller->selectFilter(MailFilter::verified);
    QCOMPARE(snack->property("shownCount").toInt(), 2);
}

void TestMailboxPage::phoneFlow()
{
    QVERIFY(load(400, 800));
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    click(m_window, shown(u"mail-row-m1"_s));
    QTRY_VERIFY(shown(u"mobile-detail-back"_s));
    QVERIFY(shown(u"mail-detail"_s));
    QVERIFY(!shown(u"mail-list"_s));

    click(m_window, shown(u"mobile-detail-back"_s));
    QTRY_VERIFY(shown(u"mail-list"_s));
    QVERIFY(!shown(u"mobile-detail-back"_s));

    // A bottom-bar choice closes the detail and changes the folder.
    QTRY_VERIFY(shown(u"mail-row-m2"_s));
    click(m_window, shown(u"mail-row-m2"_s));
    QTRY_VERIFY(shown(u"mail-detail"_s));
    m_app->gateway.clearCalls();
    click(m_window, shown(u"mobile-nav-sent"_s));
    QTRY_VERIFY(shown(u"mail-list"_s));
    QCOMPARE(m_app->controller->state().folder, MailFolder::sent);
    QCOMPARE(m_app->gateway.pendingArguments(u"mailboxPage"_s).value(1).toString(), u"sent"_s);
}

void TestMailboxPage::failedSendReopensTheComposer()
{
    QVERIFY(load(1200));
    click(m_window, shown(u"sidebar-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    QQuickItem *send = shown(u"compose-send-action"_s);
    QVERIFY(!send->isEnabled());
    typeInto(m_window, shown(u"compose-to"_s), u"bob@example.com"_s);
    typeInto(m_window, shown(u"compose-subject"_s), u"Quarterly"_s);
    typeInto(m_window, shown(u"compose-body"_s), u"Numbers attached"_s);
    QTRY_VERIFY(send->isEnabled());

    click(m_window, send);
    QTRY_VERIFY(!shown(u"compose-to"_s));
    m_app->gateway.fail(u"sendMail"_s, FakeMailApiGateway::statusError(502, u"SMTP down"_s));

    // The draft comes back whole, and the failure is reported once.
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(shown(u"compose-to"_s)->property("text").toString(), u"bob@example.com"_s);
    QCOMPARE(shown(u"compose-subject"_s)->property("text").toString(), u"Quarterly"_s);
    QCOMPARE(shown(u"compose-body"_s)->property("text").toString(), u"Numbers attached"_s);
    QCOMPARE(m_app->controller->state().error->kind(), AppFeedbackKind::unableToSendMessage);
}

void TestMailboxPage::mailtoWaitsForSignInThenOpensTheComposer()
{
    SignedOutHarness app;
    app.services->composer().requestCompose(
        mailto(u"mailto:a@example.org,b@example.org?subject=Hi%20there&body=Line%0Aone&cc=c@example.org"_s));
    m_window = app.load(1200, 900);
    QVERIFY(m_window);
    QTRY_VERIFY(shown(u"login-page"_s));
    QVERIFY(!shown(u"compose-to"_s));

    app.signIn();
    QTRY_VERIFY(shown(u"mailbox-page"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(fieldText(u"compose-to"_s), u"a@example.org, b@example.org"_s);
    QCOMPARE(fieldText(u"compose-subject"_s), u"Hi there"_s);
    QCOMPARE(fieldText(u"compose-body"_s), u"Line\none"_s);
    QVERIFY(shown(u"compose-send-action"_s)->isEnabled());
    QVERIFY(!app.services->composer().requestWaiting());
    m_window = nullptr;
}

void TestMailboxPage::mailtoWaitsWhileADraftIsOpen()
{
    QVERIFY(load(1200));
    click(m_window, shown(u"sidebar-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    typeInto(m_window, shown(u"compose-subject"_s), u"Mine"_s);

    // What the user is writing is not replaced.
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs"_s));
    QCoreApplication::processEvents();
    QCOMPARE(fieldText(u"compose-subject"_s), u"Mine"_s);
    QVERIFY(composer().requestWaiting());

    composer().requestCompose(mailto(u"mailto:b@example.org?subject=Later"_s));

    // Once that draft is closed, the requested ones open in their order.
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    QCOMPARE(fieldText(u"compose-to"_s), u"a@example.org"_s);
    QVERIFY(composer().requestWaiting());
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Later"_s);
    QCOMPARE(fieldText(u"compose-to"_s), u"b@example.org"_s);
    QVERIFY(!composer().requestWaiting());
}

void TestMailboxPage::mailtoWaitsForASendOnItsWay()
{
    QVERIFY(load(1200));
    click(m_window, shown(u"sidebar-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    typeInto(m_window, shown(u"compose-to"_s), u"bob@example.com"_s);
    typeInto(m_window, shown(u"compose-body"_s), u"Numbers"_s);
    click(m_window, shown(u"compose-send-action"_s));
    QTRY_VERIFY(!shown(u"compose-to"_s));

    // The send may fail and reopen its own draft: the request waits for the answer.
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs"_s));
    QTest::qWait(300);
    QVERIFY(!shown(u"compose-to"_s));
    m_app->gateway.fail(u"sendMail"_s, FakeMailApiGateway::statusError(502, u"SMTP down"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(fieldText(u"compose-to"_s), u"bob@example.com"_s);
    QCOMPARE(fieldText(u"compose-body"_s), u"Numbers"_s);
    QVERIFY(composer().requestWaiting());

    // The user gives up on the failed draft: the requested one comes next.
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    QCOMPARE(fieldText(u"compose-body"_s), QString());
}

void TestMailboxPage::composeButtonStillOpensAnEmptyComposer()
{
    QVERIFY(load(1200));
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs&body=Text"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_VERIFY(!shown(u"compose-to"_s));

    click(m_window, shown(u"sidebar-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(fieldText(u"compose-to"_s), QString());
    QCOMPARE(fieldText(u"compose-subject"_s), QString());
    QCOMPARE(fieldText(u"compose-body"_s), QString());
}

QTEST_MAIN(TestMailboxPage)
#include "test_mailbox_page.moc"
