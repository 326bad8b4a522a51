// Reading records from backend JSON and the mailbox snapshot's trip through the preferences store.
// Prints the minimum and median wall and CPU time of repeated runs; the snapshot's write plus read
// should stay under 10 ms for a page of 20 messages with 100 KB bodies.

#include "domain/mail_message.h"
#include "domain/mailbox_snapshot.h"
#include "infrastructure/credential_store.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/mailbox_snapshot_codec.h"
#include "task_outcome.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// No session stored: the snapshot path is measured without a keychain round trip.
class EmptyCredentialStore final : public CredentialStore
{
public:
    // Each method completes as soon as it is started, with nothing stored, so the store reads and
    // writes only its own files.
    QCoro::Task<std::optional<QString>> readSecret(QString) override { co_return std::nullopt; }
    QCoro::Task<> writeSecret(QString, QString) override { co_return; }
    QCoro::Task<> removeSecret(QString) override { co_return; }
};

// An HTML body of about `bytes` UTF-8 bytes: paragraphs, links, a table row and some Chinese text.
QString htmlBody(qsizetype bytes)
{
    // The Chinese characters take three UTF-8 bytes but one UTF-16 code unit each, so the byte
    // count and `size()` differ and the loop has to measure the UTF-8 form.
    const QString paragraph =
        u"<p>Dear customer, your <b>quarterly statement</b> is ready. Review it at "
        u"<a href=\"https://portal.example.com/statements/2024-q2?ref=mail\">the portal</a>; "
        u"\u8BF7\u67E5\u6536\u60A8\u7684\u5B63\u5EA6\u5BF9\u8D26\u5355\u3002</p>"
        u"<table><tr><td style=\"padding:4px\">Balance</td><td>1,234.56 EUR</td></tr></table>"
        u"<img src=\"https://cdn.example.com/banner.png\" alt=\"banner\">\n"_s;
    QString body = u"<html><body>"_s;
    body.reserve(bytes + paragraph.size());
    // The 14 bytes left over are for the closing "</body></html>". The whole body is encoded again
    // on every pass, so paragraphs are added in batches rather than one at a time.
    while (body.toUtf8().size() < bytes - 14)
        body += paragraph.repeated(std::max<qsizetype>(1, (bytes - body.size()) / (paragraph.size() * 4)));
    return body + u"</body></html>"_s;
}

// Only the id, subject, the minute of receivedAt, the read flag and the attachment id vary with
// `index`. For example, index 67 gives minute 67 % 60 = 7, padded to "09:07:15.250Z".
QJsonObject backendMessage(int index, const QString &body)
{
    return {
        {u"id"_s, u"msg-%1"_s.arg(index)},
        {u"sender"_s, u"Statements Team"_s},
        {u"senderEmail"_s, u"statements@bank.example.com"_s},
        {u"recipient"_s, u"ana@example.com"_s},
        {u"subject"_s, u"Your quarterly statement %1"_s.arg(index)},
        {u"preview"_s, u"Dear customer, your quarterly statement is ready."_s},
        {u"body"_s, body},
        {u"receivedAt"_s, u"2024-05-01T09:%1:15.250Z"_s.arg(index % 60, 2, 10, QChar(u'0'))},
        {u"spamScore"_s, 12},
        {u"scamScore"_s, 41},
        {u"trustScore"_s, 77},
        {u"riskLevel"_s, u"MEDIUM"_s},
        {u"aiAnalysis"_s, QJsonArray{u"Sender domain matches the brand."_s, u"One link leads off-domain."_s}},
        {u"reportCount"_s, 2},
        {u"confidenceScore"_s, 83},
        {u"read"_s, index % 3 == 0},
        {u"verified"_s, true},
        {u"verificationLevel"_s, u"blue"_s},
        {u"analysisPending"_s, false},
        {u"attachments"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"att-%1"_s.arg(index)},
                                {u"fileName"_s, u"statement.pdf"_s},
                                {u"contentType"_s, u"application/pdf"_s},
                                {u"fileSize"_s, 182'004},
                                {u"downloadUrl"_s, u"/api/v1/attachments/att-%1"_s.arg(index)}}}},
    };
}

// Milliseconds of CPU time this thread has used: unlike wall time, it does not grow when other
// processes share the cores.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into milliseconds; 2 s and 500000 ns give 2000.5 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// All four figures are in milliseconds.
struct Figures
{
    double wallMinimum;
    double wallMedian;
    double cpuMinimum;
    double cpuMedian;
};

Figures measure(int runs, const std::function<void()> &work)
{
    // The warm-up run is not counted. `runs` must be at least one, or `front()` below reads an
    // empty vector.
    work(); // warm-up
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMilliseconds();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
    }
    // Wall and CPU times are sorted separately, so the two minimums can come from different runs.
    // The median is the element at size / 2, which is index 30 of 60 for an even count.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.front(), wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]};
}

void report(const char *name, int runs, const Figures &figures)
{
    // Fixed field widths line the rows up in columns.
    std::printf("%-50s %4d runs  wall min %8.3f median %8.3f ms  cpu min %8.3f median %8.3f ms\n", name, runs,
                figures.wallMinimum, figures.wallMedian, figures.cpuMinimum, figures.cpuMedian);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // A list page as the backend sends it: 20 messages with a short HTML body each.
    QJsonArray content;
    for (int i = 0; i < 20; ++i)
        content.append(backendMessage(i, htmlBody(4 * 1024)));
    // The page is built and serialized once, outside `measure`, so each run times only parsing
    // plus `fromListJson`.
    const QByteArray pageJson =
        QJsonDocument(QJsonObject{{u"content"_s, content}, {u"page"_s, 0}, {u"totalPages"_s, 7}}).toJson();
    const int pageRuns = 300;
    report("list page, 20 messages (decode + fromListJson)", pageRuns, measure(pageRuns, [&] {
               const QJsonArray rows =
                   QJsonDocument::fromJson(pageJson).object().value(u"content"_s).toArray();
               QList<MailMessage> messages;
               for (const QJsonValue &row : rows)
                   messages.append(MailMessage::fromListJson(row.toObject()));
               // Q_ASSERT is compiled out when QT_NO_DEBUG is defined, so this check runs only in
               // debug builds.
               Q_ASSERT(messages.size() == 20);
           }));

    // A message detail with a 1 MB HTML body.
    const QByteArray detailJson = QJsonDocument(backendMessage(1, htmlBody(1024 * 1024))).toJson();
    const int detailRuns = 60;
    report("detail, 1 MB HTML body (decode + fromDetailJson)", detailRuns, measure(detailRuns, [&] {
               const MailMessage message =
                   MailMessage::fromDetailJson(QJsonDocument::fromJson(detailJson).object());
               // The body was sized to 1 MB in UTF-8 bytes, and the Chinese text makes its length
               // in code units smaller, so the threshold sits well below a million.
               Q_ASSERT(message.body.size() > 500'000);
           }));

    // The snapshot of a page of 20 messages with 100 KB bodies, through the store and its file.
    MailboxSnapshot snapshot;
    snapshot.user = CurrentUser{.name = u"Ana"_s, .email = u"ana@example.com"_s, .admin = false};
    snapshot.accounts = {
        MailAccount{.id = u"acc-1"_s, .email = u"ana@example.com"_s, .displayName = u"Work"_s}};
    const QString largeBody = htmlBody(100 * 1024);
    // All 20 messages share the same 100 KB body and differ only in the fields that
    // `backendMessage` varies by index.
    for (int i = 0; i < 20; ++i)
        snapshot.messages.append(MailMessage::fromDetailJson(backendMessage(i, largeBody)));
    snapshot.cachedAt = QDateTime::currentDateTimeUtc();
    snapshot.selectedMessageId = u"msg-3"_s;

    // The preferences file and data folder lie inside the temporary directory, which is removed
    // when `folder` is destroyed.
    QTemporaryDir folder;
    KeyValueAppPreferencesStore store(std::make_unique<EmptyCredentialStore>(),
                                      folder.filePath(u"config/preferences.ini"_s),
                                      folder.filePath(u"data"_s));
    const int snapshotRuns = 60;
    // Compact JSON is the baseline against which the codec's stored size is printed.
    const qint64 jsonBytes = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact).size();
    std::printf("snapshot: %.2f MB as JSON text, %.2f MB as stored\n", jsonBytes / (1024.0 * 1024.0),
                MailboxSnapshotCodec::write(snapshot).size() / (1024.0 * 1024.0));
    // Every run saves the same snapshot over the one before it.
    report("snapshot write (saveMailboxSnapshot)", snapshotRuns,
           measure(snapshotRuns, [&] { awaitTask(store.saveMailboxSnapshot(snapshot)); }));
    // Reads load whatever the warm-up and the write runs left in the store.
    report("snapshot read (load)", snapshotRuns, measure(snapshotRuns, [&] {
               const AppPreferencesSnapshot loaded = awaitTask(store.load());
               Q_ASSERT(loaded.mailboxSnapshot && loaded.mailboxSnapshot->messages.size() == 20);
           }));
    // This combined figure is the one the 10 ms goal applies to.
    report("snapshot write + read", snapshotRuns, measure(snapshotRuns, [&] {
               awaitTask(store.saveMailboxSnapshot(snapshot));
               awaitTask(store.load());
           }));
    // A missing snapshot also compares unequal, so a load that finds nothing ends the program with
    // status 1.
    if (awaitTask(store.load()).mailboxSnapshot != snapshot) {
        std::fprintf(stderr, "the snapshot read back differs from the one written\n");
        return 1;
    }
    return 0;
}
