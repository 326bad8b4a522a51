// The controller over the real backend client against the reference server with its demo data. The
// slots run in order and share the signed-in session: each step builds on the one before.

#include "application/api_error.h"
#include "application/mail_controller_state.h"
#include "domain/outgoing_mail.h"
#include "fake_platform_services.h"
#include "feedback_kind.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "reference_server.h"
#include "task_outcome.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString demoUser = u"demo@roruvidor.test"_s;

// What a failed request said, for the test log.
QString describeFailure(const std::exception_ptr &failure)
{
    // A null exception_ptr means the request succeeded; it is answered here because rethrowing a
    // null pointer is undefined behaviour.
    if (!failure)
        return u"no failure"_s;
    try {
        // The failure is rethrown so the handlers below can recover its concrete type. They are
        // tried in order, so an ApiError gets its status and body reported before the broader
        // std::exception and catch-all branches.
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        const QJsonValue &body = error.body();
        // An object body is printed as one-line JSON. Any other body goes through QVariant, which
        // gives readable text for strings and numbers.
        const QString text =
            body.isObject() ? QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact))
                            : body.toVariant().toString();
        // Gives, for example, HTTP 413, body {"message":"The request body is too large."} for a
        // refused oversized draft.
        return u"HTTP %1, body %2"_s.arg(error.statusCode()).arg(text);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"unknown failure"_s;
    }
}

// Names only the numeric feedback kind, without its parameters, and "none" when nothing is
// published; assertion messages use it to show what the controller put on screen.
QString feedbackText(const std::optional<AppFeedbackMessage> &feedback)
{
    if (!feedback)
        return u"none"_s;
    return u"kind %1"_s.arg(static_cast<int>(feedback->kind()));
}

// A file of `size` bytes that are not all the same.
bool writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Left uninitialised because the loop below overwrites every byte.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + 7);
    // Full blocks are written and the last one is cut to what remains: 100 KiB gives 64 KiB then
    // 36 KiB, 4 MiB gives exactly 64 blocks, and a size of 0 leaves an empty file.
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    // QFile closes and flushes the file when it goes out of scope.
    return true;
}

// Returns a copy of the first message whose subject matches exactly. The sending step makes its
// subject unique with a millisecond timestamp, so one match is expected.
std::optional<MailMessage> findBySubject(const QList<MailMessage> &messages, const QString &subject)
{
    for (const MailMessage &message : messages) {
        if (message.subject == subject)
            return message;
    }
    return std::nullopt;
}

} // namespace

// QtTest calls initTestCase first, then the slots in declaration order, then cleanupTestCase. A
// slot that fails leaves the later ones to fail their own authenticated or precondition checks.
class TestControllerAgainstServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void signsInAsTheDemoUser();
    void listsTheInbox();
    void opensADeliveredMessageUntilItIsAnalysed();
    void reportsASeededMessageAsAScam();
    void loadsTheSettings();
    void changesFolder();
    void uploadsALargeAttachmentShowingItsProgress();
    void cancelledUploadLeavesNothingBehind();
    void requestLimitIsTheServers();
    void signsOut();

private:
    // The controller's state is read live. Values that must outlive the next stateChanged, such as
    // the captured details or found rows, are copied.
    const MailState &state() const { return m_controller->state(); }
    // Zero when no error is published. Each step takes it before acting, so an older error from a
    // previous step does not count as new.
    quint64 errorSerial() const { return state().error ? state().error->serial() : 0; }
    // An error published after the one whose serial was `before` (0: none) is on show.
    bool raisedErrorSince(quint64 before) const { return state().error && state().error->serial() != before; }
    // Each settings request on its own, so that the log names the one that failed.
    void logFailingSettingsRequests();

    // Started in initTestCase, before the client that needs its host and certificate, and stopped
    // last.
    ReferenceServer m_server;
    QString m_password;
    // Shared by the client and the controller. It starts empty, and the sign-in and sign-out steps
    // check the session it keeps.
    InMemoryAppPreferencesStore m_store;
    RecordingLinkOpener m_links;
    // The upload steps set nextPick to the file the controller will receive when it asks for one.
    FakeFilePicker m_picker;
    // Heap-held so these are built only after the server is running. The controller holds the
    // client, so cleanup destroys the controller first.
    std::unique_ptr<RoruvIdorApiClient> m_client;
    std::unique_ptr<MailControllerState> m_controller;
    // Set when the mail is sent to the user's own account. The report step skips this message and
    // the folder step looks for it in sent.
    QString m_sentSubject;
};

void TestControllerAgainstServer::initTestCase()
{
    QString error;
    // A failure here aborts the whole test case, since no slot can work without the server.
    QVERIFY2(m_server.start(&error), qPrintable(error));
    const std::optional<QString> password = m_server.demoPassword(demoUser);
    QVERIFY2(password, "no password for the demo user in demo-accounts.txt");
    m_password = *password;

    // The client reaches the local server over TLS, trusting the server's own CA certificate, and
    // keeps its preferences in m_store.
    m_client = std::make_unique<RoruvIdorApiClient>(m_server.host(), m_server.caCertificatePath(), &m_store);
    // The real sleep: the re-read of a pending message waits the real two seconds.
    m_controller = std::make_unique<MailControllerState>(*m_client, m_store, m_links, m_picker);
    // The store starts empty, so startup has no session to resume and must end signed out.
    QVERIFY(QTest::qWaitFor([&] { return m_controller->startupFinished(); }, 30'000));
    QVERIFY(!state().authenticated);
}

void TestControllerAgainstServer::cleanupTestCase()
{
    m_controller.reset();
    m_client.reset();
    m_server.stop();
}

void TestControllerAgainstServer::signsInAsTheDemoUser()
{
    LoginFormData form;
    form.email = demoUser;
    form.password = m_password;
    form.username = demoUser;
    form.locale = QLocale(QLocale::English);

    // The task outcome is checked apart from the published state: finished rules out a timeout,
    // and error carries an exception from the client.
    const TaskOutcome<void> outcome = finishTask(m_controller->signIn(form), 60s);
    QVERIFY(outcome.finished);
    QVERIFY2(!outcome.error, qPrintable(describeFailure(outcome.error)));
    QVERIFY2(state().authenticated, qPrintable(u"error: "_s + feedbackText(state().error)));
    // Confirms the controller talks to the backend and has not fallen back to built-in demo data.
    QVERIFY(!state().usingDemoData);
    QVERIFY(state().user);
    QCOMPARE(state().user->email, demoUser);
    QVERIFY(!state().user->admin);
    QVERIFY(!state().accounts.isEmpty());
    QVERIFY(m_client->accessToken());
    // The session is kept for the next start.
    QVERIFY(m_store.stored().session);
}

void TestControllerAgainstServer::listsTheInbox()
{
    // No load is triggered here: the inbox must already have been filled by the sign-in step.
    QVERIFY(state().authenticated);
    QCOMPARE(state().folder, MailFolder::inbox);
    QVERIFY2(!state().messages.isEmpty(), qPrintable(u"error: "_s + feedbackText(state().error)));
    QVERIFY(!state().loading);
    for (const MailMessage &message : state().messages) {
        QVERIFY(!message.id.isEmpty());
        QVERIFY(!message.senderEmail.isEmpty());
    }
    // Newest first.
    for (qsizetype i = 1; i < state().messages.size(); ++i)
        QVERIFY(state().messages.at(i - 1).receivedAt >= state().messages.at(i).receivedAt);
}

void TestControllerAgainstServer::opensADeliveredMessageUntilItIsAnalysed()
{
    QVERIFY(state().authenticated);
    // Baseline for raisedErrorSince, so only an error raised by this step fails it.
    const quint64 errorBefore = errorSerial();
    QVERIFY(!state().accounts.isEmpty());
    // Mail to the user's own linked account is delivered to its inbox and queued for analysis, so the
    // detail is read while the analysis may still be running.
    m_sentSubject = u"Integration check "_s + QString::number(QDateTime::currentMSecsSinceEpoch());
    // The recipient is the user's first linked account, so the mail arrives back in the same
    // mailbox.
    const QString ownAddress = state().accounts.constFirst().email;
    const TaskOutcome<bool> sent =
        finishTask(m_controller->sendMail({}, u"Delivered to my own inbox to watch its analysis."_s,
                                          m_sentSubject, ownAddress),
                   60s);
    QVERIFY(sent.finished);
    QCOMPARE(sent.value, std::optional<bool>(true));
    QVERIFY2(!raisedErrorSince(errorBefore), qPrintable(u"sending failed: "_s + feedbackText(state().error)));
    // Sending switches the view to the sent folder, which is why the inbox is selected again
    // below.
    QCOMPARE(state().folder, MailFolder::sent);

    QVERIFY(finishTask(m_controller->selectFolder(MailFolder::inbox), 60s).finished);
    QCOMPARE(state().folder, MailFolder::inbox);
    const std::optional<MailMessage> delivered = findBySubject(state().messages, m_sentSubject);
    QVERIFY2(delivered, "the message sent to the own account is not in the inbox");
    // A freshly delivered message must start unread, so the read check after opening proves that
    // opening marked it.
    QVERIFY(!delivered->read);

    // Every published detail (not the list row, which carries only the hint line): pending first when
    // the analyser has not finished yet.
    const QStringList rowHint = delivered->analysis;
    QList<MailMessage> details;
    // Records a copy of every detail state. It is disconnected right after the wait because the
    // lambda captures local variables by reference and must not run once they are gone.
    const QMetaObject::Connection watch =
        connect(m_controller.get(), &MailControllerState::stateChanged, this, [&] {
            if (state().selected && state().selected->id == delivered->id &&
                state().selected->analysis != rowHint)
                details.append(*state().selected);
        });
    // Not awaited. The load and the later re-read are seen only through stateChanged.
    m_controller->selectMessage(*delivered);
    // The background re-read comes two seconds after a pending answer.
    const bool analysed = QTest::qWaitFor(
        [&] {
            // Done when the newest captured detail is no longer pending and carries analysis
            // lines.
            return !details.isEmpty() && !details.constLast().analysisPending &&
                   !details.constLast().analysis.isEmpty();
        },
        60'000);
    disconnect(watch);
    QVERIFY2(analysed, qPrintable(u"the detail stayed pending or did not load; error: "_s +
                                  feedbackText(state().error)));
    QVERIFY(!raisedErrorSince(errorBefore));

    const bool sawPending = std::any_of(details.cbegin(), details.cend(),
                                        [](const MailMessage &detail) { return detail.analysisPending; });
    // A fast analyser may finish before the first read. Only when a pending detail was seen must
    // the sequence start with one.
    if (!sawPending)
        qInfo("the analysis had already finished when the detail was first read");
    else
        QVERIFY(details.constFirst().analysisPending);

    // A reference into the live state, valid because no event loop runs between here and the
    // checks.
    const MailMessage &detail = *state().selected;
    QCOMPARE(detail.id, delivered->id);
    QVERIFY(!detail.analysisPending);
    QVERIFY(!detail.analysis.isEmpty());
    QVERIFY(detail.body.contains(u"watch its analysis"_s));
    // Opening with analysis marks it read, and the list row follows the detail.
    QVERIFY(detail.read);
    const std::optional<MailMessage> row = findBySubject(state().messages, m_sentSubject);
    QVERIFY(row);
    QCOMPARE(row->analysisPending, false);
}

void TestControllerAgainstServer::reportsASeededMessageAsAScam()
{
    QVERIFY(state().authenticated);
    // A seeded message from someone else: the sender's community count starts from the seed.
    std::optional<MailMessage> target;
    // Picks the first message that neither comes from the demo user, compared without case, nor is
    // this run's own mail.
    for (const MailMessage &message : state().messages) {
        if (message.senderEmail.compare(demoUser, Qt::CaseInsensitive) != 0 &&
            message.subject != m_sentSubject) {
            target = message;
            break;
        }
    }
    QVERIFY2(target, "no seeded inbox message from another sender");

    m_controller->selectMessage(*target);
    // Waits for the opened detail, not the list row: its analysis must be final and differ from
    // the row's hint.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return state().selected && state().selected->id == target->id &&
                   !state().selected->analysisPending && !state().selected->analysis.isEmpty() &&
                   state().selected->analysis != target->analysis;
        },
        60'000));
    // Baselines taken from the loaded detail and state before reporting.
    const qint64 countBefore = state().selected->reportedCount;
    const qint64 unreadBefore = state().unreadNotificationCount;

    const TaskOutcome<void> outcome =
        finishTask(m_controller->reportSelected(u"Asks for my bank password."_s, u"PHISHING"_s), 60s);
    QVERIFY(outcome.finished);
    QVERIFY2(!outcome.error, qPrintable(u"report failed: "_s + describeFailure(outcome.error)));

    QVERIFY(state().selected);
    QCOMPARE(state().selected->id, target->id);
    // A report waits for an administrator: until confirmed it counts against nobody.
    QCOMPARE(state().selected->reportedCount, countBefore);
    // Not raised by a report still pending (confirmed reports raise it to 50 + 10 each), and never certain.
    QVERIFY(state().selected->confidenceScore >= 0);
    QVERIFY(state().selected->confidenceScore <= 99);
    QVERIFY(state().notice);
    QCOMPARE(kindOf(state().notice), AppFeedbackKind::reportedByUsers);
    // The notice's count parameter is the unchanged count as text, for example "3" if the seed
    // gave three.
    QCOMPARE(state().notice->parameters().value(u"count"_s), QString::number(countBefore));
    // The reporter is told the report arrived.
    QVERIFY(state().unreadNotificationCount > unreadBefore);
    QVERIFY(!state().notifications.isEmpty());
    // Finds the list row by id.
    const std::optional<MailMessage> row = [&]() -> std::optional<MailMessage> {
        for (const MailMessage &message : state().messages) {
            if (message.id == target->id)
                return message;
        }
        return std::nullopt;
    }();
    QVERIFY(row);
    // The list row shows the same unchanged count as the detail.
    QCOMPARE(row->reportedCount, countBefore);
}

void TestControllerAgainstServer::loadsTheSettings()
{
    QVERIFY(state().authenticated);
    const quint64 errorBefore = errorSerial();
    // Taken before loading: the message reported in the step before, or empty if nothing is
    // selected.
    const QString reportedId = state().selected ? state().selected->id : QString();

    QVERIFY(finishTask(m_controller->loadSettings(), 60s).finished);
    // When loading fails, each request is repeated on its own to log which one failed, before the
    // assertion below stops the slot.
    if (raisedErrorSince(errorBefore))
        logFailingSettingsRequests();
    QVERIFY2(!raisedErrorSince(errorBefore),
             qPrintable(u"settings failed: "_s + feedbackText(state().error)));

    QVERIFY(!state().accounts.isEmpty());
    QVERIFY(state().subscription);
    QVERIFY(!state().subscription->plan.isEmpty());
    QVERIFY(!state().billingPlans.isEmpty());
    QVERIFY(state().storageQuota);
    QVERIFY(state().storageQuota->quotaBytes > 0);
    QVERIFY(!state().trustedDomains.isEmpty());
    QVERIFY(!state().verifiedCompanies.isEmpty());
    QVERIFY(!state().notifications.isEmpty());
    // The report of the step before is in the user's history.
    QVERIFY(std::any_of(state().scamReportHistory.cbegin(), state().scamReportHistory.cend(),
                        [&](const ScamReportEvidence &report) { return report.emailId == reportedId; }));
    // A user who is not an administrator gets no administration data.
    QVERIFY(state().adminUsers.isEmpty());
    QVERIFY(state().auditLogs.isEmpty());
}

void TestControllerAgainstServer::changesFolder()
{
    QVERIFY(state().authenticated);
    const quint64 errorBefore = errorSerial();
    QVERIFY(finishTask(m_controller->selectFolder(MailFolder::sent), 60s).finished);
    QVERIFY2(!raisedErrorSince(errorBefore), qPrintable(u"folder failed: "_s + feedbackText(state().error)));
    QCOMPARE(state().folder, MailFolder::sent);
    QVERIFY(!state().loading);
    // The mail sent to the own account is in the sent folder, and everything there was sent from one of
    // the user's accounts.
    QVERIFY(findBySubject(state().messages, m_sentSubject));
    // Lower-cased on both sides so the match ignores case.
    QStringList ownAddresses;
    for (const MailAccount &account : state().accounts)
        ownAddresses.append(account.email.toLower());
    for (const MailMessage &message : state().messages)
        QVERIFY2(ownAddresses.contains(message.senderEmail.toLower()), qPrintable(message.senderEmail));
}

void TestControllerAgainstServer::uploadsALargeAttachmentShowingItsProgress()
{
    QVERIFY(state().authenticated);
    // The directory and the file in it are removed when the slot returns.
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"quarterly-figures.bin"_s);
    // 4 MiB, written as 64 full blocks.
    QVERIFY(writeFile(path, 4 * 1024 * 1024));
    m_picker.nextPick = path;
    QList<UploadProgress> shown;
    const QMetaObject::Connection watch =
        connect(m_controller.get(), &MailControllerState::stateChanged, this, [&] {
            // Keeps every progress snapshot while the upload card is shown.
            if (state().largeUpload)
                shown.append(*state().largeUpload);
        });

    const TaskOutcome<void> outcome = finishTask(m_controller->createLargeAttachment(), 120s);
    disconnect(watch);

    QVERIFY(outcome.finished);
    QVERIFY2(state().notice && state().notice->kind() == AppFeedbackKind::secureUploadReady,
             qPrintable(u"error: "_s + feedbackText(state().error)));
    // The card is cleared once the upload ends.
    QVERIFY(!state().largeUpload);
    QVERIFY(!state().storageFiles.isEmpty());
    // The new file is expected at the head of the storage list.
    QCOMPARE(state().storageFiles.constFirst().fileName, u"quarterly-figures.bin"_s);
    QCOMPARE(state().storageFiles.constFirst().fileSize, qint64(4 * 1024 * 1024));
    // The card saw the file go: from nothing to all of it, never backwards.
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown.constFirst().bytesSent, qint64(0));
    QCOMPARE(shown.constLast().bytesSent, qint64(4 * 1024 * 1024));
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i).bytesSent >= shown.at(i - 1).bytesSent);
}

void TestControllerAgainstServer::cancelledUploadLeavesNothingBehind()
{
    QVERIFY(state().authenticated);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"never-finished.bin"_s);
    // 64 MiB, so the upload lasts long enough to be cancelled part-way.
    QVERIFY(writeFile(path, 64 * 1024 * 1024));
    m_picker.nextPick = path;
    // As a click on Cancel would, once part of the file has gone.
    const QMetaObject::Connection watch =
        connect(m_controller.get(), &MailControllerState::stateChanged, this, [&] {
            // Cancellation is queued, so it runs after the current stateChanged emission returns
            // rather than inside the controller's own notification.
            if (state().largeUpload && state().largeUpload->bytesSent > 0)
                QMetaObject::invokeMethod(
                    this, [this] { m_controller->cancelLargeAttachmentUpload(); }, Qt::QueuedConnection);
        });

    const TaskOutcome<void> outcome = finishTask(m_controller->createLargeAttachment(), 120s);
    disconnect(watch);

    QVERIFY(outcome.finished);
    QVERIFY(state().notice);
    QCOMPARE(kindOf(state().notice), AppFeedbackKind::largeAttachmentUploadCancelled);
    QVERIFY(!state().largeUpload);
    // The backend kept nothing of it, and the session goes on.
    const auto files = finishTask(m_client->storageFiles(), 60s);
    QVERIFY2(files.value, qPrintable(describeFailure(files.error)));
    for (const StorageFileItem &file : *files.value)
        QVERIFY(file.fileName != u"never-finished.bin"_s);
}

// The client's measure of a message's request body against the server's own limit: a draft one byte over
// it is refused for its size; one exactly at it is not (it may still not fit the storage quota, which the
// server says otherwise).
void TestControllerAgainstServer::requestLimitIsTheServers()
{
    QVERIFY(state().authenticated);
    QVERIFY(!state().accounts.isEmpty());
    ComposeAttachment file;
    file.fileName = u"limit.bin"_s;
    // Starts with the attachment's content empty, so requestBytes measures everything except the
    // content and body added below.
    OutgoingMail mail{state().accounts.constFirst().id, QString(), u"Request limit"_s, QString(), {file}};
    // Fills the room left with base64 characters, rounded down to whole groups of four. With 1001
    // bytes free this gives 1000, and the body takes up the rest.
    file.base64Content = QString((OutgoingMail::maxRequestBytes - mail.requestBytes()) / 4 * 4, u'A');
    mail.attachments = {file};
    // Each ASCII 'x' is one byte, so the body closes the gap exactly.
    mail.body = QString(OutgoingMail::maxRequestBytes - mail.requestBytes(), u'x');
    QCOMPARE(mail.requestBytes(), OutgoingMail::maxRequestBytes);
    const QString bodyTooLarge = u"The request body is too large."_s;
    // Only a 413 carrying this exact message counts as a size refusal. Other errors, such as a
    // full quota, do not.
    const auto refusedForItsSize = [&bodyTooLarge](const TaskOutcome<MailMessage> &outcome) {
        const std::optional<ApiError> error = outcome.errorAs<ApiError>();
        return error && error->statusCode() == 413 &&
               error->body().toObject().value(u"message"_s).toString() == bodyTooLarge;
    };

    const TaskOutcome<MailMessage> atLimit = finishTask(
        m_client->saveDraft(mail.accountId, mail.attachments, mail.body, mail.subject, mail.to), 120s);
    QVERIFY(atLimit.finished);
    // The at-limit draft may still fail for another reason; only a size refusal fails the test.
    QVERIFY2(!refusedForItsSize(atLimit), "a request exactly at the limit was refused for its size");

    mail.body += u'x';
    // The client's own check agrees that one more byte no longer fits.
    QVERIFY(!mail.fitsOneRequest());
    const TaskOutcome<MailMessage> overLimit = finishTask(
        m_client->saveDraft(mail.accountId, mail.attachments, mail.body, mail.subject, mail.to), 120s);
    QVERIFY(overLimit.finished);
    QVERIFY2(refusedForItsSize(overLimit), "a request one byte over the limit was not refused for its size");
}

void TestControllerAgainstServer::signsOut()
{
    QVERIFY(state().authenticated);
    QVERIFY(m_client->refreshToken());
    // Copied before sign-out, which clears it from the client.
    const QString spentRefreshToken = *m_client->refreshToken();
    const TaskOutcome<void> outcome = finishTask(m_controller->signOut(), 60s);
    QVERIFY(outcome.finished);
    QVERIFY2(!outcome.error, qPrintable(describeFailure(outcome.error)));
    QVERIFY(!state().authenticated);
    QVERIFY(!state().user);
    QVERIFY(!m_client->accessToken());
    QVERIFY(!m_client->refreshToken());
    QVERIFY(!m_store.stored().session);
    // The server ended the session too: its refresh token no longer works.
    const TaskOutcome<AuthSession> refresh = finishTask(m_client->refreshSession(spentRefreshToken), 30s);
    QVERIFY(refresh.finished);
    const std::optional<ApiError> refused = refresh.errorAs<ApiError>();
    QVERIFY2(refused, qPrintable(u"the old session still refreshes: "_s + describeFailure(refresh.error)));
    // The old token must now be rejected with 401.
    QCOMPARE(refused->statusCode(), 401);
}

void TestControllerAgainstServer::logFailingSettingsRequests()
{
    // Waits up to 30 s for each request and only warns: nothing here fails the test. A missing
    // answer and an error are logged differently.
    const auto probe = [](const char *name, auto task) {
        const auto outcome = finishTask(std::move(task), 30s);
        if (!outcome.finished)
            qWarning("%s: no answer", name);
        else if (outcome.error)
            qWarning("%s failed: %s", name, qPrintable(describeFailure(outcome.error)));
    };
    probe("accounts", m_client->accounts());
    probe("storageFiles", m_client->storageFiles());
    probe("storageQuota", m_client->storageQuota());
    probe("billingPlans", m_client->billingPlans());
    probe("subscription", m_client->subscription());
    probe("trustedDomains", m_client->trustedDomains());
    probe("verifiedCompanies", m_client->verifiedCompanies());
    probe("notifications", m_client->notifications());
    probe("unreadNotificationCount", m_client->unreadNotificationCount());
    probe("scamReportHistory", m_client->scamReportHistory());
}

// A GUI-less application is enough, since no view is shown.
QTEST_GUILESS_MAIN(TestControllerAgainstServer)
#include "test_controller_against_server.moc"
