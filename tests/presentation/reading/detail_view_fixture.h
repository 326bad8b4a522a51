/*
 * Builds a reading-pane test scene from sample messages and DetailFixture. DetailFixture owns a
 * fake gateway, in-memory preferences, a link launcher that records URLs instead of opening them,
 * a fake file picker, and the app services attached to a QML engine. A caller signs in, or calls
 * open(), which signs in first and selects the message. The caller then calls load() to build and
 * show a window holding only the pane. The fixture answers the fake gateway's pending calls
 * itself, so each step is finished when it returns, and then clears the recorded calls.
 */
#pragma once

// The reading pane on its own over the fake-backed object graph, in a window of a chosen size: shared by
// the view tests and the screenshot tool of the reading pane.

#include "app_services.h"
#include "application/mail_controller_state.h"
#include "controller_fixture.h"
#include "fake_mail_api_gateway.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "qml_bootstrap.h"
#include "quick_items.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

namespace DetailViewFixture {

using namespace Qt::StringLiterals;
using QuickItems::findVisible;

// A high-risk message: score 82, HIGH level and a brand warning. Its four analysis lines are more
// than the full form shows. Its body links to a punycode host followed by a period and holds an
// image address in a paragraph of its own. Its one attachment has a path in its name and 5,500,000
// bytes, which the pane shows as 5.2 MB (5500000 / 1048576 ≈ 5.25).
inline MailMessage phishingMessage()
{
    MailMessage message = Sample::message(u"m1"_s, u"alerts@secure-bank.example"_s);
    message.sender = u"Bank Security"_s;
    message.recipient = u"me@example.com"_s;
    message.subject = u"Verify your account"_s;
    message.body = u"<p>Dear customer,</p><p>Sign in at https://xn--pple-43d.com/login. Thanks</p>"
                   u"<p>https://cdn.example.com/logo.png</p>"_s;
    message.scamScore = 82;
    message.riskLevel = u"HIGH"_s;
    message.brandWarning = true;
    message.analysis = {u"Lookalike domain"_s, u"Urgent language"_s, u"Credential request"_s, u"Fourth"_s};
    MailAttachment attachment;
    attachment.id = u"att-1"_s;
    attachment.fileName = u"../../invoice.pdf"_s;
    attachment.contentType = u"application/pdf"_s;
    attachment.fileSize = 5500000;
    message.attachments = {attachment};
    return message;
}

// A low-risk verified message: gold level, trust 96 and already read. It has a plain-text body
// with blank lines and a link, and an attachment that carries a relative download address.
inline MailMessage goldMessage()
{
    MailMessage message = Sample::message(u"m2"_s, u"billing@Northwind.example"_s);
    message.sender = u"Northwind Billing"_s;
    message.subject = u"Your March invoice"_s;
    message.body =
        u"Hello,\n\nyour invoice for March is attached. Questions? https://northwind.example/help"_s;
    message.scamScore = 4;
    message.trustScore = 96;
    message.verified = true;
    message.verificationLevel = u"GOLD"_s;
    message.read = true;
    message.analysis = {u"Sender domain matches a verified company"_s, u"No links to unknown hosts"_s};
    MailAttachment attachment;
    attachment.id = u"att-2"_s;
    attachment.fileName = u"invoice-2024-03.xlsx"_s;
    attachment.contentType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s;
    attachment.fileSize = 48213;
    attachment.downloadUrl = u"/api/v1/mail/attachments/att-2/download"_s;
    message.attachments = {attachment};
    return message;
}

// A medium-risk message with its analysis still pending. Its body has two image addresses in
// paragraphs of their own, an <img> tag and a link with a query string followed by a period.
inline MailMessage newsletterMessage()
{
    MailMessage message = Sample::message(u"m3"_s, u"news@weekly.example"_s);
    message.sender = u"Weekly Digest"_s;
    message.subject = u"This week: 5 stories"_s;
    message.body = u"<h1>Weekly digest</h1><p>https://cdn.weekly.example/header.png</p><p>Top story: spring "
                   u"sale.</p><img src=x><p>https://cdn.weekly.example/sale.jpg</p><p>Read more at "
                   u"https://weekly.example/stories?id=5.</p>"_s;
    message.scamScore = 41;
    message.riskLevel = u"MEDIUM"_s;
    message.trustScore = 61;
    message.analysisPending = true;
    message.analysis = {u"Bulk sender"_s, u"Tracking pictures"_s, u"Unsubscribe link present"_s};
    return message;
}

// Members are built in declaration order, so the fakes exist before the constructor makes services
// from references to them. They are destroyed in reverse order, so engine goes before services and
// the fakes.
struct DetailFixture
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    QList<QUrl> opened;
    // The callback only records the URL and reports success, so tests read `opened` to see what
    // the pane asked to open.
    SystemBrowserAppLinkLauncher links{[this](const QUrl &url) {
        opened.append(url);
        return true;
    }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    DetailFixture()
    {
        // Every update-info request gets an empty answer at once, so that call never stays
        // pending.
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
        QmlBootstrap::prepareEngine(engine);
        services->attach(engine);
    }

    // Sets the language back to English when the fixture goes away, after a test or picture has
    // switched it.
    ~DetailFixture() { services->languageSwitcher().apply(QLocale(QLocale::English)); }

    MailControllerState &controller() { return services->controller(); }

    void signIn(const QList<MailMessage> &inbox)
    {
        // The sign-in task waits on the gateway. The four resolves answer its calls in order:
        // login, current user, account, then the first mailbox page holding `inbox`. The task must
        // be finished after the last one.
        QCoro::Task<> signIn = controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page(inbox));
        QVERIFY(signIn.isReady());
        gateway.clearCalls();
    }

    // Shows `folder` holding the message and selects it (its detail stays pending).
    void open(const MailMessage &message, MailFolder folder = MailFolder::inbox)
    {
        signIn({message});
        // The inbox page came with sign-in, so only another folder needs its own page load, with
        // the same single message.
        if (folder != MailFolder::inbox) {
            QCoro::Task<> select = controller().selectFolder(folder);
            gateway.resolve(u"mailboxPage"_s, Sample::page({message}));
            QVERIFY(select.isReady());
        }
        // The first listed message is this one, since each page held only it; selecting it leaves
        // its detail request pending.
        controller().selectMessage(controller().state().messages.constFirst());
        gateway.clearCalls();
    }

    // Builds the window in QML text: an ApplicationWindow with the app's theme bindings and one
    // MailDetail filling it, with `compact` taken from the argument. Waiting for exposure means
    // layout has run before items are searched.
    void load(bool compact, int width = 1000, int height = 1400)
    {
        // The root window's theme wiring, around the pane alone.
        const QByteArray qml =
            "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
            "import RoruvIdor\nApplicationWindow { width: " +
            QByteArray::number(width) + "; height: " + QByteArray::number(height) +
            "; visible: true; color: RoruvIdorTheme.appCanvas; font: RoruvIdorTheme.font\n"
            " Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light\n"
            " Material.primary: RoruvIdorTheme.primary; Material.accent: RoruvIdorTheme.primary\n"
            " Material.background: RoruvIdorTheme.appCanvas\n"
            " Material.foreground: RoruvIdorTheme.text\n"
            " Binding { target: RoruvIdorTheme; property: \"preference\"; "
            "value: SessionBackend.themePreference }\n"
            " MailDetail { objectName: \"detail\"; anchors.fill: parent; compact: " +
            (compact ? "true" : "false") + " } }";
        engine.loadData(qml);
        QVERIFY(!engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    QQuickItem *root() { return window->contentItem(); }
    // Returns the first visible item under the content item with this objectName, or null when
    // there is none.
    QQuickItem *item(const QString &name) { return findVisible(window->contentItem(), name); }
    // Popups live in the window's overlay, beside the content item: search from the top.
    QQuickItem *overlayItem(const QString &name)
    {
        // Climbs from the content item to the topmost ancestor, which also holds the overlay.
        QQuickItem *top = window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return findVisible(top, name);
    }
};

} // namespace DetailViewFixture
