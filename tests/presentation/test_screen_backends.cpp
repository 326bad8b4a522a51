// The screen backends over the real controller with a fake gateway: what a publication notifies, how
// QML's ids and enumeration names reach the controller, and the feedback texts.
#include "admin_backend.h"
#include "app_services.h"
#include "composer_backend.h"
#include "controller_fixture.h"
#include "mailbox_backend.h"
#include "qml_enums.h"
#include "reader_backend.h"
#include "session_backend.h"
#include "settings_backend.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <array>
#include <map>
#include <memory>

namespace {

// The object graph over the fake gateway, signed in on an inbox of three messages.
struct BackendFixture
{
    // The controller's fake gateway. Tests answer its pending calls by name (resolve, fail,
    // answerAlways) and read back callNames, callCount and arguments to see what reached it.
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    // The opener lambda reports every link as opened and launches nothing.
    SystemBrowserAppLinkLauncher links{[](const QUrl &) { return true; }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;

    BackendFixture()
    {
        // Gives appUpdateInfo a standing answer before AppServices is built, so such a request
        // never stays pending in any test.
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
    }

    // Switches the language back to English, because several rows move it to Chinese while tests
    // such as the folder-title check expect the English "Inbox" at their start.
    ~BackendFixture() { services->languageSwitcher().apply(QLocale(QLocale::English)); }

    MailControllerState &controller() { return services->controller(); }

    // Drives the sign-in coroutine by hand: each resolve answers one pending gateway call in the
    // order login, currentUser, ensureAccount, mailboxPage. The task must be ready once all four
    // are answered. clearCalls then empties the call log, so tests see only the calls made by
    // their own action.
    void signIn(const QList<MailMessage> &inbox)
    {
        QCoro::Task<> signIn = controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page(inbox));
        QVERIFY(signIn.isReady());
        gateway.clearCalls();
    }
};

// One spy per notifying property of each backend, named "Backend.property".
struct NotificationRecorder
{
    // std::map keeps keys sorted, so notified() returns names in alphabetical order, the order in
    // which the expected lists in publicationNotifiesOnlyWhatChanged_data are written. QSignalSpy
    // cannot be copied, hence the unique_ptr.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;

    // Starts at propertyOffset, so only properties declared by the object's most-derived class are
    // watched, leaving out QObject's objectName and any base class's properties. Properties
    // without a notify signal are skipped, since they cannot report a change.
    void watch(const QString &prefix, QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal())
                continue;
            spies.emplace(prefix + u'.' + QString::fromLatin1(property.name()),
                          std::make_unique<QSignalSpy>(object, property.notifySignal()));
        }
    }

    // Names of spies that caught at least one emission; how many times a property notified does
    // not matter here.
    QStringList notified() const
    {
        QStringList names;
        for (const auto &[name, spy] : spies) {
            if (spy->count() > 0)
                names.append(name);
        }
        return names;
    }
};

// Messages m1, m2 and m3 in that order; the selection rows pick m2, the second.
QList<MailMessage> inbox()
{
    return {Sample::message(u"m1"_s), Sample::message(u"m2"_s), Sample::message(u"m3"_s)};
}

} // namespace

// Each private slot is a QtTest case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TestScreenBackends : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publicationNotifiesOnlyWhatChanged_data();
    void publicationNotifiesOnlyWhatChanged();
    void textsBuiltInCppNotifyOnALanguageSwitch();
    void sameFeedbackTextPublishedAgainIsANewMessage();
    void recordsAreFoundById_data();
    void recordsAreFoundById();
    void goneRecordsAreRefusedWithAWarning_data();
    void goneRecordsAreRefusedWithAWarning();
    void enumerationNamesMatchTheirCppValues_data();
    void enumerationNamesMatchTheirCppValues();
    void outOfRangeEnumerationsAreRefused();
};

// Each row names one controller change and the complete sorted set of "Backend.property"
// notifications it must raise. Any other property that notifies, or a listed one that stays
// silent, fails the comparison.
void TestScreenBackends::publicationNotifiesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("notified");

    // None of the sample messages is risky: the open one leaves the list, and the pane with it; the list
    // explains why it is empty.
    QTest::newRow("filter") << u"filter"_s
                            << QStringList{u"Mailbox.emptyState"_s,        u"Mailbox.filter"_s,
                                           u"Mailbox.selectedMessageId"_s, u"Selection.detailMissing"_s,
                                           u"Selection.hasMessage"_s,      u"Selection.message"_s,
                                           u"Selection.messageId"_s,       u"Selection.riskAccessibleText"_s};
    // Turning remote images on must notify both backends that expose the flag, and nothing else.
    QTest::newRow("remote images") << u"images"_s
                                   << QStringList{u"Reader.blockRemoteImages"_s,
                                                  u"Session.blockRemoteImages"_s};
    QTest::newRow("theme") << u"theme"_s << QStringList{u"Session.themePreference"_s};
    // Switching to Chinese must notify the translated text properties and the language code, and
    // nothing else.
    QTest::newRow("language") << u"language"_s
                              << QStringList{u"Mailbox.filterLabels"_s,         u"Mailbox.folderLabels"_s,
                                             u"Mailbox.folderTitle"_s,          u"Mailbox.shortcutRows"_s,
                                             u"Selection.riskAccessibleText"_s, u"Session.languageCode"_s};
    // Selecting the second message moves the selection pane; the mailbox list notifies only its
    // selected id, not its contents.
    QTest::newRow("select message") << u"select"_s
                                    << QStringList{u"Mailbox.selectedMessageId"_s,
                                                   u"Selection.detailMissing"_s, u"Selection.hasMessage"_s,
                                                   u"Selection.message"_s, u"Selection.messageId"_s};
}

void TestScreenBackends::publicationNotifiesOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, notified);

    BackendFixture f;
    f.signIn(inbox());
    NotificationRecorder recorder;
    recorder.watch(u"Session"_s, &f.services->session());
    recorder.watch(u"Mailbox"_s, &f.services->mailbox());
    recorder.watch(u"Composer"_s, &f.services->composer());
    recorder.watch(u"Reader"_s, &f.services->reader());
    recorder.watch(u"Selection"_s, f.services->reader().selection());
    recorder.watch(u"Settings"_s, &f.services->settings());
    recorder.watch(u"Admin"_s, &f.services->admin());

    // The change is chosen by the row's string. An unknown string changes nothing and could only
    // match an empty expected list.
    MailControllerState &controller = f.controller();
    if (change == u"filter")
        controller.selectFilter(MailFilter::highRisk);
    else if (change == u"images")
        controller.setBlockRemoteImages(false);
    else if (change == u"theme")
        controller.setThemePreference(AppThemePreference::dark);
    else if (change == u"language")
        controller.setLocale(QLocale(QLocale::Chinese));
    else if (change == u"select")
        controller.selectMessage(controller.state().messages.at(1));

    // The lists are joined into one string each, so a failure prints both lists in full.
    QCOMPARE(recorder.notified().join(u", "_s), notified.join(u", "_s));
}

// A 401 on login leaves an error text in the session. Switching to Chinese must then emit exactly
// one change for that error and one for the folder title, each with a new text.
void TestScreenBackends::textsBuiltInCppNotifyOnALanguageSwitch()
{
    BackendFixture f;
    QCoro::Task<> signIn = f.controller().signIn(Sample::form());
    f.gateway.fail(u"login"_s, FakeMailApiGateway::statusError(401, u"Wrong password"_s));
    QVERIFY(signIn.isReady());
    SessionBackend &session = f.services->session();
    MailboxBackend &mailbox = f.services->mailbox();
    // The English error is captured before the switch, so the comparison afterwards proves the
    // text was rebuilt, not merely signalled again.
    const QString englishError = session.errorText();
    QVERIFY(!englishError.isEmpty());
    QCOMPARE(mailbox.folderTitle(), u"Inbox"_s);

    QSignalSpy errorSpy(&session, &SessionBackend::errorChanged);
    QSignalSpy titleSpy(&mailbox, &MailboxBackend::folderTitleChanged);
    f.controller().setLocale(QLocale(QLocale::Chinese));

    QCOMPARE(errorSpy.count(), 1);
    QCOMPARE(titleSpy.count(), 1);
    QVERIFY(session.errorText() != englishError);
    QVERIFY(mailbox.folderTitle() != u"Inbox"_s);
}

// Two identical failed sign-ins must each give a fresh, non-zero error serial, so a repeated
// identical text is still told apart from no change.
void TestScreenBackends::sameFeedbackTextPublishedAgainIsANewMessage()
{
    BackendFixture f;
    SessionBackend &session = f.services->session();
    QSignalSpy errorSpy(&session, &SessionBackend::errorChanged);
    // Starts at 0, a value the loop also rules out as a serial, so the first attempt's comparison
    // with it always holds.
    quint64 previousSerial = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCoro::Task<> signIn = f.controller().signIn(Sample::form());
        f.gateway.fail(u"login"_s, FakeMailApiGateway::statusError(401, u"Wrong password"_s));
        QVERIFY(signIn.isReady());
        QVERIFY(session.errorSerial() != 0);
        QVERIFY(session.errorSerial() != previousSerial);
        previousSerial = session.errorSerial();
    }
    // The first attempt publishes its error; the second clears it when it starts and publishes a new one.
    QCOMPARE(errorSpy.count(), 3);
    // errorKind is compared as the int of the QML enumeration, the form in which QML receives it.
    QCOMPARE(session.errorKind(), int(QmlFeedbackKind::UnableToSignIn));
}

// Each row names a backend operation, the gateway call it must lead to, and the id that call must
// carry as its first argument.
void TestScreenBackends::recordsAreFoundById_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("gatewayCall");
    QTest::addColumn<QString>("id");

    QTest::newRow("select message") << u"selectMessage"_s << u"emailDetail"_s << u"m2"_s;
    QTest::newRow("sync account") << u"syncAccount"_s << u"syncAccount"_s << u"acc-1"_s;
    QTest::newRow("delete account") << u"deleteAccount"_s << u"deleteAccount"_s << u"acc-1"_s;
}

// Only selectMessage changes the local selection, so only that row checks selectedId. Every row
// requires exactly one matching gateway call carrying the id.
void TestScreenBackends::recordsAreFoundById()
{
    QFETCH(QString, operation);
    QFETCH(QString, gatewayCall);
    QFETCH(QString, id);

    BackendFixture f;
    f.signIn(inbox());
    if (operation == u"selectMessage") {
        f.services->mailbox().selectMessage(u"m2"_s);
        QCOMPARE(selectedId(f.controller().state()), u"m2"_s);
    } else if (operation == u"syncAccount") {
        f.services->mailbox().syncAccount(u"acc-1"_s);
    } else if (operation == u"deleteAccount") {
        f.services->settings().deleteAccount(u"acc-1"_s);
    }
    QCOMPARE(f.gateway.callCount(gatewayCall), 1);
    QCOMPARE(f.gateway.arguments(gatewayCall).value(0).toString(), id);
}

// Each row calls one backend operation on a record that is not there: the id "gone", or index 3
// for removeAttachment.
void TestScreenBackends::goneRecordsAreRefusedWithAWarning_data()
{
    QTest::addColumn<QString>("operation");

    QTest::newRow("select message") << u"selectMessage"_s;
    QTest::newRow("sync account") << u"syncAccount"_s;
    QTest::newRow("download attachment") << u"downloadAttachment"_s;
    QTest::newRow("delete storage file") << u"deleteStorageFile"_s;
    QTest::newRow("review report") << u"reviewScamReport"_s;
    QTest::newRow("upgrade") << u"upgradeSubscription"_s;
    QTest::newRow("remove attachment") << u"removeAttachment"_s;
}

void TestScreenBackends::goneRecordsAreRefusedWithAWarning()
{
    QFETCH(QString, operation);

    BackendFixture f;
    f.signIn(inbox());
    const QString gone = u"gone"_s;
    // Both snapshots are taken after sign-in has cleared the call log, so the comparisons below
    // show that a refusal sends nothing and keeps the selection.
    const QStringList callsBefore = f.gateway.callNames();
    const std::optional<MailMessage> selectedBefore = f.controller().state().selected;
    // ignoreMessage also requires the warning: QtTest fails the test if no warning matching the
    // pattern arrives. Each refusal must therefore warn with a text that starts with the
    // operation's name followed by " refused".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^"_s + operation + u" refused"_s));
    if (operation == u"selectMessage")
        f.services->mailbox().selectMessage(gone);
    else if (operation == u"syncAccount")
        f.services->mailbox().syncAccount(gone);
    else if (operation == u"downloadAttachment")
        f.services->reader().selection()->downloadAttachment(gone);
    else if (operation == u"deleteStorageFile")
        f.services->settings().deleteStorageFile(gone);
    else if (operation == u"reviewScamReport")
        f.services->admin().reviewScamReport(gone, u"CONFIRMED"_s);
    else if (operation == u"upgradeSubscription")
        f.services->settings().upgradeSubscription(gone);
    else if (operation == u"removeAttachment")
        f.services->composer().draft()->removeAttachment(3);

    QCOMPARE(f.gateway.callNames(), callsBefore);
    QCOMPARE(f.controller().state().selected, selectedBefore);
}

// which indexes the two parallel arrays in the test body: 0 folder, 1 filter, 2 theme, 3 feedback
// kind.
void TestScreenBackends::enumerationNamesMatchTheirCppValues_data()
{
    QTest::addColumn<int>("which");

    QTest::newRow("folder") << 0;
    QTest::newRow("filter") << 1;
    QTest::newRow("theme") << 2;
    QTest::newRow("feedback") << 3;
}

void TestScreenBackends::enumerationNamesMatchTheirCppValues()
{
    QFETCH(int, which);
    // The QML enumeration and its C++ counterpart are taken from the same array position.
    // QMetaEnum::fromType needs each type registered with the meta-object system.
    const QMetaEnum qml = std::array{
        QMetaEnum::fromType<QmlFolder::Value>(), QMetaEnum::fromType<QmlFilter::Value>(),
        QMetaEnum::fromType<QmlTheme::Value>(), QMetaEnum::fromType<QmlFeedbackKind::Value>()}[which];
    const QMetaEnum cpp =
        std::array{QMetaEnum::fromType<MailFolder>(), QMetaEnum::fromType<MailFilter>(),
                   QMetaEnum::fromType<AppThemePreference>(), QMetaEnum::fromType<AppFeedbackKind>()}[which];

    // Equal key counts, plus every C++ key found on the QML side with the same value, leave
    // neither side with a key the other lacks.
    QCOMPARE(qml.keyCount(), cpp.keyCount());
    for (int i = 0; i < cpp.keyCount(); ++i) {
        // The C++ key is capitalised before the lookup, so a key highRisk is looked up as
        // HighRisk. keyToValue returns -1 for a missing name, which fails the comparison.
        QString name = QString::fromLatin1(cpp.key(i));
        name[0] = name[0].toUpper();
        QCOMPARE(qml.keyToValue(name.toLatin1().constData()), cpp.value(i));
    }
}

// Ints out of range from QML (filter 9, theme -1, folder 8) must each warn, change nothing in the
// state and send no gateway call.
void TestScreenBackends::outOfRangeEnumerationsAreRefused()
{
    BackendFixture f;
    f.signIn(inbox());
    const QStringList callsBefore = f.gateway.callNames();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^selectFilter refused"_s));
    f.services->mailbox().selectFilter(9);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^setThemePreference refused"_s));
    f.services->session().setThemePreference(-1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^selectFolder refused"_s));
    f.services->mailbox().selectFolder(8);
    // all and system are the values these fields hold after sign-in in this fixture, so the
    // comparisons show that the refused calls left them as they were.
    QCOMPARE(f.controller().state().filter, MailFilter::all);
    QCOMPARE(f.controller().state().themePreference, AppThemePreference::system);
    QCOMPARE(f.gateway.callNames(), callsBefore);
}

QTEST_MAIN(TestScreenBackends)
#include "test_screen_backends.moc"
