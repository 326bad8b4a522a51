// What the user's kept mail says about a sender: seen before (the domain, or the address at a free mail
// provider) and how often the very address was kept; only analysed inbox and archive mail that arrived
// before counts. The lookups go through the messages_by_sender index.
#include "db/database.h"
#include "mail/message_store.h"
#include "mail/sender_history.h"
#include "postgres_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace roruvidor::server;

namespace {

// Builds one user's mailbox whose messages differ in folder, arrival time, analysis state and
// origin, then asks senderSeenBefore and senderKeptCount about a sender and checks both answers
// against a table of cases. SetUp turns each kMailbox entry into a stored message through store
// and records the ids in order, so a case can exclude the message it asks about by its index. A
// second test runs EXPLAIN QUERY PLAN on the SQL the lookups use and requires a search of
// messages_by_sender rather than a table scan of messages.
struct Stored
{
    std::string sender;
    std::string folder;
    std::int64_t receivedAt;
    // The "pending" inbox row at 40 is left out of every count in the table, so mail still waiting
    // for analysis does not count.
    std::string state = "complete";
    // The sent row at 50 carries origin "compose" and is left out of the counts as well.
    std::string origin = "import";
};

// User 1's mailbox; the sender of the last one has only mail of user 2.
const std::vector<Stored> kMailbox = {
    {"news@shop.example", "inbox", 10},
    {"News@Shop.Example", "archive", 20},
    {"news@shop.example", "spam", 30},
    {"news@shop.example", "inbox", 40, "pending"},
    {"news@shop.example", "sent", 50, "complete", "compose"},
    {"news@shop.example", "trash", 60},
    {"news@shop.example", "inbox", 70}, // index 6: the message asked about, in one case
    {"bulk@many.example", "inbox", 100},
    {"bulk@many.example", "inbox", 101},
    {"bulk@many.example", "inbox", 102},
    {"bulk@many.example", "inbox", 103},
    {"bulk@many.example", "inbox", 104},
    {"bulk@many.example", "inbox", 105},
    {"friend@gmail.com", "inbox", 10},
};

struct HistoryCase
{
    const char *name;
    std::string sender; // lower-cased, as the analysis asks
    std::int64_t receivedAt;
    bool askingAboutStored; // the message asked about is kMailbox[6], else a new one
    bool seen;
    int kept; // counted up to 5
};

class SenderHistory : public ::testing::TestWithParam<HistoryCase>
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern string holds the created
        // directory's name once the call succeeds; a null return stops the test before the path is
        // used.
        std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-senders-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // An empty answer from testDatabase means no PostgreSQL server is configured, and the test
        // falls back to a SQLite file inside the temporary directory, so the same table runs on
        // either engine.
        const std::string postgres = roruvidor::server::testing::testDatabase();
        m_database =
            std::make_unique<Database>(postgres.empty() ? DatabaseLocation::sqliteFile(m_dir / "senders.db")
                                                        : DatabaseLocation::parse(postgres));
        m_database->write([&](Connection &writer) {
            const std::int64_t reader = user(writer, "reader");
            const std::int64_t other = user(writer, "other");
            // Ids are pushed in kMailbox order, which is what lets the test take m_ids[6] as the
            // inbox message received at 70.
            for (const Stored &stored : kMailbox)
                m_ids.push_back(store(writer, reader, stored));
            // The other user's message keeps no id; it is there so the stranger case finds mail
            // from that sender that belongs to someone else.
            store(writer, other, {"stranger@other.example", "inbox", 10});
            m_reader = reader;
        });
    }

    void TearDown() override
    {
        // The database is closed before its directory is removed, so the SQLite file is no longer
        // open when it is deleted.
        m_database.reset();
        std::filesystem::remove_all(m_dir);
    }

    static std::int64_t user(Connection &writer, const std::string &name)
    {
        return writer.insert("INSERT INTO users (email, display_name, password_hash, created_at) "
                             "VALUES (?1, ?2, '-', 0) RETURNING id",
                             name + "@senders.test", name);
    }

    static std::int64_t store(Connection &writer, std::int64_t userId, const Stored &stored)
    {
        // Each message of a user goes to that user's first mail account, created on the first
        // call, so all fourteen messages of the reader share one account.
        Statement account = writer.query("SELECT id FROM mail_accounts WHERE user_id = ?1", userId);
        std::int64_t accountId = 0;
        if (account.step()) {
            accountId = account.integer(0);
        } else {
            accountId = writer.insert("INSERT INTO mail_accounts (user_id, email, display_name, username, "
                                      "created_at, updated_at) VALUES (?1, ?2, 'A', 'a', 0, 0) RETURNING id",
                                      userId, "box-" + std::to_string(userId) + "@senders.test");
        }
        NewMessage message;
        message.userId = userId;
        message.accountId = accountId;
        message.folder = stored.folder;
        message.senderEmail = stored.sender;
        message.subject = "Hello";
        message.body = "Hello.";
        message.receivedAt = stored.receivedAt;
        message.origin = stored.origin;
        const std::int64_t id = insertMessage(writer, message);
        // The analysis state is written after the insert, so each row ends with the state of its
        // Stored entry whatever insertMessage stored.
        writer.query("UPDATE messages SET analysis_state = ?2 WHERE id = ?1", id, stored.state).run();
        return id;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Database> m_database;
    std::vector<std::int64_t> m_ids;
    std::int64_t m_reader = 0;
};

TEST_P(SenderHistory, CountsOnlyMailTheUserKeptBefore)
{
    const HistoryCase &c = GetParam();
    // With askingAboutStored the inbox message at 70 is excluded, which is why NotTheMessageItself
    // counts 2 instead of 3; otherwise 1'000'000 is passed as the id of a message outside the
    // mailbox.
    const std::int64_t asked = c.askingAboutStored ? m_ids[6] : 1'000'000;
    const auto [seen, kept] = m_database->read([&](Connection &reader) {
        return std::pair(senderSeenBefore(reader, m_reader, asked, c.sender, c.receivedAt),
                         senderKeptCount(reader, m_reader, asked, c.sender, c.receivedAt, 5));
    });
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SenderHistory,
    ::testing::Values(
        // Inbox at 10, archive at 20 (written in capitals), inbox at 70; not spam, pending, sent or trash.
        HistoryCase{"KeptInInboxAndArchive", "news@shop.example", 200, false, true, 3},
        HistoryCase{"NotTheMessageItself", "news@shop.example", 200, true, true, 2},
        HistoryCase{"OnlyWhatArrivedBefore", "news@shop.example", 15, false, true, 1},
        HistoryCase{"NothingBeforeTheFirst", "news@shop.example", 5, false, false, 0},
        HistoryCase{"SameDomainOtherAddress", "sales@shop.example", 200, false, true, 0},
        HistoryCase{"CountedUpToTheCap", "bulk@many.example", 200, false, true, 5},
        HistoryCase{"FreeMailNeedsTheAddress", "other@gmail.com", 200, false, false, 0},
        HistoryCase{"FreeMailAddressKept", "friend@gmail.com", 200, false, true, 1},
        HistoryCase{"AnotherUsersMailSaysNothing", "stranger@other.example", 200, false, false, 0},
        HistoryCase{"NoAddress", "nobody", 200, false, false, 0}),
    [](const ::testing::TestParamInfo<HistoryCase> &info) { return std::string(info.param.name); });

// SQLite walks the folder index unless told; the lookups must search messages_by_sender by user and domain,
// not scan it.
struct PlanCase
{
    const char *name;
    std::string sql;
    bool withCap; // the count's ?5
};

class SenderLookupPlan : public ::testing::TestWithParam<PlanCase>
{};

TEST_P(SenderLookupPlan, SearchesTheSenderIndex)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-plan-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::vector<std::string> steps;
    {
        // The plan test always uses a SQLite file, whatever engine testDatabase names, because
        // EXPLAIN QUERY PLAN is SQLite syntax; the block scope closes the Database before its
        // directory is removed below.
        Database database(DatabaseLocation::sqliteFile(dir / "plan.db"));
        steps = database.read([&](Connection &reader) {
            std::vector<std::string> details;
            const std::string explain = "EXPLAIN QUERY PLAN " + GetParam().sql;
            // The values fill the four placeholders of the seen queries, plus a fifth for the
            // count's cap.
            Statement row = GetParam().withCap ? reader.query(explain, 1, "a@shop.example", 2, 3, 5)
                                               : reader.query(explain, 1, "a@shop.example", 2, 3);
            while (row.step())
                details.push_back(row.text(3));
            return details;
        });
    }
    std::filesystem::remove_all(dir);
    bool searched = false;
    for (const std::string &step : steps) {
        // rfind with position 0 tests for a prefix, so any step beginning "SCAN messages" fails
        // the test and prints that step.
        EXPECT_EQ(step.rfind("SCAN messages", 0), std::string::npos) << step;
        // At least one step must search messages_by_sender on user_id and an expression; a plan
        // with no such step fails and prints its first step, or "no plan".
        searched =
            searched ||
            step.rfind("SEARCH messages USING INDEX messages_by_sender (user_id=? AND <expr>=?", 0) == 0;
    }
    EXPECT_TRUE(searched) << (steps.empty() ? std::string("no plan") : steps.front());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SenderLookupPlan,
    ::testing::Values(PlanCase{"Domain", senderSeenSql(DatabaseEngine::Sqlite, false), false},
                      PlanCase{"Address", senderSeenSql(DatabaseEngine::Sqlite, true), false},
                      PlanCase{"KeptCount", senderKeptCountSql(DatabaseEngine::Sqlite), true}),
    [](const ::testing::TestParamInfo<PlanCase> &info) { return std::string(info.param.name); });

} // namespace
