// The learning filter's memory stays bounded: rare old tokens and tokens past the cap go, oldest first, a
// bounded batch per call, one owner at a time; a message's learned totals stay.
#include "db/database.h"
#include "mail/spam_token_expiry.h"
#include "postgres_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace roruvidor::server;

namespace {

// Seeds learned tokens for two owners with identical rows, calls expireLearnedTokens for owner 7
// once or until it deletes nothing, and checks which tokens remain, how many were deleted, that
// owner 8 keeps every row and that owner 7's spam and ham message totals are unchanged. Each row
// records a token, how often it was seen and the learned sequence it was learned at, which the
// expiry weighs against the owner's learned_sequence of 100 or 300.
struct Token
{
    std::int64_t token;
    std::int64_t seen; // spam_count + ham_count
    // Tokens of one learned message share this value; in AMessagesTokensGoTogether tokens 1 and 2
    // both carry 10 and go together, leaving two under a cap of 3.
    std::int64_t learnedAt;
};

struct ExpiryCase
{
    const char *name;
    std::vector<Token> tokens; // owner 7's, learned_sequence 100
    TokenExpiry expiry;
    std::vector<std::int64_t> kept; // after one call, sorted
};

class TokenExpiryTest : public ::testing::TestWithParam<ExpiryCase>
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-expiry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The engine of this run: SQLite, or a database of the tests' PostgreSQL server.
        const std::string postgres = roruvidor::server::testing::testDatabase();
        m_database =
            std::make_unique<Database>(postgres.empty() ? DatabaseLocation::sqliteFile(m_dir / "expiry.db")
                                                        : DatabaseLocation::parse(postgres));
    }

    void TearDown() override
    {
        m_database.reset();
        std::filesystem::remove_all(m_dir);
    }

    void store(std::int64_t owner, const std::vector<Token> &tokens, std::int64_t sequence)
    {
        m_database->write([&](Connection &writer) {
            // Each owner gets a totals row of 60 spam and 40 ham messages; the test checks these
            // survive expiry.
            writer
                .query("INSERT INTO spam_filter_totals (owner_id, spam_messages, ham_messages, "
                       "learned_sequence) "
                       "VALUES (?1, 60, 40, ?2)",
                       owner, sequence)
                .run();
            for (const Token &token : tokens)
                writer
                    .query(
                        "INSERT INTO spam_filter_tokens (owner_id, token, spam_count, ham_count, learned_at) "
                        "VALUES (?1, ?2, ?3, 0, ?4)",
                        owner, token.token, token.seen, token.learnedAt)
                    .run();
        });
    }

    std::vector<std::int64_t> tokensOf(std::int64_t owner)
    {
        // ORDER BY token makes the result comparable with the sorted kept lists.
        return m_database->read([&](Connection &reader) {
            std::vector<std::int64_t> tokens;
            Statement row = reader.query(
                "SELECT token FROM spam_filter_tokens WHERE owner_id = ?1 ORDER BY token", owner);
            while (row.step())
                tokens.push_back(row.integer(0));
            return tokens;
        });
    }

    std::int64_t expire(std::int64_t owner, const TokenExpiry &expiry)
    {
        // Answers the number of rows deleted by this one call.
        return m_database->write(
            [&](Connection &writer) { return expireLearnedTokens(writer, owner, expiry); });
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Database> m_database;
};

TEST_P(TokenExpiryTest, ForgetsWhatItShould)
{
    const ExpiryCase &c = GetParam();
    store(7, c.tokens, 100);
    // Owner 8 holds the same rows, so any deletion outside owner 7 shows up in its count.
    store(8, c.tokens, 100); // another owner's, never touched
    const std::int64_t deleted = expire(7, c.expiry);
    EXPECT_EQ(tokensOf(7), c.kept);
    // The deleted count must equal the tokens missing afterwards, so every missing token was
    // deleted by this call.
    EXPECT_EQ(deleted, static_cast<std::int64_t>(c.tokens.size() - c.kept.size()));
    EXPECT_EQ(tokensOf(8).size(), c.tokens.size());
    const auto totals = m_database->read([](Connection &reader) {
        Statement row =
            reader.query("SELECT spam_messages, ham_messages FROM spam_filter_totals WHERE owner_id = 7");
        row.step();
        return std::pair(row.integer(0), row.integer(1));
    });
    EXPECT_EQ(totals.first, 60);
    EXPECT_EQ(totals.second, 40);
}

// Traced with learned_sequence 100: in RareAndOldGoes token 1, seen once and learned at 20, goes;
// token 2, seen once but learned at 60, stays; token 3, learned at 20 but seen 4 times, stays. In
// RareFirstThenTheCapWithinTheBatch rare token 1 goes first, then token 2 as the oldest over a cap
// of 2, and the batch of 2 is spent, so token 3 stays though still over the cap.
INSTANTIATE_TEST_SUITE_P(
    Table, TokenExpiryTest,
    ::testing::Values(
        ExpiryCase{"NothingDue", {{1, 1, 90}, {2, 5, 10}, {3, 1, 95}}, {10, 50, 100}, {1, 2, 3}},
        ExpiryCase{"RareAndOldGoes", {{1, 1, 20}, {2, 1, 60}, {3, 4, 20}}, {10, 50, 100}, {2, 3}},
        ExpiryCase{"RareIsOneMessageOnly", {{1, 2, 1}, {2, 1, 1}}, {10, 50, 100}, {1}},
        ExpiryCase{"PastTheCapTheOldestGo",
                   {{1, 5, 10}, {2, 5, 20}, {3, 5, 30}, {4, 5, 40}, {5, 5, 50}},
                   {3, 1000, 100},
                   {3, 4, 5}},
        ExpiryCase{"AMessagesTokensGoTogether",
                   {{1, 5, 10}, {2, 5, 10}, {3, 5, 30}, {4, 5, 40}},
                   {3, 1000, 100},
                   {3, 4}},
        ExpiryCase{"OneBatchAtMostOldestFirst",
                   {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {5, 1, 5}},
                   {10, 50, 2},
                   {3, 4, 5}},
        ExpiryCase{"RareFirstThenTheCapWithinTheBatch",
                   {{1, 1, 1}, {2, 5, 2}, {3, 5, 3}, {4, 5, 90}, {5, 5, 95}},
                   {2, 50, 2},
                   {3, 4, 5}}),
    [](const ::testing::TestParamInfo<ExpiryCase> &info) { return std::string(info.param.name); });

TEST_F(TokenExpiryTest, RepeatedCallsReachTheCap)
{
    std::vector<Token> tokens;
    for (std::int64_t i = 0; i < 1000; ++i)
        tokens.push_back({i, 3, i / 4}); // four tokens per learned message
    store(7, tokens, 300);
    const TokenExpiry expiry{200, 1000, 150};
    int calls = 0;
    while (expire(7, expiry) > 0)
        ++calls;
    // Five calls of 150 remove 750, the sixth removes the last 50, and the seventh returns 0 and
    // ends the loop.
    EXPECT_EQ(calls, 6); // 800 over the cap, 150 at a time
    const std::vector<std::int64_t> kept = tokensOf(7);
    ASSERT_EQ(kept.size(), 200U);
    // Tokens 800 to 999, learned at 200 to 249, are the newest 200.
    EXPECT_EQ(kept.front(), 800); // the newest stay
}

TEST_F(TokenExpiryTest, AnOwnerWithoutLearningHasNothingToExpire)
{
    // Owner 9 has no totals row and no tokens, and a default TokenExpiry deletes nothing.
    EXPECT_EQ(expire(9, TokenExpiry{}), 0);
}

} // namespace
