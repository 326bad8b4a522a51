// Composition: drafts, sending, recent recipients, draft analysis and large attachments.
#include "controller_fixture.h"
#include "domain/byte_size.h"
#include "domain/outgoing_mail.h"
#include "task_outcome.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Tests the mail controller's compose flows: saving drafts and sending mail, the recent-recipient
// list kept after a successful call, scam analysis of a draft, and large attachment uploads with
// progress, cancellation and quota reads. Each test builds a ControllerFixture whose fake gateway
// holds every request pending until the test resolves or fails it, so state can be checked between
// the controller's request and the answer. The helpers in the anonymous namespace start the
// controller from a stored snapshot, choose between sending and saving, make sparse files of an
// exact size, and build canned upload and quota answers. Watched tasks expose finished, value and
// error, so assertions can check both whether a coroutine returned and what it left in the
// published state.
MailControllerState &startCached(ControllerFixture &f, const QList<MailMessage> &messages,
                                 const QStringList &recentRecipients = {})
{
    // The stored mailbox snapshot supplies the account that the compose calls need; f.start()
    // without one leaves accounts empty, as withoutAccountNothingIsSent checks.
    AppPreferencesSnapshot stored;
    stored.mailboxSnapshot = Sample::snapshot(messages);
    stored.recentRecipients = recentRecipients;
    f.start(stored);
    // Start-up may already touch the preferences store, so its calls are cleared here; later
    // counts such as rememberRecipient then include only what the tested action did.
    f.store.clearCalls();
    return *f.controller;
}

// Gives one data-driven test both paths with the same argument order (attachments, body, subject,
// recipient) and a fixed body and subject, so rows differ only in the send flag and the recipient.
QCoro::Task<> compose(MailControllerState &controller, bool send, const QString &to,
                      const QList<ComposeAttachment> &attachments = {})
{
    // Both calls copy their arguments before the first wait.
    if (send)
        co_await controller.sendMail(attachments, u"Body"_s, u"Hello"_s, to);
    else
        co_await controller.saveDraft(attachments, u"Body"_s, u"Hello"_s, to);
}

// The fake gateway's name for the call that compose makes for the same flag, used to resolve, fail
// or count exactly that request.
QString callOf(bool send)
{
    return send ? u"sendMail"_s : u"saveDraft"_s;
}

// A file of exactly `size` bytes; sparse, so even a gigabyte costs no disk space.
QString fileOfSize(const QTemporaryDir &dir, qint64 size)
{
    // The name is fixed, so every picked file is called upload.bin; the progress and cancel
    // notices are checked against that name.
    const QString path = dir.filePath(u"upload.bin"_s);
    QFile file(path);
    // Resizing only sets the length without writing data. The helper throws instead of using
    // QVERIFY because QVERIFY returns from the enclosing function, which cannot happen in a
    // function that returns a QString.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        throw std::runtime_error("cannot make the test file");
    return path;
}

// The stored name is passed in separately from the picked file, so a test can show that the ready
// notice names the file as the backend stored it (report.pdf) and not as it was picked.
StorageUploadResult uploadResult(const QString &fileName, qint64 size)
{
    StorageUploadResult result;
    // largeAttachmentLimit and uploadFailure look for this id in storageFiles after the upload.
    result.id = u"file-new"_s;
    result.fileName = fileName;
    result.fileSize = size;
    result.downloadUrl = u"/storage/file-new"_s;
    result.publicDownloadUrl = u"https://files.example/file-new"_s;
    return result;
}

StorageQuota quota(qint64 used)
{
    StorageQuota quota;
    quota.usedBytes = used;
    // The remaining bytes are derived from the default quotaBytes of StorageQuota, so only
    // usedBytes differs between tests; callers pass the file size as used to see it reach
    // state.storageQuota.
    quota.remainingBytes = quota.quotaBytes - used;
    return quota;
}

} // namespace

// QtTest runs each slot once per row added by its matching _data slot; slots without a _data
// partner run once.
class TestControllerCompose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAccountNothingIsSent_data();
    void withoutAccountNothingIsSent();
    void savedOrSentMessageBecomesTheList_data();
    void savedOrSentMessageBecomesTheList();
    void failureKeepsTheList_data();
    void failureKeepsTheList();
    void whatTheBackendWouldRefuseIsNotSent_data();
    void whatTheBackendWouldRefuseIsNotSent();

    void recipientsAreRememberedNormalised_data();
    void recipientsAreRememberedNormalised();
    void thirteenthRecipientPushesOutTheOldest();
    void failedRecipientStoreKeepsTheList();

    void analysisNamesTheSender_data();
    void analysisNamesTheSender();
    void analysisFailureReachesTheCaller();

    void cancelledFileSelection();
    void largeAttachmentLimit_data();
    void largeAttachmentLimit();
    void uploadFailure_data();
    void uploadFailure();
    void uploadProgressScalesToTheFile_data();
    void uploadProgressScalesToTheFile();
    void runningUploadPublishesItsProgress_data();
    void runningUploadPublishesItsProgress();
    void progressIsPublishedOncePerThousandth();
    void cancelStopsTheUploadAndSaysSo();
    void cancelWithoutUploadDoesNothing();
    void secondUploadWaitsForTheFirst();
    void signOutStopsTheUpload();
};

void TestControllerCompose::withoutAccountNothingIsSent_data()
{
    QTest::addColumn<bool>("send");
    QTest::newRow("draft") << false;
    QTest::newRow("send") << true;
}

// f.start() without a stored snapshot leaves no account. The compose task must then finish at
// once, with no gateway call, a mailAccountRequired error and no remembered recipient.
void TestControllerCompose::withoutAccountNothingIsSent()
{
    QFETCH(bool, send);
    ControllerFixture f;
    f.start();
    QVERIFY(f.state().accounts.isEmpty());

    const auto outcome = watch(compose(*f.controller, send, u"bob@example.com"_s));
    QVERIFY(outcome->finished);
    QVERIFY(f.gateway.calls().isEmpty());
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::mailAccountRequired);
    QVERIFY(f.state().recentRecipients.isEmpty());
}

void TestControllerCompose::savedOrSentMessageBecomesTheList_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<QString>("keywordAfter");
    QTest::addColumn<AppFeedbackKind>("notice");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    // A draft clears the search; sending keeps it. The draft notice names the subject the backend stored,
    // the sent notice the recipient as typed.
    QTest::newRow("draft") << false << MailFolder::drafts << QString() << AppFeedbackKind::draftSaved
                           << u"subject"_s << u"Hello (stored)"_s;
    // The search keyword "invoice" matches the search that the test runs first, so this row shows
    // that sending keeps it while the draft row expects it cleared.
    QTest::newRow("send") << true << MailFolder::sent << u"invoice"_s << AppFeedbackKind::messageSent
                          << u"recipient"_s << u" Bob@Example.com "_s;
}

// Signs in with two messages over 4 pages, narrows the list with a search and loads the reputation
// of m1, then composes. The message that the backend returns must become the whole list and the
// selection, while the page count and the reputation insight stay as they were.
void TestControllerCompose::savedOrSentMessageBecomesTheList()
{
    QFETCH(bool, send);
    QFETCH(MailFolder, folder);
    QFETCH(QString, keywordAfter);
    QFETCH(AppFeedbackKind, notice);
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    ControllerFixture f;
    MailControllerState &controller =
        f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)}, 4);
    // A search is active and the reputation of m1 is shown.
    const auto search = watch(controller.searchMail(u"invoice"_s));
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}, 0, 4));
    QVERIFY(search->finished);
    // Both reputation lookups for m1 are answered so that reputationInsight is set before
    // composing; the end of the test checks that it survives.
    f.gateway.resolve(u"senderReputation"_s, SenderReputation(), 1);
    f.gateway.resolve(u"domainReputation"_s, DomainReputation(), 1);
    QVERIFY(f.state().reputationInsight);
    // Only the compose request should be left to inspect, so the search and reputation calls are
    // forgotten here.
    f.gateway.clearCalls();

    ComposeAttachment attachment;
    attachment.fileName = u"note.txt"_s;
    attachment.base64Content = u"aGk="_s;
    attachment.sizeBytes = 2;
    const auto outcome = watch(compose(controller, send, u" Bob@Example.com "_s, {attachment}));
    // The gateway receives the account id first, then attachments, body, subject and the recipient
    // exactly as typed, spaces and capitals included; only the remembered copy is normalised, as
    // the last assertion shows.
    const QVariantList arguments = f.gateway.pendingArguments(callOf(send));
    QCOMPARE(arguments.at(0), QVariant(u"acc-1"_s));
    QCOMPARE(arguments.at(1).value<QList<ComposeAttachment>>(), QList<ComposeAttachment>{attachment});
    QCOMPARE(arguments.mid(2), QVariantList({u"Body"_s, u"Hello"_s, u" Bob@Example.com "_s}));

    MailMessage stored = Sample::message(u"stored-1"_s);
    // The stored subject differs from the typed "Hello", so the draft notice's subject parameter
    // proves that it comes from the backend's answer.
    stored.subject = u"Hello (stored)"_s;
    f.gateway.resolve(callOf(send), stored);

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    const MailState &state = f.state();
    QCOMPARE(state.folder, folder);
    QCOMPARE(state.searchKeyword, keywordAfter);
    QCOMPARE(ids(state.messages), QStringList{u"stored-1"_s});
    QCOMPARE(selectedId(state), u"stored-1"_s);
    QCOMPARE(kindOf(state.notice), notice);
    QCOMPARE(state.notice->parameter(parameter), value);
    QVERIFY(!state.error);
    // The page numbers and the reputation stay as they were.
    QCOMPARE(state.mailboxTotalPages, 4);
    QVERIFY(state.reputationInsight);
    QCOMPARE(state.recentRecipients, QStringList{u"bob@example.com"_s});
}

void TestControllerCompose::failureKeepsTheList_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<int>("status");
    QTest::addColumn<AppFeedbackKind>("error");
    QTest::newRow("draft") << false << 502 << AppFeedbackKind::unableToSaveDraft;
    // A status other than 413 maps to the error of the call that failed: unable to save for
    // drafts, unable to send for sending.
    QTest::newRow("send") << true << 502 << AppFeedbackKind::unableToSendMessage;
    // Too large is the size, never the mail server's settings.
    QTest::newRow("draft too large") << false << 413 << AppFeedbackKind::messageTooLarge;
    QTest::newRow("send too large") << true << 413 << AppFeedbackKind::messageTooLarge;
}

// A refused request finishes the task without an error of its own; the failure reaches the user
// only through state.error, and the folder and the cached list stay unchanged.
void TestControllerCompose::failureKeepsTheList()
{
    QFETCH(bool, send);
    QFETCH(int, status);
    QFETCH(AppFeedbackKind, error);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s)});

    const auto outcome = watch(compose(controller, send, u"bob@example.com"_s));
    f.gateway.fail(callOf(send), FakeMailApiGateway::statusError(status, u"refused"_s));

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QCOMPARE(kindOf(f.state().error), error);
    QCOMPARE(f.state().folder, MailFolder::inbox);
    QCOMPARE(ids(f.state().messages), QStringList{u"m1"_s});
    // Nothing was sent, so nobody is remembered.
    QVERIFY(f.state().recentRecipients.isEmpty());
    // Counting is exact because startCached cleared the store's calls after start-up.
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::rememberRecipient), 0);
}

void TestControllerCompose::whatTheBackendWouldRefuseIsNotSent_data()
{
    QTest::addColumn<bool>("send");
    QTest::newRow("draft") << false;
    QTest::newRow("send") << true;
}

// Builds the mail as an OutgoingMail so that its own requestBytes sizes the body. A request one
// byte over maxRequestBytes must be refused before any gateway call, and one exactly at the limit
// must go out, so the limit is inclusive.
void TestControllerCompose::whatTheBackendWouldRefuseIsNotSent()
{
    QFETCH(bool, send);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {Sample::message(u"m1"_s)});
    // Two files that each fit: together with the texts, one byte over the backend's limit.
    ComposeAttachment half;
    half.fileName = u"half.bin"_s;
    // Each attachment's content is just under half the limit, so neither file is too large on its
    // own.
    half.base64Content = QString(OutgoingMail::maxRequestBytes / 2 - 200, u'A');
    OutgoingMail mail{controller.state().accounts.constFirst().id,
                      u"bob@example.com"_s,
                      u"Hello"_s,
                      u"Body"_s,
                      {half, half}};
    // Pads the body by the gap to the limit plus one: if requestBytes is R before padding, it
    // becomes R + (max - R + 1) = max + 1, as the next two checks confirm.
    mail.body += QString(OutgoingMail::maxRequestBytes - mail.requestBytes() + 1, u'x');
    // Keeps the padding small, so the overflow comes from the two attachments and not from an
    // oversized body.
    QVERIFY(mail.body.size() < 1000);
    QCOMPARE(mail.requestBytes(), OutgoingMail::maxRequestBytes + 1);

    const QCoro::Task<bool> refused =
        send ? controller.sendMail(mail.attachments, mail.body, mail.subject, mail.to)
             : controller.saveDraft(mail.attachments, mail.body, mail.subject, mail.to);
    // The size check happens before the first wait, so the task is already complete when it is
    // returned and the gateway never saw the call.
    QVERIFY(refused.isReady());
    QCOMPARE(f.gateway.callCount(callOf(send)), 0);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::messageTooLarge);

    // One byte less is sent.
    mail.body.chop(1);
    const auto sending =
        watch(send ? controller.sendMail(mail.attachments, mail.body, mail.subject, mail.to)
                   : controller.saveDraft(mail.attachments, mail.body, mail.subject, mail.to));
    // Still running because the gateway holds the request pending; the single recorded call shows
    // that the mail went out.
    QVERIFY(!sending->finished);
    QCOMPARE(f.gateway.callCount(callOf(send)), 1);
}

void TestControllerCompose::recipientsAreRememberedNormalised_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("stored");

    const QStringList earlier{u"amy@example.com"_s, u"bob@example.com"_s, u"cat@example.com"_s};
    QTest::newRow("capitals and spaces, earlier entry moves first")
        << true << u"  Bob@Example.COM "_s
        << QStringList{u"bob@example.com"_s, u"amy@example.com"_s, u"cat@example.com"_s} << true;
    // This row saves a draft, so a draft that has a valid recipient also remembers it, just as
    // sending does.
    QTest::newRow("new address goes first")
        << false << u"dan@example.com"_s << (QStringList{u"dan@example.com"_s} + earlier) << true;
    // A blank, at-sign-less or empty recipient leaves both the list and the store untouched, with
    // no rememberRecipient call.
    QTest::newRow("draft without recipient") << false << u"   "_s << earlier << false;
    QTest::newRow("sent to an address without at sign") << true << u"not-an-address"_s << earlier << false;
    QTest::newRow("sent to nobody") << true << QString() << earlier << false;
}

void TestControllerCompose::recipientsAreRememberedNormalised()
{
    QFETCH(bool, send);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    QFETCH(bool, stored);
    ControllerFixture f;
    MailControllerState &controller =
        startCached(f, {}, {u"amy@example.com"_s, u"bob@example.com"_s, u"cat@example.com"_s});

    const auto outcome = watch(compose(controller, send, to));
    // The call succeeds, because recipients are remembered only after a successful save or send,
    // as failureKeepsTheList shows.
    f.gateway.resolve(callOf(send), Sample::message(u"stored-1"_s));

    QVERIFY(outcome->finished);
    QCOMPARE(f.state().recentRecipients, expected);
    // The persisted list must match the list in memory, including the reordering.
    QCOMPARE(f.store.stored().recentRecipients, expected);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::rememberRecipient), stored ? 1 : 0);
}

void TestControllerCompose::thirteenthRecipientPushesOutTheOldest()
{
    ControllerFixture f;
    QStringList twelve;
    // Builds r12 down to r1, so r1 is the oldest entry, at the end of the list.
    for (int i = 12; i >= 1; --i)
        twelve.append(u"r%1@example.com"_s.arg(i));
    MailControllerState &controller = startCached(f, {}, twelve);
    QCOMPARE(f.state().recentRecipients.size(), 12);

    // With the list full at 12, the new address goes first and the last entry (r1) is dropped,
    // which leaves r2 last.
    const auto outcome = watch(controller.sendMail({}, u"Body"_s, u"Hi"_s, u"r13@example.com"_s));
    f.gateway.resolve(u"sendMail"_s, Sample::message(u"sent-1"_s));

    QVERIFY(outcome->finished);
    const QStringList recent = f.state().recentRecipients;
    QCOMPARE(recent.size(), 12);
    QCOMPARE(recent.constFirst(), u"r13@example.com"_s);
    QCOMPARE(recent.constLast(), u"r2@example.com"_s);
    QVERIFY(!recent.contains(u"r1@example.com"_s));
}

void TestControllerCompose::failedRecipientStoreKeepsTheList()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    // Persisting the recipient fails, but sending has already succeeded.
    f.store.setFailing(InMemoryAppPreferencesStore::Operation::rememberRecipient);

    const auto outcome = watch(controller.sendMail({}, u"Body"_s, u"Hi"_s, u"bob@example.com"_s));
    f.gateway.resolve(u"sendMail"_s, Sample::message(u"sent-1"_s));

    // The store failure is not reported: there is no error, the sent notice stands, and the list
    // in memory still gains the address.
    QVERIFY(outcome->finished);
    QVERIFY(!f.state().error);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::messageSent);
    QCOMPARE(f.state().recentRecipients, QStringList{u"bob@example.com"_s});
}

void TestControllerCompose::analysisNamesTheSender_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("senderEmail");
    QTest::newRow("signed-in user") << true << u"Mei Lin"_s << u"Mei Lin"_s << u"me@example.com"_s;
    // Without a user name the sender name falls back to the part of the address before the at
    // sign; without a signed-in snapshot a fixed drafts sender is used.
    QTest::newRow("user without a name") << true << QString() << u"me"_s << u"me@example.com"_s;
    QTest::newRow("nobody signed in") << false << QString() << u"drafts"_s << u"drafts@roruvidor.app"_s;
}

void TestControllerCompose::analysisNamesTheSender()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, userName);
    QFETCH(QString, senderName);
    QFETCH(QString, senderEmail);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    // A Chinese (Taiwan) locale must reach the analyser as the bare language code "zh", as the
    // expected arguments below show.
    stored.locale = QLocale(QLocale::Chinese, QLocale::Taiwan);
    if (signedIn) {
        stored.mailboxSnapshot = Sample::snapshot({});
        stored.mailboxSnapshot->user.name = userName;
    }
    f.start(stored);
    // Analysis returns its result to the caller only; the spy proves that no state change is
    // published.
    QSignalSpy published(f.controller.get(), &MailControllerState::stateChanged);

    const auto outcome = watch(f.controller->analyzeDraft(u"Pay now"_s, u"Invoice"_s, u"bob@example.com"_s));
    // The recipient is not sent; the language is the interface's.
    QCOMPARE(f.gateway.pendingArguments(u"analyzeEmail"_s),
             QVariantList({u"Pay now"_s, u"zh"_s, senderName, senderEmail, u"Invoice"_s}));
    ScamAnalysisPreview preview;
    preview.scamScore = 72;
    preview.riskLevel = u"HIGH"_s;
    f.gateway.resolve(u"analyzeEmail"_s, preview);

    QVERIFY(outcome->finished);
    // The preview is passed back to the caller unchanged.
    QCOMPARE(*outcome->value, preview);
    QCOMPARE(published.count(), 0);
}

// Unlike compose failures, which are reported through state.error, an analysis failure ends the
// task with the ApiError itself, leaving the state and its signal untouched.
void TestControllerCompose::analysisFailureReachesTheCaller()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    const auto outcome = watch(controller.analyzeDraft(u"Body"_s, u"Subject"_s, QString()));
    f.gateway.fail(u"analyzeEmail"_s, FakeMailApiGateway::statusError(503, u"Analyser busy"_s));

    QVERIFY(outcome->finished);
    QCOMPARE(outcome->errorAs<ApiError>()->statusCode(), 503);
    QCOMPARE(published.count(), 0);
    QVERIFY(!f.state().error);
}

void TestControllerCompose::cancelledFileSelection()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    // A picker that returns no file is a cancellation: a notice rather than an error, and no
    // gateway call.
    f.picker.nextPick = std::nullopt;

    const auto outcome = watch(controller.createLargeAttachment());
    QVERIFY(outcome->finished);
    QCOMPARE(f.picker.pickCount, 1);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::fileSelectionCancelled);
    QVERIFY(!f.state().error);
    QVERIFY(f.gateway.calls().isEmpty());
}

void TestControllerCompose::largeAttachmentLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    // The limit is 2^30 bytes inclusive: 1073741824 is accepted and 1073741825 is refused.
    QTest::newRow("exactly 1 GiB") << (qint64(1) << 30) << true;
    QTest::newRow("one byte more") << (qint64(1) << 30) + 1 << false;
    QTest::newRow("small file") << qint64(1536) << true;
}

void TestControllerCompose::largeAttachmentLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    StorageFileItem older;
    older.id = u"file-old"_s;
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = fileOfSize(dir, size);
    f.picker.nextPick = path;

    const auto outcome = watch(controller.createLargeAttachment());
    // A refused file is rejected before any request, with attachmentLimitOneGb as the error.
    if (!accepted) {
        QVERIFY(outcome->finished);
        QCOMPARE(kindOf(f.state().error), AppFeedbackKind::attachmentLimitOneGb);
        QVERIFY(f.gateway.calls().isEmpty());
        return;
    }
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"uploadLargeAttachment"_s});
    QCOMPARE(f.gateway.pendingArguments(u"uploadLargeAttachment"_s), QVariantList{path});
    // Progress starts at 0 of the file size, named after the picked file.
    QCOMPARE(f.state().largeUpload, (UploadProgress{u"upload.bin"_s, 0, size}));
    f.gateway.resolve(u"uploadLargeAttachment"_s, uploadResult(u"report.pdf"_s, size));
    // Nothing is left to cancel while the quota is read.
    QVERIFY(!f.state().largeUpload);
    // The quota is read only after the upload has succeeded, and it is the only pending call.
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"storageQuota"_s});
    f.gateway.resolve(u"storageQuota"_s, quota(size));

    QVERIFY(outcome->finished);
    QVERIFY(!f.state().error);
    QCOMPARE(f.state().storageFiles.size(), 1);
    QCOMPARE(f.state().storageFiles.constFirst().id, u"file-new"_s);
    // The quota comes from the storageQuota answer, so usedBytes equals the size passed to
    // quota().
    QCOMPARE(f.state().storageQuota->usedBytes, size);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::secureUploadReady);
    QCOMPARE(f.state().notice->parameter(u"fileName"_s), u"report.pdf"_s);
    // The size parameter is the formatByteSize text of the uploaded size, not the raw byte count.
    QCOMPARE(f.state().notice->parameter(u"fileSize"_s), formatByteSize(size));
}

void TestControllerCompose::uploadFailure_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<int>("status");
    QTest::addColumn<AppFeedbackKind>("error");
    // Only a 413 from the upload itself is reported as exceeding the storage quota; a 500, a lost
    // connection (status 0 selects connectionError) or a failed quota read all give the generic
    // upload error.
    QTest::newRow("quota refused") << u"uploadLargeAttachment"_s << 413
                                   << AppFeedbackKind::storageQuotaExceeded;
    QTest::newRow("server error") << u"uploadLargeAttachment"_s << 500
                                  << AppFeedbackKind::unableToUploadLargeAttachment;
    QTest::newRow("no connection") << u"uploadLargeAttachment"_s << 0
                                   << AppFeedbackKind::unableToUploadLargeAttachment;
    QTest::newRow("quota read fails")
        << u"storageQuota"_s << 500 << AppFeedbackKind::unableToUploadLargeAttachment;
}

void TestControllerCompose::uploadFailure()
{
    QFETCH(QString, failingCall);
    QFETCH(int, status);
    QFETCH(AppFeedbackKind, error);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    const QTemporaryDir dir;
    f.picker.nextPick = fileOfSize(dir, 2048);

    const auto outcome = watch(controller.createLargeAttachment());
    // The quota read is requested only after the upload resolves, so the upload has to succeed
    // before there is a quota call to fail.
    if (failingCall == u"storageQuota"_s)
        f.gateway.resolve(u"uploadLargeAttachment"_s, uploadResult(u"a.bin"_s, 2048));
    f.gateway.fail(failingCall, status == 0 ? FakeMailApiGateway::connectionError()
                                            : FakeMailApiGateway::statusError(status, u"Quota exceeded"_s));

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QCOMPARE(kindOf(f.state().error), error);
    // Even when the file reached storage and only the quota read failed, nothing of it is kept: no
    // notice, no storage file, no quota and no progress.
    QVERIFY(!f.state().notice);
    QVERIFY(f.state().storageFiles.isEmpty());
    QVERIFY(!f.state().storageQuota);
    QVERIFY(!f.state().largeUpload);
    QCOMPARE(f.gateway.callCount(u"storageQuota"_s), failingCall == u"storageQuota"_s ? 1 : 0);
    // The failed upload no longer blocks the next one.
    watch(controller.createLargeAttachment());
    // The second call reached the picker, so the failed upload no longer counts as running;
    // secondUploadWaitsForTheFirst shows that a running one blocks the picker.
    QCOMPARE(f.picker.pickCount, 2);
}

void TestControllerCompose::uploadProgressScalesToTheFile_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("bytesSent");
    QTest::addColumn<int>("percent");
    // The request body is the file and 200 bytes of framing.
    QTest::newRow("nothing yet") << qint64(10000) << qint64(0) << qint64(10200) << qint64(0) << 0;
    // Request bytes are scaled to file bytes, not reduced by the framing: 5100 of 10200 becomes
    // 5100 * 10000 / 10200 = 5000.
    QTest::newRow("half the body") << qint64(10000) << qint64(5100) << qint64(10200) << qint64(5000) << 50;
    // 10199 * 10000 / 10200 is about 9999.02, so 9999 bytes; 9999 of 10000 is 99.99 per cent,
    // shown as 99, so 100 appears only when the upload is complete.
    QTest::newRow("one byte short of the end")
        << qint64(10000) << qint64(10199) << qint64(10200) << qint64(9999) << 99;
    QTest::newRow("complete") << qint64(10000) << qint64(10200) << qint64(10200) << qint64(10000) << 100;
    // A count above the announced total is capped at the file size.
    QTest::newRow("more than announced")
        << qint64(10000) << qint64(10300) << qint64(10200) << qint64(10000) << 100;
    // An unknown total (-1) and an empty file both give 0 bytes and 0 per cent instead of dividing
    // by zero.
    QTest::newRow("total unknown") << qint64(10000) << qint64(500) << qint64(-1) << qint64(0) << 0;
    QTest::newRow("empty file") << qint64(0) << qint64(200) << qint64(200) << qint64(0) << 0;
    // With the total equal to the file size the scaling is the identity; 311385129 of 2^30 is just
    // over 29 per cent, so the result is 29.
    QTest::newRow("1 GiB, 29 per cent")
        << (qint64(1) << 30) << qint64(311385129) << (qint64(1) << 30) << qint64(311385129) << 29;
}

void TestControllerCompose::uploadProgressScalesToTheFile()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, sent);
    QFETCH(qint64, total);
    QFETCH(qint64, bytesSent);
    QFETCH(int, percent);
    const UploadProgress progress = UploadProgress::fromRequestBytes(u"a.bin"_s, fileSize, sent, total);
    QCOMPARE(progress.bytesSent, bytesSent);
    QCOMPARE(progress.bytesTotal, fileSize);
    QCOMPARE(progress.percent(), percent);
}

void TestControllerCompose::runningUploadPublishesItsProgress_data()
{
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("bytesShown");
    // 2550 of 10200 scales to 2500 of 10000; 5 bytes scales to under a thousandth of the file, so
    // nothing is published and the shown progress stays at 0.
    QTest::newRow("a quarter") << qint64(2550) << qint64(10200) << qint64(2500);
    QTest::newRow("all of it") << qint64(10200) << qint64(10200) << qint64(10000);
    // Less than a tenth of a percent is not worth a publication.
    QTest::newRow("a few bytes") << qint64(5) << qint64(10200) << qint64(0);
}

void TestControllerCompose::runningUploadPublishesItsProgress()
{
    QFETCH(qint64, sent);
    QFETCH(qint64, total);
    QFETCH(qint64, bytesShown);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    const QTemporaryDir dir;
    f.picker.nextPick = fileOfSize(dir, 10000);

    const auto outcome = watch(controller.createLargeAttachment());
    QCOMPARE(f.state().largeUpload, (UploadProgress{u"upload.bin"_s, 0, 10000}));
    // The gateway exposes the transfer that it handed out, so the test can play the network's
    // progress reports.
    const std::shared_ptr<UploadTransfer> transfer = f.gateway.lastUploadTransfer();
    QVERIFY(transfer);
    transfer->reportProgress(sent, total);

    QCOMPARE(f.state().largeUpload, (UploadProgress{u"upload.bin"_s, bytesShown, 10000}));
    // Progress alone never ends the call; the upload and quota answers do.
    QVERIFY(!outcome->finished);
    f.gateway.resolve(u"uploadLargeAttachment"_s, uploadResult(u"upload.bin"_s, 10000));
    f.gateway.resolve(u"storageQuota"_s, quota(10000));
    QVERIFY(outcome->finished);
    // Progress is cleared once the upload completes; the late report below then has nothing to
    // update.
    QVERIFY(!f.state().largeUpload);
    // A report that comes late finds no upload to show.
    transfer->reportProgress(total, total);
    QVERIFY(!f.state().largeUpload);
}

void TestControllerCompose::progressIsPublishedOncePerThousandth()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    const QTemporaryDir dir;
    const qint64 size = qint64(1) << 30;
    f.picker.nextPick = fileOfSize(dir, size);
    const auto outcome = watch(controller.createLargeAttachment());
    // The spy is created after the upload has started, so the publication of the initial 0 of size
    // is not counted.
    const QSignalSpy published(&controller, &MailControllerState::stateChanged);

    // The network reports every 8 KiB: 131,072 reports for the whole body.
    const qint64 total = size + 200;
    for (qint64 sent = 0; sent < total; sent += 8192)
        f.gateway.lastUploadTransfer()->reportProgress(sent, total);
    // The final report at the full total brings the scaled count to exactly the file size and 100
    // per cent.
    f.gateway.lastUploadTransfer()->reportProgress(total, total);

    // Out of all the 8 KiB reports, only those that advance the shown progress by at least a
    // thousandth are published: 1000 publications for the whole file.
    QCOMPARE(published.count(), 1000);
    QCOMPARE(f.state().largeUpload->bytesSent, size);
    QCOMPARE(f.state().largeUpload->percent(), 100);
    // Full progress still waits for the gateway's answer.
    QVERIFY(!outcome->finished);
}

void TestControllerCompose::cancelStopsTheUploadAndSaysSo()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    controller.cancelLargeAttachmentUpload(); // nothing runs yet
    const QTemporaryDir dir;
    f.picker.nextPick = fileOfSize(dir, 4096);
    const auto outcome = watch(controller.createLargeAttachment());
    // Half of the file and its 200 bytes of framing.
    f.gateway.lastUploadTransfer()->reportProgress(2148, 4296);
    QCOMPARE(f.state().largeUpload->bytesSent, 2048);

    controller.cancelLargeAttachmentUpload();

    // The abort ends the call at once; nothing of the upload is kept and the notice names the file.
    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    QVERIFY(!f.state().largeUpload);
    QVERIFY(!f.state().error);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::largeAttachmentUploadCancelled);
    QCOMPARE(f.state().notice->parameter(u"fileName"_s), u"upload.bin"_s);
    QVERIFY(f.state().storageFiles.isEmpty());
    QVERIFY(!f.state().storageQuota);
    // The quota was never read, and the pending upload request was withdrawn.
    QCOMPARE(f.gateway.callNames(), QStringList{u"uploadLargeAttachment"_s});
    QCOMPARE(f.gateway.pendingCount(), 0);

    // The next upload starts afresh.
    watch(controller.createLargeAttachment());
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"uploadLargeAttachment"_s});
    // The new upload gets a fresh transfer that is not cancelled.
    QVERIFY(!f.gateway.lastUploadTransfer()->cancelled());
}

void TestControllerCompose::cancelWithoutUploadDoesNothing()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    // With no upload running, cancelling publishes nothing and calls nothing.
    const QSignalSpy published(&controller, &MailControllerState::stateChanged);
    controller.cancelLargeAttachmentUpload();
    QCOMPARE(published.count(), 0);
    QVERIFY(f.gateway.calls().isEmpty());
}

void TestControllerCompose::secondUploadWaitsForTheFirst()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    const QTemporaryDir dir;
    f.picker.nextPick = fileOfSize(dir, 4096);
    const auto first = watch(controller.createLargeAttachment());

    // A second request while one is running returns at once, without opening the picker or
    // starting a second transfer.
    const auto second = watch(controller.createLargeAttachment());
    QVERIFY(second->finished);
    QCOMPARE(f.picker.pickCount, 1);
    QCOMPARE(f.gateway.callCount(u"uploadLargeAttachment"_s), 1);
    QCOMPARE(f.state().largeUpload->fileName, u"upload.bin"_s);
    // The first upload keeps running and stays the one that is shown.
    QVERIFY(!first->finished);
}

void TestControllerCompose::signOutStopsTheUpload()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, {});
    const QTemporaryDir dir;
    f.picker.nextPick = fileOfSize(dir, 4096);
    const auto upload = watch(controller.createLargeAttachment());

    // Signing out cancels the transfer and ends the upload task before sign-out completes.
    const auto signOut = watch(controller.signOut());
    QVERIFY(upload->finished);
    QVERIFY(f.gateway.lastUploadTransfer()->cancelled());
    QCOMPARE(f.gateway.pendingCount(u"uploadLargeAttachment"_s), 0);
    // The logout request may or may not be pending here, so it is answered only when present and
    // either case is tested.
    if (f.gateway.pendingCount(u"logout"_s) > 0)
        f.gateway.resolve(u"logout"_s);
    QVERIFY(signOut->finished);
    QVERIFY(!f.state().authenticated);
    QVERIFY(!f.state().largeUpload);
    // A cancellation caused by signing out is not reported as an error.
    QVERIFY(!f.state().error);
}

// Runs the tests under a QCoreApplication, with no GUI, which is enough for the signal spies and
// the coroutine tasks.
QTEST_GUILESS_MAIN(TestControllerCompose)
#include "test_controller_compose.moc"
