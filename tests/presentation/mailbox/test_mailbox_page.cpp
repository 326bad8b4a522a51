// The real mailbox page over the fake gateway, offscreen: the layout by width, feedback shown once per
// message, the phone flow, the composer's send and save with the draft given back on failure, drafts
// asked for by mailto: addresses, the update offer once per version, the keyboard and its help, and the
// large-attachment upload card, and what a screen reader hears.
#include "accessibility_probe.h"
#include "composer_backend.h"
#include "controller_fixture.h"
#include "domain/mailto_link.h"
#include "draft_document.h"
#include "keyboard_shortcuts.h"
#include "qml_app_harness.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <memory>

using namespace QuickItems;
using Action = ShortcutUi::Action;

namespace {

// Starts the controller with a stored preferences snapshot whose mailbox holds the given messages
// (m1 and m2 by default), so the app opens signed in with rows already cached. The preset comes
// before startController so the controller starts from it.
struct MailboxHarness : FakeBackedApp
{
    explicit MailboxHarness(const QList<MailMessage> &cached = {Sample::message(u"m1"_s),
                                                                Sample::message(u"m2"_s)})
    {
        AppPreferencesSnapshot stored;
        stored.mailboxSnapshot = Sample::snapshot(cached);
        store.preset(stored);
        startController();
    }
};

// Nothing stored: the app starts on the login page.
struct SignedOutHarness : FakeBackedApp
{
    SignedOutHarness() { startController(); }

    // Starts the sign-in task, then answers the gateway calls it waits on: login, current user,
    // account setup and the first mailbox page. The task can only be ready once each awaited call
    // has an answer, which the last check asserts.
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

// Parses a mailto: text. On failure it marks the test as failed and returns an empty MailtoLink,
// so callers need not unwrap an optional.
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

// What a key is expected to do.
enum class Effect
{
    Composer,
    SearchFocus,
    Reload,
    Delete,
    Reply,
    ReplyAll,
    Forward,
    NextMessage,
    LastMessage,
    Help,
    Back,
};

// The windows of their own that show a message, shown now.
QList<QQuickWindow *> messageWindows()
{
    QList<QQuickWindow *> found;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        // Only visible windows count, so a closed window that still exists is left out; the name
        // prefix tells message windows apart from the main window and composers.
        if (quick != nullptr && quick->isVisible() && quick->objectName().startsWith(u"message-window-"_s))
            found.append(quick);
    }
    return found;
}

// The composer windows shown now.
QList<QQuickWindow *> composerWindows()
{
    QList<QQuickWindow *> found;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick != nullptr && quick->isVisible() && quick->objectName().startsWith(u"composer-window-"_s))
            found.append(quick);
    }
    return found;
}

// Whether a composer window of this kind is shown.
bool composerWindowOf(DraftDocument::Kind kind)
{
    const QList<QQuickWindow *> windows = composerWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [kind](const QQuickWindow *window) {
        // The window's kind property holds the enum as an int, so kind is converted before
        // comparing.
        return window->property("kind").toInt() == int(kind);
    });
}

// Returns empty while the subject item is not visible, as before the detail has arrived; callers
// retry with QTRY.
QString subjectIn(QQuickWindow *window)
{
    QQuickItem *subject = findVisible(window->contentItem(), u"mail-detail-subject"_s);
    return subject != nullptr ? subject->property("text").toString() : QString();
}

// Answers every waiting detail request with the detail of the message it names.
void answerDetails(FakeMailApiGateway &gateway)
{
    // Each pass reads the id (argument 0) of a waiting detail request and answers it with a read
    // message whose body names that id. The loop ends once no detail request waits.
    while (gateway.pendingCount(u"emailDetail"_s) > 0) {
        const QString id = gateway.pendingArguments(u"emailDetail"_s).value(0).toString();
        MailMessage detail = Sample::message(id);
        detail.body = u"Body of "_s + id;
        detail.read = true;
        gateway.resolve(u"emailDetail"_s, detail);
    }
}

// An offer for the given version whose download page is built from it; the update test compares
// the URL the app opens against this page.
AppUpdateInfo update(const QString &version)
{
    AppUpdateInfo info;
    info.latestVersion = version;
    info.updateAvailable = true;
    info.downloadPageUrl = u"https://roruvidor.app/download/"_s + version;
    return info;
}

} // namespace

// Lets Effect be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(Effect)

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
    void composerHandsOverTheDraft_data();
    void composerHandsOverTheDraft();
    void mailtoWaitsForSignInThenOpensTheComposer();
    void mailtoWaitsWhileADraftIsOpen();
    void mailtoWaitsForASendOnItsWay();
    void composeButtonStillOpensAnEmptyComposer();
    void composeWhileASendIsOnItsWayShowsThatDraft();
    void updateOfferedOncePerVersion();

    void keyboardShortcuts_data();
    void keyboardShortcuts();
    void escapeClosesADialogAndLeavesThePhoneDetail();
    void helpListsEveryKeyInTheLanguage();

    void uploadCardShowsProgressAndCancels();
    void paneFetchesTheDetailOfTheMessageItShows_data();
    void paneFetchesTheDetailOfTheMessageItShows();
    void failedMessageActionsSpeakAndKeepWhatWasTyped_data();
    void failedMessageActionsSpeakAndKeepWhatWasTyped();
    void helpOverlayIsBuiltWhenAsked();
    void messageWindowsKeepTheirMessageAndCloseWhenItIsDeleted();
    void screenReaderHearsRowsAndAlerts_data();
    void screenReaderHearsRowsAndAlerts();
    void softwareRendererDrawsEverySurface_data();
    void softwareRendererDrawsEverySurface();

private:
    QQuickItem *root() const { return m_window->contentItem(); }
    // Returns the visible item with this objectName under the window's content, or null.
    QQuickItem *shown(const QString &objectName) const { return findVisible(root(), objectName); }
    QString fieldText(const QString &objectName) const
    {
        QQuickItem *field = shown(objectName);
        // Returns a placeholder instead of failing on null, so a QCOMPARE message shows that the
        // field is missing rather than empty.
        return field ? field->property("text").toString() : u"<not shown>"_s;
    }
    ComposerBackend &composer() const { return m_app->services->composer(); }
    // A dialog is a popup, an object beside the items: open (its opening transition done) or visible at
    // all (its closing transition not yet done), by its objectName.
    bool popupOpen(const QString &objectName) const;
    bool popupVisible(const QString &objectName) const;
    bool load(int width, int height = 900);
    // The window shown and focused, as shortcuts need it.
    bool activate();
    bool happened(Effect effect) const;
    // Events already queued run, and a frame passes: what a key would have done has been done.
    void settle() const;

    std::unique_ptr<MailboxHarness> m_app;
    QQuickWindow *m_window = nullptr;
};

void TestMailboxPage::init()
{
    // Each test gets a fresh harness, and with it a fresh fake gateway and controller; the test
    // itself calls load with its own width.
    m_app = std::make_unique<MailboxHarness>();
}

void TestMailboxPage::cleanup()
{
    // The window comes from the harness, so the pointer is dropped before the harness is
    // destroyed.
    m_window = nullptr;
    m_app.reset();
}

bool TestMailboxPage::load(int width, int height)
{
    // Loads the root view at the given size and then waits for the mailbox page to become visible.
    m_window = m_app->load(width, height);
    if (!m_window) {
        QTest::qFail("the root view did not load", __FILE__, __LINE__);
        return false;
    }
    const bool ready = QTest::qWaitFor([this] { return shown(u"mailbox-page"_s) != nullptr; });
    if (!ready) {
        // On timeout the message carries the router path and the first five visible texts, to show
        // where the app ended up.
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
    // The breakpoints are: below 760 is the phone layout, 760 to 1099 the tablet layout and from
    // 1100 the desktop layout. The insights column appears only from 1400.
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
    // Exactly one layout may be shown at a time.
    for (const QString &other : {u"mailbox-phone"_s, u"mailbox-tablet"_s, u"mailbox-desktop"_s}) {
        if (other != layout)
            QVERIFY2(!shown(other), qPrintable(other));
    }
    QCOMPARE(isShown(root(), u"insights-column"_s), insights);
    // The bottom navigation belongs to the phone layout only.
    QCOMPARE(isShown(root(), u"mobile-nav-inbox"_s), layout == u"mailbox-phone"_s);
}

void TestMailboxPage::feedbackShownOncePerMessage()
{
    QVERIFY(load(1200));
    // The snackbar is found regardless of visibility, since it is hidden before the first message.
    QQuickItem *snack =
        findItem(root(), [](QQuickItem *item) { return item->objectName() == u"feedback-snackbar"_s; });
    QVERIFY(snack);
    QCOMPARE(snack->property("shownCount").toInt(), 0);

    // Two failures with the same text are two messages.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Selecting a folder asks for its page; failing that call with a 500 completes the task
        // and publishes an error each time.
        QCoro::Task<> select = m_app->controller->selectFolder(MailFolder::spam);
        m_app->gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::statusError(500, u"down"_s));
        QVERIFY(select.isReady());
        // shownCount rises by one for each failure, so equal texts are not merged into one
        // message.
        QCOMPARE(snack->property("shownCount").toInt(), attempt);
        QVERIFY(snack->isVisible());
        QVERIFY(snack->property("isError").toBool());
    }
    // A publication that keeps the same error shows nothing.
    m_app->controller->selectFilter(MailFilter::verified);
    // The count stays at 2 after the filter change.
    QCOMPARE(snack->property("shownCount").toInt(), 2);
}

void TestMailboxPage::phoneFlow()
{
    // A width of 400 gives the phone layout, where the list and the detail take the screen in
    // turn.
    QVERIFY(load(400, 800));
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    click(m_window, shown(u"mail-row-m1"_s));
    QTRY_VERIFY(shown(u"mobile-detail-back"_s));
    QVERIFY(shown(u"mail-detail"_s));
    // The detail replaces the list instead of sitting beside it.
    QVERIFY(!shown(u"mail-list"_s));

    click(m_window, shown(u"mobile-detail-back"_s));
    QTRY_VERIFY(shown(u"mail-list"_s));
    QVERIFY(!shown(u"mobile-detail-back"_s));

    // A bottom-bar choice closes the detail and changes the folder.
    QTRY_VERIFY(shown(u"mail-row-m2"_s));
    click(m_window, shown(u"mail-row-m2"_s));
    QTRY_VERIFY(shown(u"mail-detail"_s));
    // Calls are cleared so that the page request checked at the end is the one the navigation tap
    // caused.
    m_app->gateway.clearCalls();
    click(m_window, shown(u"mobile-nav-sent"_s));
    QTRY_VERIFY(shown(u"mail-list"_s));
    QCOMPARE(m_app->controller->state().folder, MailFolder::sent);
    // Argument 1 of a mailboxPage request is the folder name.
    QCOMPARE(m_app->gateway.pendingArguments(u"mailboxPage"_s).value(1).toString(), u"sent"_s);
}

bool TestMailboxPage::popupOpen(const QString &objectName) const
{
    // Any popup with this name counts, so a second instance of the same dialog is covered too.
    const QList<QObject *> popups = m_window->findChildren<QObject *>(objectName);
    return std::any_of(popups.cbegin(), popups.cend(),
                       [](QObject *popup) { return popup->property("opened").toBool(); });
}

bool TestMailboxPage::popupVisible(const QString &objectName) const
{
    const QList<QObject *> popups = m_window->findChildren<QObject *>(objectName);
    return std::any_of(popups.cbegin(), popups.cend(),
                       [](QObject *popup) { return popup->property("visible").toBool(); });
}

bool TestMailboxPage::activate()
{
    m_window->requestActivate();
    // If the window never becomes active, the test stops here instead of sending keys nowhere.
    if (!QTest::qWaitForWindowActive(m_window)) {
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
        return false;
    }
    return true;
}

void TestMailboxPage::settle() const
{
    // The 50 ms wait lets queued events and timers run; qWaitForPolish then waits for the window's
    // pending polish to finish.
    QTest::qWait(50);
    QVERIFY(QQuickTest::qWaitForPolish(m_window));
}

void TestMailboxPage::composerHandsOverTheDraft_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("fails");
    QTest::newRow("send") << true << false;
    QTest::newRow("save") << false << false;
    QTest::newRow("send fails") << true << true;
    QTest::newRow("save fails") << false << true;
}

void TestMailboxPage::composerHandsOverTheDraft()
{
    QFETCH(bool, send);
    QFETCH(bool, fails);
    // The fake gateway names the pending call after the action, sendMail or saveDraft.
    const QString call = send ? u"sendMail"_s : u"saveDraft"_s;
    QVERIFY(load(900));
    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    // Both actions stay disabled while the draft is empty.
    QVERIFY(!shown(u"compose-send-action"_s)->isEnabled());
    QVERIFY(!shown(u"compose-save-draft-action"_s)->isEnabled());
    typeInto(m_window, shown(u"compose-to"_s), u"bob@example.com"_s);
    typeInto(m_window, shown(u"compose-subject"_s), u"Quarterly"_s);
    // The body is typed with a trailing space, which the controller is expected to trim.
    typeInto(m_window, shown(u"compose-body"_s), u"Numbers attached "_s);
    QQuickItem *action = shown(send ? u"compose-send-action"_s : u"compose-save-draft-action"_s);
    QTRY_VERIFY(action->isEnabled());

    click(m_window, action);
    // The dialog closes as soon as the draft is handed over, before any answer arrives.
    QTRY_VERIFY(!shown(u"compose-to"_s));
    // The controller gets the trimmed draft for the first account. (The reading pane asked for the detail
    // of the message it shows, which is left unanswered.)
    QStringList pending = m_app->gateway.pendingNames();
    pending.removeAll(u"emailDetail"_s);
    QCOMPARE(pending, QStringList{call});
    const QVariantList arguments = m_app->gateway.pendingArguments(call);
    QCOMPARE(arguments.value(0).toString(), u"acc-1"_s);
    QVERIFY(arguments.value(1).value<QList<ComposeAttachment>>().isEmpty());
    // After the account and the attachments come the body, subject and recipient, in that order;
    // the body arrives without its trailing space.
    QCOMPARE(arguments.mid(2), (QVariantList{u"Numbers attached"_s, u"Quarterly"_s, u"bob@example.com"_s}));

    // On success the list moves to sent or drafts, shows the stored message and sets the matching
    // notice. After a settle the composer must still be closed.
    if (!fails) {
        MailMessage stored = Sample::message(u"stored"_s);
        stored.subject = u"Quarterly"_s;
        m_app->gateway.resolve(call, stored);
        QTRY_VERIFY(shown(u"mail-row-stored"_s));
        QCOMPARE(m_app->controller->state().folder, send ? MailFolder::sent : MailFolder::drafts);
        QCOMPARE(kindOf(m_app->controller->state().notice),
                 send ? AppFeedbackKind::messageSent : AppFeedbackKind::draftSaved);
        settle();
        QVERIFY(!shown(u"compose-to"_s));
        return;
    }
    // A 502 from the fake gateway ends the pending call with an error.
    m_app->gateway.fail(call, FakeMailApiGateway::statusError(502, u"SMTP down"_s));

    // The draft comes back whole, and the failure is reported once.
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(shown(u"compose-to"_s)->property("text").toString(), u"bob@example.com"_s);
    QCOMPARE(shown(u"compose-subject"_s)->property("text").toString(), u"Quarterly"_s);
    // The body comes back in its trimmed form, as it was handed over.
    QCOMPARE(shown(u"compose-body"_s)->property("text").toString(), u"Numbers attached"_s);
    QCOMPARE(kindOf(m_app->controller->state().error),
             send ? AppFeedbackKind::unableToSendMessage : AppFeedbackKind::unableToSaveDraft);
    // A failure leaves the folder on inbox rather than moving to sent or drafts.
    QCOMPARE(m_app->controller->state().folder, MailFolder::inbox);
}

void TestMailboxPage::updateOfferedOncePerVersion()
{
    QVERIFY(load(1200));
    // The harness's standing answer is removed first, so the check gets this offer.
    m_app->gateway.clearStandingAnswer(u"appUpdateInfo"_s);
    m_app->gateway.answerAlways(u"appUpdateInfo"_s, update(u"2.0.0"_s));

    QCoro::Task<> check = m_app->controller->checkForUpdates(true);
    QTRY_VERIFY(popupOpen(u"update-dialog"_s));
    QVERIFY(visibleTexts(root()).join(u' ').contains(u"Version 2.0.0 is available"_s));
    click(m_window, shown(u"update-cancel"_s));
    QTRY_VERIFY(!popupOpen(u"update-dialog"_s));
    // Cancel opens nothing; opened records each URL the app asked to open.
    QVERIFY(m_app->opened.isEmpty());

    // The same version again is not offered again.
    check = m_app->controller->checkForUpdates(true);
    // A settle is used here, not QTRY, because the check is that nothing appears.
    settle();
    QVERIFY(!popupOpen(u"update-dialog"_s));

    // A newer one is, and "Update now" opens its download page.
    m_app->gateway.clearStandingAnswer(u"appUpdateInfo"_s);
    m_app->gateway.answerAlways(u"appUpdateInfo"_s, update(u"2.1.0"_s));
    check = m_app->controller->checkForUpdates(true);
    QTRY_VERIFY(popupOpen(u"update-dialog"_s));
    click(m_window, shown(u"update-now"_s));
    QTRY_VERIFY(!popupOpen(u"update-dialog"_s));
    // Update now opens exactly the download page of the offered version.
    QCOMPARE(m_app->opened, QList<QUrl>{QUrl(u"https://roruvidor.app/download/2.1.0"_s)});
}

void TestMailboxPage::keyboardShortcuts_data()
{
    // "loaded": the mailbox as it starts, its first message selected; "clicked": the first message opened
    // by a click; "empty": a folder without messages, so nothing is selected; "phone": the first message
    // opened by a click on a phone, its detail filling the screen.
    // The focus: where the click left it (""), in the search field (typing), or in the message body
    // (read-only text, which takes no typing).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<bool>("fires");

    const QString search = u"search"_s;
    const QString body = u"body"_s;
    // From loaded, Ctrl+N, Ctrl+F and F5 need no opened message.
    QTest::newRow("Ctrl+N composes") << u"Ctrl+N"_s << u"loaded"_s << QString() << Effect::Composer << true;
    QTest::newRow("Ctrl+F searches") << u"Ctrl+F"_s << u"loaded"_s << QString() << Effect::SearchFocus
                                     << true;
    QTest::newRow("F5 reloads") << u"F5"_s << u"loaded"_s << QString() << Effect::Reload << true;
    QTest::newRow("Del deletes") << u"Del"_s << u"clicked"_s << QString() << Effect::Delete << true;
    QTest::newRow("Ctrl+R replies") << u"Ctrl+R"_s << u"clicked"_s << QString() << Effect::Reply << true;
    QTest::newRow("Ctrl+Shift+R replies to all")
        << u"Ctrl+Shift+R"_s << u"clicked"_s << QString() << Effect::ReplyAll << true;
    QTest::newRow("Ctrl+L forwards") << u"Ctrl+L"_s << u"clicked"_s << QString() << Effect::Forward << true;
    // Starting from m1, both Down and End land on m2, since the mailbox holds two messages.
    QTest::newRow("Down opens the next")
        << u"Down"_s << u"clicked"_s << QString() << Effect::NextMessage << true;
    QTest::newRow("End opens the last")
        << u"End"_s << u"loaded"_s << QString() << Effect::LastMessage << true;
    QTest::newRow("F1 shows the help") << u"F1"_s << u"loaded"_s << QString() << Effect::Help << true;
    QTest::newRow("F1 after a click") << u"F1"_s << u"clicked"_s << QString() << Effect::Help << true;
    QTest::newRow("Ctrl+/ shows the help") << u"Ctrl+/"_s << u"loaded"_s << QString() << Effect::Help << true;
    QTest::newRow("Esc leaves the phone detail")
        << u"Esc"_s << u"phone"_s << QString() << Effect::Back << true;
    // Reply and forward need a selected message; the help does not.
    QTest::newRow("Ctrl+R without a message")
        << u"Ctrl+R"_s << u"empty"_s << QString() << Effect::Reply << false;
    QTest::newRow("Ctrl+L without a message")
        << u"Ctrl+L"_s << u"empty"_s << QString() << Effect::Forward << false;
    QTest::newRow("F1 without a message") << u"F1"_s << u"empty"_s << QString() << Effect::Help << true;
    // In the search field keys that edit text stay there; those with a modifier and those that never type
    // act.
    QTest::newRow("search: Del edits") << u"Del"_s << u"clicked"_s << search << Effect::Delete << false;
    QTest::newRow("search: Down stays")
        << u"Down"_s << u"clicked"_s << search << Effect::NextMessage << false;
    QTest::newRow("search: End stays") << u"End"_s << u"loaded"_s << search << Effect::LastMessage << false;
    QTest::newRow("search: F1 shows the help") << u"F1"_s << u"loaded"_s << search << Effect::Help << true;
    QTest::newRow("search: F5 reloads") << u"F5"_s << u"loaded"_s << search << Effect::Reload << true;
    QTest::newRow("search: Ctrl+N composes")
        << u"Ctrl+N"_s << u"loaded"_s << search << Effect::Composer << true;
    QTest::newRow("search: Ctrl+R replies") << u"Ctrl+R"_s << u"clicked"_s << search << Effect::Reply << true;
    QTest::newRow("search: Ctrl+/ shows the help")
        << u"Ctrl+/"_s << u"loaded"_s << search << Effect::Help << true;
    // The message body is read-only: every key acts.
    QTest::newRow("body: F1 shows the help") << u"F1"_s << u"clicked"_s << body << Effect::Help << true;
    QTest::newRow("body: F5 reloads") << u"F5"_s << u"clicked"_s << body << Effect::Reload << true;
    QTest::newRow("body: Del deletes") << u"Del"_s << u"clicked"_s << body << Effect::Delete << true;
    QTest::newRow("body: Down opens the next")
        << u"Down"_s << u"clicked"_s << body << Effect::NextMessage << true;
    QTest::newRow("body: Ctrl+R replies") << u"Ctrl+R"_s << u"clicked"_s << body << Effect::Reply << true;
    QTest::newRow("body: Esc leaves the phone detail")
        << u"Esc"_s << u"phone"_s << body << Effect::Back << true;
}

// For each effect, checks the state a key would leave behind: gateway calls, focus, popups or
// windows. keyboardShortcuts clears calls before the key, so the counts here start from zero.
bool TestMailboxPage::happened(Effect effect) const
{
    const MailState &state = m_app->controller->state();
    // Reply and reply-all share one dialog name and differ only in its title.
    const auto dialogTitled = [this](const QString &title) {
        const QList<QObject *> dialogs = m_window->findChildren<QObject *>(u"mail-body-dialog"_s);
        return std::any_of(dialogs.cbegin(), dialogs.cend(), [&title](QObject *dialog) {
            return dialog->property("visible").toBool() && dialog->property("title").toString() == title;
        });
    };
    switch (effect) {
    case Effect::Composer:
        // The dialog on narrow layouts, a window of its own on a desktop.
        return shown(u"compose-to"_s) != nullptr || !composerWindows().isEmpty();
    case Effect::SearchFocus:
        return shown(u"mail-search-field"_s) && shown(u"mail-search-field"_s)->hasActiveFocus();
    case Effect::Reload:
        // Exactly one pending page request for the inbox is a reload of the current folder.
        return m_app->gateway.pendingCount(u"mailboxPage"_s) == 1 &&
               m_app->gateway.pendingArguments(u"mailboxPage"_s).value(1).toString() == u"inbox"_s;
    case Effect::Delete:
        // Delete must hit m1, the selected message, exactly once.
        return m_app->gateway.callCount(u"deleteMessage"_s) == 1 &&
               m_app->gateway.arguments(u"deleteMessage"_s) == QVariantList{u"m1"_s};
    // A desktop writes replies and forwards in composer windows, a narrower layout in dialogs.
    case Effect::Reply:
        return dialogTitled(u"Reply"_s) || composerWindowOf(DraftDocument::Kind::Reply);
    case Effect::ReplyAll:
        return dialogTitled(u"Reply all"_s) || composerWindowOf(DraftDocument::Kind::ReplyAll);
    case Effect::Forward:
        return popupVisible(u"forward-dialog"_s) || composerWindowOf(DraftDocument::Kind::Forward);
    case Effect::NextMessage:
    case Effect::LastMessage:
        // Next and last both mean that m2 is selected and that its detail was the last one
        // requested.
        return selectedId(state) == u"m2"_s && m_app->gateway.callCount(u"emailDetail"_s) > 0 &&
               m_app->gateway.lastArguments(u"emailDetail"_s).value(0).toString() == u"m2"_s;
    case Effect::Help:
        return popupVisible(u"shortcut-help"_s);
    case Effect::Back:
        return shown(u"mail-list"_s) != nullptr && shown(u"mobile-detail-back"_s) == nullptr;
    }
    return false;
}

void TestMailboxPage::keyboardShortcuts()
{
    QFETCH(QString, key);
    QFETCH(QString, setup);
    QFETCH(QString, focus);
    QFETCH(Effect, effect);
    QFETCH(bool, fires);
    // The phone setup needs the 400 width; every other setup runs on a 1200 desktop.
    QVERIFY(load(setup == u"phone"_s ? 400 : 1200));
    QVERIFY(activate());
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    if (setup == u"clicked"_s || setup == u"phone"_s) {
        click(m_window, shown(u"mail-row-m1"_s));
        // The click asks for the detail, and waiting for that request keeps it from showing up
        // after the key.
        QTRY_VERIFY(m_app->gateway.callCount(u"emailDetail"_s) > 0);
        if (setup == u"phone"_s)
            QTRY_VERIFY(shown(u"mobile-detail-back"_s));
    } else if (setup == u"empty"_s) {
        // An empty archive page leaves nothing selected.
        QCoro::Task<> select = m_app->controller->selectFolder(MailFolder::archive);
        m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({}));
        QVERIFY(select.isReady());
        QTRY_VERIFY(!shown(u"mail-row-m1"_s));
        QVERIFY(!m_app->controller->state().selected);
    }
    // Before the key, m1 is selected in every setup except empty.
    QCOMPARE(selectedId(m_app->controller->state()), setup == u"empty"_s ? QString() : u"m1"_s);
    if (focus == u"search"_s) {
        click(m_window, shown(u"mail-search-field"_s));
        QTRY_VERIFY(shown(u"mail-search-field"_s)->hasActiveFocus());
    } else if (focus == u"body"_s) {
        MailMessage opened = Sample::message(u"m1"_s);
        opened.body = u"Read this before you act."_s;
        opened.read = true;
        // Answers the last waiting detail request, the one the click made for m1, so the body
        // shows as read-only text.
        m_app->gateway.resolve(u"emailDetail"_s, opened, m_app->gateway.pendingCount(u"emailDetail"_s) - 1);
        QQuickItem *bodyText = nullptr;
        // The body has no objectName, so it is found by type and state: a visible, read-only text
        // edit that is not empty.
        QTRY_VERIFY((bodyText = findItem(root(), [](QQuickItem *item) {
                         return item->inherits("QQuickTextEdit") && item->isVisible() &&
                                item->property("readOnly").toBool() &&
                                !item->property("text").toString().isEmpty();
                     })) != nullptr);
        bodyText->forceActiveFocus();
        QTRY_VERIFY(bodyText->hasActiveFocus());
    }
    // Calls are cleared so that happened sees only what the key did, and the next check shows the
    // effect was not already present.
    m_app->gateway.clearCalls();
    QVERIFY(!happened(effect));

    // The key text is parsed in portable form, and its first combination gives the key and
    // modifiers to send.
    const QKeyCombination combination = QKeySequence(key, QKeySequence::PortableText)[0];
    QTest::keyClick(m_window, combination.key(), combination.keyboardModifiers());

    if (fires) {
        QTRY_VERIFY(happened(effect));
    } else {
        // A key that must not act gets a settle and then one check, since waiting for a negative
        // result would pass at once.
        settle();
        QVERIFY(!happened(effect));
    }
}

void TestMailboxPage::escapeClosesADialogAndLeavesThePhoneDetail()
{
    // Narrower than a desktop: the composer is the page's dialog.
    QVERIFY(load(900));
    QVERIFY(activate());
    // On a tablet, Ctrl+N opens the composer dialog, which Escape then closes.
    QTest::keyClick(m_window, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(shown(u"compose-to"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!shown(u"compose-to"_s));

    // Resizing the same window switches to the phone layout while it is running.
    m_window->resize(400, 800);
    QTRY_VERIFY(shown(u"mailbox-phone"_s));
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    click(m_window, shown(u"mail-row-m1"_s));
    QTRY_VERIFY(shown(u"mobile-detail-back"_s));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(shown(u"mail-list"_s));
    QVERIFY(!shown(u"mobile-detail-back"_s));

    // A list key opens the message it moves to, on a phone too.
    QTest::keyClick(m_window, Qt::Key_Down);
    QTRY_VERIFY(shown(u"mobile-detail-back"_s));
    // Down moves from m1 to m2 and opens it, so the phone detail returns.
    QCOMPARE(selectedId(m_app->controller->state()), u"m2"_s);
}

void TestMailboxPage::helpListsEveryKeyInTheLanguage()
{
    QVERIFY(load(1200));
    QVERIFY(activate());
    // Each language is checked in turn, and the help must close fully before it is opened again.
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::Chinese)}) {
        m_app->controller->setLocale(locale);
        QTest::keyClick(m_window, Qt::Key_F1);
        QTRY_VERIFY(popupOpen(u"shortcut-help"_s));
        QStringList descriptions;
        for (QQuickItem *text : findAllVisible(root(), u"shortcut-description"_s))
            descriptions.append(text->property("text").toString());
        QStringList expected;
        // The expected list is the shortcut table in its own order and in the language now set, so
        // the help must show every action once, in that order.
        for (const Action action : KeyboardShortcuts::allActions())
            expected.append(KeyboardShortcuts::description(action));
        QCOMPARE(descriptions, expected);
        // Each description has one keys label.
        QCOMPARE(findAllVisible(root(), u"shortcut-keys"_s).size(), expected.size());
        // One entry is checked literally, so a description left in the wrong language would fail.
        QVERIFY(
            descriptions.contains(locale.language() == QLocale::Chinese ? u"回复全部"_s : u"Reply all"_s));
        QTest::keyClick(m_window, Qt::Key_Escape);
        // Gone, not only closing: a popup on its way out still holds the keys.
        QTRY_VERIFY(!popupVisible(u"shortcut-help"_s));
    }
}

void TestMailboxPage::uploadCardShowsProgressAndCancels()
{
    // A real 10000-byte file in a temporary directory, which the fake picker hands out on the next
    // pick.
    const QTemporaryDir dir;
    QFile file(dir.filePath(u"report.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(10000));
    file.close();
    m_app->picker.nextPick = file.fileName();
    // Tall enough that the sidebar shows its upload entry without scrolling.
    QVERIFY(load(1200, 1300));
    QVERIFY(!shown(u"upload-progress-card"_s));

    click(m_window, shown(u"sidebar-large-attachment"_s));
    QTRY_VERIFY(shown(u"upload-progress-card"_s));
    QCOMPARE(shown(u"upload-progress-file"_s)->property("text").toString(), u"Uploading report.pdf"_s);
    // 10000 bytes is 9.77 KB at 1024 bytes per KB, shown rounded as 9.8 KB.
    QCOMPARE(shown(u"upload-progress-text"_s)->property("text").toString(), u"0 B of 9.8 KB (0%)"_s);
    // One upload at a time.
    QVERIFY(!shown(u"sidebar-large-attachment"_s)->isEnabled());

    // The transfer reports 5100 of 10200 bytes. The expected text still shows the file's 9.8 KB,
    // and half of 10000 is 5000 bytes, about 4.9 KB, so the text matches the reported fraction
    // applied to the file's own size.
    m_app->gateway.lastUploadTransfer()->reportProgress(5100, 10200);
    QTRY_COMPARE(shown(u"upload-progress-text"_s)->property("text").toString(), u"4.9 KB of 9.8 KB (50%)"_s);
    QCOMPARE(shown(u"upload-progress-bar"_s)->property("value").toReal(), 0.5);
    m_app->controller->setLocale(QLocale(QLocale::Chinese));
    // Changing the locale rewrites the text at once, with a slash and full-width brackets.
    QTRY_COMPARE(shown(u"upload-progress-text"_s)->property("text").toString(), u"4.9 KB / 9.8 KB（50%）"_s);
    m_app->controller->setLocale(QLocale(QLocale::English));

    click(m_window, shown(u"upload-cancel"_s));
    QTRY_VERIFY(!shown(u"upload-progress-card"_s));
    QTRY_COMPARE(shown(u"feedback-snackbar-text"_s)->property("text").toString(),
                 u"Upload cancelled: report.pdf"_s);
    QVERIFY(shown(u"sidebar-large-attachment"_s)->isEnabled());
    // A cancelled upload asks for no quota refresh and adds no stored file.
    QCOMPARE(m_app->gateway.callCount(u"storageQuota"_s), 0);
    QVERIFY(m_app->controller->state().storageFiles.isEmpty());
}

void TestMailboxPage::mailtoWaitsForSignInThenOpensTheComposer()
{
    // This test uses a signed-out app of its own. The request is made before any window exists, so
    // it must wait through the login page.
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
    // Recipients are joined with a comma and a space, and %20 and %0A are decoded.
    QCOMPARE(fieldText(u"compose-to"_s), u"a@example.org, b@example.org"_s);
    QCOMPARE(fieldText(u"compose-subject"_s), u"Hi there"_s);
    QCOMPARE(fieldText(u"compose-body"_s), u"Line\none"_s);
    QVERIFY(shown(u"compose-send-action"_s)->isEnabled());
    // The request is used up once the composer opens with it.
    QVERIFY(!app.services->composer().requestWaiting());
    // The local harness and its window are destroyed at scope end, so the member pointer is
    // cleared to keep it from outliving them.
    m_window = nullptr;
}

void TestMailboxPage::mailtoWaitsWhileADraftIsOpen()
{
    QVERIFY(load(900));
    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    typeInto(m_window, shown(u"compose-subject"_s), u"Mine"_s);

    // What the user is writing is not replaced.
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs"_s));
    // One event pass lets a request that would act at once do so; the subject must still be the
    // typed one.
    QCoreApplication::processEvents();
    QCOMPARE(fieldText(u"compose-subject"_s), u"Mine"_s);
    QVERIFY(composer().requestWaiting());

    // A second request queues behind the first.
    composer().requestCompose(mailto(u"mailto:b@example.org?subject=Later"_s));

    // Once that draft is closed, the requested ones open in their order.
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    QCOMPARE(fieldText(u"compose-to"_s), u"a@example.org"_s);
    // The second request is still waiting while the first is open.
    QVERIFY(composer().requestWaiting());
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Later"_s);
    QCOMPARE(fieldText(u"compose-to"_s), u"b@example.org"_s);
    // Once the last queued request is open, nothing is waiting.
    QVERIFY(!composer().requestWaiting());
}

void TestMailboxPage::mailtoWaitsForASendOnItsWay()
{
    QVERIFY(load(900));
    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    typeInto(m_window, shown(u"compose-to"_s), u"bob@example.com"_s);
    typeInto(m_window, shown(u"compose-body"_s), u"Numbers"_s);
    click(m_window, shown(u"compose-send-action"_s));
    QTRY_VERIFY(!shown(u"compose-to"_s));

    // The send may fail and reopen its own draft: the request waits for the answer.
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs"_s));
    // The 300 ms wait gives the request a chance to open too early; the composer must stay closed
    // while the send is pending.
    QTest::qWait(300);
    QVERIFY(!shown(u"compose-to"_s));
    m_app->gateway.fail(u"sendMail"_s, FakeMailApiGateway::statusError(502, u"SMTP down"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    QCOMPARE(fieldText(u"compose-to"_s), u"bob@example.com"_s);
    QCOMPARE(fieldText(u"compose-body"_s), u"Numbers"_s);
    // After the failure the user's own draft returns, and the mailto request keeps waiting.
    QVERIFY(composer().requestWaiting());

    // The user gives up on the failed draft: the requested one comes next.
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    // The request has no body, so no text from the failed draft carries over.
    QCOMPARE(fieldText(u"compose-body"_s), QString());
}

void TestMailboxPage::composeButtonStillOpensAnEmptyComposer()
{
    QVERIFY(load(900));
    // With nothing being written, a request opens the composer without a click.
    composer().requestCompose(mailto(u"mailto:a@example.org?subject=Theirs&body=Text"_s));
    QTRY_COMPARE(fieldText(u"compose-subject"_s), u"Theirs"_s);
    click(m_window, shown(u"compose-cancel"_s));
    QTRY_VERIFY(!shown(u"compose-to"_s));

    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    // The compose button gives a blank draft, not the fields of the last request.
    QCOMPARE(fieldText(u"compose-to"_s), QString());
    QCOMPARE(fieldText(u"compose-subject"_s), QString());
    QCOMPARE(fieldText(u"compose-body"_s), QString());
}

// The dialog has one draft: asked for again while it is being sent, it shows that draft, which cannot be
// sent twice, and empties once it went out.
void TestMailboxPage::composeWhileASendIsOnItsWayShowsThatDraft()
{
    QVERIFY(load(900));
    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    typeInto(m_window, shown(u"compose-to"_s), u"bob@example.com"_s);
    typeInto(m_window, shown(u"compose-body"_s), u"Numbers"_s);
    click(m_window, shown(u"compose-send-action"_s));
    QTRY_VERIFY(!shown(u"compose-to"_s));

    click(m_window, shown(u"rail-compose"_s));
    QTRY_VERIFY(shown(u"compose-to"_s));
    // The dialog shows the draft that is still being sent.
    QCOMPARE(fieldText(u"compose-body"_s), u"Numbers"_s);
    // While the send is pending both actions are disabled, so the draft cannot go out twice.
    QVERIFY(!shown(u"compose-send-action"_s)->isEnabled());
    QVERIFY(!shown(u"compose-save-draft-action"_s)->isEnabled());

    m_app->gateway.resolve(u"sendMail"_s, Sample::message(u"sent"_s));
    QTRY_COMPARE(fieldText(u"compose-body"_s), QString());
    QCOMPARE(fieldText(u"compose-to"_s), QString());
    // The send was called once, and its answer empties the draft.
    QCOMPARE(m_app->gateway.callCount(u"sendMail"_s), 1);
}

void TestMailboxPage::paneFetchesTheDetailOfTheMessageItShows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("paneShown");
    QTest::newRow("desktop") << 1200 << true;
    QTest::newRow("tablet") << 900 << true;
    QTest::newRow("phone: only the list") << 400 << false;
}

// After a folder load the wide layouts show its first message: its detail and analysis are fetched, and
// it stays unread, since the user did not open it.
void TestMailboxPage::paneFetchesTheDetailOfTheMessageItShows()
{
    QFETCH(int, width);
    QFETCH(bool, paneShown);
    QVERIFY(load(width));
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    m_app->gateway.clearCalls();
    // The message shown at start may have asked already; only what comes after the folder load counts.
    const qsizetype pendingBefore = m_app->gateway.pendingCount(u"emailDetail"_s);
    MailMessage first = Sample::message(u"a1"_s);
    first.read = false;
    first.subject = u"Quarterly numbers"_s;
    QCoro::Task<> select = m_app->controller->selectFolder(MailFolder::archive);
    m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({first, Sample::message(u"a2"_s)}));
    QVERIFY(select.isReady());
    QTRY_VERIFY(shown(u"mail-row-a1"_s));
    if (!paneShown) {
        settle();
        // On the phone no pane shows a message, so after the calls were cleared no detail is asked
        // for at all.
        QCOMPARE(m_app->gateway.callCount(u"emailDetail"_s), 0);
        return;
    }
    // Index pendingBefore is the first request made after the folder load.
    QTRY_COMPARE(m_app->gateway.pendingCount(u"emailDetail"_s), pendingBefore + 1);
    // Asked without the analysis run, which would mark it read on the backend.
    QCOMPARE(m_app->gateway.pendingArguments(u"emailDetail"_s, pendingBefore),
             QVariantList({u"a1"_s, u"en"_s, false}));
    MailMessage detail = first;
    detail.analysis = {u"Sender domain matches a verified company"_s};
    m_app->gateway.resolve(u"emailDetail"_s, detail, pendingBefore);
    QTRY_VERIFY(visibleTexts(root()).contains(u"Sender domain matches a verified company"_s));
    // The placeholder for missing analysis disappears once the answer carries analysis.
    QVERIFY(!visibleTexts(root()).contains(u"Open the message detail to fetch full AI analysis."_s));
    QCOMPARE(selectedId(m_app->controller->state()), u"a1"_s);
    // The selected copy and the list entry both stay unread, and no markRead call is made.
    QVERIFY(!m_app->controller->state().selected->read);
    QVERIFY(!m_app->controller->state().messages.constFirst().read);
    QCOMPARE(m_app->gateway.callCount(u"markRead"_s), 0);
    // Nothing more is asked for it while it stays on screen.
    settle();
    // Counts every detail call that names a1, pending or answered, to show that the shown message
    // was asked for only once.
    int asked = 0;
    for (qsizetype call = 0; call < m_app->gateway.callCount(u"emailDetail"_s); ++call)
        asked += m_app->gateway.arguments(u"emailDetail"_s, call).value(0).toString() == u"a1"_s ? 1 : 0;
    QCOMPARE(asked, 1);
}

// What the user typed into a dialog: the field's objectName and the text.
using TypedTexts = QList<QPair<QString, QString>>;

void TestMailboxPage::failedMessageActionsSpeakAndKeepWhatWasTyped_data()
{
    // Where an action starts: the toolbar (desktop), the action row at the foot of the compact pane
    // (tablet), the list's context menu, or a dialog opened from the reading pane.
    QTest::addColumn<int>("width");
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<TypedTexts>("typed");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("feedback");

    // An empty reason gives an error with no text, and the snackbar must then show the generic
    // sentence; a given reason is shown as it is.
    const QString none = QString();
    const QString generic = u"The action could not be completed."_s;
    const MailFolder inbox = MailFolder::inbox;
    QTest::newRow("Archive, toolbar")
        << 1200 << inbox << u"mail-toolbar-archive-action"_s << none << TypedTexts() << u"archive"_s
        << u"Archive is full"_s << u"Archive is full"_s;
    QTest::newRow("Spam, toolbar") << 1200 << inbox << u"mail-toolbar-spam-action"_s << none << TypedTexts()
                                   << u"markSpam"_s << none << generic;
    // In spam the spam control is the move-back action, and it calls markNotSpam.
    QTest::newRow("Inbox, toolbar") << 1200 << MailFolder::spam << u"mail-toolbar-spam-action"_s << none
                                    << TypedTexts() << u"markNotSpam"_s << u"Locked"_s << u"Locked"_s;
    QTest::newRow("Delete, toolbar") << 1200 << inbox << u"mail-toolbar-delete-action"_s << none
                                     << TypedTexts() << u"deleteMessage"_s << none << generic;
    // In trash the delete control calls deletePermanently.
    QTest::newRow("Delete forever, toolbar")
        << 1200 << MailFolder::trash << u"mail-toolbar-delete-action"_s << none << TypedTexts()
        << u"deletePermanently"_s << u"Held"_s << u"Held"_s;
    QTest::newRow("Archive, action row") << 900 << inbox << u"mail-action-archive"_s << none << TypedTexts()
                                         << u"archive"_s << u"Archive is full"_s << u"Archive is full"_s;
    QTest::newRow("Spam, action row")
        << 900 << inbox << u"mail-action-spam"_s << none << TypedTexts() << u"markSpam"_s << none << generic;
    QTest::newRow("Inbox, action row") << 900 << MailFolder::spam << u"mail-action-spam"_s << none
                                       << TypedTexts() << u"markNotSpam"_s << none << generic;
    QTest::newRow("Delete, action row") << 900 << inbox << u"mail-action-delete"_s << none << TypedTexts()
                                        << u"deleteMessage"_s << none << generic;
    QTest::newRow("Archive, list menu")
        << 1200 << inbox << u"message-context-archive"_s << none << TypedTexts() << u"archive"_s
        << u"Archive is full"_s << u"Archive is full"_s;
    // Reply and reply-all both go out through the reply call.
    QTest::newRow("Reply, dialog") << 900 << inbox << u"mail-action-reply"_s << u"mail-body-dialog-confirm"_s
                                   << TypedTexts{{u"mail-body-field"_s, u"Call me first"_s}} << u"reply"_s
                                   << u"Relay refused"_s << u"Relay refused"_s;
    QTest::newRow("Reply all, dialog")
        << 900 << inbox << u"mail-action-reply-all"_s << u"mail-body-dialog-confirm"_s
        << TypedTexts{{u"mail-body-field"_s, u"All of you"_s}} << u"reply"_s << none << generic;
    QTest::newRow("Forward, dialog") << 900 << inbox << u"mail-action-forward"_s
                                     << u"forward-dialog-confirm"_s
                                     << TypedTexts{{u"forward-recipient-field"_s, u"it@example.com"_s},
                                                   {u"forward-body-field"_s, u"Have a look"_s}}
                                     << u"forward"_s << u"Unknown recipient"_s << u"Unknown recipient"_s;
    QTest::newRow("Report Scam, dialog")
        << 900 << inbox << u"mail-action-report"_s << u"submit-scam-report"_s
        << TypedTexts{{u"scam-report-reason-field"_s, u"Fake invoice"_s},
                      {u"scam-report-evidence-field"_s, u"Header X-Origin"_s}}
        << u"reportScam"_s << none << generic;
}

void TestMailboxPage::failedMessageActionsSpeakAndKeepWhatWasTyped()
{
    QFETCH(int, width);
    QFETCH(MailFolder, folder);
    QFETCH(QString, control);
    QFETCH(QString, confirm);
    QFETCH(TypedTexts, typed);
    QFETCH(QString, call);
    QFETCH(QString, reason);
    QFETCH(QString, feedback);
    QVERIFY(load(width));
    // The harness opens in the inbox; any other folder is loaded with m1 as its only row.
    if (folder != MailFolder::inbox) {
        QCoro::Task<> select = m_app->controller->selectFolder(folder);
        m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        QVERIFY(select.isReady());
    }
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    click(m_window, shown(u"mail-row-m1"_s));
    QTRY_COMPARE(selectedId(m_app->controller->state()), u"m1"_s);
    QQuickItem *snack =
        findItem(root(), [](QQuickItem *item) { return item->objectName() == u"feedback-snackbar"_s; });
    QVERIFY(snack);
    // shownCount is read before the action, so only the failure it causes is counted.
    const int shownBefore = snack->property("shownCount").toInt();
    // failAlways makes every call of this name fail, repeats included.
    m_app->gateway.failAlways(call,
                              FakeMailApiGateway::statusError(500, reason.isEmpty() ? QString() : reason));

    // Context menu entries live in a popup, so after a right click at the row's centre they are
    // searched under the window's top item.
    if (control.startsWith(u"message-context-"_s)) {
        QQuickItem *row = shown(u"mail-row-m1"_s);
        QTest::mouseClick(m_window, Qt::RightButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QTRY_VERIFY(findVisible(topItem(m_window), control));
        click(m_window, findVisible(topItem(m_window), control));
    } else {
        QTRY_VERIFY(shown(control));
        // scrollAndClick is used because the control, such as the action row at the foot of the
        // pane, may be outside the view.
        scrollAndClick(m_window, shown(control));
    }
    for (const auto &[field, text] : typed) {
        QTRY_VERIFY(findVisible(topItem(m_window), field));
        // Dialog fields are filled through their text property rather than typed.
        findVisible(topItem(m_window), field)->setProperty("text", text);
    }
    if (!confirm.isEmpty()) {
        QTRY_VERIFY(findVisible(topItem(m_window), confirm));
        click(m_window, findVisible(topItem(m_window), confirm));
    }

    QTRY_VERIFY(m_app->gateway.callNames().contains(call));
    // Exactly one error is shown for the failed action.
    QTRY_COMPARE(snack->property("shownCount").toInt(), shownBefore + 1);
    QVERIFY(snack->property("isError").toBool());
    // The text is the reason, or the generic sentence when there is none.
    QCOMPARE(snack->property("text").toString(), feedback);
    // A dialog opens again with every text as the user left it.
    for (const auto &[field, text] : typed) {
        QTRY_VERIFY(findVisible(topItem(m_window), field));
        QCOMPARE(findVisible(topItem(m_window), field)->property("text").toString(), text);
    }
    // The failure keeps the selection on m1.
    QCOMPARE(selectedId(m_app->controller->state()), u"m1"_s);
}

void TestMailboxPage::helpOverlayIsBuiltWhenAsked()
{
    QVERIFY(load(1200));
    // The help's texts do not exist before the first F1, so none of them is found at that point.
    QVERIFY(!visibleTexts(root()).contains(u"Show this help"_s));
    QVERIFY(activate());
    QTest::keyClick(m_window, Qt::Key_F1);
    QTRY_VERIFY(visibleTexts(root()).contains(u"Show this help"_s));
}

void TestMailboxPage::softwareRendererDrawsEverySurface_data()
{
    QTest::addColumn<int>("width");
    // The control to click first (empty: none), and the item to wait for once it has opened.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opened");

    QTest::newRow("wide desktop") << 1440 << QString() << u"insights-column"_s;
    QTest::newRow("tablet") << 900 << QString() << u"mailbox-tablet"_s;
    QTest::newRow("phone") << 400 << QString() << u"mobile-nav-inbox"_s;
    QTest::newRow("settings") << 1440 << u"sidebar-settings"_s << u"settings-panel-surface"_s;
    QTest::newRow("composer") << 900 << u"rail-compose"_s << u"compose-to"_s;
    QTest::newRow("phone folder sheet") << 400 << u"mobile-folder-destination"_s << u"mobile-folder-inbox"_s;
    QTest::newRow("toolbar menu") << 1200 << u"mail-detail-more-actions"_s << u"mail-detail-toggle-read"_s;
}

// The software renderer, chosen on machines without a GPU, draws no shader effect (a surface drawn
// through one, as the style's shadows under buttons, dialogs, menus and sheets are, loses its
// background there) and draws the style's ripple at the window's corner. No screen or popup uses them.
void TestMailboxPage::softwareRendererDrawsEverySurface()
{
    QFETCH(int, width);
    QFETCH(QString, control);
    QFETCH(QString, opened);
    QVERIFY(load(width));
    QTRY_VERIFY(shown(u"mail-row-m1"_s));
    if (!control.isEmpty()) {
        QTRY_VERIFY(shown(control));
        click(m_window, shown(control));
    }
    // The search runs under the top item, so popups opened by the control are included.
    QTRY_VERIFY(findVisible(topItem(m_window), opened));

    // An empty string means no visible surface misdraws under the software renderer; otherwise the
    // string names the one that does.
    QCOMPARE(misdrawnBySoftware(topItem(m_window)), QString());
}

void TestMailboxPage::screenReaderHearsRowsAndAlerts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("English") << u"en"_s
                             << u"Unread. From Alice Example. Invoice overdue. High risk. Has attachments. "
                                u"Received 09:05."_s;
    QTest::newRow("Chinese")
        << u"zh"_s
        << u"未读。 发件人：Alice Example。 Invoice overdue。 高风险。 有附件。 接收时间 09:05。"_s;
}

// A row is one sentence in the language shown; the sync card and the feedback messages are alerts that
// are read out when they appear.
void TestMailboxPage::screenReaderHearsRowsAndAlerts()
{
    QFETCH(QString, language);
    QFETCH(QString, sentence);
    // The probe is created before anything is shown, so announcements made as items appear can be
    // checked.
    AccessibilityProbe probe;
    MailMessage invoice = Sample::message(u"inv"_s);
    invoice.sender = u"Alice Example"_s;
    invoice.subject = u"Invoice overdue"_s;
    invoice.scamScore = 82;
    invoice.riskLevel = u"HIGH"_s;
    invoice.attachments = {MailAttachment()};
    // A local time, which the row then reads as 09:05.
    invoice.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 5));
    // The harness is replaced so that the cache holds only this message.
    m_app = std::make_unique<MailboxHarness>(QList<MailMessage>{invoice});
    m_app->controller->setLocale(QLocale(language));
    QVERIFY(load(1440));
    QTRY_VERIFY(shown(u"mail-row-inv"_s));
    QQuickItem *row = shown(u"mail-row-inv"_s);
    QCOMPARE(AccessibilityProbe::role(row), QAccessible::ListItem);
    // QTRY is needed because the name has to follow the locale set just before.
    QTRY_COMPARE(AccessibilityProbe::name(row), sentence);

    QCoro::Task<> sync = m_app->controller->syncAccount(Sample::account());
    QTRY_VERIFY(shown(u"sync-progress-card"_s));
    QQuickItem *card = shown(u"sync-progress-card"_s);
    QCOMPARE(AccessibilityProbe::role(card), QAccessible::AlertMessage);
    // The card names the account being synced.
    QVERIFY2(AccessibilityProbe::name(card).contains(u"me@example.com"_s),
             qPrintable(AccessibilityProbe::name(card)));
    QVERIFY(probe.announcedWhenShown(card));

    // Failing the sync ends the task and shows an error that names the same account.
    m_app->gateway.fail(u"syncAccount"_s, FakeMailApiGateway::statusError(500));
    QVERIFY(sync.isReady());
    QTRY_VERIFY(shown(u"feedback-snackbar"_s));
    QQuickItem *snack = shown(u"feedback-snackbar"_s);
    QCOMPARE(AccessibilityProbe::role(snack), QAccessible::AlertMessage);
    QCOMPARE(AccessibilityProbe::name(snack), snack->property("text").toString());
    QVERIFY(AccessibilityProbe::name(snack).contains(u"me@example.com"_s));
    QVERIFY(probe.announcedWhenShown(snack));
}

void TestMailboxPage::messageWindowsKeepTheirMessageAndCloseWhenItIsDeleted()
{
    // Standing empty reputation answers keep the windows' extra lookups from staying pending.
    m_app->gateway.answerAlways(u"senderReputation"_s, SenderReputation());
    m_app->gateway.answerAlways(u"domainReputation"_s, DomainReputation());
    QVERIFY(load(1200));
    QVERIFY(activate());
    QTRY_VERIFY(shown(u"mail-row-m1"_s));

    // A double click on a row, and Shift+Enter on the selected one, each open a window.
    QQuickItem *first = shown(u"mail-row-m1"_s);
    // A double click at the row's centre opens m1 in a window of its own.
    QTest::mouseDClick(m_window, Qt::LeftButton, {},
                       first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
    QTRY_COMPARE(messageWindows().size(), 1);
    // The new window takes the activation, so the main window is activated again before the next
    // click and key.
    QVERIFY(activate());
    click(m_window, shown(u"mail-row-m2"_s));
    QTRY_COMPARE(selectedId(m_app->controller->state()), u"m2"_s);
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(messageWindows().size(), 2);
    // Both windows asked for details; answering them all lets each show its subject.
    answerDetails(m_app->gateway);

    QQuickWindow *windowOfM1 = nullptr;
    QQuickWindow *windowOfM2 = nullptr;
    for (QQuickWindow *window : messageWindows()) {
        if (window->objectName() == u"message-window-m1")
            windowOfM1 = window;
        else if (window->objectName() == u"message-window-m2")
            windowOfM2 = window;
    }
    QVERIFY(windowOfM1 != nullptr && windowOfM2 != nullptr);
    QTRY_COMPARE(subjectIn(windowOfM1), u"Subject m1"_s);
    QTRY_COMPARE(subjectIn(windowOfM2), u"Subject m2"_s);
    // Named for screen readers by what they show.
    QVERIFY(windowOfM1->title().contains(u"Subject m1"_s));

    // The main list changes folder; the windows keep their messages.
    QCoro::Task<> folder = m_app->controller->selectFolder(MailFolder::archive);
    m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"a1"_s)}));
    QVERIFY(folder.isReady());
    QTRY_VERIFY(shown(u"mail-row-a1"_s));
    QCOMPARE(subjectIn(windowOfM1), u"Subject m1"_s);
    QCOMPARE(subjectIn(windowOfM2), u"Subject m2"_s);

    // Deleted elsewhere: its window says so, then closes; the other stays.
    QCoro::Task<> removal = m_app->controller->moveMessage(u"m1"_s, MailFolder::inbox, MailFolder::trash);
    // The move to trash goes through deleteMessage and then reloads the page, which is answered
    // without m1.
    m_app->gateway.resolve(u"deleteMessage"_s);
    m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"a1"_s)}));
    QVERIFY(removal.isReady());
    QTRY_VERIFY(findVisible(windowOfM1->contentItem(), u"message-window-notice"_s) != nullptr);
    // The window shows its notice first and closes later, hence the longer timeout.
    QTRY_COMPARE_WITH_TIMEOUT(messageWindows().size(), 1, 5000);
    QCOMPARE(messageWindows().constFirst()->objectName(), u"message-window-m2"_s);
}

QTEST_MAIN(TestMailboxPage)
#include "test_mailbox_page.moc"
