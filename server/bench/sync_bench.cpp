// First sync of a large inbox and an incremental sync, against the real Dovecot of the tests on loopback:
//   roruvidor-sync-bench [MESSAGES]   (default 10000)
// Prints messages per second of the first sync, the process's peak memory, and the wall time of a sync
// that finds 10 new messages among the rest.
#include "api_client.h"
#include "app/server_options.h"
#include "mail_servers.h"
#include "mailservers/providers_file.h"
#include "test_server.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Mixed sizes: mostly short notes, some newsletters, a few with attachments.
std::string messageNumber(int i)
{
    std::string body;
    const int kind = i % 20;
    const std::size_t size = kind == 0 ? 200'000 : kind < 5 ? 30'000 : 2'000;
    const std::string line = "Line of message " + std::to_string(i) + " with some ordinary words in it.\r\n";
    while (body.size() < size)
        body += line;
    return "From: Sender " + std::to_string(i % 97) + " <sender" + std::to_string(i % 97) +
           "@outside.example>\r\nTo: bench@linked.test\r\nSubject: Message " + std::to_string(i) +
           "\r\nMessage-ID: <bench" + std::to_string(i) +
           "@outside.example>\r\nDate: Tue, 1 Dec 2026 10:00:00 +0000\r\n"
           "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
           body;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::stoi(argv[1]) : 10'000;
    MailServers &servers = MailServers::shared();
    const std::string email = "bench@linked.test";
    const std::string password = "bench password";
    servers.addUser(email, password);
    // The first over LMTP makes the mailbox; the rest go straight into its Maildir (LMTP takes a few
    // milliseconds a message), owned like the mail Dovecot writes itself.
    servers.deliver(email, messageNumber(0));
    const std::filesystem::path newMail = servers.folder() / "mail" / email / "Maildir" / "new";
    struct stat owner
    {};
    if (::stat(newMail.c_str(), &owner) != 0) {
        std::cerr << "no Maildir at " << newMail << "\n";
        return 1;
    }
    std::cerr << "writing " << count << " messages...\n";
    for (int i = 1; i < count; ++i) {
        const std::filesystem::path file = newMail / ("1765000000." + std::to_string(i) + ".bench");
        std::ofstream(file, std::ios::binary) << messageNumber(i);
        if (::chown(file.c_str(), owner.st_uid, owner.st_gid) != 0)
            return 1;
    }

    TestServer server([&](ServerOptions &options) {
        options.providers = ProvidersFile::load(servers.providersFile());
        options.syncInterval = std::chrono::seconds(0);
        // The analyser runs on its own thread after the sync; the figure is about reading mail.
        options.analysisDelay = std::chrono::hours(1);
    });
    ApiClient client(server.port());
    client.raw().set_read_timeout(1800); // a run of a thousand messages per folder takes a while
    const std::string token = accessOf(client.signIn(email, password, "Bench"));
    const ApiResponse account =
        client.post("/mail-accounts", {{"email", email}, {"username", email}, {"password", password}}, token);
    if (account.status != 200) {
        std::cerr << "linking failed: " << account.body << "\n";
        return 1;
    }
    const std::string path = "/mail-accounts/" + account.json["id"].get<std::string>() + "/sync";
    const long before = peakKilobytes();

    const auto start = std::chrono::steady_clock::now();
    long imported = 0;
    int runs = 0;
    while (imported < count) {
        const ApiResponse run = client.post(path, nlohmann::json::object(), token);
        if (run.status != 200) {
            std::cerr << "sync failed: " << run.body << "\n";
            return 1;
        }
        ++runs;
        const long now = run.json["imported"].get<long>();
        if (now == 0)
            break;
        imported += now;
    }
    const double first = secondsSince(start);
    std::printf("first sync: %ld messages in %d runs, %.1f s, %.0f messages/s\n", imported, runs, first,
                imported / first);
    std::printf("peak memory: %.1f MB before, %.1f MB after the first sync\n", before / 1024.0,
                peakKilobytes() / 1024.0);

    for (int i = 0; i < 10; ++i)
        servers.deliver(email, messageNumber(count + i));
    const auto incremental = std::chrono::steady_clock::now();
    const ApiResponse run = client.post(path, nlohmann::json::object(), token);
    std::printf("incremental sync: %s new among %d, %.3f s\n", run.json["imported"].dump().c_str(), count,
                secondsSince(incremental));
    return 0;
}
