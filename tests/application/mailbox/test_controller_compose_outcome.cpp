// Saving and sending tell their caller whether they succeeded, so the composer can give a failed draft
// back instead of losing what the user wrote.
#include "controller_fixture.h"
#include "task_outcome.h"

namespace {

// Returns the controller's task unawaited, so the test can answer the gateway before the task
// finishes.
QCoro::Task<bool> compose(MailControllerState &controller, bool send)
{
    if (send)
        return controller.sendMail({}, u"Body"_s, u"Hello"_s, u"bob@example.com"_s);
    return controller.saveDraft({}, u"Body"_s, u"Hello"_s, u"bob@example.com"_s);
}

} // namespace

class TestControllerComposeOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomeReachesCaller_data();
    void outcomeReachesCaller();
    void withoutAccountReportsFailure_data();
    void withoutAccountReportsFailure();
};

// Each row pairs a compose kind and a backend result with the boolean the caller should receive
// and the feedback kind the state should show; success rows expect none.
void TestControllerComposeOutcome::outcomeReachesCaller_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("backendFails");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<std::optional<AppFeedbackKind>>("error");
    using Kind = std::optional<AppFeedbackKind>;
    QTest::newRow("draft saved") << false << false << true << Kind();
    QTest::newRow("draft refused") << false << true << false << Kind(AppFeedbackKind::unableToSaveDraft);
    QTest::newRow("sent") << true << false << true << Kind();
    QTest::newRow("send refused") << true << true << false << Kind(AppFeedbackKind::unableToSendMessage);
}

void TestControllerComposeOutcome::outcomeReachesCaller()
{
    QFETCH(bool, send);
    QFETCH(bool, backendFails);
    QFETCH(bool, succeeded);
    QFETCH(std::optional<AppFeedbackKind>, error);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    // A stored snapshot brings an account, so the controller can compose without signing in.
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"m1"_s)});
    f.start(stored);

    // watch records the task's outcome when it completes; the gateway request is still pending at
    // this point.
    const auto outcome = watch(compose(*f.controller, send));
    const QString call = send ? u"sendMail"_s : u"saveDraft"_s;
    if (backendFails)
        f.gateway.fail(call, FakeMailApiGateway::statusError(502, u"SMTP down"_s));
    else
        f.gateway.resolve(call, Sample::message(u"new"_s));

    QVERIFY(outcome->finished);
    // The task ended with a value, not an exception.
    QVERIFY(!outcome->error);
    QCOMPARE(*outcome->value, succeeded);
    QCOMPARE(kindOf(f.state().error), error);
}

void TestControllerComposeOutcome::withoutAccountReportsFailure_data()
{
    QTest::addColumn<bool>("send");
    QTest::newRow("draft") << false;
    QTest::newRow("send") << true;
}

void TestControllerComposeOutcome::withoutAccountReportsFailure()
{
    QFETCH(bool, send);
    ControllerFixture f;
    f.start();
    // With nothing stored there is no account, so the task finishes at once and no request reaches
    // the gateway.
    const auto outcome = watch(compose(*f.controller, send));
    QVERIFY(outcome->finished);
    QCOMPARE(*outcome->value, false);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::mailAccountRequired);
    QVERIFY(f.gateway.calls().isEmpty());
}

QTEST_GUILESS_MAIN(TestControllerComposeOutcome)
#include "test_controller_compose_outcome.moc"
