/*
 * Turns the text of Linux's /proc/self/status and /proc/self/stat into a ProcessStats.
 * readProcessStats reads both files, takes the memory figures and a first thread count from
 * status, then replaces the thread count with field 20 of stat whenever that field parses. The two
 * parsers take text rather than paths, and a file that cannot be read arrives as empty text, which
 * leaves zeros.
 */
#include "admin/process_stats.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace roruvidor::server {

namespace {

// Skips spaces and tabs, then parses a decimal; text that does not start with digits leaves 0. For
// example, " 1234 kB" gives 1234.
std::int64_t leadingNumber(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return 0;
    std::int64_t value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// When the file cannot be opened, nothing is copied and the result is an empty string.
std::string fileText(const char *path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

ProcessStats parseProcessStatus(std::string_view status)
{
    ProcessStats stats;
    std::size_t start = 0;
    // Splits on '\n'; a last line without a newline is still read, because end falls back to the
    // text's size.
    while (start < status.size()) {
        std::size_t end = status.find('\n', start);
        if (end == std::string_view::npos)
            end = status.size();
        const std::string_view line = status.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        const std::int64_t value = leadingNumber(line.substr(colon + 1));
        // The values are in kB and are scaled by 1024; RssFile and RssShmem are summed, so 2000
        // and 48 give 2,097,152 bytes.
        if (key == "RssAnon")
            stats.heapBytes = value * 1024;
        else if (key == "RssFile" || key == "RssShmem")
            stats.nonHeapBytes += value * 1024;
        else if (key == "Threads")
            stats.threads = value;
    }
    return stats;
}

std::optional<std::int64_t> parseStatThreadCount(std::string_view stat)
{
    // The command name in parentheses may itself hold spaces and parentheses: count after the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // Fields after the name start at field 3 (the state); the thread count is field 20.
    for (int field = 3; field <= 20; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(begin);
        // min turns npos into the text's size, so the last field has no trailing space.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == 20) {
            std::int64_t value = 0;
            const auto [last, error] = std::from_chars(rest.data(), rest.data() + end, value);
            // The whole token must be digits; "12x" or an empty token gives nothing rather than a
            // partial number.
            if (error != std::errc() || last != rest.data() + end)
                return std::nullopt;
            return value;
        }
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

ProcessStats readProcessStats()
{
    ProcessStats stats = parseProcessStatus(fileText("/proc/self/status"));
    if (const std::optional<std::int64_t> threads = parseStatThreadCount(fileText("/proc/self/stat")))
        stats.threads = *threads;
    return stats;
}

} // namespace roruvidor::server
