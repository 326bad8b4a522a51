// A message as one object: a window's document loads its own detail, analysis and reputation, keeps
// its message while the mailbox moves on, and its actions resolve with their outcome.
#include "app_services.h"
#include "controller_fixture.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "message_document.h"
#include "reader_backend.h"

#include <QTest>
#include <memory>

namespace {

QList<MailMessage> inbox()
{
    return {Sample::message(u"m1"_s), Sample::message(u"m2"_s, u"bob@bank.example"_s),
            Sample::message(u"m3"_s)};
}

// Builds the full detail the gateway returns for `id`. It is marked read, has a body and one
// attachment, and carries either a finished analysis (score 72, HIGH) or a pending one (score 0,
// LOW). That is why a test can tell a refetched detail apart from the first one by its risk level
// alone.
MailMessage detailOf(const QString &id, bool pending = false)
{
    MailMessage detail = Sample::message(id, u"bob@bank.example"_s);
    detail.body = u"Hello from "_s + id;
    detail.read = true;
    detail.analysisPending = pending;
    detail.scamScore = pending ? 0 : 72;
    detail.riskLevel = pending ? u"LOW"_s : u"HIGH"_s;
    MailAttachment attachment;
    attachment.id = u"att-1"_s;
    attachment.fileName = u"invoice.pdf"_s;
    detail.attachments = {attachment};
    return detail;
}

// A reputation with only the trust score filled in. The fixture answers every sender lookup with
// 40, and the tests read that same 40 back through `reputation()`.
SenderReputation senderReputation(qint64 trust)
{
    SenderReputation reputation;
    reputation.trustScore = trust;
    return reputation;
}

// Completes with the task's result; stays empty while it runs.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    *result = co_await task;
}

// A signed-in app over a fake gateway with the three inbox rows loaded. Each `resolve` completes
// the call that sign-in has reached at that point, so the login, user, account and first mailbox
// page answers go in that order.
struct DocumentFixture
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    SystemBrowserAppLinkLauncher links{[](const QUrl &) { return true; }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;

    DocumentFixture()
    {
        // `answerAlways` keeps one answer for every call of that name, so update checks and
        // reputation lookups never wait on a test. `resolve` only completes a call that has
        // already been made.
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
        // The sign-in task is held in a local while the resolves below step it through login,
        // user, account and the mailbox page.
        QCoro::Task<> signIn = controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page(inbox()));
        // Set after sign-in so that every later detail load finds its sender and domain lookups
        // already answered.
        gateway.answerAlways(u"senderReputation"_s, senderReputation(40));
        gateway.answerAlways(u"domainReputation"_s, DomainReputation());
        // Tests then see only their own gateway calls. For example,
        // theSelectionDocumentFollowsTheMailbox expects exactly one emailDetail call.
        gateway.clearCalls();
    }

    MailControllerState &controller() { return services->controller(); }

    // A window's document of `id` with its detail there.
    std::unique_ptr<MessageDocument> openWindow(const QString &id)
    {
        // `setMessageId` starts the detail load and the `resolve` right after it answers that
        // load. Clearing the calls afterwards lets an action test compare `arguments(gatewayCall)`
        // without the load's arguments in the way.
        auto document = std::make_unique<MessageDocument>(controller(), services->languageSwitcher(), false);
        document->setMessageId(id);
        gateway.resolve(u"emailDetail"_s, detailOf(id));
        gateway.clearCalls();
        return document;
    }
};

} // namespace

class TestMessageDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWindowLoadsItsDetailAnalysisAndReputation();
    void aPendingAnalysisIsFetchedOnceMore();
    void aFailedDetailSaysSoAndAnotherIdStartsAgain();
    void anAnswerForAnEarlierIdIsDropped();
    void aWindowKeepsItsMessageWhenTheListChangesFolder();
    void actionsResolveWithTheirOutcome_data();
    void actionsResolveWithTheirOutcome();
    void aMessageDeletedElsewhereMarksItsWindow_data();
    void aMessageDeletedElsewhereMarksItsWindow();
    void theSelectionDocumentFollowsTheMailbox();
};

// Until the detail arrives, the document shows the mailbox row with `detailMissing()` set. Once
// the detail lands, the record, the body model, the risk read-out and the reputation are all
// filled. The mailbox row for m2 turns read while its selection stays on m1.
void TestMessageDocument::aWindowLoadsItsDetailAnalysisAndReputation()
{
    DocumentFixture f;
    MessageDocument document(f.controller(), f.services->languageSwitcher(), false);
    document.setMessageId(u"m2"_s);

    // The list row shows while the detail is on its way; the window opened it, so the analysis is asked.
    QVERIFY(document.hasMessage());
    QVERIFY(document.detailMissing());
    QCOMPARE(f.gateway.arguments(u"emailDetail"_s), (QVariantList{u"m2"_s, u"en"_s, true}));
    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m2"_s));

    QVERIFY(!document.detailMissing());
    QCOMPARE(document.record()->scamScore, 72);
    QCOMPARE(document.body()->rowCount(), 1);
    QVERIFY(!document.riskAccessibleText().isEmpty());
    // The mailbox's row takes the detail (now read); its selection stays where it was.
    QVERIFY(f.controller().state().messages.at(1).read);
    QCOMPARE(f.controller().state().selected->id, u"m1"_s);
    // The 40 comes from the fixture's `answerAlways` on senderReputation. The lookup is made with
    // the detail's sender address.
    QCOMPARE(document.reputation().value<ReputationInsight>().sender.trustScore, 40);
    QCOMPARE(f.gateway.lastArguments(u"senderReputation"_s).value(0).toString(), u"bob@bank.example"_s);
}

// When the detail comes back with its analysis pending, one sleep is started, and after it a
// single refetch asks for the detail without a new analysis. A finished answer then stops the
// retries, so the call count is two: the first load plus one refetch.
void TestMessageDocument::aPendingAnalysisIsFetchedOnceMore()
{
    DocumentFixture f;
    MessageDocument document(f.controller(), f.services->languageSwitcher(), false);
    document.setMessageId(u"m2"_s);
    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m2"_s, true));
    QVERIFY(document.record()->analysisPending);

    // Exactly one sleep is waiting after the pending answer. Resolving it lets the refetch go out.
    QCOMPARE(f.gateway.pendingCount(u"sleep"_s), 1);
    f.gateway.resolve(u"sleep"_s);
    // Without asking for another analysis.
    QCOMPARE(f.gateway.lastArguments(u"emailDetail"_s), (QVariantList{u"m2"_s, u"en"_s, false}));
    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m2"_s, false));

    QVERIFY(!document.record()->analysisPending);
    QCOMPARE(document.record()->riskLevel, u"HIGH"_s);
    // No further sleep is queued once the analysis is no longer pending.
    QCOMPARE(f.gateway.pendingCount(u"sleep"_s), 0);
    QCOMPARE(f.gateway.callCount(u"emailDetail"_s), 2);
}

// A failed window load sets `loadFailed()` but leaves the row showing and the controller's error
// empty. Setting another id clears the failure before the new answer even arrives.
void TestMessageDocument::aFailedDetailSaysSoAndAnotherIdStartsAgain()
{
    DocumentFixture f;
    MessageDocument document(f.controller(), f.services->languageSwitcher(), false);
    document.setMessageId(u"m2"_s);
    // A status-500 failure on the one pending detail call.
    f.gateway.fail(u"emailDetail"_s, FakeMailApiGateway::statusError(500));

    QVERIFY(document.loadFailed());
    // The row stays on screen; the mailbox shows no error for a window's load.
    QVERIFY(document.detailMissing());
    QVERIFY(!f.controller().state().error);

    document.setMessageId(u"m3"_s);
    // The flag drops as soon as the new id is set, while its load is still running.
    QVERIFY(!document.loadFailed());
    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m3"_s));
    QCOMPARE(document.record()->id, u"m3"_s);
    QVERIFY(!document.detailMissing());
}

// Both ids are set before any answer. The m2 answer arrives first and is ignored: the record stays
// on the m3 row with its detail still missing and no reputation taken. Only the m3 answer fills
// the document.
void TestMessageDocument::anAnswerForAnEarlierIdIsDropped()
{
    DocumentFixture f;
    MessageDocument document(f.controller(), f.services->languageSwitcher(), false);
    document.setMessageId(u"m2"_s);
    document.setMessageId(u"m3"_s);

    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m2"_s));
    QCOMPARE(document.record()->id, u"m3"_s);
    QVERIFY(document.detailMissing());
    // No reputation is taken for the earlier message.
    QVERIFY(!document.reputation().isValid());

    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m3"_s));
    QCOMPARE(document.record()->id, u"m3"_s);
    QVERIFY(!document.detailMissing());
}

// Switching the mailbox to archive replaces the list with a single row, a1, and moves the
// selection there. The window's document keeps m2, its loaded detail and the inbox folder its
// actions use.
void TestMessageDocument::aWindowKeepsItsMessageWhenTheListChangesFolder()
{
    DocumentFixture f;
    const auto document = f.openWindow(u"m2"_s);
    QCoro::Task<> folder = f.controller().selectFolder(MailFolder::archive);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"a1"_s)}));
    // The folder switch finishes on this one page answer.
    QVERIFY(folder.isReady());

    QCOMPARE(document->record()->id, u"m2"_s);
    QVERIFY(!document->detailMissing());
    // Its controls keep the folder it was opened in.
    QCOMPARE(document->folder(), int(MailFolder::inbox));
    QCOMPARE(f.controller().state().selected->id, u"a1"_s);
}

// Every action appears twice, once with the gateway answering and once with a failure. Each row
// names the gateway call the action must make and the arguments it must pass. Note that the
// "inbox" action maps to markNotSpam.
void TestMessageDocument::actionsResolveWithTheirOutcome_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("gatewayCall");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("succeeds");

    // Moves and deletions send only the message id.
    const QVariantList idOnly{u"m2"_s};
    const struct
    {
        const char *name;
        QString call;
        QVariantList arguments;
    } actions[] = {
        {"archive", u"archive"_s, idOnly},
        {"spam", u"markSpam"_s, idOnly},
        {"inbox", u"markNotSpam"_s, idOnly},
        {"trash", u"deleteMessage"_s, idOnly},
        {"delete for good", u"deletePermanently"_s, idOnly},
        {"reply", u"reply"_s, {u"m2"_s, u"Thanks"_s, false}},
        {"reply all", u"reply"_s, {u"m2"_s, u"Thanks"_s, true}},
        {"forward", u"forward"_s, {u"m2"_s, u"eve@example.com"_s, u"FYI"_s}},
        {"report", u"reportScam"_s, {u"m2"_s, u"phishing"_s, u"Fake invoice"_s}},
    };
    for (const auto &row : actions) {
        QTest::addRow("%s succeeds", row.name)
            << QString::fromLatin1(row.name) << row.call << row.arguments << true;
        QTest::addRow("%s fails", row.name)
            << QString::fromLatin1(row.name) << row.call << row.arguments << false;
    }
}

// Opens a window on m2, starts the chosen action, and checks the gateway call and its arguments
// before answering it. A failure must resolve the task to false and set one actionFailed error on
// the controller. A success must resolve to true with no error, and only trash and permanent
// delete mark the document deleted.
void TestMessageDocument::actionsResolveWithTheirOutcome()
{
    QFETCH(QString, action);
    QFETCH(QString, gatewayCall);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, succeeds);

    DocumentFixture f;
    const auto document = f.openWindow(u"m2"_s);
    // Each name picks one document call. Any name not matched, which here is only "report", falls
    // through to `reportWith`.
    QCoro::Task<bool> task = [&] {
        if (action == u"archive")
            return document->move(MailFolder::archive);
        if (action == u"spam")
            return document->move(MailFolder::spam);
        if (action == u"inbox")
            return document->move(MailFolder::inbox);
        if (action == u"trash")
            return document->move(MailFolder::trash);
        if (action == u"delete for good")
            return document->removePermanently();
        if (action == u"reply")
            return document->replyWith(u"Thanks"_s, false);
        if (action == u"reply all")
            return document->replyWith(u"Thanks"_s, true);
        if (action == u"forward")
            return document->forwardWith(u"FYI"_s, u"eve@example.com"_s);
        return document->reportWith(u"phishing"_s, u"Fake invoice"_s);
    }();
    // Shared so that the `keep` coroutine can write the outcome where this test reads it. The
    // optional stays empty until the action's task completes.
    const auto result = std::make_shared<std::optional<bool>>();
    QCoro::Task<> watched = keep(std::move(task), result);

    // The call is already made, with the expected arguments, before any answer is given.
    QCOMPARE(f.gateway.arguments(gatewayCall), arguments);
    if (!succeeds) {
        // A 409 with a reason text. The task must complete on this failure alone, with no mailbox
        // reload.
        f.gateway.fail(gatewayCall, FakeMailApiGateway::statusError(409, u"Not allowed now"_s));
        QVERIFY(watched.isReady());
        QCOMPARE(*result, std::optional<bool>(false));
        // The one place a failure shows: the controller's error, with the backend's reason.
        QVERIFY(f.controller().state().error);
        QCOMPARE(f.controller().state().error->kind(), AppFeedbackKind::actionFailed);
        // A trash or permanent delete that fails leaves the window unmarked.
        QVERIFY(!document->deleted());
        return;
    }
    // A report is answered with a count and a confidence, after which notifications and the unread
    // count are fetched. The record ends with reportedCount 3 and trustScore 70.
    if (action == u"report") {
        ReportScamResult reported;
        reported.reportCount = 3;
        reported.confidenceScore = 30;
        f.gateway.resolve(gatewayCall, reported);
        f.gateway.resolve(u"notifications"_s, QList<NotificationItem>());
        f.gateway.resolve<qint64>(u"unreadNotificationCount"_s, 0);
        QCOMPARE(document->record()->reportedCount, 3);
        QCOMPARE(document->record()->trustScore, 70);
    } else {
        // The other actions return no value and are followed by a mailbox page reload, which the
        // task waits for before it completes.
        f.gateway.resolve(gatewayCall);
        // The mailbox's folder is shown again after the action.
        f.gateway.resolve(u"mailboxPage"_s, Sample::page(inbox()));
    }
    QVERIFY(watched.isReady());
    QCOMPARE(*result, std::optional<bool>(true));
    QVERIFY(!f.controller().state().error);
    // Moving to trash also counts as deleted for the window, while archive, spam and inbox moves
    // do not.
    QCOMPARE(document->deleted(), action == u"trash" || action == u"delete for good");
}

void TestMessageDocument::aMessageDeletedElsewhereMarksItsWindow_data()
{
    QTest::addColumn<QString>("deletedId");
    QTest::addColumn<bool>("windowDeleted");

    QTest::newRow("its message") << u"m2"_s << true;
    QTest::newRow("another message") << u"m1"_s << false;
}

// Two windows are open, one on m2 and one on the row under test. The second window trashes its
// message. When that message is m2, the first window is marked deleted with exactly one
// `deletedChanged`. When it is m1, the first window is untouched. The reader pane's selection
// document is never marked in either case.
void TestMessageDocument::aMessageDeletedElsewhereMarksItsWindow()
{
    QFETCH(QString, deletedId);
    QFETCH(bool, windowDeleted);

    DocumentFixture f;
    const auto window = f.openWindow(u"m2"_s);
    const auto other = f.openWindow(deletedId);
    QSignalSpy deletedSpy(window.get(), &MessageDocument::deletedChanged);
    // Trashing goes through deleteMessage and then a mailbox reload, and both are answered below.
    QCoro::Task<bool> removal = other->move(MailFolder::trash);
    f.gateway.resolve(u"deleteMessage"_s);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page(inbox()));

    QVERIFY(removal.isReady());
    QCOMPARE(window->deleted(), windowDeleted);
    QCOMPARE(deletedSpy.count(), windowDeleted ? 1 : 0);
    // The pane's document never closes: it moves on with the selection.
    QVERIFY(!f.services->reader().selection()->deleted());
}

// The reader's selection document mirrors the controller's selection. It changes id when the
// mailbox selection changes, it relies on the controller's single detail load, and it ignores ids
// set on it directly.
void TestMessageDocument::theSelectionDocumentFollowsTheMailbox()
{
    DocumentFixture f;
    // After sign-in it points at m1, the first inbox row.
    MessageDocument &selection = *f.services->reader().selection();
    QCOMPARE(selection.messageId(), u"m1"_s);

    // Index 2 is m3.
    f.controller().selectMessage(f.controller().state().messages.at(2));
    QCOMPARE(selection.messageId(), u"m3"_s);
    // The controller loads the selection's detail; the document starts no load of its own.
    QCOMPARE(f.gateway.callCount(u"emailDetail"_s), 1);
    f.gateway.resolve(u"emailDetail"_s, detailOf(u"m3"_s));
    QVERIFY(!selection.detailMissing());
    // The selection document takes the same reputation as a window does: the fixture's 40.
    QCOMPARE(selection.reputation().value<ReputationInsight>().sender.trustScore, 40);

    // Setting an id by hand does nothing to it.
    selection.setMessageId(u"m2"_s);
    // The manual `setMessageId` call is ignored, so the id is still the controller's selection.
    QCOMPARE(selection.messageId(), u"m3"_s);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestMessageDocument)
#include "test_message_document.moc"
