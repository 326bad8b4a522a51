// The real mailbox page over the fake gateway, offscreen: the layout by width, feedback shown once per
// message, the phone flow and a failed send that gives the draft back.
#include "controller_fixture.h"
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

private:
    QQuickItem *root() const { return m_window->contentItem(); }
    QQuickItem *shown(const QString &objectName) const { return findVisible(root(), objectName); }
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
    QCOMPARE(kindOf(m_app->controller->state().error), AppFeedbackKind::unableToSendMessage);
}

QTEST_MAIN(TestMailboxPage)
#include "test_mailbox_page.moc"
