/*
 * Generates and sends the mixed request load that load_mix.h describes. runLoad builds one
 * LoadClient per configured client; each signs in, links a mail account and sends itself a message
 * over its own keep-alive HTTPS connection, and any set-up request not answered 2xx throws. Every
 * client then runs on its own thread until one shared deadline, drawing requests from its own
 * seeded generator, timing each and classing the answer into a private LoadResult. That result is
 * merged into the shared one under a mutex once at the end. footprintOf reads a process's resident
 * memory and descriptors from /proc.
 */
#include "load_mix.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <thread>

namespace roruvidor::server::bench {

namespace {

using Clock = std::chrono::steady_clock;

// One request of the mix: what to send, and whether a 2xx (good) or a 4xx (malformed) is its right answer.
struct Request
{
    std::string kind;
    std::string method;
    std::string path;
    std::string body;
    // Every request but the multipart uploads keeps this default, so the aggregate initialisers
    // below give only kind, method, path and body.
    std::string contentType = "application/json";
    // Only the malformed "no token" case turns this off; send() adds the bearer header whenever it
    // is true.
    bool authorized = true;
    bool malformed = false;
};

// Used both inside the multipart bodies and in their Content-Type header, so the two always name
// the same boundary.
constexpr const char *boundary = "roruvidor-load-5b1e";

// Builds a one-part form-data body with a closing boundary; nextGood names the part "file", while
// nextMalformed names it "other" to get a 4xx.
std::string multipart(const std::string &partName, const std::string &bytes)
{
    return std::string("--") + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName +
           "\"; filename=\"load.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" +
           boundary + "--\r\n";
}

// One client: its own user, mailbox and keep-alive connection.
class LoadClient
{
public:
    // The generator seed mixes the run seed with the client index, e.g. seed 5 and index 2 give 5
    // * 7919 + 2 = 39597. Each client and each run therefore draws its own sequence.
    LoadClient(const LoadOptions &options, int index)
        : m_http("localhost", options.port)
        , m_random(options.seed * 7919u + static_cast<std::uint32_t>(index))
        , m_malformedPercent(options.malformedPercent)
    {
        m_http.set_ca_cert_path(options.caFile.c_str());
        m_http.enable_server_certificate_verification(true);
        m_http.set_connection_timeout(10);
        m_http.set_read_timeout(30);
        m_http.set_keep_alive(true);
        // Seed and index are both in the address, so each run's clients use addresses that earlier
        // runs have not used, since main increments the seed before every run.
        const std::string email =
            "load" + std::to_string(options.seed) + "-" + std::to_string(index) + "@example.test";
        const auto login =
            post("/api/v1/auth/login",
                 {{"email", email}, {"password", "correct horse battery"}, {"name", "Load"}}, {});
        m_token = login.at("accessToken").get<std::string>();
        const auto account =
            post("/api/v1/mail-accounts",
                 {{"email", email}, {"displayName", ""}, {"username", email}, {"password", "x"}}, m_token);
        m_accountId = account.at("id").get<std::string>();
        m_email = email;
        // A message to read, mark and open.
        const auto sent =
            post("/api/v1/mail/send",
                 {{"accountId", m_accountId}, {"to", email}, {"subject", "Load"}, {"body", "Seed"}}, m_token);
        m_messageId = sent.at("id").get<std::string>();
    }

    // Runs requests until `until`, adding each outcome to the result.
    void run(Clock::time_point until, LoadResult &result, std::mutex &mutex)
    {
        // Counting into a local result keeps the mutex out of the request loop; it is taken only
        // once, after the deadline.
        LoadResult mine;
        while (Clock::now() < until) {
            const Request request = next();
            const auto started = Clock::now();
            const httplib::Result answer = send(request);
            const double milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            (request.malformed ? mine.malformed : mine.good) += 1;
            if (!answer) {
                ++mine.unanswered;
                note(mine, request.kind + ": no answer (" + httplib::to_string(answer.error()) + ")");
                continue;
            }
            // Only answered requests get a latency, so the quantiles leave out timeouts and
            // connection errors.
            mine.latencies.push_back(milliseconds);
            const int status = answer->status;
            if (!request.malformed && (status < 200 || status >= 300)) {
                ++mine.goodFailed;
                note(mine, request.kind + ": HTTP " + std::to_string(status));
            } else if (request.malformed && (status < 400 || status >= 500)) {
                ++mine.malformedNot4xx;
                note(mine, request.kind + ": HTTP " + std::to_string(status));
            }
        }
        std::lock_guard lock(mutex);
        result.good += mine.good;
        result.malformed += mine.malformed;
        result.goodFailed += mine.goodFailed;
        result.malformedNot4xx += mine.malformedNot4xx;
        result.unanswered += mine.unanswered;
        for (const auto &[what, count] : mine.failures)
            result.failures[what] += count;
        result.latencies.insert(result.latencies.end(), mine.latencies.begin(), mine.latencies.end());
    }

private:
    // The key joins the request kind with the status or error text, so identical failures are
    // counted together rather than listed one by one.
    static void note(LoadResult &result, const std::string &what) { ++result.failures[what]; }

    // Used only during set-up. A missing answer or a status outside 2xx throws with the status and
    // body, or the error text, and a non-JSON body throws from parse.
    nlohmann::json post(const std::string &path, const nlohmann::json &body, const std::string &token)
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        const httplib::Result answer = m_http.Post(path.c_str(), headers, body.dump(), "application/json");
        if (!answer || answer->status < 200 || answer->status >= 300)
            throw std::runtime_error("set-up request " + path + " failed: " +
                                     (answer ? std::to_string(answer->status) + " " + answer->body
                                             : httplib::to_string(answer.error())));
        return nlohmann::json::parse(answer->body);
    }

    httplib::Result send(const Request &request)
    {
        httplib::Headers headers;
        if (request.authorized)
            headers.emplace("Authorization", "Bearer " + m_token);
        // httplib's Get helper sends no body, so a GET with a body is built as a raw request.
        if (request.method == "GET" && !request.body.empty()) {
            // A read with a body, which the server refuses before reading it.
            httplib::Request read;
            read.method = "GET";
            read.path = request.path;
            read.headers = headers;
            read.body = request.body;
            read.set_header("Content-Type", request.contentType);
            return m_http.send(read);
        }
        if (request.method == "GET")
            return m_http.Get(request.path.c_str(), headers);
        return m_http.Post(request.path.c_str(), headers, request.body, request.contentType.c_str());
    }

    Request next()
    {
        // The draw is 0..99: with 10 percent, draws 0..9 are malformed. With 0, no request is
        // malformed; with 100, every request is.
        const bool malformed = static_cast<int>(m_random() % 100) < m_malformedPercent;
        return malformed ? nextMalformed() : nextGood();
    }

    Request nextGood()
    {
        const std::string mail = "/api/v1/mail/" + m_messageId;
        // Out of ten draws, the inbox takes 0 and 1 and the default upload takes 8 and 9; every
        // other kind has one tenth.
        switch (m_random() % 10) {
        case 0:
        case 1:
            return {"read inbox", "GET", "/api/v1/mail/inbox?size=20", {}};
        case 2:
            return {"read message", "GET", mail + "?analyze=false", {}};
        case 3:
            return {"read quota", "GET", "/api/v1/storage/quota", {}};
        case 4:
            return {"read notifications", "GET", "/api/v1/notifications/unread-count", {}};
        case 5:
            return {"mark read", "POST", mail + "/read", "{}"};
        case 6:
            return {"save draft", "POST", "/api/v1/mail/drafts",
                    nlohmann::json{
                        {"accountId", m_accountId}, {"to", m_email}, {"subject", "Draft"}, {"body", "Text"}}
                        .dump()};
        case 7:
            return {"send", "POST", "/api/v1/mail/send",
                    nlohmann::json{
                        {"accountId", m_accountId}, {"to", m_email}, {"subject", "Load"}, {"body", "Hello"}}
                        .dump()};
        default:
            // 16 KiB of random bytes under the "file" part.
            return {"upload", "POST", "/api/v1/storage/upload", multipart("file", bytes(16 * 1024)),
                    std::string("multipart/form-data; boundary=") + boundary};
        }
    }

    Request nextMalformed()
    {
        Request request;
        request.malformed = true;
        switch (m_random() % 10) {
        case 0:
            request = {"invalid JSON", "POST", "/api/v1/mail/send",
                       "{\"accountId\": \"" + m_accountId + "\", \"to\": "};
            break;
        case 1:
            request = {
                "wrong field type", "POST", "/api/v1/mail/send",
                nlohmann::json{{"accountId", m_accountId}, {"to", 42}, {"subject", {1, 2}}, {"body", nullptr}}
                    .dump()};
            break;
        case 2:
            // Above the 64 KiB that a small route reads.
            request = {"oversized JSON", "POST", "/api/v1/mail/" + m_messageId + "/read",
                       nlohmann::json{{"padding", std::string(200 * 1024, 'a')}}.dump()};
            break;
        case 3:
            request = {"JSON that is not an object", "POST", "/api/v1/mail/" + m_messageId + "/read",
                       "[1,2,3]"};
            break;
        case 4:
            request = {"bad id", "GET", "/api/v1/mail/not-a-number", {}};
            break;
        case 5:
            request = {"unknown route", "GET", "/api/v1/no/such/route", {}};
            break;
        case 6:
            request = {"no token", "GET", "/api/v1/mail/inbox", {}};
            request.authorized = false;
            break;
        case 7:
            request = {"read with a body", "GET", "/api/v1/storage/quota", "{\"x\":1}"};
            break;
        case 8:
            request = {"upload without a file part", "POST", "/api/v1/storage/upload",
                       multipart("other", bytes(512)),
                       std::string("multipart/form-data; boundary=") + boundary};
            break;
        // Draws 9: the part has no blank line after its header and no closing boundary.
        default:
            request = {"broken multipart", "POST", "/api/v1/storage/upload",
                       "--" + std::string(boundary) +
                           "\r\nContent-Disposition: form-data; name=\"file\"\r\n" + bytes(2048),
                       std::string("multipart/form-data; boundary=") + boundary};
            break;
        }
        request.malformed = true;
        return request;
    }

    // Each byte is the low 8 bits of one draw, so uploads also advance the generator that picks
    // the following requests.
    std::string bytes(std::size_t size)
    {
        std::string out(size, '\0');
        for (char &c : out)
            c = static_cast<char>(m_random());
        return out;
    }

    httplib::SSLClient m_http;
    std::mt19937 m_random;
    int m_malformedPercent;
    std::string m_token;
    std::string m_accountId;
    std::string m_email;
    std::string m_messageId;
};

} // namespace

double LoadResult::requestsPerSecond() const
{
    // Counts every request, answered or not; a result whose seconds were never set reports 0.
    return seconds > 0 ? static_cast<double>(good + malformed) / seconds : 0;
}

double LoadResult::latencyQuantile(double q) const
{
    if (latencies.empty())
        return 0;
    std::vector<double> sorted = latencies;
    // The index is floor(q * n) clamped to n - 1: with 200 latencies, q 0.99 gives 198 and q 0.5
    // gives 100.
    const std::size_t index =
        std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())));
    // nth_element works on the copy, leaving the latencies in their recorded order and costing
    // linear time instead of a full sort.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

LoadResult runLoad(const LoadOptions &options)
{
    std::vector<std::unique_ptr<LoadClient>> clients;
    // Clients are built one after another before the clock starts, so set-up stays out of the
    // timing; a constructor that throws ends runLoad with that exception.
    for (int i = 0; i < options.clients; ++i)
        clients.push_back(std::make_unique<LoadClient>(options, i));
    LoadResult result;
    std::mutex mutex;
    const auto started = Clock::now();
    const auto until = started + options.duration;
    std::vector<std::thread> threads;
    for (auto &client : clients)
        threads.emplace_back([&client, until, &result, &mutex] { client->run(until, result, mutex); });
    for (std::thread &thread : threads)
        thread.join();
    // Measured after the joins, so it includes each client's last request that ran past the
    // deadline.
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

ProcessFootprint footprintOf(int pid)
{
    ProcessFootprint footprint;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);) {
        // The line reads "VmRSS:" then spaces, a number and "kB"; stoull skips the spaces and
        // stops at the unit. If the file cannot be read, rssKilobytes stays 0, which main takes as
        // a dead server.
        if (line.rfind("VmRSS:", 0) == 0)
            footprint.rssKilobytes = std::stoull(line.substr(6));
    }
    std::error_code error;
    // Iteration stops at the first error instead of throwing, so a process that exits midway
    // yields a partial count.
    for (auto it = std::filesystem::directory_iterator(proc / "fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++footprint.openDescriptors;
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(it->path(), unreadable);
        // A prefix match, so files whose names extend the database's name are counted as the
        // database's too.
        if (!unreadable && target.filename().string().rfind("roruvidor.db", 0) == 0)
            ++footprint.databaseDescriptors;
    }
    return footprint;
}

} // namespace roruvidor::server::bench
