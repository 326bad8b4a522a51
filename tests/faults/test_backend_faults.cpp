// The client against a backend that fails: it stops, answers 500, closes connections halfway through an
// answer, stalls past the timeout, or presents a certificate the client does not trust. The mailbox on
// screen stays, the matching error is shown, the session survives (only a refused refresh signs out), and
// everything works again once the backend is back; also for a launch while the backend fails.
#include "api_test_backend.h"
#include "application/mail_controller_state.h"
#include "fake_platform_services.h"
#include "feedback_kind.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "task_outcome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

enum class Fault
{
    Stopped,
    ServerError,
    ClosedMidAnswer,
    Stalled,
    WrongCertificate,
};

QJsonObject listMessage(const QString &id)
{
    return {{u"id"_s, id},
            {u"sender"_s, u"Bob"_s},
            {u"senderEmail"_s, u"bob@example.com"_s},
            {u"subject"_s, QString(u"Subject "_s + id)},
            {u"receivedAt"_s, u"2024-05-01T09:00:00Z"_s}};
}

MailMessage cachedMessage(const QString &id)
{
    MailMessage message;
    message.id = id;
    message.sender = u"Carol"_s;
    message.senderEmail = u"carol@example.com"_s;
    message.subject = u"Cached "_s + id;
    message.receivedAt = QDateTime(QDate(2024, 4, 1), QTime(8, 0), Qt::UTC);
    return message;
}

MailboxSnapshot cachedMailbox()
{
    MailboxSnapshot snapshot;
    snapshot.user.name = u"Ada"_s;
    snapshot.user.email = u"ada@example.com"_s;
    MailAccount account;
    account.id = u"acc-1"_s;
    account.email = u"ada@example.com"_s;
    snapshot.accounts = {account};
    snapshot.messages = {cachedMessage(u"cached-1"_s), cachedMessage(u"cached-2"_s)};
    snapshot.cachedAt = QDateTime(QDate(2024, 4, 1), QTime(9, 0), Qt::UTC);
    return snapshot;
}

QStringList idsOf(const QList<MailMessage> &messages)
{
    QStringList ids;
    for (const MailMessage &message : messages)
        ids.append(message.id);
    return ids;
}

} // namespace

class TestBackendFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void runningClientKeepsMailboxAndSession_data();
    void runningClientKeepsMailboxAndSession();
    void launchDuringFaultShowsCachedMailbox_data();
    void launchDuringFaultShowsCachedMailbox();
    void refusedRefreshSignsOut();

private:
    // The backend of a healthy day: fresh tokens on refresh, one account, a two-message inbox; anything
    // but the update check needs a token.
    CannedResponse healthy(const RecordedRequest &request);
    void breakBackend(Fault fault);
    void repairBackend();
    // A client and controller as main() builds them, over what the store holds now; waits for start-up.
    void launch();
    const MailState &state() const { return m_controller->state(); }

    ApiTestBackend m_backend;
    std::optional<TestCertificates> m_impostor;
    quint16 m_port = 0;
    int m_refreshes = 0;
    std::unique_ptr<InMemoryAppPreferencesStore> m_store;
    RecordingLinkOpener m_links;
    FakeFilePicker m_picker;
    std::unique_ptr<RoruvIdorApiClient> m_client;
    std::unique_ptr<MailControllerState> m_controller;
};

void TestBackendFaults::initTestCase()
{
    QString error;
    QVERIFY2(m_backend.start(&error), qPrintable(error));
    m_port = m_backend.server().port();
    m_impostor = TestCertificates::generate(m_backend.directory().path(), u"impostor"_s, &error);
    QVERIFY2(m_impostor, qPrintable(error));
}

void TestBackendFaults::init()
{
    repairBackend();
    m_refreshes = 0;
    m_store = std::make_unique<InMemoryAppPreferencesStore>();
    AppPreferencesSnapshot stored;
    stored.session = AuthSession{u"access-0"_s, u"refresh-0"_s};
    stored.mailboxSnapshot = cachedMailbox();
    m_store->preset(stored);
}

void TestBackendFaults::cleanup()
{
    m_controller.reset();
    m_client.reset();
}

CannedResponse TestBackendFaults::healthy(const RecordedRequest &request)
{
    const QByteArray path = request.path;
    if (path == "/api/v1/auth/refresh") {
        ++m_refreshes;
        return CannedResponse::json(200, QJsonObject{{u"accessToken"_s, u"access-%1"_s.arg(m_refreshes)},
                                                     {u"refreshToken"_s, u"refresh-%1"_s.arg(m_refreshes)}});
    }
    // Whatever the client holds must still be a session: a client that lost it sends no token.
    if (!request.header("Authorization").startsWith("Bearer access-") && path != "/api/v1/app/version")
        return CannedResponse::json(401, QJsonObject{{u"message"_s, u"Sign in to continue."_s}});
    if (path == "/api/v1/users/me")
        return CannedResponse::json(200,
                                    QJsonObject{{u"name"_s, u"Ada"_s}, {u"email"_s, u"ada@example.com"_s}});
    if (path == "/api/v1/mail-accounts")
        return CannedResponse::json(
            200, QJsonArray{QJsonObject{{u"id"_s, u"acc-1"_s}, {u"email"_s, u"ada@example.com"_s}}});
    if (path == "/api/v1/mail/inbox")
        return CannedResponse::json(
            200, QJsonObject{{u"content"_s, QJsonArray{listMessage(u"fresh-1"_s), listMessage(u"fresh-2"_s)}},
                             {u"page"_s, 0},
                             {u"totalPages"_s, 1}});
    if (path == "/api/v1/mail/send")
        return CannedResponse::json(200, listMessage(u"sent-1"_s));
    // The update check, reputations and anything else the views ask on the side.
    if (request.method == "GET")
        return CannedResponse::json(200, QJsonObject{});
    return CannedResponse::json(404, QJsonObject{{u"message"_s, u"Not found."_s}});
}

void TestBackendFaults::breakBackend(Fault fault)
{
    LoopbackHttpsServer &server = m_backend.server();
    switch (fault) {
    case Fault::Stopped:
        server.close();
        return;
    case Fault::WrongCertificate:
        server.setSslConfiguration(m_impostor->serverConfiguration());
        return;
    case Fault::ServerError:
        server.setHandler([](const RecordedRequest &) {
            return CannedResponse::json(500, QJsonObject{{u"message"_s, u"Internal server error."_s}});
        });
        return;
    case Fault::ClosedMidAnswer:
        server.setHandler([this](const RecordedRequest &request) {
            CannedResponse answer = healthy(request);
            // Half of it, while the header promised all of it; then the connection closes.
            answer.declaredLength = answer.body.size();
            answer.body.truncate(answer.body.size() / 2);
            return answer;
        });
        return;
    case Fault::Stalled:
        server.setHandler([](const RecordedRequest &) {
            CannedResponse answer;
            answer.action = CannedResponse::Action::Hold;
            return answer;
        });
        return;
    }
}

void TestBackendFaults::repairBackend()
{
    LoopbackHttpsServer &server = m_backend.server();
    // A request the client began while the backend was broken (a side lookup) may still be shaking
    // hands with the impostor; a request queued behind it would fail after the repair.
    QTRY_COMPARE_WITH_TIMEOUT(server.handshakesUnderWay(), 0, 10'000);
    server.setSslConfiguration(m_backend.certificates().serverConfiguration());
    if (server.port() == 0)
        QVERIFY2(server.listen(m_port), "the backend cannot listen on its port again");
    server.setHandler([this](const RecordedRequest &request) { return healthy(request); });
}

void TestBackendFaults::launch()
{
    m_controller.reset();
    ApiTransportOptions options;
    options.connectTimeout = 1500ms;
    options.receiveTimeout = 1500ms;
    m_client = m_backend.client(m_store.get(), options);
    m_controller = std::make_unique<MailControllerState>(*m_client, *m_store, m_links, m_picker);
    QVERIFY(QTest::qWaitFor([&] { return m_controller->startupFinished() && !state().loading; }, 20'000));
}

void TestBackendFaults::runningClientKeepsMailboxAndSession_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("backend stopped") << Fault::Stopped;
    QTest::newRow("answers 500") << Fault::ServerError;
    QTest::newRow("closes the connection mid-answer") << Fault::ClosedMidAnswer;
    QTest::newRow("stalls past the timeout") << Fault::Stalled;
    QTest::newRow("wrong certificate") << Fault::WrongCertificate;
}

void TestBackendFaults::runningClientKeepsMailboxAndSession()
{
    QFETCH(Fault, fault);
    launch();
    QVERIFY(state().authenticated);
    QCOMPARE(idsOf(state().messages), (QStringList{u"fresh-1"_s, u"fresh-2"_s}));
    const std::optional<AuthSession> session = m_store->stored().session;
    QVERIFY(session);

    breakBackend(fault);
    QVERIFY(finishTask(m_controller->selectFolder(MailFolder::inbox)).finished);
    QCOMPARE(idsOf(state().messages), (QStringList{u"fresh-1"_s, u"fresh-2"_s}));
    QCOMPARE(kindOf(state().error), AppFeedbackKind::unableToLoadFolder);
    const auto sent = finishTask(m_controller->sendMail({}, u"Hello"_s, u"Hi"_s, u"bob@example.com"_s));
    QVERIFY(sent.value);
    QVERIFY(!*sent.value);
    QCOMPARE(kindOf(state().error), AppFeedbackKind::unableToSendMessage);
    // The session survives: nothing signed out, in memory or in the store.
    QVERIFY(state().authenticated);
    QCOMPARE(m_client->refreshToken(), std::optional(session->refreshToken));
    QCOMPARE(m_store->stored().session, session);
    QCOMPARE(m_store->callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 0);

    // Back: the folder loads without a new error (a folder load clears no error: the send's stays until
    // another message replaces it).
    const quint64 sendErrorSerial = state().error->serial();
    repairBackend();
    QVERIFY(finishTask(m_controller->selectFolder(MailFolder::inbox)).finished);
    QVERIFY(!state().loading);
    QCOMPARE(state().error->serial(), sendErrorSerial);
    QCOMPARE(idsOf(state().messages), (QStringList{u"fresh-1"_s, u"fresh-2"_s}));
    const auto again = finishTask(m_controller->sendMail({}, u"Hello"_s, u"Hi"_s, u"bob@example.com"_s));
    QVERIFY(again.value && *again.value);
    QCOMPARE(kindOf(state().notice), AppFeedbackKind::messageSent);
}

void TestBackendFaults::launchDuringFaultShowsCachedMailbox_data()
{
    runningClientKeepsMailboxAndSession_data();
}

void TestBackendFaults::launchDuringFaultShowsCachedMailbox()
{
    QFETCH(Fault, fault);
    breakBackend(fault);
    launch();

    QVERIFY(state().authenticated);
    QCOMPARE(idsOf(state().messages), (QStringList{u"cached-1"_s, u"cached-2"_s}));
    QCOMPARE(kindOf(state().error), AppFeedbackKind::unableToLoadFolder);
    QVERIFY(m_store->stored().session);
    QVERIFY(m_store->stored().mailboxSnapshot);
    QCOMPARE(m_store->callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 0);

    // Back: the session the client held on to loads the inbox, with no new error.
    const quint64 loadErrorSerial = state().error->serial();
    repairBackend();
    QVERIFY(finishTask(m_controller->selectFolder(MailFolder::inbox)).finished);
    QCOMPARE(state().error->serial(), loadErrorSerial);
    QVERIFY(state().authenticated);
    QCOMPARE(idsOf(state().messages), (QStringList{u"fresh-1"_s, u"fresh-2"_s}));
}

void TestBackendFaults::refusedRefreshSignsOut()
{
    m_backend.server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(401, QJsonObject{{u"message"_s, u"Your session has expired."_s}});
    });
    launch();

    QVERIFY(!state().authenticated);
    QVERIFY(!m_store->stored().session);
    QVERIFY(!m_store->stored().mailboxSnapshot);
    QVERIFY(!m_client->refreshToken());
}

QTEST_GUILESS_MAIN(TestBackendFaults)
#include "test_backend_faults.moc"
