// What the mail list costs when a new state arrives under a long list, for the two changes that happen
// most: a state of 2,000 messages where one changed (a message marked read), and a page of 20 appended to
// 2,000 ("Load more"). Goal: under a millisecond each, and never a reset.
//
//   model        MailListModel::apply by itself, with the previous state's messages shared as the
//                controller shares them
//   publication  the whole app over the fake backend with the real root view on screen at 1440 x 900:
//                from the backend's answer to the end of the publication (the controller's new state,
//                every screen backend following it, the list model, the bindings it touches); the
//                snapshot write that follows the publication is not counted
//
// Prints the minimum and median of each, and the model's signals over all runs.
//
//   bench_mail_list_model [RUNS]     (default 200)

#include "app_services.h"
#include "controller_fixture.h"
#include "mail_list_model.h"
#include "mailbox_backend.h"
#include "qml_bootstrap.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

namespace {

constexpr int listSize = 2000;
constexpr int pageSize = 20;
constexpr int changedRow = 1000;

// A list row as the backend sends it, with scores, flags and attachments spread over the list.
MailMessage listMessage(int index)
{
    MailMessage message;
    message.id = u"msg-%1"_s.arg(index);
    message.sender = u"Statements Team %1"_s.arg(index % 50);
    message.senderEmail = u"statements%1@bank.example.com"_s.arg(index % 50);
    message.recipient = u"ana@example.com"_s;
    message.subject = u"Your quarterly statement %1"_s.arg(index);
    message.preview = u"Dear customer, your quarterly statement is ready. Review it at the portal."_s;
    // In UTC, as the backend sends them ("...Z").
    message.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC).addSecs(-60 * index);
    message.scamScore = (index * 37) % 100;
    message.riskLevel = message.scamScore >= 60 ? u"HIGH"_s : u"LOW"_s;
    message.read = index % 3 == 0;
    message.verified = index % 4 == 1;
    if (index % 5 == 0) {
        MailAttachment attachment;
        attachment.id = u"att-%1"_s.arg(index);
        attachment.fileName = u"statement.pdf"_s;
        message.attachments = {attachment};
    }
    return message;
}

QList<MailMessage> listMessages(int first, int count)
{
    QList<MailMessage> messages;
    messages.reserve(count);
    for (int i = first; i < first + count; ++i)
        messages.append(listMessage(i));
    return messages;
}

// The model's signals while one lives, counted; added up over the measured runs.
struct ModelSignals
{
    int resets = 0;
    int changedRows = 0;
    int insertedRows = 0;
    int removedRows = 0;

    ModelSignals &operator+=(const ModelSignals &other)
    {
        resets += other.resets;
        changedRows += other.changedRows;
        insertedRows += other.insertedRows;
        removedRows += other.removedRows;
        return *this;
    }
};

class SignalCounter
{
public:
    explicit SignalCounter(const QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { ++m_counted.resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             m_counted.changedRows += to.row() - from.row() + 1;
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &m_context,
            [this](const QModelIndex &, int first, int last) { m_counted.insertedRows += last - first + 1; });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved, &m_context,
            [this](const QModelIndex &, int first, int last) { m_counted.removedRows += last - first + 1; });
    }

    const ModelSignals &counted() const { return m_counted; }

private:
    // The connections end with the counter.
    QObject m_context;
    ModelSignals m_counted;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char *name, const std::vector<double> &milliseconds, const ModelSignals &counted)
{
    std::printf("  %-24s min %7.3f ms  median %7.3f ms   (%zu runs: %d resets, %d rows changed, "
                "%d inserted, %d removed)\n",
                name, *std::min_element(milliseconds.begin(), milliseconds.end()), median(milliseconds),
                milliseconds.size(), counted.resets, counted.changedRows, counted.insertedRows,
                counted.removedRows);
}

// Times `measured` after `prepare`, `runs` times; the model's signals count for the measured part only.
// `measured` returns the milliseconds it took, or a negative number when it failed.
bool timeRuns(const char *name, int runs, const QAbstractItemModel &model,
              const std::function<void()> &prepare, const std::function<double()> &measured)
{
    std::vector<double> milliseconds;
    ModelSignals total;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const SignalCounter counter(model);
        const double taken = measured();
        if (taken < 0) {
            std::fprintf(stderr, "%s: the change did not arrive\n", name);
            return false;
        }
        milliseconds.push_back(taken);
        total += counter.counted();
        QCoreApplication::processEvents();
    }
    report(name, milliseconds, total);
    return true;
}

void modelAlone(int runs)
{
    const QList<MailMessage> base = listMessages(0, listSize);
    QList<MailMessage> oneChanged = base;
    oneChanged[changedRow].read = !oneChanged[changedRow].read;
    const QList<MailMessage> appended = base + listMessages(listSize, pageSize);

    MailListModel model;
    model.apply(base);
    std::printf("MailListModel::apply, %d rows\n", listSize);
    QElapsedTimer timer;
    timeRuns(
        "one message changed", runs, model, [&] { model.apply(base); },
        [&] {
            timer.start();
            model.apply(oneChanged);
            return double(timer.nsecsElapsed()) / 1e6;
        });
    timeRuns(
        "a page of 20 appended", runs, model, [&] { model.apply(base); },
        [&] {
            timer.start();
            model.apply(appended);
            return double(timer.nsecsElapsed()) / 1e6;
        });
}

int publication(int runs)
{
    FakeMailApiGateway gateway;
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
    gateway.answerAlways(u"senderReputation"_s, SenderReputation());
    gateway.answerAlways(u"domainReputation"_s, DomainReputation());
    gateway.answerAlways(u"emailDetail"_s, listMessage(0));
    InMemoryAppPreferencesStore store;
    SystemBrowserAppLinkLauncher links([](const QUrl &) { return false; });
    FakeFilePicker picker;
    AppServices services({gateway, store, links, picker, gateway.sleepFunction()});
    MailControllerState &controller = services.controller();
    const QList<MailMessage> base = listMessages(0, listSize);
    const QList<MailMessage> nextPage = listMessages(listSize, pageSize);
    const qint64 totalPages = 1000;
    QCoro::Task<> signIn = controller.signIn(Sample::form());
    gateway.resolve(u"login"_s, Sample::session(u"access"_s, u"refresh"_s));
    gateway.resolve(u"currentUser"_s, Sample::user());
    gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    gateway.resolve(u"mailboxPage"_s, Sample::page(base, 0, totalPages));
    if (!signIn.isReady()) {
        std::fprintf(stderr, "sign-in did not finish\n");
        return 1;
    }

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.setInitialProperties({{u"width"_s, 1440}, {u"height"_s, 900}});
    engine.load(QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty() ||
        qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()) == nullptr)
        return 1;
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Connected after every backend: it runs once the publication has reached all of them.
    QElapsedTimer timer;
    double published = -1;
    QObject::connect(&controller, &MailControllerState::stateChanged, &controller, [&] {
        if (published < 0)
            published = double(timer.nsecsElapsed()) / 1e6;
    });
    const MailListModel &model = *services.mailbox().messages();
    std::printf("publication with the mailbox on screen (1440 x 900), %d rows\n", model.rowCount());

    // The selected message (the first row) marked read and unread in turns.
    std::optional<QCoro::Task<>> toggle;
    const bool changed = timeRuns(
        "one message changed", runs, model, [&] { toggle.emplace(controller.toggleSelectedRead()); },
        [&] {
            MailMessage updated = *controller.state().selected;
            updated.read = !updated.read;
            published = -1;
            timer.start();
            gateway.resolve(updated.read ? u"markRead"_s : u"markUnread"_s, updated);
            return toggle->isReady() ? published : -1;
        });

    // Back to the first 2,000 (not measured), then "Load more".
    std::optional<QCoro::Task<>> more;
    const bool appended =
        changed && timeRuns(
                       "a page of 20 appended", runs, model,
                       [&] {
                           QCoro::Task<> reload = controller.selectFolder(MailFolder::inbox);
                           gateway.resolve(u"mailboxPage"_s, Sample::page(base, 0, totalPages));
                           more.emplace(controller.loadMoreMail());
                       },
                       [&] {
                           published = -1;
                           timer.start();
                           gateway.resolve(u"mailboxPage"_s, Sample::page(nextPage, 1, totalPages));
                           return more->isReady() && model.rowCount() == listSize + pageSize ? published : -1;
                       });
    return appended ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();
    const int runs = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    modelAlone(runs);
    return publication(runs);
}
