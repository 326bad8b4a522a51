// The client's snapshot and settings writes killed with SIGKILL at random moments: every read afterwards
// gives the old or the new value of each stored key, never a torn one and never an error.
//
// RORUVIDOR_KILL_ROUNDS sets the number of kills (default 30); RORUVIDOR_KILL_SEED repeats a run.
#include "infrastructure/key_value_app_preferences_store.h"
#include "no_credential_store.h"
#include "store_generation.h"
#include "task_outcome.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The generation each stored key holds; 0 before the first write.
struct Generations
{
    qint64 snapshot = 0;
    qint64 account = 0;
    qint64 recipient = 0;

    qint64 newest() const { return std::max({snapshot, account, recipient}); }
};

// The value a key may hold after a kill: the one before the round when no generation was acknowledged in
// it, else the last acknowledged one; or the one being written.
bool allowed(qint64 found, qint64 before, std::optional<qint64> acknowledged, qint64 first)
{
    if (!acknowledged)
        return found == before || found == first;
    return found == *acknowledged || found == *acknowledged + 1;
}

std::optional<qint64> lastAcknowledged(const QByteArray &output)
{
    std::optional<qint64> last;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("ack "))
            last = line.mid(4).toLongLong();
    }
    return last;
}

int intFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestStoreKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWritesLeaveTheOldOrTheNewValue();

private:
    // Reads every key back through a fresh store, as the next launch does; fails on any error or torn value.
    std::optional<Generations> readBack(const QString &folder);
};

std::optional<Generations> TestStoreKill::readBack(const QString &folder)
{
    const QDir dir(folder);
    KeyValueAppPreferencesStore store(std::make_unique<NoCredentialStore>(),
                                      dir.filePath(u"config/preferences.ini"_s), dir.filePath(u"data"_s));
    AppPreferencesSnapshot loaded;
    QStringList accounts;
    try {
        loaded = awaitTask(store.load());
        accounts = awaitTask(store.rememberedAccounts());
    } catch (const std::exception &error) {
        qWarning("reading the store failed: %s", error.what());
        return std::nullopt;
    }
    Generations found;
    if (loaded.mailboxSnapshot) {
        const std::optional<qint64> snapshot = StoreGeneration::of(*loaded.mailboxSnapshot);
        if (!snapshot) {
            qWarning("the snapshot read back is torn");
            return std::nullopt;
        }
        found.snapshot = *snapshot;
    }
    found.account = StoreGeneration::ofAddress(accounts.value(0)).value_or(0);
    found.recipient = StoreGeneration::ofAddress(loaded.recentRecipients.value(0)).value_or(0);
    // Once anything was written, the small settings are all there: a rewritten settings file never loses
    // the keys it held.
    if (found.account > 0 && (!loaded.themePreference || !loaded.locale || !loaded.blockRemoteImages)) {
        qWarning("a setting is missing after a kill");
        return std::nullopt;
    }
    return found;
}

void TestStoreKill::killedWritesLeaveTheOldOrTheNewValue()
{
    const int rounds = intFromEnvironment("RORUVIDOR_KILL_ROUNDS", 30);
    const quint32 seed =
        quint32(intFromEnvironment("RORUVIDOR_KILL_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
    qInfo("%d rounds, seed %u", rounds, seed);
    QRandomGenerator random(seed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    Generations before;
    int killedMidGeneration = 0;
    qint64 acknowledgedWrites = 0;
    for (int round = 0; round < rounds; ++round) {
        const qint64 first = before.newest() + 1;
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(RORUVIDOR_STORE_WRITER), {folder.path(), QString::number(first)});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput()).contains("ready\n"), 20000);
        // Anywhere from before the first write to a few generations in.
        QTest::qWait(int(random.bounded(120)));
        writer.kill();
        QVERIFY(writer.waitForFinished(20000));
        output += writer.readAllStandardOutput();
        const std::optional<qint64> acknowledged = lastAcknowledged(output);
        acknowledgedWrites += acknowledged ? *acknowledged - first + 1 : 0;

        const std::optional<Generations> after = readBack(folder.path());
        QVERIFY2(after, qPrintable(u"round %1 (seed %2)"_s.arg(round).arg(seed)));
        const auto check = [&](const char *key, qint64 found, qint64 old) {
            QVERIFY2(allowed(found, old, acknowledged, first),
                     qPrintable(u"round %1 (seed %2): %3 holds generation %4; before %5, acknowledged %6"_s
                                    .arg(round)
                                    .arg(seed)
                                    .arg(QString::fromLatin1(key))
                                    .arg(found)
                                    .arg(old)
                                    .arg(acknowledged ? QString::number(*acknowledged) : u"none"_s)));
        };
        check("snapshot", after->snapshot, before.snapshot);
        check("remembered account", after->account, before.account);
        check("recent recipient", after->recipient, before.recipient);
        const qint64 last = acknowledged.value_or(first - 1);
        if (after->snapshot > last || after->account > last || after->recipient > last)
            ++killedMidGeneration;
        before = *after;
    }

    qsizetype leftovers = 0;
    QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = files.nextFileInfo().fileName();
        leftovers += name != u"preferences.ini"_s && !name.endsWith(u".dat"_s) ? 1 : 0;
    }
    qInfo("%d kills, %lld acknowledged generations, %d kills inside a generation, %lld files left besides "
          "the store's own",
          rounds, acknowledgedWrites, killedMidGeneration, qlonglong(leftovers));
}

QTEST_GUILESS_MAIN(TestStoreKill)
#include "test_store_kill.moc"
