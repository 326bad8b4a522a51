// Storage: streamed uploads stored byte for byte, the quota and its 413, interrupted uploads leaving
// nothing behind, downloads for the owner and through the public link only, and bad forms.
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "storage_uploads.h"
#include "test_server.h"
#include "util/clock.h"
#include "util/key_file.h"
#include "util/secure_random.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Fixture shared by the storage tests: each test gets a fresh TestServer, a client on its port and
// two signed-in users, owner and other, whose access tokens SetUp stores.
class StorageTest : public ::testing::Test
{
protected:
    // signIn registers both accounts and throws unless each login answers 200, so no test body
    // runs without both tokens.
    void SetUp() override
    {
        owner = accessOf(client.signIn("owner@example.test", "correct horse", "Owner"));
        other = accessOf(client.signIn("other@example.test", "correct horse", "Other"));
    }

    // Files in the storage dir, finished or not.
    std::vector<std::string> storedNames() const
    {
        // Lists only the top level of dataDir()/storage, with finished and .part files alike, in
        // directory order and unsorted.
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(server.dataDir() / "storage"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // True when any stored name ends in .part, the suffix the dropped-upload test watches for
    // while the server is still writing.
    bool hasPartialFile() const
    {
        for (const std::string &name : storedNames())
            if (name.ends_with(".part"))
                return true;
        return false;
    }

    // Changes storage_quota_bytes on the FREE plan row directly in the database; the
    // mail-attachment test lowers it between two sends, and the second send already meets the new
    // limit.
    void setFreeQuota(std::int64_t bytes)
    {
        server.context().database.write([&](Connection &writer) {
            writer.query("UPDATE billing_plans SET storage_quota_bytes = ?1 WHERE code = 'FREE'", bytes)
                .run();
        });
    }

    // A non-200 answer is recorded as a non-fatal failure, and an answer object without usedBytes
    // gives -1, which no real size equals.
    std::int64_t usedBytes(const std::string &token)
    {
        const ApiResponse quota = client.get("/storage/quota", token);
        EXPECT_EQ(quota.status, 200);
        return quota.json.value("usedBytes", std::int64_t{-1});
    }

    // The path part of a public link ("https://host:port/api/v1/...").
    static std::string pathOf(const std::string &url)
    {
        const std::size_t api = url.find("/api/v1/");
        return api == std::string::npos ? url : url.substr(api);
    }

    // server is declared before client, so it is constructed first and server.port() is ready when
    // client is built from it.
    TestServer server;
    ApiClient client{server.port()};
    std::string owner;
    std::string other;
};

TEST_F(StorageTest, StreamedUploadIsListedAndDownloadsByteForByte)
{
    // 3 MiB plus 17 bytes, 3,145,745 in all, so the size is not a round multiple of the chunk
    // sizes involved.
    const std::string bytes = patternedBytes(3 * 1024 * 1024 + 17, 7);
    const ApiResponse upload = uploadFile(client, owner, "evidence.pdf", bytes, false, "application/pdf");
    ASSERT_EQ(upload.status, 201) << upload.body;
    EXPECT_EQ(upload.json["fileName"], "evidence.pdf");
    EXPECT_EQ(upload.json["fileSize"], bytes.size());
    const std::string id = upload.json["id"];

    const ApiResponse list = client.get("/storage/files", owner);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.json.size(), 1u);
    EXPECT_EQ(list.json[0]["id"], id);
    EXPECT_EQ(list.json[0]["contentType"], "application/pdf");
    // The listing gives a relative download path built from the id, while the upload answer's
    // publicDownloadUrl is absolute.
    EXPECT_EQ(list.json[0]["downloadUrl"], "/api/v1/storage/download/" + id);
    EXPECT_EQ(usedBytes(owner), static_cast<std::int64_t>(bytes.size()));

    const ApiResponse download = client.get("/storage/download/" + id, owner);
    ASSERT_EQ(download.status, 200);
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps a mismatch from printing two multi-megabyte
    // strings.
    EXPECT_TRUE(download.body == bytes);

    const std::string publicUrl = upload.json["publicDownloadUrl"];
    EXPECT_EQ(publicUrl.rfind("https://", 0), 0u) << publicUrl;
    // No token is passed, so the request carries no Authorization header and can succeed only
    // through the link itself.
    const ApiResponse anonymous = client.get(pathOf(publicUrl));
    ASSERT_EQ(anonymous.status, 200);
    EXPECT_TRUE(anonymous.body == bytes);
}

TEST_F(StorageTest, ChunkedUploadWithoutDeclaredLengthIsStored)
{
    const std::string bytes = patternedBytes(700 * 1024, 11);
    // The true argument sends the body chunked, without Content-Length; 700 KiB is 716,800 bytes.
    const ApiResponse upload = uploadFile(client, owner, "notes.txt", bytes, true, "text/plain");
    ASSERT_EQ(upload.status, 201) << upload.body;
    const ApiResponse download =
        client.get("/storage/download/" + upload.json["id"].get<std::string>(), owner);
    EXPECT_TRUE(download.body == bytes);
}

TEST_F(StorageTest, FileNameNeverBecomesAPath)
{
    // The directory parts of the given name are dropped: the record keeps only passwd, exactly one
    // file lands in the storage folder, and nothing named etc appears under the data directory.
    const ApiResponse upload = uploadFile(client, owner, "../../etc/passwd", "root:x:0:0");
    ASSERT_EQ(upload.status, 201) << upload.body;
    EXPECT_EQ(upload.json["fileName"], "passwd");
    ASSERT_EQ(storedNames().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(server.dataDir() / "etc"));
}

// One quota scenario: sizes of the first and second upload against a 100,000-byte quota, whether
// the second is chunked, and the status it must get.
struct QuotaCase
{
    const char *name;
    std::size_t firstFile;
    std::size_t secondFile;
    bool chunked;
    int expectedStatus;
};

class StorageQuotaTest : public StorageTest, public ::testing::WithParamInterface<QuotaCase>
{};

TEST_P(StorageQuotaTest, SecondUploadIsRefusedOnlyPastTheQuota)
{
    const QuotaCase &scenario = GetParam();
    setFreeQuota(100'000);
    ASSERT_EQ(uploadFile(client, owner, "first.bin", patternedBytes(scenario.firstFile, 1)).status, 201);
    // Snapshot of the storage folder after the first upload; a refused second upload must leave it
    // exactly as it was, with no leftover or partial file.
    const std::vector<std::string> before = storedNames();

    const ApiResponse second =
        uploadFile(client, owner, "second.bin", patternedBytes(scenario.secondFile, 2), scenario.chunked);
    EXPECT_EQ(second.status, scenario.expectedStatus) << second.body;
    // On refusal the error body is a JSON object with a message, and usage, listing and folder
    // still reflect the first file only.
    if (scenario.expectedStatus == 413) {
        ASSERT_TRUE(second.json.is_object());
        EXPECT_TRUE(second.json["message"].is_string());
        EXPECT_EQ(usedBytes(owner), static_cast<std::int64_t>(scenario.firstFile));
        EXPECT_EQ(client.get("/storage/files", owner).json.size(), 1u);
        EXPECT_EQ(storedNames(), before);
    } else {
        // For an accepted upload usage is the sum, e.g. 60,000 + 40,000 = 100,000, a quota filled
        // to the byte.
        EXPECT_EQ(usedBytes(owner), static_cast<std::int64_t>(scenario.firstFile + scenario.secondFile));
    }
}

// OneByteOver makes 60,000 + 40,001 = 100,001, one byte past; the chunked variants declare no
// length, so the limit has to be found while the body is read. The lambda names each generated
// test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Quota, StorageQuotaTest,
    ::testing::Values(QuotaCase{"FillsExactly", 60'000, 40'000, false, 201},
                      QuotaCase{"OneByteOver", 60'000, 40'001, false, 413},
                      QuotaCase{"OneByteOverChunked", 60'000, 40'001, true, 413},
                      // Declared far above the quota: refused from the Content-Length before reading.
                      QuotaCase{"DeclaredFarAbove", 10'000, 5'000'000, false, 413},
                      QuotaCase{"FarAboveChunked", 10'000, 5'000'000, true, 413},
                      // Large refused bodies are read to the end, so the client gets the 413, not a reset.
                      QuotaCase{"LargeBody", 10'000, 40'000'000, false, 413},
                      QuotaCase{"LargeBodyChunked", 10'000, 40'000'000, true, 413}),
    [](const ::testing::TestParamInfo<QuotaCase> &info) { return info.param.name; });

// Two uploads at once that fit only one at a time: the quota holds where the file is recorded.
TEST_F(StorageTest, UploadsSideBySideCannotPassTheQuotaTogether)
{
    // Two 60,000-byte uploads: either fits the 100,000 quota alone, but together they need
    // 120,000.
    setFreeQuota(100'000);
    std::array<int, 2> statuses{};
    std::vector<std::thread> uploads;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        // Each thread writes only its own slot of statuses and opens its own ApiClient, so the two
        // requests travel on separate connections; i is captured by value because the loop
        // variable keeps changing.
        uploads.emplace_back([&, i] {
            ApiClient own(server.port());
            statuses[i] = uploadFile(own, owner, "half" + std::to_string(i) + ".bin",
                                     patternedBytes(60'000, static_cast<std::uint32_t>(i)))
                              .status;
        });
    }
    for (std::thread &upload : uploads)
        upload.join();
    // Sorted because which upload wins is not fixed; exactly one must get 201 and the other 413,
    // and only the winner's 60,000 bytes are kept and counted.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::array<int, 2>{201, 413}));
    EXPECT_EQ(storedNames().size(), 1u);
    EXPECT_EQ(usedBytes(owner), 60'000);
}

// Attachments of the mail a user keeps share the quota with the stored files.
TEST_F(StorageTest, MailAttachmentsCountAgainstTheQuota)
{
    // The mail account is added for the owner's own address, and its id is sent with each mail.
    const ApiResponse account = client.post("/mail-accounts", {{"email", "owner@example.test"}}, owner);
    ASSERT_EQ(account.status, 200);
    // Each four-character base64 group carries three bytes, so 10,000 groups make the 30,000 bytes
    // the quota shows after the first send.
    std::string encoded;
    for (int i = 0; i < 10'000; ++i)
        encoded += "QUFB"; // "AAA"
    const auto send = [&] {
        return client.post(
            "/mail/send",
            {{"accountId", account.json["id"]},
             {"to", "someone@elsewhere.test"},
             {"subject", "Files"},
             {"body", "attached"},
             {"attachments", nlohmann::json::array({{{"fileName", "a.bin"}, {"base64Content", encoded}}})}},
            owner);
    };
    ASSERT_EQ(send().status, 200);
    EXPECT_EQ(usedBytes(owner), 30'000);
    // Lowering the quota to 50,000 with 30,000 used leaves 20,000, so a second 30,000-byte send is
    // refused with usage unchanged, and a 25,000-byte upload, 55,000 in all, is refused too.
    setFreeQuota(50'000);
    const ApiResponse refused = send();
    EXPECT_EQ(refused.status, 413) << refused.body;
    EXPECT_EQ(usedBytes(owner), 30'000);
    EXPECT_EQ(uploadFile(client, owner, "big.bin", patternedBytes(25'000, 3)).status, 413);
}

// Base64 text for the given number of attachment bytes, one group per three bytes; a remainder is
// dropped, so 10 gives three groups, 9 bytes.
std::string attachmentsOf(int bytes)
{
    std::string encoded;
    for (int i = 0; i < bytes / 3; ++i)
        encoded += "QUFB"; // "AAA"
    return encoded;
}

// Others filling a user's mailbox with attachments, then deleting their own copies, never lock the user
// out: received attachments are counted apart from the quota.
TEST_F(StorageTest, ReceivedAttachmentsNeverLockTheRecipientOut)
{
    setFreeQuota(100'000);
    const MailUser victim = makeMailUser(client, "victim@example.test");
    // Three other users each send 39,000 bytes, 117,000 in all and more than the 100,000 quota,
    // then each permanently deletes its own copy.
    for (int i = 0; i < 3; ++i) {
        const MailUser griefer = makeMailUser(client, "griefer" + std::to_string(i) + "@example.test");
        const nlohmann::json sent = sendMail(
            client, griefer, victim.email, "Files", "x",
            nlohmann::json::array({{{"fileName", "a.bin"}, {"base64Content", attachmentsOf(39'000)}}}));
        ASSERT_EQ(client.del("/mail/" + sent["id"].get<std::string>() + "/permanent", griefer.token).status,
                  204);
    }
    // The recipient's usedBytes stays 0 and the 117,000 appear only as receivedBytes; a
    // 60,000-byte send and a 30,000-byte upload, 90,000 together, still fit.
    const ApiResponse quota = client.get("/storage/quota", victim.token);
    EXPECT_EQ(quota.json["usedBytes"], 0);
    EXPECT_EQ(quota.json["receivedBytes"], 117'000);
    EXPECT_NO_THROW(
        sendMail(client, victim, "friend@elsewhere.test", "Mine", "x",
                 nlohmann::json::array({{{"fileName", "b.bin"}, {"base64Content", attachmentsOf(60'000)}}})));
    EXPECT_EQ(uploadFile(client, victim.token, "mine.bin", patternedBytes(30'000, 4)).status, 201);
}

// Number of local recipients added next to one outside address, and the status the send must get.
struct SenderPaysCase
{
    const char *name;
    int localRecipients;
    int status;
};

class SenderPays : public StorageTest, public ::testing::WithParamInterface<SenderPaysCase>
{};

// A sender's quota pays for its own copy and for every local recipient's copy.
TEST_P(SenderPays, ForEveryLocalCopy)
{
    setFreeQuota(100'000);
    const MailUser sender = makeMailUser(client, "payer@example.test");
    std::string to = "outside@elsewhere.test";
    // Recipients are joined into one comma-separated to field that starts with the outside
    // address.
    for (int i = 0; i < GetParam().localRecipients; ++i)
        to += ", " + makeMailUser(client, "local" + std::to_string(i) + "@example.test").email;
    const ApiResponse sent = client.post(
        "/mail/send",
        {{"accountId", sender.accountId},
         {"to", to},
         {"subject", "Files"},
         {"body", "x"},
         {"attachments",
          nlohmann::json::array({{{"fileName", "a.bin"}, {"base64Content", attachmentsOf(30'000)}}})}},
        sender.token);
    EXPECT_EQ(sent.status, GetParam().status) << sent.body;
    // The outside recipient costs nothing: 0 local gives 30,000, and 2 local give 30,000 × 3 =
    // 90,000, within 100,000; 3 local would need 120,000, so that send is refused and nothing is
    // charged.
    EXPECT_EQ(usedBytes(sender.token),
              GetParam().status == 200 ? 30'000 * (1 + GetParam().localRecipients) : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SenderPays,
                         ::testing::Values(SenderPaysCase{"outside_only", 0, 200},
                                           SenderPaysCase{"two_local", 2, 200},
                                           SenderPaysCase{"three_local", 3, 413}),
                         [](const ::testing::TestParamInfo<SenderPaysCase> &info) {
                             return info.param.name;
                         });

TEST_F(StorageTest, UpgradeMakesRoomForARefusedFile)
{
    // 5,000 bytes against a 1,000-byte quota is refused; after the upgrade to PRO the same file is
    // accepted.
    setFreeQuota(1000);
    const std::string bytes = patternedBytes(5000, 3);
    ASSERT_EQ(uploadFile(client, owner, "big.bin", bytes).status, 413);
    server.promoteToAdmin("owner@example.test"); // paid plans come from an administrator
    ASSERT_EQ(client.post("/billing/upgrade", {{"plan", "PRO"}}, owner).status, 200);
    EXPECT_EQ(uploadFile(client, owner, "big.bin", bytes).status, 201);
}

TEST_F(StorageTest, DroppedUploadLeavesNoFileAndChargesNothing)
{
    const std::string body =
        multipartBody("file", "dropped.bin", "application/octet-stream", patternedBytes(4 * 1024 * 1024, 5));
    // Only the first 512 KiB of a 4 MiB form are sent, but the declared length is the full body
    // size, so the server keeps waiting for the rest.
    const std::size_t sentBeforeDrop = 512 * 1024;
    bool sawPartialFile = false;
    const auto result = client.raw().Post(
        "/api/v1/storage/upload", {{"Authorization", "Bearer " + owner}}, body.size(),
        [&](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            // offset counts what has been sent so far; below the cutoff one write sends everything
            // up to byte 524,288.
            if (offset < sentBeforeDrop)
                return sink.write(body.data() + offset, sentBeforeDrop - offset);
            // Hang up only once the server is writing the file, so the cleanup is what the test sees.
            for (int i = 0; i < 500 && !sawPartialFile; ++i) {
                // Polls up to 500 times at 20 ms, about ten seconds, for a .part file in the
                // storage folder.
                sawPartialFile = hasPartialFile();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Returning false from the content provider makes httplib abort the request, so the
            // upload never completes.
            return false;
        },
        (std::string("multipart/form-data; boundary=") + uploadBoundary).c_str());
    // The aborted Post yields no result; the test then waits up to ten more seconds for the .part
    // file to vanish before checking that no file, usage or listing entry remains.
    EXPECT_FALSE(result);
    ASSERT_TRUE(sawPartialFile);
    for (int i = 0; i < 500 && hasPartialFile(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(usedBytes(owner), 0);
    EXPECT_TRUE(client.get("/storage/files", owner).json.empty());
}

// The database keeps only a digest of a share link's token, and the link stops working at its expiry.
TEST_F(StorageTest, PublicLinkIsKeptAsADigestAndExpires)
{
    const ApiResponse upload = uploadFile(client, owner, "shared.txt", "shared bytes");
    ASSERT_EQ(upload.status, 201);
    const std::string url = upload.json["publicDownloadUrl"];
    // The token is everything after the last slash of the public URL.
    const std::string token = url.substr(url.rfind('/') + 1);
    const std::string id = upload.json["id"];
    // Reads public_token straight from storage_files by the numeric id.
    const std::string stored = server.context().database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT public_token FROM storage_files WHERE id = ?1", std::stoll(id));
        row.step();
        return row.text(0);
    });
    // The stored value differs from the token and equals tokenDigest of it, and the listing still
    // shows the very URL the upload returned.
    EXPECT_NE(stored, token);
    EXPECT_EQ(stored, tokenDigest(token));
    EXPECT_EQ(client.get("/storage/files", owner).json.at(0)["publicDownloadUrl"], url);
    EXPECT_EQ(client.raw().Get(pathOf(url))->status, 200);

    // Moving public_expires_at one millisecond into the past turns the same link into a 404.
    server.context().database.write([&](Connection &writer) {
        writer
            .query("UPDATE storage_files SET public_expires_at = ?1 WHERE id = ?2", nowMillis() - 1,
                   std::stoll(id))
            .run();
    });
    EXPECT_EQ(client.raw().Get(pathOf(url))->status, 404);
}

TEST_F(StorageTest, AnotherUsersFileIsNotFound)
{
    const ApiResponse upload = uploadFile(client, owner, "private.txt", "mine");
    ASSERT_EQ(upload.status, 201);
    const std::string id = upload.json["id"];

    // For other the file answers 404 on download and delete, as an absent id would, and is absent
    // from other's listing, while the owner still reads it.
    EXPECT_EQ(client.get("/storage/download/" + id, other).status, 404);
    EXPECT_EQ(client.del("/storage/files/" + id, other).status, 404);
    EXPECT_TRUE(client.get("/storage/files", other).json.empty());
    EXPECT_EQ(client.get("/storage/download/" + id, owner).body, "mine");
}

TEST_F(StorageTest, DeleteRemovesFileLinkAndUsage)
{
    const ApiResponse upload = uploadFile(client, owner, "old.txt", "some bytes");
    ASSERT_EQ(upload.status, 201);
    const std::string id = upload.json["id"];
    ASSERT_EQ(storedNames().size(), 1u);

    // After delete the file leaves the folder and usage returns to 0; the public link then gives
    // 404, and so does a second delete.
    EXPECT_EQ(client.del("/storage/files/" + id, owner).status, 204);
    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(usedBytes(owner), 0);
    EXPECT_EQ(client.get(pathOf(upload.json["publicDownloadUrl"]), owner).status, 404);
    EXPECT_EQ(client.del("/storage/files/" + id, owner).status, 404);
}

TEST_F(StorageTest, PublicLinkNeedsTheExactToken)
{
    const ApiResponse upload = uploadFile(client, owner, "shared.txt", "shared bytes");
    ASSERT_EQ(upload.status, 201);
    const std::string path = pathOf(upload.json["publicDownloadUrl"]);
    const std::string token = path.substr(path.rfind('/') + 1);
    std::string altered = token;
    // Swaps character 10 between A and B, so the result differs from the token in exactly that
    // place.
    altered[10] = altered[10] == 'A' ? 'B' : 'A';

    // Wrong tokens: the altered one, the first 42 characters, one extra character, an encoded path
    // going upward, and the file id. Each must give 404 with a JSON message, while the real path
    // still serves the bytes.
    for (const std::string &wrong :
         {altered, token.substr(0, 42), token + "A", std::string("..%2F..%2Froruvidor.db"),
          upload.json["id"].get<std::string>()}) {
        const ApiResponse response = client.get("/storage/public/" + wrong);
        EXPECT_EQ(response.status, 404) << wrong;
        EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string()) << wrong;
    }
    EXPECT_EQ(client.get(path).body, "shared bytes");
}

// A malformed upload: its name, the Content-Type header sent, and the raw body.
struct BadForm
{
    const char *name;
    std::string contentType;
    std::string body;
};

class StorageBadFormTest : public StorageTest, public ::testing::WithParamInterface<BadForm>
{};

TEST_P(StorageBadFormTest, IsRefusedWithAMessageAndStoresNothing)
{
    const BadForm &form = GetParam();
    // postRaw sends the body as given, with no JSON encoding, under the case's content type.
    const ApiResponse response = client.postRaw("/storage/upload", form.body, form.contentType, owner);
    EXPECT_EQ(response.status, 400) << response.body;
    ASSERT_TRUE(response.json.is_object());
    EXPECT_TRUE(response.json["message"].is_string());
    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(usedBytes(owner), 0);
}

// The same multipart content type with uploadBoundary that the dropped-upload test sends with its
// multipartBody.
std::string formType()
{
    return std::string("multipart/form-data; boundary=") + uploadBoundary;
}

// NoBoundary sends a valid body under a type without boundary, and NoFilePart names its part
// attachment instead of file. TwoFileParts cuts the boundary's length plus 6 characters off one
// form and appends a whole second form, giving two parts named file. Truncated keeps only the
// first 90 characters.
INSTANTIATE_TEST_SUITE_P(
    Forms, StorageBadFormTest,
    ::testing::Values(
        BadForm{"NotMultipart", "application/json", R"({"file":"abc"})"},
        BadForm{"NoBoundary", "multipart/form-data", multipartBody("file", "a.txt", "text/plain", "abc")},
        BadForm{"NoFilePart", formType(), multipartBody("attachment", "a.txt", "text/plain", "abc")},
        BadForm{"TwoFileParts", formType(),
                multipartBody("file", "a.txt", "text/plain", "abc")
                        .substr(0, multipartBody("file", "a.txt", "text/plain", "abc").size() -
                                       (std::string(uploadBoundary).size() + 6)) +
                    multipartBody("file", "b.txt", "text/plain", "def")},
        BadForm{"Truncated", formType(), multipartBody("file", "a.txt", "text/plain", "abc").substr(0, 90)}),
    [](const ::testing::TestParamInfo<BadForm> &info) { return info.param.name; });

// A link key named on the command line (as every instance of a deployment is given the same one) makes
// the links; a named key that is missing stops the start instead of being made anew.
TEST(StorageLinkKey, ANamedKeyMakesTheLinksAndAMissingOneStopsTheStart)
{
    // mkdtemp replaces XXXXXX in place and creates the folder, so pattern then holds its real
    // path.
    char pattern[] = "/tmp/roruvidor-link-key-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path key = folder / "link.key";
    // The key file is made before either server starts, and both servers are pointed at it.
    createKeyFileOnce(key, 32);
    {
        // second shares first's data folder and database, so the token and file made through first
        // also work through second.
        TestServer first([&](ServerOptions &options) { options.linkKeyFile = key; });
        TestServer second([&](ServerOptions &options) {
            options.linkKeyFile = key;
            options.dataDir = first.dataDir();
            options.database = first.context().database.location();
        });
        // The named key is used where it is; no link.key appears in the data folder.
        EXPECT_FALSE(std::filesystem::exists(first.dataDir() / "link.key"));
        ApiClient client(first.port());
        const std::string token = accessOf(client.signIn("keyed@example.test", "correct horse", "Keyed"));
        const ApiResponse upload = uploadFile(client, token, "notes.txt", "shared notes");
        ASSERT_EQ(upload.status, 201) << upload.body;
        const std::string link = upload.json["publicDownloadUrl"];
        EXPECT_EQ(client.get(link.substr(link.find("/api/v1/"))).body, "shared notes");
        // The other instance shows the same link: the same key, not one of its own.
        ApiClient other(second.port());
        const ApiResponse list = other.get("/storage/files", token);
        ASSERT_EQ(list.status, 200);
        ASSERT_EQ(list.json.size(), 1u);
        const std::string shown = list.json.at(0)["publicDownloadUrl"];
        EXPECT_EQ(shown.substr(shown.find("/api/v1/")), link.substr(link.find("/api/v1/")));
    }
    // The servers above are gone after the closing brace; a server given a key path that does not
    // exist must throw runtime_error while starting.
    EXPECT_THROW(TestServer([&](ServerOptions &options) { options.linkKeyFile = folder / "absent.key"; }),
                 std::runtime_error);
    // Removes the temporary folder together with the key.
    std::filesystem::remove_all(folder);
}

} // namespace
