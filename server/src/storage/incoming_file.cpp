/*
 * Streams an upload into a randomly named partial file. commit syncs it, renames it to a fresh
 * random name and returns that name. A write failure, discard, or destruction before commit
 * deletes the partial file.
 */
#include "storage/incoming_file.h"

#include "util/secure_random.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace roruvidor::server {

IncomingFile::IncomingFile(std::filesystem::path dir)
    : m_dir(std::move(dir))
    , m_partialPath(m_dir / (randomToken(18) + partialSuffix))
{
    // O_EXCL never reuses an existing file, and mode 0600 limits access to the owning user.
    m_fd = ::open(m_partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw std::runtime_error("cannot create " + m_partialPath.string());
}

IncomingFile::~IncomingFile()
{
    discard();
}

bool IncomingFile::write(const char *data, std::size_t length)
{
    if (m_fd < 0)
        return false;
    // The loop is needed because write may take fewer bytes than asked. EINTR is retried; any
    // other failure or a zero-byte write discards the file, and every later write answers false.
    while (length > 0) {
        const ssize_t written = ::write(m_fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            discard();
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
        m_size += static_cast<std::uint64_t>(written);
    }
    return true;
}

void IncomingFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_partialPath.empty()) {
        ::unlink(m_partialPath.c_str());
        m_partialPath.clear();
    }
}

std::string IncomingFile::commit()
{
    if (m_fd < 0)
        throw std::runtime_error("the upload was already discarded");
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    const std::string name = randomToken(18);
    // The final name lacks partialSuffix, so the file appears under its stored name only after it
    // has been flushed and closed.
    if (!flushed || !closed || ::rename(m_partialPath.c_str(), (m_dir / name).c_str()) != 0) {
        discard();
        throw std::runtime_error("cannot store the upload in " + m_dir.string());
    }
    // The path is cleared so the destructor's discard leaves the stored file alone.
    m_partialPath.clear();
    return name;
}

} // namespace roruvidor::server
