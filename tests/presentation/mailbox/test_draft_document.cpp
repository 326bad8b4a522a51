// A draft as one object: its send, save, analysis and attachment pick resolve with their outcome, a
// failure keeps everything the user wrote, and two drafts never share anything.
#include "app_services.h"
#include "controller_fixture.h"
#include "draft_document.h"
#include "infrastructure/system_browser_app_link_launcher.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Completes with the task's result; stays empty while it runs.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    *result = co_await task;
}

// An operation on its way, and its result once it completes.
struct Outcome
{
    // Starts the operation at once through keep; an operation that finishes without waiting is
    // ready as soon as the Outcome exists.
    explicit Outcome(QCoro::Task<bool> operation)
        : task(keep(std::move(operation), result))
    {}
    bool ready() const { return task.isReady(); }
    // Empty while the operation runs, otherwise the bool it finished with.
    std::optional<bool> value() const { return *result; }

    // Declared before task, so it is built before the constructor hands it to keep; the coroutine
    // holds its own copy of the pointer and writes the result through it.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    QCoro::Task<> task;
};

// Scores of 60 and up are HIGH, lower ones LOW: 82 and 70 give HIGH, 20 gives LOW.
ScamAnalysisPreview preview(qint64 scamScore)
{
    ScamAnalysisPreview preview;
    preview.scamScore = scamScore;
    preview.riskLevel = scamScore >= 60 ? u"HIGH"_s : u"LOW"_s;
    preview.explanation = {u"Urgent payment request"_s};
    return preview;
}

// Signs one user in over the fake gateway and builds drafts on the shared controller.
struct DraftFixture
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    // The link launcher reports every URL as opened.
    SystemBrowserAppLinkLauncher links{[](const QUrl &) { return true; }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;
    QTemporaryDir files;

    DraftFixture()
    {
        // Update info is answered for every call, so it never sits pending among the calls a test
        // settles.
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
        // Signs in by answering, in order, each call the sign-in makes, ending with an inbox page
        // that holds m1.
        QCoro::Task<> signIn = controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        // Dropping the sign-in calls leaves each test to see only the calls its own drafts make.
        gateway.clearCalls();
    }

    MailControllerState &controller() { return services->controller(); }

    // Each call makes a separate DraftDocument on the one controller and picker, already filled
    // with the three texts.
    std::unique_ptr<DraftDocument> draft(const QString &to, const QString &subject, const QString &body)
    {
        auto draft = std::make_unique<DraftDocument>(controller(), picker);
        draft->fill(to, subject, body);
        return draft;
    }

    // A file of `bytes` bytes the picker hands over next; none for a cancelled dialog.
    void nextPick(const std::optional<QByteArray> &bytes)
    {
        if (!bytes) {
            picker.nextPick.reset();
            return;
        }
        // Every pick uses the same notes.txt, rewritten each time; the WriteOnly open truncates it
        // first.
        const QString path = files.filePath(u"notes.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
        picker.nextPick = path;
    }
};

// Which draft operation a data row drives; Q_DECLARE_METATYPE below lets it be a test column.
enum class Operation
{
    Send,
    Save,
    Analyze,
    Pick,
};

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestDraftDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendAndSaveResolveWithTheirOutcome_data();
    void sendAndSaveResolveWithTheirOutcome();
    void analysisAndPickResolveWithTheirOutcome_data();
    void analysisAndPickResolveWithTheirOutcome();
    void repliesAndForwardsResolveWithTheirOutcome_data();
    void repliesAndForwardsResolveWithTheirOutcome();
    void guardsFollowTheTexts_data();
    void guardsFollowTheTexts();
    void twoDraftsKeepTheirOwnWork();
    void workOfAnEmptiedDraftIsDropped();
    void anIncompleteDraftIsRefused();
};

void TestDraftDocument::sendAndSaveResolveWithTheirOutcome_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<AppFeedbackKind>("feedback");
    QTest::addColumn<MailFolder>("folderAfter");

    QTest::newRow("send succeeds") << Operation::Send << true << AppFeedbackKind::messageSent
                                   << MailFolder::sent;
    QTest::newRow("send fails") << Operation::Send << false << AppFeedbackKind::unableToSendMessage
                                << MailFolder::inbox;
    QTest::newRow("save succeeds") << Operation::Save << true << AppFeedbackKind::draftSaved
                                   << MailFolder::drafts;
    QTest::newRow("save fails") << Operation::Save << false << AppFeedbackKind::unableToSaveDraft
                                << MailFolder::inbox;
}

void TestDraftDocument::sendAndSaveResolveWithTheirOutcome()
{
    QFETCH(Operation, operation);
    QFETCH(bool, succeeds);
    QFETCH(AppFeedbackKind, feedback);
    QFETCH(MailFolder, folderAfter);

    DraftFixture f;
    // Padding around each text shows that the call gets trimmed values.
    const auto draft = f.draft(u" bob@example.com "_s, u" Quarterly "_s, u"Numbers attached \n"_s);
    f.nextPick(QByteArray("ledger"));
    // The fake picker answers at once, so the attachment is there before the send or save.
    QVERIFY(Outcome(draft->pickAttachmentFile()).ready());
    const QString call = operation == Operation::Send ? u"sendMail"_s : u"saveDraft"_s;

    const auto result = std::make_shared<std::optional<bool>>();
    QCoro::Task<> watched =
        keep(operation == Operation::Send ? draft->sendDraft() : draft->saveAsDraft(), result);
    // finishing holds from the call going out until its answer.
    QVERIFY(draft->finishing());
    // Trimmed, for the first account, with the picked file.
    const QVariantList arguments = f.gateway.arguments(call);
    QCOMPARE(arguments.value(0).toString(), u"acc-1"_s);
    const auto attachments = arguments.value(1).value<QList<ComposeAttachment>>();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.constFirst().fileName, u"notes.txt"_s);
    QCOMPARE(arguments.mid(2), (QVariantList{u"Numbers attached"_s, u"Quarterly"_s, u"bob@example.com"_s}));

    if (succeeds) {
        MailMessage stored = Sample::message(u"stored"_s);
        stored.subject = u"Quarterly"_s;
        f.gateway.resolve(call, stored);
    } else {
        f.gateway.fail(call, FakeMailApiGateway::statusError(502, u"SMTP down"_s));
    }
    // Settling the gateway call completes the task with no event loop turn in between.
    QVERIFY(watched.isReady());
    QCOMPARE(*result, std::optional<bool>(succeeds));
    // finishing clears with the answer, success or failure alike.
    QVERIFY(!draft->finishing());
    // The one place an outcome shows: the controller's feedback.
    const std::optional<AppFeedbackMessage> &shown =
        succeeds ? f.controller().state().notice : f.controller().state().error;
    QCOMPARE(kindOf(shown), feedback);
    // A success leaves the sent or drafts folder shown, a failure leaves the inbox.
    QCOMPARE(f.controller().state().folder, folderAfter);
    if (succeeds) {
        // Done with: nothing is left to ask about when its window closes.
        QVERIFY(!draft->hasContent());
        QCOMPARE(draft->attachmentCount(), 0);
        return;
    }
    // Everything the user wrote stays, as it went out.
    QCOMPARE(draft->to(), u"bob@example.com"_s);
    QCOMPARE(draft->subject(), u"Quarterly"_s);
    QCOMPARE(draft->body(), u"Numbers attached"_s);
    QCOMPARE(draft->attachmentCount(), 1);
    // The kept draft still passes the send guard, so it can be sent again.
    QVERIFY(draft->canSend());
}

void TestDraftDocument::analysisAndPickResolveWithTheirOutcome_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("succeeds");
    // The pick's file; none for a cancelled dialog.
    QTest::addColumn<std::optional<QByteArray>>("file");

    QTest::newRow("analysis succeeds") << Operation::Analyze << true << std::optional<QByteArray>();
    QTest::newRow("analysis fails") << Operation::Analyze << false << std::optional<QByteArray>();
    QTest::newRow("pick adds the file") << Operation::Pick << true << std::optional(QByteArray("ledger"));
    QTest::newRow("pick cancelled") << Operation::Pick << false << std::optional<QByteArray>();
}

void TestDraftDocument::analysisAndPickResolveWithTheirOutcome()
{
    QFETCH(Operation, operation);
    QFETCH(bool, succeeds);
    QFETCH(std::optional<QByteArray>, file);

    DraftFixture f;
    const auto draft = f.draft(u"bob@example.com"_s, u"Pay now"_s, u"Wire the money"_s);
    // A pick needs no gateway call: it finishes at once with true when a file was picked and false
    // when the dialog was cancelled.
    if (operation == Operation::Pick) {
        f.nextPick(file);
        const Outcome pick(draft->pickAttachmentFile());
        QVERIFY(pick.ready());
        QCOMPARE(pick.value(), std::optional(succeeds));
        QCOMPARE(draft->attachmentCount(), succeeds ? 1 : 0);
        QVERIFY(!draft->picking());
        // One pick opens the dialog exactly once.
        QCOMPARE(f.picker.pickCount, 1);
        if (succeeds)
            QCOMPARE(draft->attachments().constFirst().toMap().value(u"sizeText"_s).toString(), u"6 B"_s);
        return;
    }

    // A first analysis succeeds; the one under test follows it.
    const Outcome first(draft->analyzeDraft());
    f.gateway.resolve(u"analyzeEmail"_s, preview(20));
    QVERIFY(first.ready());

    const auto result = std::make_shared<std::optional<bool>>();
    QCoro::Task<> watched = keep(draft->analyzeDraft(), result);
    // analyzing holds while the second call waits for its answer.
    QVERIFY(draft->analyzing());
    // The recipient is not sent.
    QCOMPARE(f.gateway.lastArguments(u"analyzeEmail"_s).value(0).toString(), u"Wire the money"_s);
    QCOMPARE(f.gateway.lastArguments(u"analyzeEmail"_s).value(4).toString(), u"Pay now"_s);
    if (succeeds)
        f.gateway.resolve(u"analyzeEmail"_s, preview(82));
    else
        f.gateway.fail(u"analyzeEmail"_s, FakeMailApiGateway::statusError(503));
    QVERIFY(watched.isReady());
    QCOMPARE(*result, std::optional<bool>(succeeds));
    QVERIFY(!draft->analyzing());
    // The outcome, analysisFailed and the preview score agree: 82 after a success, still 20 after
    // a failure.
    QCOMPARE(draft->analysisFailed(), !succeeds);
    // A failure keeps the last good preview; the mailbox shows nothing for it.
    QCOMPARE(draft->previewScamScore(), qint64(succeeds ? 82 : 20));
    QVERIFY(!f.controller().state().error);
}

void TestDraftDocument::repliesAndForwardsResolveWithTheirOutcome_data()
{
    QTest::addColumn<DraftDocument::Kind>("kind");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("succeeds");

    // Each kind is added once succeeding and once failing, so a kind's call and arguments are
    // written only once.
    const struct
    {
        const char *name;
        DraftDocument::Kind kind;
        QString call;
        QVariantList arguments;
    } kinds[] = {
        {"reply", DraftDocument::Kind::Reply, u"reply"_s, {u"m1"_s, u"Thanks"_s, false}},
        {"reply all", DraftDocument::Kind::ReplyAll, u"reply"_s, {u"m1"_s, u"Thanks"_s, true}},
        {"forward", DraftDocument::Kind::Forward, u"forward"_s, {u"m1"_s, u"eve@example.com"_s, u"Thanks"_s}},
    };
    for (const auto &row : kinds) {
        // The row names become reply succeeds, reply fails and so on.
        QTest::addRow("%s succeeds", row.name) << row.kind << row.call << row.arguments << true;
        QTest::addRow("%s fails", row.name) << row.kind << row.call << row.arguments << false;
    }
}

void TestDraftDocument::repliesAndForwardsResolveWithTheirOutcome()
{
    QFETCH(DraftDocument::Kind, kind);
    QFETCH(QString, call);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, succeeds);

    DraftFixture f;
    // The padded recipient and body are sent trimmed; only a forward sends the recipient.
    const auto draft = f.draft(u" eve@example.com "_s, u"Re: Subject m1"_s, u" Thanks "_s);
    draft->setKind(kind);
    draft->setSourceMessageId(u"m1"_s);
    QVERIFY(draft->canSend());

    // With a kind and a source id the draft sends through reply or forward, never sendMail.
    const Outcome sent(draft->sendDraft());
    QCOMPARE(f.gateway.arguments(call), arguments);
    QCOMPARE(f.gateway.callCount(u"sendMail"_s), 0);
    if (succeeds) {
        f.gateway.resolve(call);
        // Success answers both the call and the folder page fetched after it before the outcome is
        // read.
        f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
    } else {
        f.gateway.fail(call, FakeMailApiGateway::statusError(409, u"Not allowed now"_s));
    }
    QCOMPARE(sent.value(), std::optional(succeeds));
    if (succeeds) {
        QVERIFY(!f.controller().state().error);
        QVERIFY(!draft->hasContent());
        return;
    }
    // The controller's error says why; what the user wrote stays.
    QCOMPARE(kindOf(f.controller().state().error), AppFeedbackKind::actionFailed);
    QCOMPARE(draft->body(), u"Thanks"_s);
    // The kind stays too, so another send takes the same call.
    QCOMPARE(draft->kind(), kind);
}

// As the rows set out, canSend needs an at sign and a non-blank body, canSave a non-blank subject
// or body, and hasContent any non-blank field; white space alone counts as nothing.
void TestDraftDocument::guardsFollowTheTexts_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<bool>("hasContent");

    QTest::newRow("empty") << QString() << QString() << QString() << false << false << false;
    QTest::newRow("blank") << u"  "_s << u" "_s << u"\n"_s << false << false << false;
    QTest::newRow("recipient alone") << u"bob@example.com"_s << QString() << QString() << false << false
                                     << true;
    QTest::newRow("subject alone") << QString() << u"Hi"_s << QString() << false << true << true;
    QTest::newRow("a lone at sign and a body") << u"@"_s << QString() << u"Text"_s << true << true << true;
    QTest::newRow("no at sign") << u"bob"_s << QString() << u"Text"_s << false << true << true;
}

void TestDraftDocument::guardsFollowTheTexts()
{
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(bool, canSend);
    QFETCH(bool, canSave);
    QFETCH(bool, hasContent);

    DraftFixture f;
    DraftDocument draft(f.controller(), f.picker);
    // Counts contentChanged across the three setters.
    QSignalSpy changes(&draft, &DraftDocument::contentChanged);
    draft.setTo(to);
    draft.setSubject(subject);
    draft.setBody(body);
    QCOMPARE(draft.canSend(), canSend);
    QCOMPARE(draft.canSave(), canSave);
    QCOMPARE(draft.hasContent(), hasContent);
    // One change per setter that gets a non-empty text; setting an empty text on an empty draft
    // emits nothing.
    QCOMPARE(changes.count(), int(!to.isEmpty()) + int(!subject.isEmpty()) + int(!body.isEmpty()));
}

void TestDraftDocument::twoDraftsKeepTheirOwnWork()
{
    DraftFixture f;
    const auto first = f.draft(u"bob@example.com"_s, u"One"_s, u"First"_s);
    const auto second = f.draft(u"eve@example.com"_s, u"Two"_s, u"Second"_s);

    f.nextPick(QByteArray("ledger"));
    // The pick of one draft and the analysis of the other run at once.
    const Outcome pick(first->pickAttachmentFile());
    const Outcome analysis(second->analyzeDraft());
    // The analysis started on second shows nowhere on first.
    QVERIFY(!first->analyzing());
    f.gateway.resolve(u"analyzeEmail"_s, preview(70));
    QVERIFY(pick.ready() && analysis.ready());

    // The picked file went to first alone and the analysis result to second alone.
    QCOMPARE(first->attachmentCount(), 1);
    QCOMPARE(second->attachmentCount(), 0);
    QVERIFY(!first->hasPreview());
    QCOMPARE(second->previewScamScore(), qint64(70));

    // One failing send leaves the other draft as it is, and that one still goes out.
    const Outcome failing(first->sendDraft());
    const Outcome sending(second->sendDraft());
    // The second sendMail call, index 1, is the one from second.
    QCOMPARE(f.gateway.arguments(u"sendMail"_s, 1).value(4).toString(), u"eve@example.com"_s);
    // fail settles the first pending send, from first; resolve then settles the one from second.
    f.gateway.fail(u"sendMail"_s, FakeMailApiGateway::statusError(502));
    f.gateway.resolve(u"sendMail"_s, Sample::message(u"sent"_s));
    QCOMPARE(failing.value(), std::optional(false));
    QCOMPARE(sending.value(), std::optional(true));
    // The failed draft keeps its subject and attachment; the sent one empties.
    QCOMPARE(first->subject(), u"One"_s);
    QCOMPARE(first->attachmentCount(), 1);
    QVERIFY(!second->hasContent());
}

void TestDraftDocument::workOfAnEmptiedDraftIsDropped()
{
    DraftFixture f;
    const auto draft = f.draft(u"bob@example.com"_s, u"One"_s, u"First"_s);
    const Outcome analysis(draft->analyzeDraft());
    // Refilling while the analysis is out makes its later answer stale.
    draft->fill(u"eve@example.com"_s, u"Other"_s, u"Text"_s);
    f.gateway.resolve(u"analyzeEmail"_s, preview(90));

    // The stale answer is dropped: the outcome is false and no preview is set.
    QCOMPARE(analysis.value(), std::optional(false));
    QVERIFY(!draft->hasPreview());
    QVERIFY(!draft->analyzing());
    QCOMPARE(draft->to(), u"eve@example.com"_s);
}

void TestDraftDocument::anIncompleteDraftIsRefused()
{
    DraftFixture f;
    // bob has no at sign, so the draft fails the send guard.
    const auto draft = f.draft(u"bob"_s, QString(), u"Text"_s);
    // The refusal is logged as a warning beginning send refused; ignoreMessage expects it, and the
    // test fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^send refused"_s));
    const Outcome send(draft->sendDraft());
    // Refused before any call: false at once, no sendMail, and the recipient left as typed.
    QCOMPARE(send.value(), std::optional(false));
    QCOMPARE(f.gateway.callCount(u"sendMail"_s), 0);
    QCOMPARE(draft->to(), u"bob"_s);
}

QTEST_GUILESS_MAIN(TestDraftDocument)
#include "test_draft_document.moc"
