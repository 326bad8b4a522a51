// Sending and saving drafts as a multipart form: the texts in the part "message", each attachment in its
// own part streamed to disk. Refused forms answer the same errors as the JSON form and leave no file
// behind, also when the body is cut off halfway.
#include "../storage/storage_uploads.h"
#include "api_client.h"
#include "db/database.h"
#include "mail_users.h"
#include "test_server.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// One part of a multipart form as formBody writes it.
struct FormPart
{
    std::string name;
    std::string fileName; // empty: no filename parameter
    std::string contentType;
    std::string content;
};

// Builds a multipart/form-data body. Each part gets a "--" boundary line, a Content-Disposition
// header with its name and an optional filename, an optional Content-Type, a blank line, the raw
// content and CRLF. The body ends with the closing "--boundary--" line. Content goes in unchanged,
// so it must not contain the boundary line.
std::string formBody(const std::vector<FormPart> &parts)
{
    std::string body;
    for (const FormPart &part : parts) {
        body += std::string("--") + uploadBoundary + "\r\nContent-Disposition: form-data; name=\"" +
                part.name + "\"";
        if (!part.fileName.empty())
            body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.content + "\r\n";
    }
    return body + "--" + uploadBoundary + "--\r\n";
}

// Uses the same uploadBoundary as formBody; the header and the body must agree on it.
const std::string formType = std::string("multipart/form-data; boundary=") + uploadBoundary;

// "ALICE" in a message stands for alice's account id.
FormPart messagePart(nlohmann::json message, const std::string &accountId)
{
    // Only an accountId equal to "ALICE" is replaced. The message is then serialized to the part's
    // JSON content.
    if (message.value("accountId", "") == "ALICE")
        message["accountId"] = accountId;
    return {"message", {}, "application/json", message.dump()};
}

FormPart attachmentPart(const std::string &fileName, const std::string &bytes,
                        const std::string &contentType = "application/octet-stream")
{
    // Every file travels in a part named "attachment", with a filename and, by default, a generic
    // binary type.
    return {"attachment", fileName, contentType, bytes};
}

// Suite fixture for form uploads, with alice sending and bob as the local recipient.
class MailWritingForm : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer();
        ApiClient client(server->port());
        alice = new MailUser(makeMailUser(client, "alice@example.test"));
        bob = new MailUser(makeMailUser(client, "bob@example.test"));
    }
    static void TearDownTestSuite()
    {
        delete bob;
        delete alice;
        delete server;
    }

    // Returns the file names in the attachments directory. Comparing sets instead of counts also
    // catches a file that was removed and another written in its place.
    static std::set<std::string> storedNames()
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "attachments"))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Sets the storage quota of the 'FREE' billing plan directly in the database. Tests that
    // change it restore the value they read, so later cases see the usual quota.
    static void setFreeQuota(std::int64_t bytes)
    {
        server->context().database.write([&](Connection &writer) {
            writer.query("UPDATE billing_plans SET storage_quota_bytes = ?1 WHERE code = 'FREE'", bytes)
                .run();
        });
    }

    static ApiResponse post(ApiClient &client, const std::string &path, const std::string &body)
    {
        // Posts a raw body under "/api/v1" with the multipart type and alice's bearer token.
        return toResponse(client.raw().Post("/api/v1" + path, {{"Authorization", "Bearer " + alice->token}},
                                            body, formType.c_str()));
    }

    static TestServer *server;
    static MailUser *alice;
    static MailUser *bob;
};

TestServer *MailWritingForm::server = nullptr;
MailUser *MailWritingForm::alice = nullptr;
MailUser *MailWritingForm::bob = nullptr;

// A valid message; "ALICE" is replaced with the real account id before sending.
const nlohmann::json goodMessage{
    {"accountId", "ALICE"}, {"to", "bob@example.test"}, {"subject", "Files"}, {"body", "attached"}};

// One accepted form. messageLast puts the "message" part after the files. chunked streams the body
// without a declared length.
struct GoodFormCase
{
    const char *name;
    const char *path;
    const char *folder;
    std::size_t attachments;
    bool messageLast;
    bool chunked;
};

class MailWritingGoodForm : public MailWritingForm, public ::testing::WithParamInterface<GoodFormCase>
{};

TEST_P(MailWritingGoodForm, StoresEveryPartByteForByte)
{
    ApiClient client(server->port());
    const GoodFormCase &c = GetParam();
    std::vector<FormPart> parts;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < c.attachments; ++i) {
        // Sizes of 100000 + i * 7919 give each file a different length, and seed i + 1 gives each
        // file different content.
        contents.push_back(patternedBytes(100'000 + i * 7'919, static_cast<std::uint32_t>(i + 1)));
        // The name's directory part must be stripped. The content type must come back as
        // "application/pdf", lowercased and without parameters.
        parts.push_back(attachmentPart("../dir/part-" + std::to_string(i) + ".pdf", contents.back(),
                                       "Application/PDF; name=x"));
    }
    nlohmann::json message = goodMessage;
    message["subject"] = std::string("Form ") + c.name;
    const FormPart texts = messagePart(message, alice->accountId);
    parts.insert(c.messageLast ? parts.end() : parts.begin(), texts);
    const std::string body = formBody(parts);
    const httplib::Headers headers{{"Authorization", "Bearer " + alice->token}};
    // The chunked case uses a content provider without a length, which httplib sends with chunked
    // transfer encoding, at most 32 KiB per write. done() ends the stream once offset reaches the
    // end.
    const ApiResponse response =
        c.chunked ? toResponse(client.raw().Post(
                        std::string("/api/v1") + c.path, headers,
                        [&](std::size_t offset, httplib::DataSink &sink) {
                            if (offset >= body.size()) {
                                sink.done();
                                return true;
                            }
                            return sink.write(body.data() + offset,
                                              std::min<std::size_t>(body.size() - offset, 32 * 1024));
                        },
                        formType.c_str()))
                  : post(client, c.path, body);

    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.json["folder"], c.folder);
    EXPECT_EQ(response.json["subject"], message["subject"]);
    ASSERT_EQ(response.json["attachments"].size(), c.attachments);
    for (std::size_t i = 0; i < c.attachments; ++i) {
        const nlohmann::json &attachment = response.json["attachments"][i];
        EXPECT_EQ(attachment["fileName"], "part-" + std::to_string(i) + ".pdf");
        EXPECT_EQ(attachment["contentType"], "application/pdf");
        EXPECT_EQ(attachment["fileSize"], contents[i].size());
        EXPECT_EQ(client.get(attachment["downloadUrl"].get<std::string>(), alice->token).body, contents[i]);
    }
    // Only a sent message reaches bob. A draft leaves his inbox without a match.
    const std::vector<std::string> delivered =
        folderIds(client, *bob, "inbox", "keyword=" + std::string("Form%20") + c.name);
    EXPECT_EQ(delivered.size(), std::string(c.folder) == "sent" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailWritingGoodForm,
    ::testing::Values(GoodFormCase{"send_two", "/mail/send", "sent", 2, false, false},
                      GoodFormCase{"send_message_last_chunked", "/mail/send", "sent", 3, true, true},
                      GoodFormCase{"draft_one", "/mail/drafts", "drafts", 1, false, false},
                      GoodFormCase{"draft_texts_only", "/mail/drafts", "drafts", 0, false, false}),
    [](const ::testing::TestParamInfo<GoodFormCase> &info) { return std::string(info.param.name); });

// One refused form, with the exact error text it must produce.
struct BadFormCase
{
    const char *name;
    const char *path;
    std::vector<FormPart> parts; // a "message" part's content "ALICE" stands for goodMessage
    std::int64_t freeQuota;      // 0 keeps the plan's quota
    int status;
    const char *message;
};

class MailWritingBadForm : public MailWritingForm, public ::testing::WithParamInterface<BadFormCase>
{};

TEST_P(MailWritingBadForm, IsRefusedAndLeavesNoFile)
{
    ApiClient client(server->port());
    const BadFormCase &c = GetParam();
    std::vector<FormPart> parts = c.parts;
    // A "message" part whose content is "ALICE" is replaced by goodMessage with alice's real
    // account id.
    for (FormPart &part : parts) {
        if (part.name == "message" && part.content == "ALICE")
            part = messagePart(goodMessage, alice->accountId);
    }
    std::int64_t planQuota = 0;
    // Reads the FREE plan's current quota, so it can be put back after a case that lowers it.
    server->context().database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT storage_quota_bytes FROM billing_plans WHERE code = 'FREE'");
        ASSERT_TRUE(row.step());
        planQuota = row.integer(0);
    });
    if (c.freeQuota > 0)
        setFreeQuota(c.freeQuota);
    const std::set<std::string> filesBefore = storedNames();
    const std::size_t sentBefore = folderIds(client, *alice, "sent").size();
    const std::size_t draftsBefore = folderIds(client, *alice, "drafts").size();

    const ApiResponse response = post(client, c.path, formBody(parts));
    // The quota is restored right after the request, before any expectation, so the next case
    // starts from the plan's own value.
    setFreeQuota(planQuota);

    EXPECT_EQ(response.status, c.status) << response.body;
    EXPECT_EQ(response.json.value("message", ""), c.message) << response.body;
    EXPECT_EQ(storedNames(), filesBefore);
    EXPECT_EQ(folderIds(client, *alice, "sent").size(), sentBefore);
    EXPECT_EQ(folderIds(client, *alice, "drafts").size(), draftsBefore);
}

// A placeholder message part followed by count files of size bytes each. Seeds start at 9, so the
// contents differ between files.
std::vector<FormPart> withAttachments(std::size_t count, std::size_t size)
{
    std::vector<FormPart> parts{{"message", {}, {}, "ALICE"}};
    for (std::size_t i = 0; i < count; ++i)
        parts.push_back(attachmentPart("f" + std::to_string(i) + ".bin",
                                       patternedBytes(size, static_cast<std::uint32_t>(i + 9))));
    return parts;
}

const FormPart oneFile = attachmentPart("ok.txt", "fine", "text/plain");

INSTANTIATE_TEST_SUITE_P(
    Cases, MailWritingBadForm,
    ::testing::Values(
        BadFormCase{"missing_message_part",
                    "/mail/send",
                    {oneFile},
                    0,
                    400,
                    "The form has no part named \"message\"."},
        BadFormCase{"message_not_json",
                    "/mail/send",
                    {oneFile, {"message", {}, {}, R"({"accountId": )"}},
                    0,
                    400,
                    "The request body is not valid JSON."},
        BadFormCase{"message_nests_too_deep",
                    "/mail/drafts",
                    {{"message", {}, {}, std::string(40, '[') + std::string(40, ']')}, oneFile},
                    0,
                    400,
                    "The request body nests too deeply."},
        BadFormCase{"two_message_parts",
                    "/mail/send",
                    {{"message", {}, {}, "ALICE"}, oneFile, {"message", {}, {}, "ALICE"}},
                    0,
                    400,
                    "Send exactly one part named \"message\"."},
        BadFormCase{"unknown_part",
                    "/mail/send",
                    {{"message", {}, {}, "ALICE"}, oneFile, {"file", "x.bin", {}, "x"}},
                    0,
                    400,
                    "The form holds only a part \"message\" and parts named \"attachment\"."},
        BadFormCase{
            "base64_attachments_in_message",
            "/mail/send",
            {{"message",
              {},
              {},
              R"({"accountId":"1","to":"bob@example.test","attachments":[{"fileName":"a","base64Content":"b2s="}]})"},
             oneFile},
            0,
            400,
            "Attachments travel as parts named \"attachment\", not in \"message\"."},
        BadFormCase{"unknown_account",
                    "/mail/send",
                    {oneFile, {"message", {}, {}, R"({"accountId":"987654","to":"bob@example.test"})"}},
                    0,
                    404,
                    "Mail account not found."},
        BadFormCase{"missing_recipient",
                    "/mail/send",
                    {{"message", {}, {}, R"({"accountId":"1"})"}, oneFile},
                    0,
                    400,
                    "Add at least one recipient."},
        BadFormCase{"too_many_attachments", "/mail/drafts", withAttachments(51, 10), 0, 400,
                    "A message can carry at most 50 attachments."},
        BadFormCase{
            "over_quota", "/mail/send", withAttachments(3, 40'000), 100'000, 413,
            "The attachments do not fit in your remaining storage. Delete files or upgrade your plan."},
        BadFormCase{"over_size", "/mail/drafts", withAttachments(2, 17u * 1024u * 1024u), 0, 413,
                    "The request body is too large."}),
    [](const ::testing::TestParamInfo<BadFormCase> &info) { return std::string(info.param.name); });

// The size limit is that of the JSON form: each attachment counts at its Base64 length with its JSON
// entry, so a message at the limit passes in either form and one byte over is refused in both.
TEST_F(MailWritingForm, SizeIsMeasuredAsTheJsonForm)
{
    ApiClient client(server->port());
    // The same limit applies to the JSON form and to this multipart form.
    constexpr std::size_t limit = 32u * 1024u * 1024u;
    nlohmann::json message = goodMessage;
    message["accountId"] = alice->accountId;
    message["subject"] = "At the limit";
    const nlohmann::json entry{
        {"fileName", "limit.bin"}, {"contentType", "application/octet-stream"}, {"base64Content", ""}};
    // framing is the JSON cost of one attachment entry with empty content, plus the
    // ',"attachments":[]' that the list adds to the message.
    const std::size_t framing = entry.dump().size() + std::string(",\"attachments\":[]").size();
    // Pad the text so that what is left for the file is a whole number of Base64 quads.
    message["body"] =
        std::string("attached") + std::string((limit - message.dump().size() - framing) % 4, 'x');
    const std::size_t encoded = limit - message.dump().size() - framing;
    ASSERT_EQ(encoded % 4, 0u);
    std::int64_t planQuota = 0;
    server->context().database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT storage_quota_bytes FROM billing_plans WHERE code = 'FREE'");
        ASSERT_TRUE(row.step());
        planQuota = row.integer(0);
    });
    // The quota is raised to 1 GiB, so only the size limit can refuse these uploads.
    setFreeQuota(std::int64_t{1} << 30);
    const auto sendWith = [&](std::size_t bytes) {
        return post(client, "/mail/drafts",
                    formBody({{"message", {}, "application/json", message.dump()},
                              attachmentPart("limit.bin", std::string(bytes, 'A'))}));
    };
    // Every 4 Base64 characters carry 3 bytes, so 40 characters allow 30 bytes. One more byte
    // needs 4 more characters and goes past the limit.
    const ApiResponse atLimit = sendWith(encoded / 4 * 3);
    const ApiResponse overLimit = sendWith(encoded / 4 * 3 + 1);
    setFreeQuota(planQuota);

    EXPECT_EQ(atLimit.status, 200) << atLimit.body;
    EXPECT_EQ(overLimit.status, 413) << overLimit.body;
    EXPECT_EQ(overLimit.json.value("message", ""), "The request body is too large.");
    // The same message in JSON form, with the encoded file, must measure exactly the limit, which
    // confirms the arithmetic above.
    nlohmann::json asJson = message;
    asJson["attachments"] = nlohmann::json::array({entry});
    asJson["attachments"][0]["base64Content"] = std::string(encoded, 'A');
    EXPECT_EQ(asJson.dump().size(), limit);
}

// The body stops after one whole attachment and part of the next: neither file stays.
TEST_F(MailWritingForm, CutOffBodyLeavesNoFiles)
{
    ApiClient client(server->port());
    const std::set<std::string> filesBefore = storedNames();
    // The message part and a 200000-byte file fit within the first MiB, so the cut falls inside
    // the 4 MiB second file.
    const std::string body = formBody({messagePart(goodMessage, alice->accountId),
                                       attachmentPart("whole.bin", patternedBytes(200'000, 4)),
                                       attachmentPart("cut.bin", patternedBytes(4 * 1024 * 1024, 5))});
    const std::size_t sentBeforeDrop = 1024 * 1024;
    const auto newFiles = [&] {
        std::size_t count = 0;
        for (const std::string &name : storedNames())
            count += filesBefore.count(name) == 0 ? 1 : 0;
        return count;
    };
    bool sawBothFiles = false;
    // The full length is declared, so the server expects more than it receives.
    const auto result = client.raw().Post(
        "/api/v1/mail/send", {{"Authorization", "Bearer " + alice->token}}, body.size(),
        [&](std::size_t offset, std::size_t, httplib::DataSink &sink) {
            // The first MiB is written; after that, the provider waits up to 500 * 20 ms = 10 s
            // for two new files and then returns false to abort.
            if (offset < sentBeforeDrop)
                return sink.write(body.data() + offset, sentBeforeDrop - offset);
            // Hang up only once the server holds the first file and writes the second.
            for (int i = 0; i < 500 && !sawBothFiles; ++i) {
                sawBothFiles = newFiles() == 2;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return false;
        },
        formType.c_str());
    // The aborted provider makes the request fail, and the server must have held both files before
    // the cut.
    EXPECT_FALSE(result);
    ASSERT_TRUE(sawBothFiles);
    // Cleanup can lag behind the dropped connection, so the test polls for up to 10 s before
    // checking that every new file is gone and nothing was sent.
    for (int i = 0; i < 500 && newFiles() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    EXPECT_EQ(storedNames(), filesBefore);
    EXPECT_TRUE(folderIds(client, *alice, "sent", "keyword=Files").empty());
}

} // namespace
