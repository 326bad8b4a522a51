// Memory and threads of the running server, as Linux reports them in /proc/self.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace roruvidor::server {

struct ProcessStats
{
    // Resident anonymous memory: the heap, thread stacks and other private allocations.
    std::int64_t heapBytes = 0;
    // Resident file-backed and shared memory: code, libraries, the mapped database.
    std::int64_t nonHeapBytes = 0;
    std::int64_t threads = 0;
};

// Reads RssAnon, RssFile, RssShmem (kB) and Threads from the text of /proc/self/status; missing lines
// count as 0.
ProcessStats parseProcessStatus(std::string_view status);

// The thread count (field 20) of the text of /proc/self/stat; nothing when the text is malformed.
std::optional<std::int64_t> parseStatThreadCount(std::string_view stat);

// Both files of the running process; zeros where they cannot be read.
ProcessStats readProcessStats();

} // namespace roruvidor::server
