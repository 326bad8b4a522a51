// The demo seed as --seed-demo runs it: the accounts file and its passwords, a second run that changes
// nothing, the mailboxes with analysed mail of every kind, the digest's pictures that the server serves
// itself, and the drop folder that a sync imports.
#include "api_client.h"
#include "db/database.h"
#include "demo_data/demo_accounts.h"
#include "demo_data/demo_pictures.h"
#include "seed/demo_seed.h"
#include "test_server.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

std::string fileText(const std::filesystem::path &path)
{
    // The whole file is read in binary, so the comparisons below are byte for byte.
    std::ifstream input(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << input.rdbuf();
    return buffer.str();
}

// Unicode code points of UTF-8 text.
std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 it is one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. The mask 0xFF >> (length + 1) keeps the lead's payload
        // bits: 0x1F, 0x0F or 0x07.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        // Each continuation byte adds its low six bits. For example, E4 B8 AD gives 4, then 0x138,
        // then 0x4E2D. At the end of the text a shortened sequence yields what was read, and i
        // moves past the end, which stops the loop.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

bool hasChinese(std::string_view text)
{
    for (const char32_t point : codePoints(text)) {
        // U+4E00 to U+9FFF is the CJK Unified Ideographs block. One such character is enough.
        if (point >= 0x4E00 && point <= 0x9FFF)
            return true;
    }
    return false;
}

// The client's attachment kinds, decided as its attachment panel does: the first rule that holds.
std::string attachmentKind(std::string type, std::string name)
{
    const auto lower = [](std::string text) {
        for (char &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Type and name are compared in lower case, so "Report.PDF" counts as ".pdf".
    type = lower(type);
    name = lower(name);
    const auto endsWith = [&](std::initializer_list<const char *> suffixes) {
        for (const char *suffix : suffixes) {
            if (name.ends_with(suffix))
                return true;
        }
        return false;
    };
    const auto has = [&](std::initializer_list<const char *> parts) {
        for (const char *part : parts) {
            if (type.find(part) != std::string::npos)
                return true;
        }
        return false;
    };
    // Rules are tried in order and the first match wins. For example, "application/octet-stream"
    // with "notes.zip" falls through to archive, while "text/csv" stops at text before the csv
    // test.
    if (type == "application/pdf" || endsWith({".pdf"}))
        return "pdf";
    if (type.starts_with("image/") || endsWith({".png", ".jpg", ".jpeg", ".webp"}))
        return "image";
    if (type.starts_with("text/") || has({"csv"}) || endsWith({".txt", ".csv", ".log"}))
        return "text";
    // Office formats match on type substrings as well as suffixes, covering both the older names
    // and the "officedocument" types.
    if (has({"word", "excel", "powerpoint", "officedocument"}) ||
        endsWith({".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx"}))
        return "office";
    if (has({"zip", "compressed"}) || endsWith({".zip", ".rar", ".7z"}))
        return "archive";
    return "unsupported";
}

// One server, seeded at start-up through the seedDemo option, is shared by the whole suite. Every
// test sees the same seeded data, and one of them runs the seed a second time on it.
class DemoSeed : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new TestServer([](ServerOptions &options) { options.seedDemo = true; });
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    static TestServer &server() { return *s_server; }
    static std::filesystem::path accountsFile() { return server().dataDir() / demoAccountsFileName; }
    static std::string passwordOf(const std::string &address)
    {
        // at throws std::out_of_range when the accounts file has no line for the address.
        return readDemoAccountsFile(accountsFile()).at(address);
    }
    static std::string tokenOf(const std::string &address)
    {
        ApiClient client(server().port());
        return accessOf(client.signIn(address, passwordOf(address)));
    }

    // T must be given explicitly, as in read<int>, because a lambda argument cannot deduce the
    // std::function parameter.
    template <typename T>
    static T read(const std::function<T(Connection &)> &reader)
    {
        return server().context().database.read(reader);
    }

    template <typename... Args>
    static std::int64_t count(const std::string &sql, const Args &...args)
    {
        // Returns column 0 of the first row. It is used for COUNT queries and also to fetch a
        // user's id.
        return read<std::int64_t>([&](Connection &reader) {
            Statement row = reader.query(sql, args...);
            row.step();
            return row.integer(0);
        });
    }

    static std::map<std::string, std::int64_t> tableCounts()
    {
        std::map<std::string, std::int64_t> counts;
        // The table names are fixed literals joined into the SQL. Row counts of these tables are
        // the snapshot the repeat run is compared against.
        for (const char *table : {"users", "mail_accounts", "messages", "attachments", "scam_reports",
                                  "sender_reputation", "notifications", "storage_files", "subscriptions",
                                  "trusted_domains", "verified_companies", "audit_log"})
            counts[table] = count(std::string("SELECT COUNT(*) FROM ") + table);
        return counts;
    }

private:
    static inline TestServer *s_server = nullptr;
};

TEST_F(DemoSeed, WritesTheAccountsFilePrivateAndItsPasswordsSignIn)
{
    struct stat info
    {};
    // Only the permission bits are compared: the file must be readable and writable by its owner
    // alone.
    ASSERT_EQ(::stat(accountsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    const std::map<std::string, std::string> passwords = readDemoAccountsFile(accountsFile());
    // Exactly two entries, the demo user and the demo administrator, with different passwords of
    // at least 16 characters. Each must sign in, carry the right admin flag and own one mail
    // account.
    ASSERT_EQ(passwords.size(), 2u);
    EXPECT_NE(passwords.at(demoUserAddress), passwords.at(demoAdminAddress));
    ApiClient client(server().port());
    for (const auto &[address, password] : passwords) {
        EXPECT_GE(password.size(), 16u);
        const ApiResponse login = client.post("/auth/login", {{"email", address}, {"password", password}});
        ASSERT_EQ(login.status, 200) << address;
        const ApiResponse me = client.get("/users/me", accessOf(login.json));
        EXPECT_EQ(me.json["admin"], address == demoAdminAddress) << address;
        EXPECT_EQ(client.get("/mail-accounts", accessOf(login.json)).json.size(), 1u) << address;
    }
    // A wrong password still fails: nothing is built in.
    EXPECT_EQ(client.post("/auth/login", {{"email", demoUserAddress}, {"password", "password1234"}}).status,
              401);
}

TEST_F(DemoSeed, RunningAgainChangesNothingAndKeepsThePasswords)
{
    const std::string fileBefore = fileText(accountsFile());
    const auto countsBefore = tableCounts();
    // distance over a directory iterator counts the entries in the user's drop folder.
    const auto dropBefore = std::distance(
        std::filesystem::directory_iterator(server().dataDir() / "inbox-drop" / demoUserAddress), {});

    // The second seed runs on the live context of the already seeded server.
    seedDemoData(server().context());

    EXPECT_EQ(fileText(accountsFile()), fileBefore);
    EXPECT_EQ(tableCounts(), countsBefore);
    EXPECT_EQ(
        std::distance(
            std::filesystem::directory_iterator(server().dataDir() / "inbox-drop" / demoUserAddress), {}),
        dropBefore);
    // tokenOf reads passwords from the file again, so signing in shows the file and the stored
    // users still agree.
    EXPECT_FALSE(tokenOf(demoUserAddress).empty());
    EXPECT_FALSE(tokenOf(demoAdminAddress).empty());
}

class DemoSeedFolders : public DemoSeed,
                        public ::testing::WithParamInterface<std::tuple<const char *, const char *>>
{};

TEST_P(DemoSeedFolders, HoldsMessagesNewestFirst)
{
    const auto [address, folder] = GetParam();
    ApiClient client(server().port());
    const ApiResponse page =
        client.get(std::string("/mail/") + folder + "?page=0&size=100", tokenOf(address));
    ASSERT_EQ(page.status, 200);
    const nlohmann::json &content = page.json["content"];
    ASSERT_FALSE(content.empty());
    // receivedAt values are compared as strings. The check relies on a timestamp format whose text
    // order is time order.
    for (std::size_t i = 1; i < content.size(); ++i)
        EXPECT_GE(content[i - 1]["receivedAt"].get<std::string>(),
                  content[i]["receivedAt"].get<std::string>());
}

// Combine gives every pair of the two users and six folders, twelve cases.
INSTANTIATE_TEST_SUITE_P(EveryFolderOfBothUsers, DemoSeedFolders,
                         ::testing::Combine(::testing::Values(demoUserAddress, demoAdminAddress),
                                            ::testing::Values("inbox", "sent", "drafts", "spam", "archive",
                                                              "trash")));

TEST_F(DemoSeed, MailboxHoldsAboutSixtyAnalysedMessagesOfEveryKind)
{
    const std::int64_t userId = count("SELECT id FROM users WHERE email = ?1", demoUserAddress);
    // The shared filter is extended with extra AND clauses below. Only messages with origin 'seed'
    // are counted.
    const std::string seeded = "SELECT COUNT(*) FROM messages WHERE user_id = ?1 AND origin = 'seed'";
    EXPECT_GE(count(seeded, userId), 55);
    EXPECT_LE(count(seeded, userId), 70);
    // No seeded message may still wait for analysis, and both read and unread ones must exist.
    EXPECT_EQ(count(seeded + " AND analysis_state = 'pending'", userId), 0);
    EXPECT_GT(count(seeded + " AND is_read = 0", userId), 0);
    EXPECT_GT(count(seeded + " AND is_read = 1", userId), 0);

    std::set<std::string> risks, levels;
    bool brandWarning = false, chinese = false, remotePicture = false, withLinks = false;
    std::set<std::size_t> bodyLengths;
    // read needs a result type, so the lambda returns a dummy 0 and collects into the outer
    // variables.
    read<int>([&](Connection &reader) {
        Statement row =
            reader.query("SELECT risk_level, verification_level, brand_warning, subject, body, "
                         "analysis_en, analysis_zh FROM messages WHERE user_id = ?1 AND origin = 'seed'",
                         userId);
        while (row.step()) {
            risks.insert(row.text(0));
            levels.insert(row.text(1));
            brandWarning |= row.boolean(2);
            chinese |= hasChinese(row.text(3)) || hasChinese(row.text(4));
            const std::string body = row.text(4);
            remotePicture |= body.find("<img src=\"https://") != std::string::npos;
            withLinks |= body.find("<a href=") != std::string::npos;
            // Lengths are counted in code points, not UTF-8 bytes. The seed must include bodies of
            // exactly 140 and 141 characters.
            bodyLengths.insert(codePoints(body).size());
            // Every analysed message explains itself in both languages.
            EXPECT_NE(row.text(5), "[]");
            EXPECT_TRUE(hasChinese(row.text(6))) << row.text(3);
        }
        return 0;
    });
    EXPECT_TRUE(risks.contains("CRITICAL") || risks.contains("HIGH"));
    EXPECT_TRUE(risks.contains("LOW"));
    EXPECT_TRUE(levels.contains("GOLD"));
    EXPECT_TRUE(levels.contains("BLUE"));
    EXPECT_TRUE(brandWarning);
    EXPECT_TRUE(chinese);
    EXPECT_TRUE(remotePicture);
    EXPECT_TRUE(withLinks);
    EXPECT_TRUE(bodyLengths.contains(140));
    EXPECT_TRUE(bodyLengths.contains(141));
}

TEST_F(DemoSeed, AttachmentsCoverEveryKindAndDownload)
{
    const std::string token = tokenOf(demoUserAddress);
    ApiClient client(server().port());
    std::set<std::string> kinds;
    int downloaded = 0;
    for (const char *folder : {"inbox", "sent", "drafts", "spam", "archive", "trash"}) {
        // Only the first three attachments found are downloaded. Each must return 200 with exactly
        // fileSize bytes. All six kinds must appear across the user's folders.
        const ApiResponse page = client.get(std::string("/mail/") + folder + "?size=100", token);
        for (const nlohmann::json &row : page.json["content"]) {
            if (row["attachmentCount"].get<int>() == 0)
                continue;
            const ApiResponse detail = client.get("/mail/" + row["id"].get<std::string>(), token);
            for (const nlohmann::json &attachment : detail.json["attachments"]) {
                kinds.insert(attachmentKind(attachment["contentType"], attachment["fileName"]));
                if (downloaded < 3) {
                    const ApiResponse file = client.get(attachment["downloadUrl"].get<std::string>(), token);
                    EXPECT_EQ(file.status, 200);
                    EXPECT_EQ(file.body.size(), attachment["fileSize"].get<std::size_t>());
                    ++downloaded;
                }
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"pdf", "image", "text", "office", "archive", "unsupported"}));
}

TEST_F(DemoSeed, ReportsNotificationsAndSettingsAreServed)
{
    ApiClient client(server().port());
    const std::string user = tokenOf(demoUserAddress);
    const std::string admin = tokenOf(demoAdminAddress);
    EXPECT_FALSE(client.get("/verification/trusted-domains", user).json.empty());
    EXPECT_FALSE(client.get("/verification/verified-companies", user).json.empty());
    EXPECT_FALSE(client.get("/notifications", user).json.empty());
    EXPECT_FALSE(client.get("/storage/files", user).json.empty());
    // The version route is requested without a token; it is one of the pinned open routes.
    EXPECT_EQ(client.get("/app/version").status, 200);
    EXPECT_FALSE(client.get("/reports/scam", user).json.empty());
    EXPECT_GE(count("SELECT COUNT(*) FROM scam_reports"), 3);
    EXPECT_GE(count("SELECT COUNT(*) FROM scam_reports WHERE status = 'PENDING'"), 1);
    // The seed leaves at least one DEMO_SEED entry in the audit log that an administrator can
    // list.
    EXPECT_FALSE(client.get("/admin/audit-logs?action=DEMO_SEED", admin).json["content"].empty());
}

TEST_F(DemoSeed, DropFolderFilesAreImportedBySyncOnce)
{
    const std::filesystem::path folder = server().dataDir() / "inbox-drop" / demoAdminAddress;
    std::int64_t emlFiles = 0;
    // Only .eml files are counted; other entries in the drop folder are ignored.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        emlFiles += entry.path().extension() == ".eml";
    ASSERT_GE(emlFiles, 3);

    ApiClient client(server().port());
    const std::string token = tokenOf(demoAdminAddress);
    const std::string accountId = client.get("/mail-accounts", token).json.at(0)["id"];
    const std::int64_t inboxBefore = client.get("/mail/inbox?size=1", token).json["totalElements"];

    const ApiResponse first =
        client.post("/mail-accounts/" + accountId + "/sync", nlohmann::json::object(), token);
    ASSERT_EQ(first.status, 200);
    // The first sync imports exactly those files with no failures, and the inbox total grows by
    // the same number.
    EXPECT_EQ(first.json["imported"], emlFiles);
    EXPECT_EQ(first.json["failed"], 0);
    EXPECT_EQ(client.get("/mail/inbox?size=1", token).json["totalElements"], inboxBefore + emlFiles);
    // A percent-encoded UTF-8 keyword must find exactly one imported message, with the expected
    // sender and one attachment.
    const nlohmann::json chinese =
        client.get("/mail/inbox?keyword=%E5%9B%A2%E5%BB%BA", token).json["content"];
    ASSERT_EQ(chinese.size(), 1u);
    EXPECT_EQ(chinese[0]["senderEmail"], "wang.lei@partner-mail.test");
    EXPECT_EQ(chinese[0]["attachmentCount"], 1);

    const ApiResponse second =
        client.post("/mail-accounts/" + accountId + "/sync", nlohmann::json::object(), token);
    // The second sync imports nothing and skips every file, so files already imported are
    // recognised and not imported again.
    EXPECT_EQ(second.json["imported"], 0);
    EXPECT_EQ(second.json["skipped"], emlFiles);
}

// The digest newsletter names its two pictures by address in its text, where a client that never reads
// markup finds them; the server serves both itself, and the digest stays a harmless message whose
// pictures a client may load.
TEST_F(DemoSeed, DigestPicturesAreServedByTheServerItself)
{
    ApiClient client(server().port());
    const std::string token = tokenOf(demoUserAddress);
    // The keyword is "Security Digest, week 50" with the space and comma percent-encoded. It must
    // match exactly one message.
    const nlohmann::json found =
        client.get("/mail/inbox?keyword=Security%20Digest%2C%20week%2050", token).json["content"];
    ASSERT_EQ(found.size(), 1u);
    const ApiResponse detail = client.get("/mail/" + found[0]["id"].get<std::string>(), token);
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ(detail.json["riskLevel"], "LOW");
    EXPECT_LT(detail.json["scamScore"].get<int>(), 60);
    EXPECT_FALSE(detail.json["brandWarning"].get<bool>());

    const std::string body = detail.json["body"];
    for (const std::string_view name : {demoDigestHeaderPicture, demoDigestChartPicture}) {
        // As text of its own, ending where the paragraph ends. The test server binds its port after the
        // seed, so the seed saw port 0.
        EXPECT_NE(body.find(demoPictureBase("127.0.0.1", 0) + std::string(name) + "</p>"), std::string::npos)
            << name;
        // The picture is requested without a token. The body must start with the PNG signature and
        // equal the bytes demoPicture holds for that name.
        const ApiResponse picture = client.get("/demo/pictures/" + std::string(name));
        ASSERT_EQ(picture.status, 200) << name;
        EXPECT_EQ(picture.headers.find("Content-Type")->second, "image/png");
        EXPECT_TRUE(picture.body.starts_with("\x89PNG\r\n\x1a\n")) << name;
        EXPECT_EQ(picture.body, demoPicture(name).value());
    }
    // An unknown name gives 404, and so does an encoded "../" path that tries to leave the
    // pictures.
    EXPECT_EQ(client.get("/demo/pictures/chart.svg").status, 404);
    EXPECT_EQ(client.get("/demo/pictures/..%2Froruvidor.db").status, 404);
}

// Loopback and wildcard listening addresses, and "localhost", become "localhost". Other hosts are
// kept, IPv6 literals are bracketed, and the port is always written, 443 included.
class DemoPictureBase : public ::testing::TestWithParam<std::tuple<const char *, int, const char *>>
{};

TEST_P(DemoPictureBase, NamesTheHostAClientReaches)
{
    const auto [host, port, expected] = GetParam();
    EXPECT_EQ(demoPictureBase(host, port), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ListeningAddresses, DemoPictureBase,
    ::testing::Values(
        std::make_tuple("127.0.0.1", 8443, "https://localhost:8443/api/v1/demo/pictures/"),
        std::make_tuple("127.0.0.2", 9000, "https://localhost:9000/api/v1/demo/pictures/"),
        std::make_tuple("::1", 8443, "https://localhost:8443/api/v1/demo/pictures/"),
        std::make_tuple("0.0.0.0", 8443, "https://localhost:8443/api/v1/demo/pictures/"),
        std::make_tuple("::", 8443, "https://localhost:8443/api/v1/demo/pictures/"),
        std::make_tuple("localhost", 8443, "https://localhost:8443/api/v1/demo/pictures/"),
        std::make_tuple("mail.example.org", 443, "https://mail.example.org:443/api/v1/demo/pictures/"),
        std::make_tuple("192.0.2.10", 8443, "https://192.0.2.10:8443/api/v1/demo/pictures/"),
        std::make_tuple("2001:db8::7", 8443, "https://[2001:db8::7]:8443/api/v1/demo/pictures/")));

// A file left by an earlier run that stopped before storing the users: its password is the one used,
// its lines stay as they were, and only the missing account is added.
TEST(DemoSeedAccountsFile, AnEarlierFileIsReadBackAndOnlyCompleted)
{
    const std::string earlier = "# written before the users were stored\n"
                                "demo@roruvidor.test  user  chosen-by-an-earlier-run\n";
    // The options callback runs before the server seeds, so the earlier file is already in place
    // when the seed reads it.
    TestServer server([&](ServerOptions &options) {
        options.seedDemo = true;
        std::filesystem::create_directories(options.dataDir);
        std::ofstream(options.dataDir / demoAccountsFileName) << earlier;
    });
    const std::string text = fileText(server.dataDir() / demoAccountsFileName);
    // The earlier text is kept as the file's start, with the missing administrator line added
    // after it.
    EXPECT_TRUE(text.starts_with(earlier));
    const std::map<std::string, std::string> passwords =
        readDemoAccountsFile(server.dataDir() / demoAccountsFileName);
    // The reader skips the "#" line and takes the third field of the user's line as its password,
    // which must be the one stored for the user.
    EXPECT_EQ(passwords.at(demoUserAddress), "chosen-by-an-earlier-run");
    ApiClient client(server.port());
    EXPECT_NO_THROW(client.signIn(demoUserAddress, "chosen-by-an-earlier-run"));
    EXPECT_NO_THROW(client.signIn(demoAdminAddress, passwords.at(demoAdminAddress)));
}

// The accounts file is never written through a link: the seed stops with an error, stores no user and
// leaves the link's target untouched.
TEST(DemoSeedAccountsFile, RefusesALinkInPlaceOfTheFile)
{
    // mkdtemp replaces the trailing XXXXXX in place, so the string needs writable storage, which
    // data() provides.
    std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-seed-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::filesystem::path outside = dir / "outside.txt";
    // The link points to a file that does not exist yet, so any write through the link would
    // create it.
    std::filesystem::create_symlink(outside, dir / demoAccountsFileName);
    {
        // The database lives in this block so it is closed before the directory is removed.
        Database database(DatabaseLocation::sqliteFile(dir / "roruvidor.db"));
        EXPECT_THROW(ensureDemoUsers(database, dir), std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(outside));
        const std::int64_t users = database.read([](Connection &reader) {
            Statement row = reader.query("SELECT COUNT(*) FROM users");
            row.step();
            return row.integer(0);
        });
        EXPECT_EQ(users, 0);
    }
    std::filesystem::remove_all(dir);
}

// A demo address someone else took before the seed ran is not adopted: the seed stops, says which
// address, and the taker gets neither administrator rights nor a proven mailbox.
struct SquatCase
{
    const char *name;
    const char *address;
    bool linkedByAnother; // else registered as a user of its own
};

class DemoSeedSquatted : public ::testing::TestWithParam<SquatCase>
{};

TEST_P(DemoSeedSquatted, RefusesToAdoptAndSaysSo)
{
    TestServer server;
    ApiClient client(server.port());
    const std::string address = GetParam().address;
    // Either the squatter links the demo address as a mailbox of its own account, or it registers
    // the address as its own user.
    if (GetParam().linkedByAnother) {
        const std::string token = accessOf(client.signIn("squatter@example.test", "squatter password", "Sq"));
        ASSERT_EQ(
            client
                .post("/mail-accounts",
                      {{"email", address}, {"displayName", ""}, {"username", address}, {"password", "x"}},
                      token)
                .status,
            200);
    } else {
        client.signIn(address, "squatter password", "Squatter");
    }
    // If the seed returns, the address was adopted. A std::runtime_error must name the address,
    // and any other exception type fails the test.
    try {
        seedDemoData(server.context());
        ADD_FAILURE() << "the seed adopted " << address;
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find(address), std::string::npos) << error.what();
    }
    const auto count = [&](const std::string &sql) {
        return server.context().database.read([&](Connection &reader) {
            Statement row = reader.query(sql);
            row.step();
            return row.integer(0);
        });
    };
    // Nothing was adopted or partly stored: no administrator, no proven mailbox and no message at
    // all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE is_admin = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mail_accounts WHERE ownership = 'proven'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM messages"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemoSeedSquatted,
                         ::testing::Values(SquatCase{"registered_admin", demoAdminAddress, false},
                                           SquatCase{"registered_user", demoUserAddress, false},
                                           SquatCase{"linked_admin", demoAdminAddress, true}),
                         [](const ::testing::TestParamInfo<SquatCase> &info) {
                             // The name gives each case's test name suffix.
                             return std::string(info.param.name);
                         });

} // namespace
