// The reference server killed with SIGKILL while clients stream acknowledged writes at it (send, save a
// draft, report a scam, upload a file), then started again over the same data dir, round after round:
// every acknowledged write is there, SQLite's integrity check passes, and no file on disk is half-written
// or without its row.
//
// RORUVIDOR_KILL_ROUNDS sets the number of kills (default 24); RORUVIDOR_KILL_SEED repeats a run.
#include "api_client.h"
#include "mail_users.h"
#include "postgres_server.h"
#include "server_process.h"
#include "storage/storage_uploads.h"
#include "test_server.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <vector>

using namespace roruvidor::server::testing;

namespace {

// Writers rotate through the kinds as (n + writer) % 4, so writer 1 starts with Draft while writer
// 0 starts with Send.
enum class WriteKind
{
    Send,
    Draft,
    Report,
    Upload
};

// A write the server answered with success.
struct Acknowledged
{
    WriteKind kind;
    // The response's "id" as JSON text: a numeric id as digits, a string id still in quotes
    // (stripped when read back), or empty when the answer had no id.
    std::string id;
    std::string tag;   // subject, reason or file name
    // Empty for reports, which carry no file.
    std::string bytes; // the attachment or the uploaded file
};

// An unset, non-numeric, zero or negative value gives the fallback: "abc" or "0" yields fallback,
// "7" yields 7.
int fromEnvironment(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

// Standard Base64 with '=' padding: whole three-byte groups become four characters, then one or
// two leftover bytes become four characters with two or one '='.
std::string base64(const std::string &bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The i + 2 < size test stops when fewer than three bytes remain; for 5 bytes one group is
    // encoded, i ends at 3 and the two-byte tail below adds three characters and one '=', giving 8
    // characters.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// The rows of a query on the SQLite file, each as its columns' text.
std::vector<std::vector<std::string>> sqliteQuery(const std::filesystem::path &database,
                                                  const std::string &sql)
{
    // A failed open can still leave a handle behind, so it is closed before the failure is
    // recorded and no rows are returned.
    sqlite3 *db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << database;
        return rows;
    }
    sqlite3_stmt *statement = nullptr;
    // On a prepare failure the statement stays null; finalize on null does nothing, so the cleanup
    // below runs on both paths.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char *text = sqlite3_column_text(statement, column);
                // SQL NULL becomes an empty string, so callers cannot tell NULL from ''.
                row.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The same on a PostgreSQL database.
std::vector<std::vector<std::string>> postgresQuery(const std::string &database, const std::string &sql)
{
    std::vector<std::vector<std::string>> rows;
    PGconn *connection = PQconnectdb(database.c_str());
    PGresult *result = PQexec(connection, sql.c_str());
    // A failed connection or statement, or one that returns no rows, ends in a status other than
    // PGRES_TUPLES_OK and is reported with the connection's error message.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << PQerrorMessage(connection);
    } else {
        for (int row = 0; row < PQntuples(result); ++row) {
            std::vector<std::string> columns;
            for (int column = 0; column < PQnfields(result); ++column)
                columns.emplace_back(PQgetvalue(result, row, column));
            rows.push_back(std::move(columns));
        }
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

// Each test gets a fresh temporary root with one server process and two mail users; the writer
// threads share the sets and vectors below, guarded by m_mutex.
class ServerKill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/roruvidor-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_dataDir = m_root / "data";
        m_database = testDatabase();
        m_server = std::make_unique<ServerProcess>(RORUVIDOR_SERVER_EXECUTABLE, m_dataDir, freeLoopbackPort(),
                                                   m_database);
        ASSERT_TRUE(m_server->start());
        ApiClient client(m_server->port());
        // The sender sends, drafts and uploads; the reader receives the mail and reports it as a
        // scam.
        m_sender = makeMailUser(client, "writer@example.test");
        m_reader = makeMailUser(client, "reader@example.test");
    }

    void TearDown() override
    {
        // The server is released first; the temporary tree is removed only when the test passed,
        // otherwise its path is printed so the data can be examined.
        m_server.reset();
        std::error_code ignored;
        if (!::testing::Test::HasFailure())
            std::filesystem::remove_all(m_root, ignored);
        else
            std::fprintf(stderr, "data kept in %s\n", m_root.c_str());
    }

    // Received messages nobody has reported yet, at least `count` of them (more are sent when needed).
    void refillReportable(std::size_t count)
    {
        // Runs only between rounds, while no writer thread is running, so the sets are used
        // without the lock; each pass sends 20 more messages, then adds inbox ids not yet
        // reported.
        ApiClient client(m_server->port());
        while (m_reportable.size() < count) {
            for (int i = 0; i < 20; ++i)
                sendMail(client, m_sender, m_reader.email, "Prize notice " + std::to_string(m_sent++),
                         "Claim your prize now.");
            for (const std::string &id : folderIds(client, m_reader, "inbox", "size=100"))
                if (!m_reported.contains(id))
                    m_reportable.insert(id);
        }
    }

    // One writer: writes of every kind in turn to the instance on `port` until a request fails (the
    // instance was killed) or the writers are told to stop.
    void write(int writer, std::uint32_t seed, int port)
    {
        // A writer's tags are unique from its index, its seed and the counter n, so each
        // acknowledged write can be recognised by its tag.
        ApiClient client(port);
        std::mt19937 random(seed);
        for (int n = 0; !m_stopWriting; ++n) {
            const WriteKind kind = static_cast<WriteKind>((n + writer) % 4);
            const std::string tag =
                "w" + std::to_string(writer) + "-" + std::to_string(seed) + "-" + std::to_string(n);
            // Between 1 and 65,536 random bytes: a draw of 0 gives 1 byte, never an empty payload.
            std::string bytes(random() % (64 * 1024) + 1, '\0');
            for (char &c : bytes)
                c = static_cast<char>(random());
            ApiResponse answer;
            std::string reported;
            switch (kind) {
            case WriteKind::Send:
            case WriteKind::Draft:
                // Send and Draft share one request body; only the path differs, and the random
                // bytes travel as the single attachment.
                answer = client.post(kind == WriteKind::Send ? "/mail/send" : "/mail/drafts",
                                     {{"accountId", m_sender.accountId},
                                      {"to", m_reader.email},
                                      {"subject", tag},
                                      {"body", "Body of " + tag},
                                      {"attachments",
                                       {{{"fileName", tag + ".bin"},
                                         {"contentType", "application/octet-stream"},
                                         {"base64Content", base64(bytes)}}}}},
                                     m_sender.token);
                break;
            case WriteKind::Report: {
                {
                    // Taking the id under the lock and moving it to m_reported stops two writers,
                    // or a later refill, from reporting the same message; when none is left this
                    // iteration is skipped, with n still advancing.
                    std::lock_guard lock(m_mutex);
                    if (m_reportable.empty())
                        continue;
                    reported = *m_reportable.begin();
                    m_reportable.erase(m_reportable.begin());
                    m_reported.insert(reported);
                }
                // A report carries no file, so the acknowledged record keeps an empty byte string.
                bytes.clear();
                answer = client.post("/reports/emails/" + reported + "/scam",
                                     {{"reason", tag}, {"evidence", "Asked for a fee"}}, m_reader.token);
                break;
            }
            case WriteKind::Upload:
                answer = uploadFile(client, m_sender.token, tag + ".dat", bytes);
                break;
            }
            // Status 0 means no HTTP answer at all, as when the instance was killed, and ends this
            // writer; in the first test this is the only way a writer stops.
            if (answer.status == 0)
                return;
            // A non-2xx answer is not counted as acknowledged; it is recorded as a refusal, which
            // fails the round.
            if (answer.status < 200 || answer.status >= 300) {
                std::lock_guard lock(m_mutex);
                m_refusals.push_back(tag + ": HTTP " + std::to_string(answer.status) + " " + answer.body);
                continue;
            }
            const std::string id = answer.json.contains("id") ? answer.json["id"].dump() : std::string();
            std::lock_guard lock(m_mutex);
            // Only successful answers are recorded, under the lock because every writer appends
            // here.
            m_acknowledged.push_back({kind, id, tag, std::move(bytes)});
        }
    }

    // The acknowledged writes from `first` on, read back from the restarted server (and, for reports, its
    // database), bytes included.
    void expectAcknowledgedWritesPresent(std::size_t first)
    {
        // Called after the writers are joined, so m_acknowledged is read without the lock.
        ApiClient client(m_server->port());
        for (std::size_t index = first; index < m_acknowledged.size(); ++index) {
            const Acknowledged &write = m_acknowledged[index];
            // Strips the quotes of a string id; numeric ids are used as they are.
            const std::string id =
                write.id.front() == '"' ? write.id.substr(1, write.id.size() - 2) : write.id;
            switch (write.kind) {
            case WriteKind::Send:
            case WriteKind::Draft: {
                const ApiResponse detail = client.get("/mail/" + id + "?analyze=false", m_sender.token);
                ASSERT_EQ(detail.status, 200) << write.tag << " lost: " << detail.body;
                EXPECT_EQ(detail.json["subject"], write.tag);
                // A sent message must be back in "sent" and a draft in "drafts", with its one
                // attachment downloading to exactly the bytes that were written.
                EXPECT_EQ(detail.json["folder"], write.kind == WriteKind::Send ? "sent" : "drafts");
                ASSERT_EQ(detail.json["attachments"].size(), 1U) << write.tag;
                const std::string attachment = detail.json["attachments"][0]["id"];
                const ApiResponse bytes = toResponse(
                    client.raw().Get(("/api/v1/mail/attachments/" + attachment + "/download").c_str(),
                                     {{"Authorization", "Bearer " + m_sender.token}}));
                ASSERT_EQ(bytes.status, 200) << write.tag;
                EXPECT_EQ(bytes.body, write.bytes) << write.tag;
                break;
            }
            case WriteKind::Report: {
                // Reports are checked in the database itself; the id is pasted into the SQL and
                // the stored reason must equal the tag.
                const auto rows = query("SELECT reason FROM scam_reports WHERE id = " + id);
                ASSERT_EQ(rows.size(), 1U) << write.tag << " lost";
                EXPECT_EQ(rows[0][0], write.tag);
                break;
            }
            case WriteKind::Upload: {
                // An upload must download by its id to exactly the bytes that were written.
                const ApiResponse file =
                    toResponse(client.raw().Get(("/api/v1/storage/download/" + id).c_str(),
                                                {{"Authorization", "Bearer " + m_sender.token}}));
                ASSERT_EQ(file.status, 200) << write.tag << " lost";
                EXPECT_EQ(file.body, write.bytes) << write.tag;
                break;
            }
            }
        }
    }

    // Every file on disk belongs to a row with its size, and every row has its file; nothing unfinished.
    void expectFilesMatchRows()
    {
        for (const char *table : {"attachments", "storage_files"}) {
            // Attachment files are expected under "attachments", storage_files under "storage" in
            // the data dir.
            const std::filesystem::path folder =
                m_dataDir / (std::string(table) == "attachments" ? "attachments" : "storage");
            std::map<std::string, std::uintmax_t> rows;
            // Maps each row's storage name to its recorded size.
            for (const auto &row : query(std::string("SELECT storage_name, size FROM ") + table))
                rows[row[0]] = std::stoull(row[1]);
            std::set<std::string> files;
            for (const auto &entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                files.insert(name);
                // On PostgreSQL a starting instance leaves recent files alone: another may be writing them.
                if (m_database.empty()) {
                    // Only on SQLite must every file have a row; both databases must pass the
                    // row-to-file check below.
                    EXPECT_TRUE(rows.contains(name)) << table << ": file without a row: " << name;
                }
            }
            for (const auto &[name, size] : rows) {
                ASSERT_TRUE(files.contains(name)) << table << ": row without its file: " << name;
                // A file whose size differs from its row's recorded size counts as half-written.
                EXPECT_EQ(std::filesystem::file_size(folder / name), size) << table << ": " << name;
            }
        }
    }

    // The rows of a query on the server's database, each as its columns' text.
    std::vector<std::vector<std::string>> query(const std::string &sql)
    {
        return m_database.empty() ? sqliteQuery(m_dataDir / "roruvidor.db", sql)
                                  : postgresQuery(m_database, sql);
    }

    std::filesystem::path m_root;
    std::filesystem::path m_dataDir;
    std::string m_database; // empty: the SQLite file in the data dir
    std::unique_ptr<ServerProcess> m_server;
    MailUser m_sender;
    MailUser m_reader;
    // Numbers the "Prize notice" subjects so that they stay distinct across refills.
    int m_sent = 0;

    // Takes the lock because the main thread polls this while writers append.
    std::size_t acknowledgedCount()
    {
        std::lock_guard lock(m_mutex);
        return m_acknowledged.size();
    }

    // Set only by the second test, to stop the survivor's writers; the first test never sets it.
    std::atomic<bool> m_stopWriting = false;
    std::mutex m_mutex;
    std::set<std::string> m_reportable;
    std::set<std::string> m_reported;
    std::vector<Acknowledged> m_acknowledged;
    // Non-2xx answers, as "tag: HTTP status body".
    std::vector<std::string> m_refusals;
};

TEST_F(ServerKill, AcknowledgedWritesSurviveKills)
{
    // Without RORUVIDOR_KILL_SEED the seed comes from random_device, shifted right once so that it
    // fits a positive int; the printed seed can be passed back through the variable.
    const int rounds = fromEnvironment("RORUVIDOR_KILL_ROUNDS", 24);
    const std::uint32_t seed = static_cast<std::uint32_t>(
        fromEnvironment("RORUVIDOR_KILL_SEED", static_cast<int>(std::random_device()() >> 1)));
    // One generator draws each writer's seed and each pause, so a given seed repeats those draws,
    // though not the timing of the kills.
    std::mt19937 random(seed);
    std::printf("%d rounds, seed %u\n", rounds, seed);
    constexpr int writers = 3;
    std::size_t acknowledgedBefore = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        // Three unreported messages for each writer, so each writer has reports to make before the
        // kill.
        refillReportable(3 * writers);
        std::vector<std::thread> threads;
        for (int writer = 0; writer < writers; ++writer)
            threads.emplace_back(
                [this, writer, value = random()] { write(writer, value, m_server->port()); });
        // A pause of 50 to 449 ms, so the kill lands at varying points in the writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
        // A busy machine may not have answered any write yet: the kill waits for one, so every round has
        // an acknowledged write to find again.
        for (int wait = 0; wait < 500 && acknowledgedCount() <= acknowledgedBefore; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // After the kill, every writer's next request gets status 0 and its thread returns, so the
        // joins complete.
        m_server->kill();
        for (std::thread &thread : threads)
            thread.join();

        if (m_database.empty()) {
            // With the server down, the SQLite file must report exactly one "ok" row and no
            // foreign-key violations.
            const auto integrity = query("PRAGMA integrity_check");
            ASSERT_EQ(integrity.size(), 1U);
            EXPECT_EQ(integrity[0][0], "ok");
            EXPECT_TRUE(query("PRAGMA foreign_key_check").empty());
        }

        ASSERT_TRUE(m_server->start()) << "the server did not start again after the kill";
        if (m_database.empty()) {
            // After the restart, no ".part" file may remain in the storage folder.
            for (const auto &entry : std::filesystem::directory_iterator(m_dataDir / "storage"))
                EXPECT_NE(entry.path().extension(), ".part") << "unfinished upload left: " << entry.path();
        }
        expectFilesMatchRows();
        expectAcknowledgedWritesPresent(acknowledgedBefore);
        EXPECT_TRUE(m_refusals.empty()) << m_refusals.front();
        EXPECT_GT(m_acknowledged.size(), acknowledgedBefore) << "no write was acknowledged in this round";
        // The next round checks only writes newer than this one; the full check after the loop
        // covers all of them.
        acknowledgedBefore = m_acknowledged.size();
        // Stopping at the first failing round leaves the data dir as it was, and TearDown keeps
        // it.
        if (::testing::Test::HasFailure())
            break;
    }
    // A later kill must not have taken an earlier write either.
    expectAcknowledgedWritesPresent(0);
    std::printf("%d kills, %zu acknowledged writes, %s\n", rounds, m_acknowledged.size(),
                ::testing::Test::HasFailure() ? "some lost or damaged" : "all present");
}

// Two instances over one database and data folder; round after round one of them is killed while writers
// stream at both, and the survivor keeps acknowledging writes until the other is back. Several instances
// run on PostgreSQL only.
TEST_F(ServerKill, OneOfTwoInstancesKilledWhileTheOtherServes)
{
    if (m_database.empty())
        GTEST_SKIP() << "several instances run on PostgreSQL";
    // A second instance over the same data dir and database, on its own port.
    ServerProcess second(RORUVIDOR_SERVER_EXECUTABLE, m_dataDir, freeLoopbackPort(), m_database);
    ASSERT_TRUE(second.start());
    const int rounds = fromEnvironment("RORUVIDOR_KILL_ROUNDS", 8);
    const std::uint32_t seed = static_cast<std::uint32_t>(
        fromEnvironment("RORUVIDOR_KILL_SEED", static_cast<int>(std::random_device()() >> 1)));
    std::mt19937 random(seed);
    std::printf("%d rounds, seed %u\n", rounds, seed);
    constexpr int writersPerInstance = 2;
    std::size_t acknowledgedBefore = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        // The victim alternates: the fixture's server in even rounds, the second instance in odd
        // ones.
        ServerProcess &victim = round % 2 == 0 ? *m_server : second;
        ServerProcess &survivor = round % 2 == 0 ? second : *m_server;
        // Twelve unreported messages: two writers on each of the two instances, three each.
        refillReportable(6 * writersPerInstance);
        // Cleared because the previous round set it to stop that round's survivor writers.
        m_stopWriting = false;
        std::vector<std::thread> victimWriters;
        std::vector<std::thread> survivorWriters;
        for (int writer = 0; writer < writersPerInstance; ++writer) {
            victimWriters.emplace_back(
                [this, writer, value = random(), port = victim.port()] { write(writer, value, port); });
            survivorWriters.emplace_back([this, writer, value = random(), port = survivor.port()] {
                // Survivor writers take indices 2 and 3, so their tags and kind rotation differ
                // from the victim writers' 0 and 1.
                write(writersPerInstance + writer, value, port);
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
        for (int wait = 0; wait < 500 && acknowledgedCount() <= acknowledgedBefore; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        victim.kill();
        for (std::thread &thread : victimWriters)
            thread.join();
        // The survivor alone now: its writers keep going a while before the victim comes back.
        const std::size_t acknowledgedAtKill = acknowledgedCount();
        // Up to 5 s for the survivor to acknowledge at least one more write.
        for (int wait = 0; wait < 500 && acknowledgedCount() <= acknowledgedAtKill; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(acknowledgedCount(), acknowledgedAtKill) << "the survivor acknowledged nothing alone";
        // The survivor stays up; only its writers are stopped and joined before the victim
        // restarts.
        m_stopWriting = true;
        for (std::thread &thread : survivorWriters)
            thread.join();

        // The checks run with both instances up; the read-back goes through the fixture's server,
        // which in odd rounds is the one never killed.
        ASSERT_TRUE(victim.start()) << "the killed instance did not start again";
        expectFilesMatchRows();
        expectAcknowledgedWritesPresent(acknowledgedBefore);
        EXPECT_TRUE(m_refusals.empty()) << m_refusals.front();
        acknowledgedBefore = m_acknowledged.size();
        if (::testing::Test::HasFailure())
            break;
    }
    // Every write acknowledged by either instance, in any round, must still be present at the end.
    expectAcknowledgedWritesPresent(0);
    std::printf("%d kills of one instance of two, %zu acknowledged writes, %s\n", rounds,
                m_acknowledged.size(),
                ::testing::Test::HasFailure() ? "some lost or damaged" : "all present");
}

} // namespace
