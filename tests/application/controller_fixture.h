/*
 * Gives controller tests sample records and a fixture that wires MailControllerState to a fake
 * gateway, an in-memory preferences store, a recording link opener and a fake file picker. A test
 * calls start or startSignedIn, then moves the controller on by resolving or failing the gateway's
 * pending requests by name, and reads the outcome through state(). The controller is declared
 * last, so it is destroyed before the fakes it refers to.
 */
#pragma once

#include "application/mail_controller_state.h"
#include "domain/record_type_error.h"
#include "fake_mail_api_gateway.h"
#include "fake_platform_services.h"
#include "feedback_kind.h"
#include "infrastructure/in_memory_app_preferences_store.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Small records for controller tests.
namespace Sample {

// Sender and time are fixed and the subject follows the id, so tests tell messages apart by id
// alone.
inline MailMessage message(const QString &id, const QString &senderEmail = u"alice@example.com"_s)
{
    MailMessage message;
    message.id = id;
    message.sender = u"Alice"_s;
    message.senderEmail = senderEmail;
    message.subject = u"Subject "_s + id;
    message.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    return message;
}

inline MailboxPageResult page(QList<MailMessage> messages, qint64 index = 0, qint64 totalPages = 1)
{
    MailboxPageResult result;
    result.content = std::move(messages);
    result.page = index;
    result.totalPages = totalPages;
    return result;
}

inline MailAccount account(const QString &id = u"acc-1"_s, const QString &email = u"me@example.com"_s)
{
    MailAccount account;
    account.id = id;
    account.email = email;
    account.displayName = u"Me"_s;
    return account;
}

inline CurrentUser user(const QString &email = u"me@example.com"_s, bool admin = false)
{
    CurrentUser user;
    user.name = u"Me"_s;
    user.email = email;
    user.admin = admin;
    return user;
}

inline AuthSession session(const QString &access, const QString &refresh)
{
    return AuthSession{access, refresh};
}

// Always carries the sample user and one account, claims three pages at page 0, and has a fixed
// cache time.
inline MailboxSnapshot snapshot(QList<MailMessage> messages, MailFolder folder = MailFolder::inbox,
                                std::optional<QString> selectedId = std::nullopt)
{
    MailboxSnapshot snapshot;
    snapshot.user = user();
    snapshot.accounts = {account()};
    snapshot.messages = std::move(messages);
    snapshot.folder = folder;
    snapshot.page = 0;
    snapshot.totalPages = 3;
    snapshot.cachedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    snapshot.selectedMessageId = std::move(selectedId);
    return snapshot;
}

// The username repeats the email and the locale is English.
inline LoginFormData form(const QString &email = u"me@example.com"_s)
{
    LoginFormData form;
    form.email = email;
    form.password = u"secret"_s;
    form.username = email;
    form.locale = QLocale(QLocale::English);
    return form;
}

} // namespace Sample

inline QStringList ids(const QList<MailMessage> &messages)
{
    QStringList result;
    for (const MailMessage &message : messages)
        result.append(message.id);
    return result;
}

inline QString selectedId(const MailState &state)
{
    // An empty string when nothing is selected, so comparing with an id simply fails.
    return state.selected ? state.selected->id : QString();
}

// The controller over the fake gateway and the in-memory store. The update check answers "up to date"
// at once unless a test clears that standing answer.
struct ControllerFixture
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    RecordingLinkOpener links;
    FakeFilePicker picker;
    std::unique_ptr<MailControllerState> controller;

    // Standing answer: every appUpdateInfo request gets a default AppUpdateInfo without the test
    // resolving it.
    ControllerFixture() { gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo()); }

    // Builds the controller, which starts its start-up at once with what the store holds.
    MailControllerState &start(const AppPreferencesSnapshot &stored = {})
    {
        // Preset before the controller exists, since its constructor reads the store right away.
        store.preset(stored);
        controller =
            std::make_unique<MailControllerState>(gateway, store, links, picker, gateway.sleepFunction());
        return *controller;
    }

    const MailState &state() const { return controller->state(); }

    // Signs in with a password and answers every request of the first page load; background reputation
    // loads stay pending. Leaves the controller authenticated on `inbox`.
    MailControllerState &startSignedIn(const QList<MailMessage> &inbox, qint64 totalPages = 1)
    {
        start();
        // The sign-in task suspends at each gateway request; each resolve below answers a pending
        // call of that name and lets the task go on to its next request.
        QCoro::Task<> signIn = controller->signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page(inbox, 0, totalPages));
        // An empty first page makes the controller sync the account and load the page again, so
        // those two requests are answered as well.
        if (inbox.isEmpty()) {
            gateway.resolve(u"syncAccount"_s, MailSyncResult());
            gateway.resolve(u"mailboxPage"_s, Sample::page({}));
        }
        // An unanswered request leaves the task suspended; throwing stops the test with the cause
        // named.
        if (!signIn.isReady())
            throw std::logic_error("sign-in did not finish");
        // Clearing the recorded calls leaves tests to check only the calls they cause themselves.
        gateway.clearCalls();
        store.clearCalls();
        return *controller;
    }
};
