// An upload on its way to disk: written to a temporary file with a random name next to its final place,
// and renamed to its final random name only when complete. Until then, and whenever it is dropped
// unfinished, the temporary file is removed, so an interrupted upload leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace roruvidor::server {

class IncomingFile
{
public:
    // Suffix of unfinished files; whatever carries it at start-up is a leftover of a crash.
    static constexpr const char *partialSuffix = ".part";

    // Creates the temporary file (mode 0600) in dir; throws std::runtime_error when it cannot.
    explicit IncomingFile(std::filesystem::path dir);
    IncomingFile(const IncomingFile &) = delete;
    IncomingFile &operator=(const IncomingFile &) = delete;
    ~IncomingFile();

    // Appends bytes; false when the disk refuses them (the file is then discarded).
    bool write(const char *data, std::size_t length);
    std::uint64_t size() const { return m_size; }

    // Removes the temporary file now; later writes are refused.
    void discard();

    // Flushes to disk and renames the file to a new random name in the same dir, which it returns.
    // Throws std::runtime_error on failure, after removing the temporary file.
    std::string commit();

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_partialPath;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace roruvidor::server
