// What a state change costs the mail controller with a long list loaded: building the next MailState with
// copyWith, one publication through stateChanged to a connected receiver, and selectFilter over the whole
// list. Prints the minimum and median of every single operation, and of batches of 1,000. Each publication
// should stay well under a millisecond with 2,000 messages.

#include "application/mail_controller_state.h"
#include "fake_mail_api_gateway.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int messageCount = 2000;
constexpr int batchSize = 1000;
constexpr int batchRuns = 15;

// A list row as the backend sends it, with the scores and flags the filters look at spread over the list.
// The first message passes every filter, so that a filter change keeps the selection and measures the
// filtering alone (a moved selection would also start a reputation load).
MailMessage listMessage(int index)
{
    MailMessage message;
    message.id = u"msg-%1"_s.arg(index);
    message.sender = u"Statements Team"_s;
    message.senderEmail = u"statements%1@bank.example.com"_s.arg(index % 50);
    message.recipient = u"ana@example.com"_s;
    message.subject = u"Your quarterly statement %1"_s.arg(index);
    message.preview = u"Dear customer, your quarterly statement is ready. Review it at the portal."_s;
    message.receivedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 0)).addSecs(-60 * index);
    message.scamScore = index == 0 ? 75 : (index * 37) % 100;
    message.spamScore = (index * 13) % 100;
    message.trustScore = 100 - message.scamScore;
    message.riskLevel = message.scamScore >= 60 ? u"HIGH"_s : u"LOW"_s;
    message.read = index % 3 == 0;
    message.verified = index == 0 || index % 4 == 1;
    message.brandWarning = index != 0 && index % 9 == 0;
    if (index == 0 || index % 5 == 0) {
        MailAttachment attachment;
        attachment.id = u"att-%1"_s.arg(index);
        attachment.fileName = u"statement.pdf"_s;
        attachment.contentType = u"application/pdf"_s;
        attachment.fileSize = 182'004;
        message.attachments = {attachment};
    }
    return message;
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

// Runs `operation(i)` batchSize times per run, timing every call on its own and every batch as a whole.
void measure(const char *name, const std::function<void(int)> &operation)
{
    for (int i = 0; i < batchSize; ++i)
        operation(i); // warm-up
    std::vector<double> single;
    std::vector<double> batchWall;
    std::vector<double> batchCpu;
    single.reserve(std::size_t(batchSize) * batchRuns);
    for (int run = 0; run < batchRuns; ++run) {
        QElapsedTimer batchTimer;
        const double cpuStart = threadCpuMilliseconds();
        batchTimer.start();
        for (int i = 0; i < batchSize; ++i) {
            QElapsedTimer timer;
            timer.start();
            operation(i);
            single.push_back(double(timer.nsecsElapsed()) / 1e3);
        }
        batchWall.push_back(double(batchTimer.nsecsElapsed()) / 1e6);
        batchCpu.push_back(threadCpuMilliseconds() - cpuStart);
    }
    std::printf(
        "%-48s one: min %7.2f median %7.2f us   %d: wall min %7.2f median %7.2f ms, cpu median %7.2f ms\n",
        name, minimum(single), median(single), batchSize, minimum(batchWall), median(batchWall),
        median(batchCpu));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // The cached mailbox of the last run: shown at start-up without a single backend call.
    MailboxSnapshot snapshot;
    snapshot.user = CurrentUser{.name = u"Ana"_s, .email = u"ana@example.com"_s, .admin = false};
    snapshot.accounts = {
        MailAccount{.id = u"acc-1"_s, .email = u"ana@example.com"_s, .displayName = u"Work"_s}};
    for (int i = 0; i < messageCount; ++i)
        snapshot.messages.append(listMessage(i));
    snapshot.cachedAt = QDateTime::currentDateTime();
    AppPreferencesSnapshot stored;
    stored.mailboxSnapshot = snapshot;

    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store(stored);
    RecordingLinkOpener links;
    FakeFilePicker picker;
    MailControllerState controller(gateway, store, links, picker, gateway.sleepFunction());
    if (controller.state().messages.size() != messageCount || !controller.state().selected) {
        std::fprintf(stderr, "the cached mailbox was not restored\n");
        return 1;
    }

    // A receiver that reads the newest state, as every screen does on each publication.
    qint64 sink = 0;
    QObject::connect(&controller, &MailControllerState::stateChanged, &controller, [&] {
        const MailState &state = controller.state();
        sink += state.messages.size() + (state.selected ? 1 : 0) + (state.blockRemoteImages ? 1 : 0);
    });

    std::printf("%d messages in the state\n", messageCount);
    measure("copyWith (one field)", [&](int i) {
        const MailState next = controller.state().copyWith({.loading = (i & 1) == 0});
        sink += next.messages.size();
    });
    measure("publication (setter -> stateChanged -> receiver)", [&](int i) {
        controller.setBlockRemoteImages((i & 1) == 0);
        // The in-memory store records every save; keep its log from growing.
        store.clearCalls();
    });
    const MailFilter filters[] = {MailFilter::highRisk, MailFilter::verified, MailFilter::attachments,
                                  MailFilter::all};
    measure("selectFilter over the list", [&](int i) { controller.selectFilter(filters[i % 4]); });
    if (gateway.callCount(u"senderReputation"_s) != 0) {
        std::fprintf(stderr, "a filter change moved the selection\n");
        return 1;
    }

    std::printf("(receiver checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
