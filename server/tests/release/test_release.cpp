// GET /app/version: served without authorization from DATA_DIR/app-version.json, which the seed writes
// once; a missing or malformed file is a clear error, never a made-up answer.
#include "api_client.h"
#include "release/release_info.h"
#include "test_server.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace roruvidor::server;
using namespace roruvidor::server::testing;

namespace {

// Each test gets a fresh server whose data directory holds no version file until a test writes
// one.
class ReleaseTest : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return server.dataDir() / releaseInfoFileName; }

    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the request that follows.
    void writeFile(const std::string &text) const { std::ofstream(file()) << text; }

    TestServer server;
    ApiClient client{server.port()};
};

TEST_F(ReleaseTest, WithoutAFileTheAnswerIs404)
{
    const ApiResponse response = client.get("/app/version");
    EXPECT_EQ(response.status, 404);
    EXPECT_TRUE(response.json.is_object() && response.json["message"].is_string());
}

TEST_F(ReleaseTest, DefaultFileIsServedToAnyone)
{
    ASSERT_TRUE(writeDefaultReleaseInfo(server.dataDir()));
    // An empty token and an unrecognized one both get 200, so the route neither needs nor checks
    // authorization.
    for (const std::string token : {"", "not-a-real-token"}) {
        const ApiResponse response = client.get("/app/version", token);
        ASSERT_EQ(response.status, 200) << response.body;
        EXPECT_EQ(response.json["latestVersion"], "1.0.0+1");
        EXPECT_EQ(response.json["updateAvailable"], false);
        EXPECT_TRUE(response.json["platforms"]["windows"].is_string());
    }
}

TEST_F(ReleaseTest, DefaultNeverReplacesAPublishedRelease)
{
    writeFile(
        R"({"latestVersion": "1.2.0+7", "updateAvailable": true, "downloadPageUrl": "https://example.test"})");
    // writeDefaultReleaseInfo returns false when a file is already there and leaves that file as
    // it was. The answer is exactly the three published fields, with no defaults added.
    EXPECT_FALSE(writeDefaultReleaseInfo(server.dataDir()));
    const ApiResponse response = client.get("/app/version");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(response.json, nlohmann::json({{"latestVersion", "1.2.0+7"},
                                             {"updateAvailable", true},
                                             {"downloadPageUrl", "https://example.test"}}));
}

TEST_F(ReleaseTest, UnknownKeysStayOnTheServer)
{
    writeFile(
        R"({"latestVersion": "1.0.1", "internalNote": "ship friday", "macosDownloadUrl": "https://m.test"})");
    const ApiResponse response = client.get("/app/version");
    ASSERT_EQ(response.status, 200);
    // Keys the server does not know are dropped from the answer, while known ones such as
    // macosDownloadUrl pass through.
    EXPECT_FALSE(response.json.contains("internalNote"));
    EXPECT_EQ(response.json["macosDownloadUrl"], "https://m.test");
}

class MalformedReleaseTest : public ReleaseTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(MalformedReleaseTest, IsAServerErrorWithAMessage)
{
    writeFile(GetParam());
    const ApiResponse response = client.get("/app/version");
    EXPECT_EQ(response.status, 500);
    ASSERT_TRUE(response.json.is_object());
    EXPECT_TRUE(response.json["message"].is_string());
}

// Each file breaks one rule: it is not JSON, is not an object, has no latestVersion, has a
// latestVersion that is not a string, has an updateAvailable that is not a boolean, has platforms
// that are not an object, or has a platform value that is not a string.
INSTANTIATE_TEST_SUITE_P(Files, MalformedReleaseTest,
                         ::testing::Values("not json", R"(["1.0.0"])", R"({})", R"({"latestVersion": 2})",
                                           R"({"latestVersion": "1.0.1", "updateAvailable": "yes"})",
                                           R"({"latestVersion": "1.0.1", "platforms": ["x"]})",
                                           R"({"latestVersion": "1.0.1", "platforms": {"macos": 1}})"));

} // namespace
