// Inbox pages under load on each store, with one or several server instances on the same database:
//   roruvidor-store-bench [--engine sqlite|postgres] [--instances N] [--connections N] [--seconds N]
//                         [--users N] [--messages N]
// (defaults: sqlite, 1 instance, 32 connections, 10 seconds, 1,000 users, 200,000 messages, of which
// 20,000 belong to one user). PostgreSQL is the tests' own server (support/postgres_server.h), started in
// a temporary folder. Prints inbox pages per second with their median and 99th-percentile latency over
// keep-alive HTTPS connections spread over the instances, then the time to page through the large inbox
// 100 messages at a time.
#include "api_client.h"
#include "auth/token_service.h"
#include "db/database.h"
#include "db/postgres/postgres_connection.h"
#include "test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings
{
    std::string engine = "sqlite";
    int instances = 1;
    int connections = 32;
    int seconds = 10;
    int users = 1000;
    int messages = 200'000;
};

Settings readSettings(int argc, char **argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--engine")
            settings.engine = value;
        else if (name == "--instances")
            settings.instances = std::max(1, std::atoi(value.c_str()));
        else if (name == "--connections")
            settings.connections = std::max(1, std::atoi(value.c_str()));
        else if (name == "--seconds")
            settings.seconds = std::max(1, std::atoi(value.c_str()));
        else if (name == "--users")
            settings.users = std::max(2, std::atoi(value.c_str()));
        else if (name == "--messages")
            settings.messages = std::max(1000, std::atoi(value.c_str()));
    }
    return settings;
}

constexpr int largeInbox = 20'000;

// Users, their accounts and messages straight into the store, in large transactions; a session for each
// user that the load uses (no password hashing: that is not what is measured).
std::vector<std::string> seed(ServerContext &server, const Settings &settings)
{
    std::vector<std::int64_t> users;
    std::vector<std::int64_t> accounts;
    server.database.write([&](Connection &writer) {
        for (int i = 0; i < settings.users; ++i) {
            const std::string email = "user" + std::to_string(i) + "@bench.test";
            users.push_back(
                writer.insert("INSERT INTO users (email, display_name, password_hash, created_at) "
                              "VALUES (?1, ?2, '-', 0) RETURNING id",
                              email, "User " + std::to_string(i)));
            accounts.push_back(writer.insert(
                "INSERT INTO mail_accounts (user_id, email, display_name, username, created_at, updated_at) "
                "VALUES (?1, ?2, ?3, ?4, 0, 0) RETURNING id",
                users.back(), email, "User " + std::to_string(i), email));
        }
    });
    constexpr int batch = 10'000;
    for (int start = 0; start < settings.messages; start += batch) {
        server.database.write([&](Connection &writer) {
            for (int i = start; i < std::min(start + batch, settings.messages); ++i) {
                // The first user holds the large inbox; the others share the rest.
                const std::size_t owner =
                    i < largeInbox ? 0
                                   : 1 + static_cast<std::size_t>((i - largeInbox) % (settings.users - 1));
                writer
                    .query(
                        "INSERT INTO messages (user_id, account_id, folder, sender_name, sender_email, "
                        "recipient, subject, body, received_at, is_read, analysis_state, origin, created_at) "
                        "VALUES (?1, ?2, 'inbox', 'Sender', ?3, 'me@bench.test', ?4, ?5, ?6, ?7, 'complete', "
                        "'import', ?6)",
                        users[owner], accounts[owner], "sender" + std::to_string(i % 500) + "@example.test",
                        "Message " + std::to_string(i), "A short body of message " + std::to_string(i) + ".",
                        1'700'000'000'000 + static_cast<std::int64_t>(i) * 1000, i % 3 == 0)
                    .run();
            }
        });
    }
    // Statistics and visibility as a database in service has them after its routine maintenance.
    if (server.database.engine() == DatabaseEngine::Postgres)
        PostgresConnection(server.database.location().conninfo).execute("VACUUM ANALYZE");
    else
        server.database.write([](Connection &writer) { writer.execute("ANALYZE"); });
    std::vector<std::string> tokens;
    server.database.write([&](Connection &writer) {
        for (const std::int64_t user : users)
            tokens.push_back(server.tokens.startSession(writer, user).accessToken);
    });
    return tokens;
}

struct Load
{
    std::int64_t pages = 0;
    std::int64_t failures = 0;
    std::vector<double> milliseconds;
};

} // namespace

int main(int argc, char **argv)
{
    const Settings settings = readSettings(argc, argv);
    if (settings.engine == "postgres")
        setenv("RORUVIDOR_TEST_DATABASE", "postgres", 1);
    else if (settings.engine != "sqlite") {
        std::fprintf(stderr, "--engine is sqlite or postgres\n");
        return 2;
    }
    const auto adjust = [](ServerOptions &options) {
        options.threads = 64;
        options.connectionsPerAddress = 1000;
        options.syncInterval = std::chrono::seconds(0);
    };
    std::vector<std::unique_ptr<TestServer>> instances;
    instances.push_back(std::make_unique<TestServer>(adjust));
    const std::filesystem::path folder = instances.front()->dataDir();
    const DatabaseLocation database = instances.front()->context().database.location();
    for (int i = 1; i < settings.instances; ++i)
        instances.push_back(std::make_unique<TestServer>([&](ServerOptions &options) {
            adjust(options);
            options.dataDir = folder;
            options.database = database;
        }));

    const auto seedStart = Clock::now();
    const std::vector<std::string> tokens = seed(instances.front()->context(), settings);
    std::printf("engine %s, %d instance(s), %d users, %d messages (seeded in %.1f s)\n",
                settings.engine.c_str(), settings.instances, settings.users, settings.messages,
                std::chrono::duration<double>(Clock::now() - seedStart).count());

    // The load: each connection reads first pages of the inboxes of random ordinary users.
    std::atomic<bool> stop = false;
    std::vector<Load> loads(static_cast<std::size_t>(settings.connections));
    std::vector<std::thread> threads;
    for (int c = 0; c < settings.connections; ++c) {
        threads.emplace_back([&, c] {
            Load &load = loads[static_cast<std::size_t>(c)];
            ApiClient client(instances[static_cast<std::size_t>(c % settings.instances)]->port());
            // One TLS handshake per connection, as the app's keep-alive connections have.
            client.raw().set_keep_alive(true);
            std::mt19937 random(static_cast<unsigned>(c));
            std::uniform_int_distribution<std::size_t> user(1, tokens.size() - 1);
            std::uniform_int_distribution<int> page(0, 4);
            while (!stop) {
                const auto start = Clock::now();
                const ApiResponse answer = client.get(
                    "/mail/inbox?size=20&page=" + std::to_string(page(random)), tokens[user(random)]);
                load.milliseconds.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                ++(answer.status == 200 ? load.pages : load.failures);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(settings.seconds));
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    Load total;
    for (const Load &load : loads) {
        total.pages += load.pages;
        total.failures += load.failures;
        total.milliseconds.insert(total.milliseconds.end(), load.milliseconds.begin(),
                                  load.milliseconds.end());
    }
    std::sort(total.milliseconds.begin(), total.milliseconds.end());
    const auto percentile = [&](double share) {
        return total.milliseconds.empty() ? 0.0
                                          : total.milliseconds[static_cast<std::size_t>(
                                                share * static_cast<double>(total.milliseconds.size() - 1))];
    };
    std::printf("%d connections for %d s: %.0f pages/s, median %.1f ms, p99 %.1f ms, %lld failed\n",
                settings.connections, settings.seconds, static_cast<double>(total.pages) / settings.seconds,
                percentile(0.5), percentile(0.99), static_cast<long long>(total.failures));

    // Paging through the large inbox, one request after the other.
    ApiClient reader(instances.front()->port());
    reader.raw().set_keep_alive(true);
    const auto pagingStart = Clock::now();
    int pages = 0;
    for (int page = 0; page * 100 < largeInbox; ++page, ++pages) {
        const ApiResponse answer =
            reader.get("/mail/inbox?size=100&page=" + std::to_string(page), tokens.front());
        if (answer.status != 200 || answer.json["content"].size() != 100) {
            std::fprintf(stderr, "page %d of the large inbox failed: %d\n", page, answer.status);
            return 1;
        }
    }
    std::printf("paging through %d messages (%d pages of 100): %.2f s\n", largeInbox, pages,
                std::chrono::duration<double>(Clock::now() - pagingStart).count());
    return 0;
}
