/*
 * Creates and reads files that hold secret keys. Creation fills a buffer from libsodium and writes
 * it to a temporary name of this process's own, opened exclusively. The file is synced, the buffer
 * is wiped, and a hard link publishes the file, so the final name appears whole or not at all.
 * Reading checks permissions and size on the opened descriptor, then reads exactly byteCount
 * bytes.
 */
#include "util/key_file.h"

#include "util/secure_random.h"

#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace roruvidor::server {

void createKeyFileOnce(const std::filesystem::path &path, std::size_t byteCount)
{
    // randombytes_buf needs libsodium initialised first.
    ensureSodium();
    std::string key(byteCount, '\0');
    randombytes_buf(key.data(), key.size());
    // A name of this process's own, so that two instances never write into one temporary file.
    const std::filesystem::path temporary =
        path.string() + ".new." + std::to_string(::getpid()) + "." + randomToken(6);
    // O_EXCL makes open fail instead of reusing a file already at the temporary name. Mode 0600
    // can only be narrowed further by the umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as failure. fsync comes before link, so the published name never refers
    // to data that is not yet on disk.
    const bool written = fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    // Wiped before any throw, so the key bytes do not remain in freed memory.
    sodium_memzero(key.data(), key.size());
    // link() fails when the name exists: a key already there (from another instance) is never replaced.
    const bool linked = written && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temporary.c_str());
    if (!linked)
        throw std::runtime_error("cannot write the key file " + path.string());
}

std::string readKeyFile(const std::filesystem::path &path, std::size_t byteCount, const std::string &what)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot read the " + what + " " + path.string());
    struct stat status
    {};
    std::string key(byteCount, '\0');
    // The checks run on the descriptor that is read, so they apply to that very file. Any group or
    // other permission bit fails the mask 077. The size must match exactly, and one read must
    // return every byte.
    const bool fine = ::fstat(fd, &status) == 0 && (status.st_mode & 077) == 0 &&
                      status.st_size == static_cast<off_t>(byteCount) &&
                      ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!fine) {
        // A partly read key is wiped before the throw as well.
        sodium_memzero(key.data(), key.size());
        throw std::runtime_error("the " + what + " " + path.string() + " must be " +
                                 std::to_string(byteCount) +
                                 " bytes and readable by its owner only (mode 0600)");
    }
    return key;
}

} // namespace roruvidor::server
