// The floor that benchmarks/first-frame.sh and benchmarks/memory.sh compare the app with: a bare Qt Quick
// Controls window in the app's style showing a 20-row list, which ends at its first frame.
//
//   bare_window [WxH] [--memory]
//
// WxH is the window's size (1440x900; 1280x800 without it). With --memory it prints
// "pss_kib=N rss_kib=N" one second after its first frame, as bench_first_frame does, and then quits.

#include "process_memory.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSize>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int settleMilliseconds = 1'000;

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(u"Material"_s);

    QSize size(1280, 800);
    bool reportMemory = false;
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    for (const QString &argument : arguments) {
        const QStringList parts = argument.split(u'x');
        if (argument == u"--memory"_s) {
            reportMemory = true;
        } else if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) {
            size = QSize(parts[0].toInt(), parts[1].toInt());
        } else {
            std::fprintf(stderr, "usage: bare_window [WxH] [--memory]\n");
            return 2;
        }
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.setInitialProperties({{u"width"_s, size.width()}, {u"height"_s, size.height()}});
    engine.load(QUrl(u"qrc:/BareWindow/bare_window/Main.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return 1;
    bool drawn = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (drawn)
                return;
            drawn = true;
            // At once, as bench_first_frame does: tearing the window down is no part of the start-up.
            if (!reportMemory) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
            QTimer::singleShot(settleMilliseconds, window, [] {
                const ProcessMemory memory = ProcessMemory::current();
                std::printf("pss_kib=%lld rss_kib=%lld\n", memory.pssKiB, memory.rssKiB);
                QGuiApplication::quit();
            });
        },
        Qt::QueuedConnection);
    return QGuiApplication::exec();
}
