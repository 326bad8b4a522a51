// The lease that lets one server instance at a time talk to a linked mailbox.
#include "db/database.h"
#include "mailsync/sync_lease.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <optional>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Fixed clock for every claim made at "now"; the cases put an earlier holder's end time one unit
// before or after it, so `until = now + 1` still blocks and `until = now - 1` has run out.
constexpr std::int64_t now = 1'000'000;

// One row of the table: `holder` and `until` describe an earlier claim made at time 0, `claimant`
// then claims at `now`, and `claimed` is the outcome the test expects.
struct LeaseCase
{
    const char *name;
    std::optional<std::string> holder; // who holds the mailbox before, if anyone
    std::int64_t until;                // until when
    const char *claimant;
    bool claimed;
};

class SyncLease : public ::testing::TestWithParam<LeaseCase>
{
protected:
    // Inserts a user and a mail account owned by that user in one write and returns the account's
    // id; the fixed email is only used once because each test builds its own fixture and
    // `TestDatabase`.
    std::int64_t linkedMailbox()
    {
        return database->write([](Connection &writer) {
            const std::int64_t user =
                writer.insert("INSERT INTO users (email, display_name, password_hash, "
                              "created_at) VALUES ('lease@test', 'L', '-', 0) RETURNING id");
            return writer.insert(
                "INSERT INTO mail_accounts (user_id, email, display_name, username, created_at, "
                "updated_at) VALUES (?1, 'lease@test', 'L', 'lease', 0, 0) RETURNING id",
                user);
        });
    }
    // Reads the account's `sync_lease_holder` column, so after a release the test expects an empty
    // optional.
    std::optional<std::string> holderOf(std::int64_t account)
    {
        return database->read([&](Connection &reader) {
            Statement row =
                reader.query("SELECT sync_lease_holder FROM mail_accounts WHERE id = ?1", account);
            row.step();
            return row.optionalText(0);
        });
    }

    TestDatabase database;
};

} // namespace

TEST_P(SyncLease, GoesToOneInstanceAtATime)
{
    const LeaseCase &c = GetParam();
    const std::int64_t account = linkedMailbox();
    // The earlier claim starts at time 0 on a free account and must succeed; only its end,
    // `c.until`, decides whether it still blocks the claim made at `now`.
    if (c.holder)
        database->write(
            [&](Connection &writer) { ASSERT_TRUE(claimSyncLease(writer, account, *c.holder, 0, c.until)); });
    const bool claimed = database->write(
        [&](Connection &writer) { return claimSyncLease(writer, account, c.claimant, now, now + 600'000); });
    EXPECT_EQ(claimed, c.claimed);
    // A refused claim must leave the earlier holder in place. A granted one must name the
    // claimant, which in "free" replaces an absent holder and in "held_by_itself" renews "b"
    // before its lease runs out.
    EXPECT_EQ(holderOf(account), claimed ? std::optional<std::string>(c.claimant) : c.holder);
}

// The name lambda turns each case's `name` into the test's suffix, as in
// `Cases/SyncLease.GoesToOneInstanceAtATime/run_out`.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncLease,
    ::testing::Values(LeaseCase{"free", std::nullopt, 0, "b", true},
                      LeaseCase{"held_by_another", std::string("a"), now + 1, "b", false},
                      LeaseCase{"run_out", std::string("a"), now - 1, "b", true},
                      LeaseCase{"held_by_itself", std::string("b"), now + 1, "b", true}),
    [](const ::testing::TestParamInfo<LeaseCase> &info) { return std::string(info.param.name); });

TEST_F(SyncLease, ReleasedOnlyByItsHolderAndThenFree)
{
    const std::int64_t account = linkedMailbox();
    database->write(
        [&](Connection &writer) { ASSERT_TRUE(claimSyncLease(writer, account, "a", now, now + 600'000)); });
    // "b" does not hold the lease, so its release must leave "a" as holder.
    database->write([&](Connection &writer) { releaseSyncLease(writer, account, "b"); });
    EXPECT_EQ(holderOf(account), "a");
    database->write([&](Connection &writer) { releaseSyncLease(writer, account, "a"); });
    EXPECT_EQ(holderOf(account), std::nullopt);
    // Once "a" has released, "b" can claim at once even though a's lease would have run until `now
    // + 600'000`.
    EXPECT_TRUE(database->write(
        [&](Connection &writer) { return claimSyncLease(writer, account, "b", now, now + 600'000); }));
}
