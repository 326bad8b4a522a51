// Opening a message to its first frame: the real root view over the fake backend at 1440 x 900, signed
// in on a page of messages; a message with a body of 1 KB, 100 KB or 1 MB of newsletter-like HTML is
// selected, its detail answered at once, and the time runs until the window has drawn the frame that
// shows it. Between runs a message with a one-line body is opened, so each run builds the pane again.
// Goal: the 1 MB body within 10 times the 100 KB one.

#include "app_services.h"
#include "controller_fixture.h"
#include "mailbox_on_screen.h"
#include "qml_bootstrap.h"
#include "sample_bodies.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

namespace {

constexpr int rounds = 15;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

MailMessage withBody(MailMessage message, const QString &body)
{
    message.body = body;
    return message;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();

    const MailMessage shortMessage = Sample::message(u"short"_s);
    const MailMessage target = Sample::message(u"target"_s);
    MailboxOnScreen screen;
    if (!screen.start({shortMessage, target}))
        return 1;
    FakeMailApiGateway &gateway = screen.gateway;
    MailControllerState &controller = screen.services->controller();
    QQuickWindow *window = screen.window;

    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    // Opens `message` with `body` and returns the milliseconds until the frame that shows it.
    const auto open = [&](const MailMessage &message, const QString &body) -> double {
        frames.clear();
        QElapsedTimer timer;
        timer.start();
        controller.selectMessage(message);
        while (gateway.pendingCount(u"emailDetail"_s) > 0)
            gateway.resolve(u"emailDetail"_s, withBody(message, body));
        window->update();
        if (frames.isEmpty() && !frames.wait(10000))
            return -1;
        return double(timer.nsecsElapsed()) / 1e6;
    };

    std::printf("open a message to its first frame, 1440x900, median of %d runs\n", rounds);
    double hundredKb = 0;
    for (const auto &[label, size] :
         {std::pair{"1 KB", 1024}, {"100 KB", 100 * 1024}, {"1 MB", 1024 * 1024}}) {
        const QString body = SampleBodies::html(size);
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            const double time = open(shortMessage, u"Hello."_s) < 0 ? -1 : open(target, body);
            if (time < 0) {
                std::fprintf(stderr, "no frame came\n");
                return 1;
            }
            times.push_back(time);
        }
        const double time = median(times);
        if (size == 100 * 1024)
            hundredKb = time;
        std::printf("  %-6s body: %8.1f ms\n", label, time);
        if (size == 1024 * 1024 && hundredKb > 0)
            std::printf("  1 MB / 100 KB: %.2f (goal <= 10)\n", time / hundredKb);
    }
    return 0;
}
