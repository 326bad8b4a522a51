// Multipart upload bodies streamed through cpp-httplib's multipart reader into the storage upload, over a
// loopback connection to the server's own routes. Invariants: every answer is 201 or a 4xx, never a 5xx or
// a dropped connection; after every answer no unfinished upload is left on disk and the storage folder
// holds exactly the files the database lists.
#include "db/connection.h"
#include "db/statement.h"
#include "fuzz_check.h"
#include "server_harness.h"
#include "storage/incoming_file.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using namespace roruvidor::server;
using namespace roruvidor::server::fuzzing;

namespace {

constexpr const char *contentType = "multipart/form-data; boundary=fuzzboundary";

void expectStorageMatchesRows(ServerHarness &server)
{
    const std::set<std::string> rows = server.context().database.read([](Connection &reader) {
        std::set<std::string> names;
        Statement row = reader.query("SELECT storage_name FROM storage_files");
        while (row.step())
            names.insert(row.text(0));
        return names;
    });
    std::set<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(server.dataDir() / "storage")) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(!name.ends_with(IncomingFile::partialSuffix));
        files.insert(name);
    }
    FUZZ_CHECK(files == rows);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    ServerHarness &server = ServerHarness::instance();
    static httplib::Client client("127.0.0.1", server.httpPort());
    client.set_keep_alive(true);
    const std::string body(reinterpret_cast<const char *>(data) + 1, size - 1);
    const httplib::Headers headers{{"Authorization", "Bearer " + server.userToken()}};

    const auto post = [&]() -> httplib::Result {
        if (data[0] % 2 == 0)
            return client.Post("/api/v1/storage/upload", headers, body, contentType);
        // Chunked: no length is declared, the reader counts as the body arrives.
        return client.Post(
            "/api/v1/storage/upload", headers,
            [&body](std::size_t offset, httplib::DataSink &sink) {
                if (offset < body.size())
                    sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 997));
                else
                    sink.done();
                return true;
            },
            contentType);
    };
    const httplib::Result answer = post();
    FUZZ_CHECK(answer);
    if (answer->status >= 500)
        std::fprintf(stderr, "upload answered %d: %s\n", answer->status, answer->body.c_str());
    FUZZ_CHECK(answer->status == 201 || (answer->status >= 400 && answer->status < 500));
    expectStorageMatchesRows(server);
    // Stored files go again, so the quota never fills.
    if (answer->status == 201) {
        const nlohmann::json stored = nlohmann::json::parse(answer->body).at("id");
        const std::string id = stored.is_string() ? stored.get<std::string>() : stored.dump();
        FUZZ_CHECK(
            server.answer(HttpMethod::Delete, "/api/v1/storage/files/" + id, {}, server.userToken()).status <
            300);
        expectStorageMatchesRows(server);
    }
    return 0;
}
