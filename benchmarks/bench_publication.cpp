// What one publication costs with the mailbox on screen: the real root view over the fake backend, signed
// in on a page of 20 messages at 1440 x 900, and a change of one field (blocking of remote pictures)
// published 200 times; and a publication that changes nothing the views show.
//
// Counted: the properties that notified (each re-evaluates only the bindings that read it), and the time
// of a publication including every binding it re-evaluated. The earlier shape, where every binding read
// MailController.state and one stateChanged reached all of them, is reproduced by firing every notify
// signal of every backend with each publication; its time is a lower bound for that shape, which also
// converted lists to QVariantList on every read.

#include "admin_backend.h"
#include "app_services.h"
#include "composer_backend.h"
#include "controller_fixture.h"
#include "mailbox_backend.h"
#include "mailbox_on_screen.h"
#include "qml_bootstrap.h"
#include "reader_backend.h"
#include "session_backend.h"
#include "settings_backend.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

namespace {

constexpr int publications = 200;

struct NotifySignal
{
    QObject *object;
    QMetaMethod signal;
};

// Every notify signal of the backends the views read.
std::vector<NotifySignal> notifySignals(AppServices &services)
{
    std::vector<NotifySignal> result;
    const QList<QObject *> backends{
        static_cast<QObject *>(&services.session()),  static_cast<QObject *>(&services.mailbox()),
        static_cast<QObject *>(&services.composer()), static_cast<QObject *>(&services.reader()),
        static_cast<QObject *>(&services.settings()), static_cast<QObject *>(&services.admin()),
        static_cast<QObject *>(&services.router()),   static_cast<QObject *>(&services.texts())};
    for (QObject *backend : backends) {
        const QMetaObject *meta = backend->metaObject();
        std::vector<int> seen;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.hasNotifySignal() ||
                std::find(seen.begin(), seen.end(), property.notifySignalIndex()) != seen.end())
                continue;
            seen.push_back(property.notifySignalIndex());
            result.push_back({backend, property.notifySignal()});
        }
    }
    return result;
}

QList<MailMessage> inbox()
{
    QList<MailMessage> messages;
    for (int i = 0; i < 20; ++i) {
        MailMessage message = Sample::message(u"m%1"_s.arg(i));
        message.scamScore = (i * 37) % 100;
        message.riskLevel = message.scamScore >= 60 ? u"HIGH"_s : u"LOW"_s;
        message.preview = u"Dear customer, your quarterly statement is ready."_s;
        messages.append(message);
    }
    return messages;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();

    MailboxOnScreen screen;
    if (!screen.start(inbox()))
        return 1;
    AppServices &services = *screen.services;
    MailControllerState &controller = services.controller();

    const std::vector<NotifySignal> notifiers = notifySignals(services);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const NotifySignal &notify : notifiers)
        spies.push_back(std::make_unique<QSignalSpy>(notify.object, notify.signal));
    const auto notifiedCount = [&spies] {
        int count = 0;
        for (const auto &spy : spies) {
            count += spy->count() > 0 ? 1 : 0;
            spy->clear();
        }
        return count;
    };

    bool block = controller.state().blockRemoteImages;
    std::vector<double> now;
    std::vector<double> everything;
    int notifiedNow = 0;
    QElapsedTimer timer;
    for (int i = 0; i < publications; ++i) {
        block = !block;
        timer.start();
        controller.setBlockRemoteImages(block);
        now.push_back(double(timer.nsecsElapsed()) / 1e6);
        notifiedNow = notifiedCount();
        QCoreApplication::processEvents();

        // The earlier shape: the same publication reaching every binding that reads the state.
        block = !block;
        timer.start();
        controller.setBlockRemoteImages(block);
        for (const NotifySignal &notify : notifiers)
            notify.signal.invoke(notify.object, Qt::DirectConnection);
        everything.push_back(double(timer.nsecsElapsed()) / 1e6);
        notifiedCount();
        QCoreApplication::processEvents();
    }

    // A publication that changes nothing the views show: what following the state costs by itself.
    std::vector<double> unchanged;
    int notifiedUnchanged = 0;
    for (int i = 0; i < publications; ++i) {
        timer.start();
        controller.selectFilter(controller.state().filter);
        unchanged.push_back(double(timer.nsecsElapsed()) / 1e6);
        notifiedUnchanged = notifiedCount();
        QCoreApplication::processEvents();
    }

    std::printf("one publication (remote pictures switched), mailbox of 20 at 1440x900, %d runs\n",
                publications);
    std::printf("  backends now:        %d of %zu properties notified, median %.3f ms\n", notifiedNow,
                notifiers.size(), median(now));
    std::printf("  nothing shown changed: %d of %zu properties notified, median %.3f ms\n", notifiedUnchanged,
                notifiers.size(), median(unchanged));
    std::printf("  every binding again: %zu of %zu properties notified, median %.3f ms\n", notifiers.size(),
                notifiers.size(), median(everything));
    return 0;
}
