// Actions on the selected message: moves and their reload, read state, reply, forward, scam report and
// attachment download.
#include "controller_fixture.h"
#include "task_outcome.h"

namespace {

// Each value names one operation on the selected message, so the data rows of several tests can
// share one list and go through run.
enum class Action
{
    archive,
    spam,
    toInbox,
    trash,
    deleteForever,
    reply,
    replyAll,
    forward,
    report,
};

// Forwards to the controller with fixed texts, which the data rows repeat in their expected
// gateway arguments. Forward takes the note before the recipient here, but the gateway call
// carries the recipient first.
QCoro::Task<> run(MailControllerState &controller, Action action)
{
    switch (action) {
    case Action::archive:
        return controller.archiveSelected();
    case Action::spam:
        return controller.markSelectedAsSpam();
    case Action::toInbox:
        return controller.moveSelectedToInbox();
    case Action::trash:
        return controller.deleteSelected();
    case Action::deleteForever:
        return controller.deleteSelectedPermanently();
    case Action::reply:
        return controller.replySelected(u"Thanks"_s);
    case Action::replyAll:
        return controller.replyAllSelected(u"Thanks all"_s);
    case Action::forward:
        return controller.forwardSelected(u"FYI"_s, u"carol@example.com"_s);
    case Action::report:
        return controller.reportSelected(u"Fake invoice link"_s, u"phishing"_s);
    }
    // Every case returns, so this is reached only for a value outside the listed ones; it also
    // keeps control from falling off the end of a function that must return a task.
    throw std::logic_error("unknown action");
}

// The mailbox cached at the last run, shown without a session: no backend call is made at start.
MailControllerState &startCached(ControllerFixture &f, const QList<MailMessage> &messages,
                                 MailFolder folder = MailFolder::inbox)
{
    // Only the stored snapshot is filled in, so the controller shows these messages from the
    // cache. With an empty list nothing is selected, which actionsWithoutSelectionDoNothing
    // checks.
    AppPreferencesSnapshot stored;
    stored.mailboxSnapshot = Sample::snapshot(messages, folder);
    f.start(stored);
    // Forgets what start recorded in the fake store, so later checks see only what the action
    // itself writes.
    f.store.clearCalls();
    return *f.controller;
}

// Builds the report answer. The confidence becomes the message's confidence score, and its trust
// score is 100 minus confidence, held within 0 to 100; reportClampsTrustScore checks this.
ReportScamResult reportResult(qint64 reportCount, qint64 confidence)
{
    ReportScamResult result;
    result.id = u"report-1"_s;
    result.reportCount = reportCount;
    result.confidenceScore = confidence;
    return result;
}

// Builds a notification used as the answer to the notifications call in the report chain.
NotificationItem notification(const QString &id, bool read)
{
    NotificationItem item;
    item.id = id;
    item.title = u"Report received"_s;
    item.read = read;
    return item;
}

} // namespace

// Lets QTest::addColumn<Action> and QFETCH carry Action values in data rows.
Q_DECLARE_METATYPE(Action)

class TestControllerActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesCallTheirOperationThenReloadTheFolder_data();
    void movesCallTheirOperationThenReloadTheFolder();
    void failuresPassOnWithStateUnchanged_data();
    void failuresPassOnWithStateUnchanged();
    void actionsWithoutSelectionDoNothing_data();
    void actionsWithoutSelectionDoNothing();

    void toggleReadAsksTheOppositeState_data();
    void toggleReadAsksTheOppositeState();
    void toggleReadFailureShowsDetailError();

    void reportClampsTrustScore_data();
    void reportClampsTrustScore();
    void reportAnswerUpdatesReportedMessageAfterSelectionChange();

    void downloadAttachment_data();
    void downloadAttachment();
};

// Each row gives the folder shown, the single gateway call expected and its arguments. Moving to
// the inbox depends on the folder: markNotSpam from spam and archive, restore from trash. Reply
// and reply all share the reply call and differ only in the trailing flag.
void TestControllerActions::movesCallTheirOperationThenReloadTheFolder_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("arguments");

    // Moves carry only the id of the selection, which is m1, the first cached message.
    const QVariantList idOnly{u"m1"_s};
    QTest::newRow("archive") << Action::archive << MailFolder::inbox << u"archive"_s << idOnly;
    QTest::newRow("spam") << Action::spam << MailFolder::inbox << u"markSpam"_s << idOnly;
    QTest::newRow("inbox from spam") << Action::toInbox << MailFolder::spam << u"markNotSpam"_s << idOnly;
    QTest::newRow("inbox from archive")
        << Action::toInbox << MailFolder::archive << u"markNotSpam"_s << idOnly;
    QTest::newRow("inbox from trash") << Action::toInbox << MailFolder::trash << u"restore"_s << idOnly;
    QTest::newRow("trash") << Action::trash << MailFolder::inbox << u"deleteMessage"_s << idOnly;
    QTest::newRow("delete for good") << Action::deleteForever << MailFolder::trash << u"deletePermanently"_s
                                     << idOnly;
    QTest::newRow("reply") << Action::reply << MailFolder::inbox << u"reply"_s
                           << QVariantList{u"m1"_s, u"Thanks"_s, false};
    QTest::newRow("reply all") << Action::replyAll << MailFolder::archive << u"reply"_s
                               << QVariantList{u"m1"_s, u"Thanks all"_s, true};
    QTest::newRow("forward") << Action::forward << MailFolder::inbox << u"forward"_s
                             << QVariantList{u"m1"_s, u"carol@example.com"_s, u"FYI"_s};
}

// Follows one action through two waits: first its own call is answered, then a reload of page 0 of
// the same folder, whose answer replaces the list.
void TestControllerActions::movesCallTheirOperationThenReloadTheFolder()
{
    QFETCH(Action, action);
    QFETCH(MailFolder, folder);
    QFETCH(QString, call);
    QFETCH(QVariantList, arguments);
    ControllerFixture f;
    MailControllerState &controller =
        startCached(f, {Sample::message(u"m1"_s), Sample::message(u"m2"_s)}, folder);

    // The watch record lets the test check afterwards that the task ended, and whether it threw.
    const auto outcome = watch(run(controller, action));
    // Only the operation itself is pending at this point; the reload has not been asked for yet.
    QCOMPARE(f.gateway.pendingNames(), QStringList{call});
    QCOMPARE(f.gateway.pendingArguments(call), arguments);
    // Nothing changes until the backend has answered.
    QVERIFY(!f.state().loading);

    // The reload starts only once the operation has answered. It asks with a null first value, the
    // folder's path segment, an empty keyword and page 0, and only then turns loading on.
    f.gateway.resolve(call);
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), pathSegment(folder), QString(), 0}));
    QVERIFY(f.state().loading);
    // The reloaded page holds only m2, as if m1 had left the folder.
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m2"_s)}));

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QVERIFY(!f.state().loading);
    QCOMPARE(f.state().folder, folder);
    QCOMPARE(ids(f.state().messages), QStringList{u"m2"_s});
    // m1 is gone, so the selection falls to the first message of the new list.
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    QVERIFY(!f.state().notice && !f.state().error);
}

// answeredFirst lists the calls that succeed before failingCall fails. For report this walks the
// chain reportScam, notifications, unreadNotificationCount, so each step gets its own failure
// case.
void TestControllerActions::failuresPassOnWithStateUnchanged_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("answeredFirst");
    QTest::addColumn<QString>("failingCall");

    QTest::newRow("archive") << Action::archive << QStringList() << u"archive"_s;
    QTest::newRow("spam") << Action::spam << QStringList() << u"markSpam"_s;
    QTest::newRow("inbox") << Action::toInbox << QStringList() << u"markNotSpam"_s;
    QTest::newRow("trash") << Action::trash << QStringList() << u"deleteMessage"_s;
    QTest::newRow("delete for good") << Action::deleteForever << QStringList() << u"deletePermanently"_s;
    QTest::newRow("reply") << Action::reply << QStringList() << u"reply"_s;
    QTest::newRow("reply all") << Action::replyAll << QStringList() << u"reply"_s;
    QTest::newRow("forward") << Action::forward << QStringList() << u"forward"_s;
    QTest::newRow("report") << Action::report << QStringList() << u"reportScam"_s;
    QTest::newRow("report, notifications")
        << Action::report << QStringList{u"reportScam"_s} << u"notifications"_s;
    QTest::newRow("report, unread count")
        << Action::report << QStringList{u"reportScam"_s, u"notifications"_s} << u"unreadNotificationCount"_s;
}

void TestControllerActions::failuresPassOnWithStateUnchanged()
{
    QFETCH(Action, action);
    QFETCH(QStringList, answeredFirst);
    QFETCH(QString, failingCall);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // A copy taken before the action, so the list and selection can be compared at the end.
    const MailState before = f.state();
    // Counts stateChanged emissions; a failed action must emit none.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    const auto outcome = watch(run(controller, action));
    // Gives each earlier step an answer of the type it expects: a report result for reportScam and
    // a notification list for notifications.
    for (const QString &call : answeredFirst) {
        if (call == u"reportScam"_s)
            f.gateway.resolve(call, reportResult(3, 80));
        else
            f.gateway.resolve(call, QList<NotificationItem>{notification(u"n1"_s, false)});
    }
    // The failure reaches the caller as an exception rather than becoming an error in the state.
    f.gateway.fail(failingCall, FakeMailApiGateway::statusError(409, u"Message was moved"_s));

    QVERIFY(outcome->finished);
    // errorAs rethrows the stored exception and keeps it only if it is an ApiError.
    const std::optional<ApiError> error = outcome->errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 409);
    QCOMPARE(MailControllerState::apiErrorMessage(outcome->error), u"Message was moved"_s);
    // No reload, no feedback, not a single publication.
    QCOMPARE(published.count(), 0);
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), 0);
    QCOMPARE(ids(f.state().messages), ids(before.messages));
    QCOMPARE(f.state().selected, before.selected);
    QVERIFY(!f.state().notice && !f.state().error);
}

void TestControllerActions::actionsWithoutSelectionDoNothing_data()
{
    QTest::addColumn<Action>("action");
    QTest::newRow("archive") << Action::archive;
    QTest::newRow("spam") << Action::spam;
    QTest::newRow("inbox") << Action::toInbox;
    QTest::newRow("trash") << Action::trash;
    QTest::newRow("delete for good") << Action::deleteForever;
    QTest::newRow("reply") << Action::reply;
    QTest::newRow("reply all") << Action::replyAll;
    QTest::newRow("forward") << Action::forward;
    QTest::newRow("report") << Action::report;
}

// With an empty cache there is no selection. Every action must end at once, without calling the
// gateway or publishing.
void TestControllerActions::actionsWithoutSelectionDoNothing()
{
    QFETCH(Action, action);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    QVERIFY(!f.state().selected);
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    const auto outcome = watch(run(controller, action));
    // No gateway call was made, so the task has already completed by the time watch returns.
    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QVERIFY(f.gateway.calls().isEmpty());
    QCOMPARE(published.count(), 0);

    // Toggling the read state asks nothing either.
    const auto toggle = watch(controller.toggleSelectedRead());
    QVERIFY(toggle->finished);
    QVERIFY(f.gateway.calls().isEmpty());
}

void TestControllerActions::toggleReadAsksTheOppositeState_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("call");
    QTest::newRow("unread message is marked read") << false << u"markRead"_s;
    QTest::newRow("read message is marked unread") << true << u"markUnread"_s;
}

// The call follows the message's current read flag: markRead for an unread message, markUnread for
// a read one.
void TestControllerActions::toggleReadAsksTheOppositeState()
{
    QFETCH(bool, read);
    QFETCH(QString, call);
    ControllerFixture f;
    MailMessage first = Sample::message(u"m1"_s);
    first.read = read;
    MailControllerState &controller = startCached(f, {first, Sample::message(u"m2"_s)});

    const auto outcome = watch(controller.toggleSelectedRead());
    QCOMPARE(f.gateway.pendingNames(), QStringList{call});
    QCOMPARE(f.gateway.pendingArguments(call), QVariantList{u"m1"_s});
    // The answer also changes the subject. The controller therefore stores the backend's message
    // as sent instead of only flipping the flag locally.
    MailMessage answered = first;
    answered.read = !read;
    answered.subject = u"As the backend has it"_s;
    f.gateway.resolve(call, answered);

    QVERIFY(outcome->finished);
    QCOMPARE(*f.state().selected, answered);
    QCOMPARE(f.state().messages.constFirst(), answered);
    // The message is replaced in place; the list keeps both rows.
    QCOMPARE(f.state().messages.size(), 2);
    QVERIFY(!f.state().error);
}

// A failing toggle does not throw, unlike the moves. The task ends cleanly, and the failure
// becomes a detail-loading error in the state, with read still false in both the selection and the
// list.
void TestControllerActions::toggleReadFailureShowsDetailError()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s)});

    const auto outcome = watch(controller.toggleSelectedRead());
    f.gateway.fail(u"markRead"_s, FakeMailApiGateway::connectionError());

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QVERIFY(f.state().error);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadMessageDetail);
    QVERIFY(!f.state().selected->read);
    QVERIFY(!f.state().messages.constFirst().read);
}

// Trust is 100 minus confidence, held within 0 to 100. For example, 80 gives 20, 130 gives -30 and
// so 0, and -5 gives 105 and so 100.
void TestControllerActions::reportClampsTrustScore_data()
{
    QTest::addColumn<qint64>("confidence");
    QTest::addColumn<qint64>("trust");
    QTest::newRow("confidence 80") << qint64(80) << qint64(20);
    QTest::newRow("confidence 0") << qint64(0) << qint64(100);
    QTest::newRow("confidence 100") << qint64(100) << qint64(0);
    QTest::newRow("confidence above 100") << qint64(130) << qint64(0);
    QTest::newRow("confidence below 0") << qint64(-5) << qint64(100);
}

void TestControllerActions::reportClampsTrustScore()
{
    QFETCH(qint64, confidence);
    QFETCH(qint64, trust);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    const auto outcome = watch(controller.reportSelected(u"Fake invoice link"_s, u"phishing"_s));
    QCOMPARE(f.gateway.pendingArguments(u"reportScam"_s),
             QVariantList({u"m1"_s, u"Fake invoice link"_s, u"phishing"_s}));
    // A report count of 7 must come back as reportedCount and as the notice's count parameter.
    f.gateway.resolve(u"reportScam"_s, reportResult(7, confidence));
    // The notifications are asked after the report, the unread count after them.
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"notifications"_s});
    f.gateway.resolve(u"notifications"_s,
                      QList<NotificationItem>{notification(u"n1"_s, false), notification(u"n2"_s, true)});
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"unreadNotificationCount"_s});
    f.gateway.resolve<qint64>(u"unreadNotificationCount"_s, 1);

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    // The whole three-step chain publishes once, at its end.
    QCOMPARE(published.count(), 1);
    const MailState &state = f.state();
    QCOMPARE(state.selected->trustScore, trust);
    // The confidence is stored as received, even outside 0 to 100; only the trust score is
    // clamped.
    QCOMPARE(state.selected->confidenceScore, confidence);
    QCOMPARE(state.selected->reportedCount, 7);
    // The first row is kept equal to the selection and m2 is untouched. A report triggers no
    // reload, unlike the moves.
    QCOMPARE(state.messages.constFirst(), *state.selected);
    QCOMPARE(state.messages.at(1), Sample::message(u"m2"_s));
    QCOMPARE(state.notifications.size(), 2);
    QCOMPARE(state.unreadNotificationCount, 1);
    QVERIFY(state.notice);
    QCOMPARE(kindOf(state.notice), AppFeedbackKind::reportedByUsers);
    QCOMPARE(state.notice->parameter(u"count"_s), u"7"_s);
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), 0);
}

// The answer goes to the message that was reported, found in the list by id, not to whatever is
// selected when the answer comes back.
void TestControllerActions::reportAnswerUpdatesReportedMessageAfterSelectionChange()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s), Sample::message(u"m2"_s)});

    const auto outcome = watch(controller.reportSelected(u"evidence"_s, u"reason"_s));
    // The user opens another message while the report is on its way.
    controller.selectMessage(f.state().messages.at(1));
    f.gateway.resolve(u"reportScam"_s, reportResult(4, 90));
    f.gateway.resolve(u"notifications"_s, QList<NotificationItem>());
    f.gateway.resolve<qint64>(u"unreadNotificationCount"_s, 0);

    QVERIFY(outcome->finished);
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    // m2, now selected, keeps its own count. m1's row gets the report, with trust 100 - 90 = 10.
    QCOMPARE(f.state().selected->reportedCount, 0);
    QCOMPARE(f.state().messages.constFirst().reportedCount, 4);
    QCOMPARE(f.state().messages.constFirst().trustScore, 10);
    QCOMPARE(f.state().notice->parameter(u"count"_s), u"4"_s);
}

void TestControllerActions::downloadAttachment_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("prepared") << false;
    QTest::newRow("refused") << true;
}

// Either way the task ends without an exception; the result shows only as a notice or an error in
// the state.
void TestControllerActions::downloadAttachment()
{
    QFETCH(bool, fails);
    ControllerFixture f;
    // No message needs to be selected.
    MailControllerState &controller = startCached(f, {});
    MailAttachment attachment;
    attachment.id = u"att-9"_s;
    attachment.fileName = u"invoice.pdf"_s;

    const auto outcome = watch(controller.downloadAttachment(attachment));
    // The file name goes along: the client saves the file under it.
    QCOMPARE(f.gateway.pendingArguments(u"downloadAttachment"_s),
             (QVariantList{u"att-9"_s, u"invoice.pdf"_s}));
    if (fails)
        f.gateway.fail(u"downloadAttachment"_s, FakeMailApiGateway::statusError(404));
    else
        f.gateway.resolve(u"downloadAttachment"_s, u"/downloads/invoice (2).pdf"_s);

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    if (fails) {
        QVERIFY(!f.state().notice);
        QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToDownloadFile);
    } else {
        QVERIFY(!f.state().error);
        QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::downloadPrepared);
        QCOMPARE(f.state().notice->parameter(u"fileName"_s), u"invoice.pdf"_s);
    }
}

QTEST_GUILESS_MAIN(TestControllerActions)
#include "test_controller_actions.moc"
