#pragma once

// The real root view over the fake backend, signed in on a page of messages at 1440 x 900 (wide desktop)
// and left to settle: routes, first frames and the backends' first values. For the benchmarks that
// measure what happens with the mailbox on screen.

#include "app_services.h"
#include "controller_fixture.h"
#include "qml_bootstrap.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

struct MailboxOnScreen
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    SystemBrowserAppLinkLauncher links{[](const QUrl &) { return false; }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    // False, with the reason on stderr, when sign-in or the window does not come.
    bool start(const QList<MailMessage> &inbox)
    {
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        gateway.answerAlways(u"senderReputation"_s, SenderReputation());
        gateway.answerAlways(u"domainReputation"_s, DomainReputation());
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
        QCoro::Task<> signIn = services->controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access"_s, u"refresh"_s));
        gateway.resolve(u"currentUser"_s, Sample::user());
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page(inbox));
        if (!signIn.isReady()) {
            std::fprintf(stderr, "sign-in did not finish\n");
            return false;
        }
        services->attach(engine);
        QmlBootstrap::prepareEngine(engine);
        engine.setInitialProperties({{u"width"_s, 1440}, {u"height"_s, 900}});
        engine.load(QmlBootstrap::mainUrl());
        window = engine.rootObjects().isEmpty()
                     ? nullptr
                     : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (window == nullptr) {
            std::fprintf(stderr, "the window did not load\n");
            return false;
        }
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    }
};
