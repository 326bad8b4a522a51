#include "window_shot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {
// Animations advance by one display interval per frame, not by the clock: wait for enough frames for the
// 200 ms theme transition, and long enough for the deferred start-up move.
constexpr int settleMilliseconds = 700;
constexpr int minimumFrames = 40;
} // namespace

int saveWhenSettled(QQuickWindow &window, const QString &out)
{
    int frames = 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    int exitCode = 1;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        ++frames;
        if (frames < minimumFrames || sinceStart.elapsed() < settleMilliseconds)
            return;
        QObject::disconnect(&window, &QQuickWindow::frameSwapped, &window, nullptr);
        const QImage image = window.grabWindow();
        exitCode = image.save(out, "PNG") ? 0 : 1;
        if (exitCode != 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        QGuiApplication::quit();
    });
    // Keep frames coming while nothing animates, so the settle time always ends in a frame.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &window, &QQuickWindow::update);
    ticker.start(16);

    QGuiApplication::exec();
    return exitCode;
}
