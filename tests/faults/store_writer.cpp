// Writes the mailbox snapshot and the settings through the client's store, generation after generation,
// until it is killed; test_store_kill kills it at random moments.
//
//   store_writer FOLDER FIRST   writes generations FIRST, FIRST + 1, ... into FOLDER; prints "ready" once
//                               the store is open, then "ack N" once every value of generation N is written
#include "infrastructure/key_value_app_preferences_store.h"
#include "no_credential_store.h"
#include "store_generation.h"
#include "task_outcome.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool numberOk = false;
    const qint64 first = arguments.value(2).toLongLong(&numberOk);
    if (arguments.size() != 3 || !numberOk) {
        std::fprintf(stderr, "usage: store_writer FOLDER FIRST\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    KeyValueAppPreferencesStore store(std::make_unique<NoCredentialStore>(),
                                      folder.filePath(u"config/preferences.ini"_s),
                                      folder.filePath(u"data"_s));
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 number = first;; ++number) {
        const bool odd = number % 2 != 0;
        // The small settings first: the test takes a remembered account as the sign that they were
        // written once, and written after it, a kill inside the first generation left an account
        // without them.
        awaitTask(store.saveThemePreference(odd ? AppThemePreference::dark : AppThemePreference::light));
        awaitTask(store.saveLocale(QLocale(odd ? QLocale::Chinese : QLocale::English)));
        awaitTask(store.saveBlockRemoteImages(odd));
        awaitTask(store.saveMailboxSnapshot(StoreGeneration::snapshot(number)));
        awaitTask(store.rememberAccount(StoreGeneration::address(number)));
        awaitTask(store.rememberRecipient(StoreGeneration::address(number)));
        std::printf("ack %lld\n", static_cast<long long>(number));
        std::fflush(stdout);
    }
}
