#include "mailsync/mailbox_secrets.h"
#include "util/key_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace roruvidor::server {
namespace {

class MailboxSecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/roruvidor-secrets-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
};

TEST_F(MailboxSecretsTest, SealedPasswordOpensOnlyWithItsKeyAndNeverShowsInTheClear)
{
    const MailboxSecrets secrets(m_dir / "mail.key", true);
    struct stat status
    {};
    ASSERT_EQ(::stat((m_dir / "mail.key").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const std::string sealed = secrets.seal("app-password-123");
    EXPECT_EQ(sealed.find("app-password-123"), std::string::npos);
    EXPECT_NE(secrets.seal("app-password-123"), sealed); // a fresh nonce each time
    EXPECT_EQ(secrets.open(sealed), "app-password-123");

    // The same file read again (a restart, or a second instance) opens it too.
    EXPECT_EQ(MailboxSecrets(m_dir / "mail.key", false).open(sealed), "app-password-123");

    const MailboxSecrets other(m_dir / "other.key", true);
    EXPECT_THROW(other.open(sealed), std::runtime_error);
    std::string changed = sealed;
    changed.back() = static_cast<char>(changed.back() ^ 1);
    EXPECT_THROW(secrets.open(changed), std::runtime_error);
    EXPECT_THROW(secrets.open("short"), std::runtime_error);
}

struct BadKeyCase
{
    const char *label;
    std::size_t size;
    mode_t mode;
};

class BadKeyFileTest : public MailboxSecretsTest, public ::testing::WithParamInterface<BadKeyCase>
{};

TEST_P(BadKeyFileTest, RefusesToStartWithIt)
{
    const BadKeyCase &c = GetParam();
    const std::filesystem::path key = m_dir / "given.key";
    std::ofstream(key, std::ios::binary) << std::string(c.size, 'k');
    ::chmod(key.c_str(), c.mode);
    EXPECT_THROW(MailboxSecrets(key, false), std::runtime_error) << c.label;
}

INSTANTIATE_TEST_SUITE_P(KeyFiles, BadKeyFileTest,
                         ::testing::Values(BadKeyCase{"short", 16, 0600}, BadKeyCase{"long", 64, 0600},
                                           BadKeyCase{"readable by the group", 32, 0640},
                                           BadKeyCase{"readable by all", 32, 0644}));

TEST_F(MailboxSecretsTest, MissingNamedKeyIsAnErrorNotANewKey)
{
    EXPECT_THROW(MailboxSecrets(m_dir / "absent.key", false), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "absent.key"));
}

// Instances sharing a folder that start together: each tries to make the key, all end with the same
// one, and no temporary file is left beside it.
TEST_F(MailboxSecretsTest, KeysMadeTogetherAgreeOnOne)
{
    const std::filesystem::path path = m_dir / "shared.key";
    constexpr int makers = 8;
    std::vector<std::string> keys(makers);
    std::vector<std::thread> threads;
    for (int i = 0; i < makers; ++i)
        threads.emplace_back([&, i] {
            createKeyFileOnce(path, 32);
            keys[static_cast<std::size_t>(i)] = readKeyFile(path, 32, "shared key");
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const std::string &key : keys)
        EXPECT_EQ(key, keys.front());
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shared.key"});
}

// A key that is there stays, even a damaged one: it is reported, never silently replaced (which would
// cut every link or sealed password made with it).
TEST_F(MailboxSecretsTest, AnExistingKeyIsNeverReplaced)
{
    const std::filesystem::path path = m_dir / "kept.key";
    std::ofstream(path, std::ios::binary) << std::string(16, 'k');
    ::chmod(path.c_str(), 0600);
    createKeyFileOnce(path, 32);
    EXPECT_EQ(std::filesystem::file_size(path), 16u);
    EXPECT_THROW(readKeyFile(path, 32, "kept key"), std::runtime_error);
}

} // namespace
} // namespace roruvidor::server
