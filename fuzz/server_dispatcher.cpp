// Request bodies (and path values, query strings and tokens) through the server's dispatcher to every route
// that reads a JSON or form body or none. Invariants: every answer is a 2xx or a 4xx, never a 5xx (nothing
// a client sends may fail the server); every refusal is a JSON object with a "message" text (the provider
// consent pages, HTML, aside); every JSON answer parses.
#include "fuzz_check.h"
#include "server_harness.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace roruvidor::server;
using namespace roruvidor::server::fuzzing;

namespace {

std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '~')
            out += c;
        else
            out += {'%', hex[byte >> 4], hex[byte & 15]};
    }
    return out;
}

// The route's pattern with each "{name}" filled with `value`.
std::string filled(const std::string &pattern, const std::string &value)
{
    std::string path;
    std::size_t position = 0;
    while (position < pattern.size()) {
        const std::size_t open = pattern.find('{', position);
        if (open == std::string::npos) {
            path += pattern.substr(position);
            break;
        }
        path += pattern.substr(position, open - position) + value;
        position = pattern.find('}', open) + 1;
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    ServerHarness &server = ServerHarness::instance();
    static const std::vector<const Route *> routes = [&] {
        std::vector<const Route *> found;
        for (const Route &route : server.router().routes()) {
            // The upload streams its body; server_multipart feeds it through a real connection.
            if (route.bodyMode != BodyMode::Stream)
                found.push_back(&route);
        }
        return found;
    }();
    const Route &route = *routes[data[0] % routes.size()];
    const std::string rest(reinterpret_cast<const char *>(data) + 3, size - 3);
    const std::size_t newline = rest.find('\n');
    const std::string head = rest.substr(0, newline);
    const std::string body = newline == std::string::npos ? std::string() : rest.substr(newline + 1);

    std::string token;
    switch (data[1] % 4) {
    case 0:
        token = server.userToken();
        break;
    case 1:
        token = server.adminToken();
        break;
    case 2:
        break;
    default:
        token = head;
        break;
    }
    const std::vector<std::string> &ids = server.knownIds();
    const std::string value = data[2] < 128 ? ids[data[2] % ids.size()] : percentEncoded(head);
    std::string target = "/api/v1" + filled(route.pattern, value);
    if (route.method == HttpMethod::Get && !head.empty())
        target += "?" + head;

    const std::string contentType =
        route.bodyMode == BodyMode::Form ? "application/x-www-form-urlencoded" : "application/json";
    const httplib::Response response = server.answer(
        route.method, target, route.method == HttpMethod::Get ? std::string() : body, token, contentType);

    if (response.status >= 500 || response.status < 200)
        std::fprintf(stderr, "%s %s answered %d: %s\n", methodName(route.method), route.pattern.c_str(),
                     response.status, response.body.c_str());
    FUZZ_CHECK(response.status >= 200 && response.status < 500);
    FUZZ_CHECK(response.status < 300 || response.status >= 400);
    const std::string answerType = response.get_header_value("Content-Type");
    // The provider's consent pages answer the browser in HTML, refusals included; everything else in JSON.
    if (answerType.rfind("text/html", 0) == 0) {
        FUZZ_CHECK(route.pattern.find("/oauth/") != std::string::npos);
    } else if (response.status >= 400) {
        const nlohmann::json refusal = nlohmann::json::parse(response.body, nullptr, false);
        FUZZ_CHECK(refusal.is_object() && refusal.contains("message") && refusal["message"].is_string());
    } else if (answerType.rfind("application/json", 0) == 0) {
        FUZZ_CHECK(!nlohmann::json::parse(response.body, nullptr, false).is_discarded());
    }
    return 0;
}
