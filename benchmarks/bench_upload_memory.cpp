// Memory of the client while it uploads a 1 GiB large attachment to the reference server: the controller
// over the real backend client, as the app runs them, signed in as the demo user. Prints the resident
// memory when idle (signed in, one small upload done, so that the upload path is warmed up) and the peak
// during the big upload (VmHWM, reset before it starts; also sampled every 20 ms). Goal: the peak stays
// within 64 MB of the idle figure, because the file is streamed from disk and never held whole.
// Exit status 0 when the goal is met, 2 when not, 1 when the run failed.

#include "application/mail_controller_state.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "reference_server.h"
#include "task_outcome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 bigFileBytes = qint64(1) << 30;
constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 goalBytes = 64 * mebibyte;

// A field of /proc/self/status in bytes (the kernel writes kB); -1 when it cannot be read.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Sets VmHWM back to the current resident size.
bool resetPeak()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// A file of `size` bytes of varied content, written in 1 MiB blocks.
bool writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(mebibyte, Qt::Uninitialized);
    QRandomGenerator random(20240501);
    for (qint64 written = 0; written < size; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / sizeof(quint32));
        const qint64 length = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), length) != length)
            return false;
    }
    return file.flush();
}

double inMb(qint64 bytes)
{
    return double(bytes) / double(mebibyte);
}

bool uploaded(const MailState &state)
{
    return state.notice && state.notice->kind() == AppFeedbackKind::secureUploadReady;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ReferenceServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "reference server: %s\n", qPrintable(error));
        return 1;
    }
    const QString address = u"demo@roruvidor.test"_s;
    const std::optional<QString> password = server.demoPassword(address);
    if (!password) {
        std::fprintf(stderr, "no demo password\n");
        return 1;
    }

    InMemoryAppPreferencesStore store;
    RoruvIdorApiClient client(server.host(), server.caCertificatePath(), &store);
    RecordingLinkOpener links;
    FakeFilePicker picker;
    MailControllerState controller(client, store, links, picker);
    if (!QTest::qWaitFor([&] { return controller.startupFinished(); }, 30'000)) {
        std::fprintf(stderr, "the controller did not start\n");
        return 1;
    }

    LoginFormData form;
    form.email = address;
    form.password = *password;
    form.username = address;
    form.locale = QLocale(QLocale::English);
    finishTask(controller.signIn(form), 60s);
    if (!controller.state().authenticated) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    // The free plan holds 1 GiB in all; the demo mailbox already uses some of it.
    if (!finishTask(client.upgradeSubscription(u"PRO"_s), 30s).value) {
        std::fprintf(stderr, "plan upgrade failed\n");
        return 1;
    }

    const QTemporaryDir dir;
    const QString small = dir.filePath(u"warm-up.bin"_s);
    const QString big = dir.filePath(u"one-gibibyte.bin"_s);
    if (!writeFile(small, mebibyte) || !writeFile(big, bigFileBytes)) {
        std::fprintf(stderr, "cannot write the files to upload in %s\n", qPrintable(dir.path()));
        return 1;
    }
    picker.nextPick = small;
    finishTask(controller.createLargeAttachment(), 120s);
    if (!uploaded(controller.state())) {
        std::fprintf(stderr, "warm-up upload failed\n");
        return 1;
    }
    QTest::qWait(500);

    const qint64 idle = statusBytes("VmRSS");
    const qint64 peakBefore = statusBytes("VmHWM");
    const bool peakReset = resetPeak();
    qint64 sampledPeak = idle;
    QTimer sampler;
    sampler.setInterval(20);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&sampledPeak] { sampledPeak = std::max(sampledPeak, statusBytes("VmRSS")); });
    int publications = 0;
    QObject::connect(&controller, &MailControllerState::stateChanged, [&publications] { ++publications; });

    picker.nextPick = big;
    QElapsedTimer clock;
    clock.start();
    sampler.start();
    finishTask(controller.createLargeAttachment(), 30min);
    sampler.stop();
    const qint64 elapsedMs = clock.elapsed();
    if (!uploaded(controller.state())) {
        std::fprintf(stderr, "the 1 GiB upload failed (error kind %d)\n",
                     controller.state().error ? int(controller.state().error->kind()) : -1);
        return 1;
    }
    const qint64 hwm = statusBytes("VmHWM");
    const qint64 peak = peakReset ? std::max(hwm, sampledPeak) : sampledPeak;

    std::printf("upload of %lld bytes to the reference server: %.1f s, %.1f MB/s, %d publications\n",
                bigFileBytes, double(elapsedMs) / 1000.0, inMb(bigFileBytes) / (double(elapsedMs) / 1000.0),
                publications);
    std::printf("%-44s %9.2f MB\n", "idle resident memory (VmRSS):", inMb(idle));
    std::printf("%-44s %9.2f MB\n", "peak of sign-in and warm-up (VmHWM):", inMb(peakBefore));
    std::printf(
        "%-44s %9.2f MB\n",
        peakReset ? "peak during the upload (VmHWM):" : "peak during the upload (sampled):", inMb(peak));
    std::printf("%-44s %9.2f MB\n", "largest VmRSS sampled every 20 ms:", inMb(sampledPeak));
    std::printf("%-44s %9.2f MB (goal: at most %.0f MB)\n", "peak above idle:", inMb(peak - idle),
                inMb(goalBytes));
    return peak - idle <= goalBytes ? 0 : 2;
}
