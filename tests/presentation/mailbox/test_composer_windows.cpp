// Drafts in windows of their own, on the real page over the fake gateway, offscreen: each window keeps
// its own fields, a failed send keeps its window with everything in it while a successful one closes
// its window, and closing a window with unsent text asks to save, discard or keep writing.
#include "controller_fixture.h"
#include "draft_document.h"
#include "qml_app_harness.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace QuickItems;

namespace {

// Stores preferences holding a mailbox snapshot with the single message m1 before startController,
// so the controller starts from that snapshot.
struct MailboxHarness : FakeBackedApp
{
    MailboxHarness()
    {
        AppPreferencesSnapshot stored;
        stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"m1"_s)});
        store.preset(stored);
        startController();
    }
};

// The composer windows shown now, in the order they were opened.
QList<QQuickWindow *> composerWindows()
{
    QList<QQuickWindow *> found;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        // Only visible QQuickWindows named composer-window-… count, so a composer that closes
        // drops out of the list at once.
        if (quick != nullptr && quick->isVisible() && quick->objectName().startsWith(u"composer-window-"_s))
            found.append(quick);
    }
    // Sorting by object name gives the order the tests index windows by, whatever order
    // topLevelWindows returns.
    std::sort(found.begin(), found.end(),
              [](const QQuickWindow *a, const QQuickWindow *b) { return a->objectName() < b->objectName(); });
    return found;
}

// Searches only this window's content for a visible item with that object name; nullptr when none
// is shown.
QQuickItem *shownIn(QQuickWindow *window, const QString &objectName)
{
    return findVisible(window->contentItem(), objectName);
}

QString textIn(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *field = shownIn(window, objectName);
    // A field that is not shown yields a marker text, so a comparison fails with a readable value
    // instead of dereferencing null.
    return field ? field->property("text").toString() : u"<not shown>"_s;
}

// The three texts typed into one composer window.
struct Draft
{
    QString to;
    QString subject;
    QString body;
};

} // namespace

class TestComposerWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void twoDraftsSendOneAndFailTheOther();
    void closingWithUnsentTextAsks_data();
    void closingWithUnsentTextAsks();
    void aWindowFollowsLanguageAndTheme();
    void repliesAndForwardsOpenInWindows_data();
    void repliesAndForwardsOpenInWindows();

private:
    // The page at a desktop width.
    bool loadDesktop();
    // The page at a desktop width with `count` composer windows opened by its compose button.
    bool openComposers(int count);
    void write(QQuickWindow *window, const Draft &draft);

    // Built afresh in init and dropped in cleanup, so every test function and data row starts from
    // the same one-message mailbox.
    std::unique_ptr<MailboxHarness> m_app;
    // Main window of the page, set by loadDesktop; cleared in cleanup before the harness that owns
    // it goes away.
    QQuickWindow *m_window = nullptr;
};

void TestComposerWindows::init()
{
    m_app = std::make_unique<MailboxHarness>();
}

void TestComposerWindows::cleanup()
{
    m_window = nullptr;
    m_app.reset();
}

bool TestComposerWindows::loadDesktop()
{
    // 1200 by 560 is the desktop width; the page counts as loaded once the sidebar compose button
    // is visible.
    m_window = m_app->load(1200, 560);
    if (!m_window ||
        !QTest::qWaitFor([this] { return shownIn(m_window, u"sidebar-compose"_s) != nullptr; })) {
        QTest::qFail("the mailbox did not load", __FILE__, __LINE__);
        // qFail records the failure; the false return lets the caller's QVERIFY stop the test.
        return false;
    }
    return true;
}

bool TestComposerWindows::openComposers(int count)
{
    if (!loadDesktop())
        return false;
    // One click at a time, waiting until exactly `opened` windows exist before the next, so each
    // click is seen to open one window.
    for (int opened = 1; opened <= count; ++opened) {
        click(m_window, shownIn(m_window, u"sidebar-compose"_s));
        if (!QTest::qWaitFor([opened] { return composerWindows().size() == opened; })) {
            QTest::qFail("no composer window opened", __FILE__, __LINE__);
            return false;
        }
    }
    // A desktop opens no dialog in the main window.
    return shownIn(m_window, u"compose-to"_s) == nullptr;
}

void TestComposerWindows::write(QQuickWindow *window, const Draft &draft)
{
    // Typing goes to the active window.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Fields are looked up in this window only, so each draft's text lands in its own composer.
    typeInto(window, shownIn(window, u"compose-to"_s), draft.to);
    typeInto(window, shownIn(window, u"compose-subject"_s), draft.subject);
    typeInto(window, shownIn(window, u"compose-body"_s), draft.body);
}

void TestComposerWindows::twoDraftsSendOneAndFailTheOther()
{
    QVERIFY(openComposers(2));
    const QList<QQuickWindow *> windows = composerWindows();
    const Draft drafts[] = {
        {u"bob@example.com"_s, u"Quarterly"_s, u"Numbers attached"_s},
        {u"eve@example.com"_s, u"Lunch"_s, u"Noon?"_s},
    };
    write(windows.at(0), drafts[0]);
    write(windows.at(1), drafts[1]);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(textIn(windows.at(i), u"compose-to"_s), drafts[i].to);
        QCOMPARE(textIn(windows.at(i), u"compose-subject"_s), drafts[i].subject);
        QCOMPARE(textIn(windows.at(i), u"compose-body"_s), drafts[i].body);
        // Named for screen readers by what it holds.
        QVERIFY(windows.at(i)->title().contains(drafts[i].subject));
    }

    // Window 0's send goes out first and is the one made to fail; its name finds it again after
    // the other closes.
    const QString failingName = windows.at(0)->objectName();
    for (int i = 0; i < 2; ++i) {
        QQuickItem *send = shownIn(windows.at(i), u"compose-send-action"_s);
        QVERIFY(send);
        QTRY_VERIFY(send->isEnabled());
        click(windows.at(i), send);
        QTRY_COMPARE(m_app->gateway.pendingCount(u"sendMail"_s), i + 1);
        // Argument 4 of a sendMail call is the recipient, matching the draft the window holds.
        QCOMPARE(m_app->gateway.pendingArguments(u"sendMail"_s, i).value(4).toString(), drafts[i].to);
    }
    // Both stay open while their sends are on their way.
    QCOMPARE(composerWindows().size(), 2);

    // The fake settles pending sendMail calls in the order they went out, as the checks below
    // expect: this failure lands on window 0, the resolve on window 1.
    m_app->gateway.fail(u"sendMail"_s, FakeMailApiGateway::statusError(502, u"SMTP down"_s));
    QTRY_COMPARE(kindOf(m_app->controller->state().error), AppFeedbackKind::unableToSendMessage);
    MailMessage sent = Sample::message(u"sent-1"_s);
    sent.subject = drafts[1].subject;
    m_app->gateway.resolve(u"sendMail"_s, sent);
    QTRY_COMPARE(kindOf(m_app->controller->state().notice), AppFeedbackKind::messageSent);

    // The sent draft's window closes; the failed one stays with everything in it.
    QTRY_COMPARE(composerWindows().size(), 1);
    QQuickWindow *failed = composerWindows().constFirst();
    QCOMPARE(failed->objectName(), failingName);
    QCOMPARE(textIn(failed, u"compose-to"_s), drafts[0].to);
    QCOMPARE(textIn(failed, u"compose-subject"_s), drafts[0].subject);
    QCOMPARE(textIn(failed, u"compose-body"_s), drafts[0].body);
    // The failed window's send action is enabled again, ready for another try.
    QVERIFY(shownIn(failed, u"compose-send-action"_s)->isEnabled());
}

// Each row clicks one button of the question by its object name; a save closes the window only
// after saveDraft is answered.
void TestComposerWindows::closingWithUnsentTextAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("saved");

    QTest::newRow("cancel keeps writing") << u"unsent-draft-cancel"_s << true << false;
    QTest::newRow("discard closes") << u"unsent-draft-discard"_s << false << false;
    QTest::newRow("save closes once saved") << u"unsent-draft-save"_s << false << true;
}

void TestComposerWindows::closingWithUnsentTextAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, staysOpen);
    QFETCH(bool, saved);

    QVERIFY(openComposers(1));
    QQuickWindow *window = composerWindows().constFirst();
    write(window, {u"bob@example.com"_s, u"Plans"_s, u"Draft text"_s});

    // Closing with text asks first: the question appears in the same window, which is still
    // counted as open.
    window->close();
    QTRY_VERIFY(shownIn(window, answer) != nullptr);
    QCOMPARE(composerWindows().size(), 1);
    click(window, shownIn(window, answer));

    if (saved) {
        QTRY_COMPARE(m_app->gateway.pendingCount(u"saveDraft"_s), 1);
        // From index 2 the saveDraft arguments are body, subject and recipient.
        QCOMPARE(m_app->gateway.pendingArguments(u"saveDraft"_s).mid(2),
                 (QVariantList{u"Draft text"_s, u"Plans"_s, u"bob@example.com"_s}));
        // Open until the draft is stored.
        QCOMPARE(composerWindows().size(), 1);
        MailMessage stored = Sample::message(u"draft-1"_s);
        stored.subject = u"Plans"_s;
        m_app->gateway.resolve(u"saveDraft"_s, stored);
    }
    if (staysOpen) {
        QTRY_VERIFY(shownIn(window, u"unsent-draft-cancel"_s) == nullptr);
        QCOMPARE(composerWindows().size(), 1);
        QCOMPARE(textIn(window, u"compose-body"_s), u"Draft text"_s);
    } else {
        QTRY_COMPARE(composerWindows().size(), 0);
    }
    // Only the save answer reaches the gateway, and no answer ever sends.
    QCOMPARE(m_app->gateway.callCount(u"saveDraft"_s), saved ? 1 : 0);
    QCOMPARE(m_app->gateway.callCount(u"sendMail"_s), 0);
}

void TestComposerWindows::aWindowFollowsLanguageAndTheme()
{
    QVERIFY(openComposers(1));
    QQuickWindow *window = composerWindows().constFirst();
    QCOMPARE(window->title(), u"Compose message"_s);
    QCOMPARE(shownIn(window, u"compose-send-action"_s)->property("text").toString(), u"Send"_s);
    // Colour in the light theme, kept to see the dark theme change it.
    const QColor lightCanvas = window->color();

    m_app->controller->setLocale(QLocale(QLocale::Chinese));
    QTRY_COMPARE(shownIn(window, u"compose-send-action"_s)->property("text").toString(), u"发送"_s);
    QCOMPARE(window->title(), u"写邮件"_s);

    m_app->controller->setThemePreference(AppThemePreference::dark);
    QTRY_VERIFY(window->color() != lightCanvas);
    // In the dark theme the composer's canvas matches the main window's.
    QCOMPARE(window->color(), m_window->color());
}

void TestComposerWindows::repliesAndForwardsOpenInWindows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<DraftDocument::Kind>("kind");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("succeeds");

    // Texts the reply and forward rows expect to go out; the test never types them.
    const QString thanks = u"Thanks, I will verify this safely in RoruvIdor."_s;
    const QString everyone = u"Looping everyone in securely from RoruvIdor."_s;
    const QVariantList forwarded{u"m1"_s, u"security@roruvidor.example"_s,
                                 u"Please inspect this suspicious message."_s};
    // A reply sends source id, body and a reply-all flag; a forward sends source id, recipient and
    // body.
    QTest::newRow("reply sent") << u"mail-action-reply"_s << DraftDocument::Kind::Reply << u"reply"_s
                                << QVariantList{u"m1"_s, thanks, false} << true;
    QTest::newRow("reply fails") << u"mail-action-reply"_s << DraftDocument::Kind::Reply << u"reply"_s
                                 << QVariantList{u"m1"_s, thanks, false} << false;
    QTest::newRow("reply all sent") << u"mail-action-reply-all"_s << DraftDocument::Kind::ReplyAll
                                    << u"reply"_s << QVariantList{u"m1"_s, everyone, true} << true;
    QTest::newRow("forward sent") << u"mail-action-forward"_s << DraftDocument::Kind::Forward << u"forward"_s
                                  << forwarded << true;
    QTest::newRow("forward fails") << u"mail-action-forward"_s << DraftDocument::Kind::Forward << u"forward"_s
                                   << forwarded << false;
}

void TestComposerWindows::repliesAndForwardsOpenInWindows()
{
    QFETCH(QString, control);
    QFETCH(DraftDocument::Kind, kind);
    QFETCH(QString, call);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, succeeds);
    // Forwards get a Fwd: subject and carry their body in argument 2; replies get Re: and carry it
    // in argument 1.
    const bool forward = kind == DraftDocument::Kind::Forward;

    QVERIFY(loadDesktop());
    QTRY_VERIFY(shownIn(m_window, u"mail-row-m1"_s));
    click(m_window, shownIn(m_window, u"mail-row-m1"_s));
    QTRY_VERIFY(shownIn(m_window, control));
    // The action may sit outside the visible part of the page, so it is scrolled into view before
    // the click.
    scrollAndClick(m_window, shownIn(m_window, control));
    QTRY_COMPARE(composerWindows().size(), 1);
    QQuickWindow *window = composerWindows().constFirst();
    // The window's kind property is read as an int and compared against the enum's value.
    QCOMPARE(window->property("kind").toInt(), int(kind));
    QCOMPARE(textIn(window, u"compose-subject"_s), (forward ? u"Fwd: "_s : u"Re: "_s) + u"Subject m1"_s);
    // No dialog in the main window.
    QVERIFY(shownIn(m_window, u"mail-body-field"_s) == nullptr);
    QVERIFY(shownIn(m_window, u"forward-body-field"_s) == nullptr);

    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QQuickItem *send = shownIn(window, u"compose-send-action"_s);
    QVERIFY(send);
    QTRY_VERIFY(send->isEnabled());
    click(window, send);
    QTRY_COMPARE(m_app->gateway.pendingCount(call), 1);
    QCOMPARE(m_app->gateway.pendingArguments(call), arguments);
    // Replies and forwards go through their own calls, never through sendMail.
    QCOMPARE(m_app->gateway.callCount(u"sendMail"_s), 0);

    if (succeeds) {
        m_app->gateway.resolve(call);
        // The folder is shown again after the answer went out.
        QTRY_VERIFY(m_app->gateway.pendingCount(u"mailboxPage"_s) > 0);
        m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        QTRY_COMPARE(composerWindows().size(), 0);
        return;
    }
    m_app->gateway.fail(call, FakeMailApiGateway::statusError(500, u"Relay refused"_s));
    QTRY_COMPARE(kindOf(m_app->controller->state().error), AppFeedbackKind::actionFailed);
    // Kept open with its text.
    QTest::qWait(50);
    QCOMPARE(composerWindows().size(), 1);
    // The body was never typed here, so this is the text the window opened with, the same the
    // failed call carried.
    QCOMPARE(textIn(window, u"compose-body"_s), arguments.value(forward ? 2 : 1).toString());
}

QTEST_MAIN(TestComposerWindows)
#include "test_composer_windows.moc"
