// The app started where the session bus accepts connections and never answers (no credential store, no
// desktop portal behind it): its first frame comes while the credential store has not answered, and
// signing in works, with the session kept for this run only. The bus is a socket this test listens on
// and never reads; closing it at the end makes everything still waiting on it fail at once.
#include "controller_fixture.h"
#include "infrastructure/credential_store.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/keychain_credential_store.h"
#include "qml_app_harness.h"
#include "task_outcome.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A unix socket that takes connections into its backlog and never accepts, reads or writes.
class SilentBus
{
public:
    SilentBus()
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = m_dir.filePath(u"bus"_s).toLocal8Bit();
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        m_listening = m_fd >= 0 &&
                      ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      ::listen(m_fd, 64) == 0;
        m_address = "unix:path=" + path;
    }
    ~SilentBus() { close(); }

    bool listening() const { return m_listening; }
    QByteArray address() const { return m_address; }
    // Every connection still waiting in the backlog is reset with it.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    bool m_listening = false;
    QByteArray m_address;
};

// The keychain, with a count of the reads that have started and those that have ended.
class CountingCredentialStore final : public CredentialStore
{
public:
    explicit CountingCredentialStore(std::unique_ptr<CredentialStore> inner)
        : m_inner(std::move(inner))
    {}

    int readsStarted = 0;
    int readsEnded = 0;

    QCoro::Task<std::optional<QString>> readSecret(QString key) override
    {
        ++readsStarted;
        std::optional<QString> secret;
        std::exception_ptr failure;
        try {
            secret = co_await m_inner->readSecret(key);
        } catch (...) {
            failure = std::current_exception();
        }
        ++readsEnded;
        if (failure)
            std::rethrow_exception(failure);
        co_return secret;
    }
    QCoro::Task<> writeSecret(QString key, QString secret) override
    {
        return m_inner->writeSecret(std::move(key), std::move(secret));
    }
    QCoro::Task<> removeSecret(QString key) override { return m_inner->removeSecret(std::move(key)); }

private:
    std::unique_ptr<CredentialStore> m_inner;
};

} // namespace

class TestStartupWithoutBus : public QObject
{
    Q_OBJECT

public:
    explicit TestStartupWithoutBus(SilentBus &bus)
        : m_bus(bus)
    {}

private Q_SLOTS:
    void firstFrameComesWhileTheCredentialStoreIsSilent();

private:
    SilentBus &m_bus;
};

void TestStartupWithoutBus::firstFrameComesWhileTheCredentialStoreIsSilent()
{
    QVERIFY(m_bus.listening());
    QTemporaryDir folder;
    auto counting = std::make_unique<CountingCredentialStore>(
        std::make_unique<KeychainCredentialStore>(u"RoruvIdor silent bus test"_s));
    CountingCredentialStore &credentials = *counting;
    KeyValueAppPreferencesStore store(std::move(counting), folder.filePath(u"config/preferences.ini"_s),
                                      folder.filePath(u"data"_s));
    FakeMailApiGateway gateway;
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
    QmlAppHarness app(gateway, store);
    app.startController(gateway.sleepFunction());
    QQuickWindow *window = app.load();
    QVERIFY(window);
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    window->show();

    // The login page is drawn while the credential store has not answered: nothing waited for the bus.
    QTRY_COMPARE(app.router().path(), AppRouter::loginPath);
    frames.clear();
    QVERIFY(frames.wait(20'000));
    QCOMPARE(credentials.readsStarted, 1);
    QCOMPARE(credentials.readsEnded, 0);

    // Signing in works with the bus still silent: the mailbox is on screen while the session waits for
    // the credential store.
    const auto signIn = watch(app.controller->signIn(Sample::form()));
    gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
    gateway.resolve(u"currentUser"_s, Sample::user());
    gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m-1"_s)}));
    QTRY_COMPARE(app.router().path(), AppRouter::mailPath);
    QVERIFY(app.controller->state().authenticated);

    // The bus goes away: what waited on it fails, the session is kept for this run, and none of it is
    // written anywhere.
    m_bus.close();
    QTRY_VERIFY_WITH_TIMEOUT(signIn->finished, 20'000);
    QVERIFY(!signIn->error);
    QTRY_COMPARE_WITH_TIMEOUT(credentials.readsEnded, 1, 20'000);
    QCOMPARE(awaitTask(store.loadSession()), std::optional(Sample::session(u"access-1"_s, u"refresh-1"_s)));
    QVERIFY(app.controller->state().authenticated);
    QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("refresh-1"), qPrintable(file.fileName()));
    }
}

int main(int argc, char *argv[])
{
    // Before anything can reach for the session bus.
    SilentBus bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"RoruvIdor silent bus test"_s);
    TestStartupWithoutBus test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup_without_bus.moc"
