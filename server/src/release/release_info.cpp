/*
 * Creates and reads the release file in the data dir. writeDefaultReleaseInfo writes a fixed
 * default only when no file exists, and leaves an existing file untouched. readReleaseInfo parses
 * the file on every call and copies across only the expected keys, after checking each one's JSON
 * kind. A file that breaks these rules goes through malformed, which logs the detail to stderr and
 * answers the client with a generic 500.
 */
#include "release/release_info.h"

#include "http/http_error.h"
#include "util/secure_random.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace roruvidor::server {

namespace {

// The default lists per-platform addresses under "platforms", which is the object-of-texts shape
// that readReleaseInfo accepts.
nlohmann::json defaultReleaseInfo()
{
    return {{"latestVersion", "1.0.0+1"},
            {"updateAvailable", false},
            {"downloadPageUrl", "https://roruvidor.test/download"},
            {"platforms",
             {{"android", "https://roruvidor.test/download/roruvidor-1.0.0.apk"},
              {"macos", "https://roruvidor.test/download/RoruvIdor-1.0.0.dmg"},
              {"windows", "https://roruvidor.test/download/RoruvIdor-1.0.0-setup.exe"}}}};
}

[[noreturn]] void malformed(const std::string &why)
{
    std::fprintf(stderr, "roruvidor-server: %s is malformed: %s\n", releaseInfoFileName, why.c_str());
    throw HttpError(500, "The release information on the server is malformed.");
}

} // namespace

bool writeDefaultReleaseInfo(const std::filesystem::path &dataDir)
{
    const std::filesystem::path target = dataDir / releaseInfoFileName;
    // A file that already exists is kept as it was edited, and the function answers false without
    // writing.
    if (std::filesystem::exists(target))
        return false;
    // Written whole under another name and renamed, so a reader never sees half a file.
    const std::filesystem::path temporary = dataDir / (randomToken(12) + ".tmp");
    const std::string text = defaultReleaseInfo().dump(2) + "\n";
    // O_EXCL makes open fail rather than reuse a file that already carries the random name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + temporary.string());
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    // link() instead of rename(): it never replaces a file that appeared in the meantime.
    const bool linked = written && closed && ::link(temporary.c_str(), target.c_str()) == 0;
    ::unlink(temporary.c_str());
    // If link failed but the target now exists, another writer got there first; that is not an
    // error, and the answer is false.
    if (!linked && !std::filesystem::exists(target))
        throw std::runtime_error("cannot write " + target.string());
    return linked;
}

nlohmann::json readReleaseInfo(const std::filesystem::path &dataDir)
{
    std::ifstream file(dataDir / releaseInfoFileName);
    if (!file)
        throw HttpError::notFound("No release information is published.");
    std::ostringstream text;
    text << file.rdbuf();
    // The parse throws no exceptions: bad JSON yields a discarded value, which is then reported
    // through malformed.
    const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        malformed("not a JSON object");

    nlohmann::json answer = nlohmann::json::object();
    // A key is copied only when it is present and not null, so a missing optional key and an
    // explicit null are treated alike; a value of any other kind than text is malformed.
    const auto copyText = [&](const char *key) {
        const auto found = stored.find(key);
        if (found == stored.end() || found->is_null())
            return;
        if (!found->is_string())
            malformed(std::string("\"") + key + "\" must be a text");
        answer[key] = *found;
    };
    copyText("latestVersion");
    if (!answer.contains("latestVersion"))
        malformed("\"latestVersion\" is missing");
    copyText("downloadPageUrl");
    copyText("androidDownloadUrl");
    copyText("macosDownloadUrl");
    copyText("windowsDownloadUrl");
    if (const auto found = stored.find("updateAvailable"); found != stored.end() && !found->is_null()) {
        if (!found->is_boolean())
            malformed("\"updateAvailable\" must be true or false");
        answer["updateAvailable"] = *found;
    }
    if (const auto found = stored.find("platforms"); found != stored.end() && !found->is_null()) {
        if (!found->is_object())
            malformed("\"platforms\" must be an object");
        // Each entry is copied as it is. An empty "platforms" object leaves no "platforms" key in
        // the answer, because nothing is assigned.
        for (const auto &[platform, address] : found->items()) {
            if (!address.is_string())
                malformed("\"platforms\"." + platform + " must be a text");
            answer["platforms"][platform] = address;
        }
    }
    return answer;
}

} // namespace roruvidor::server
