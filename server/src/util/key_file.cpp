#include "util/key_file.h"

#include "util/secure_random.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace roruvidor::server {

void writeNewKeyFile(const std::filesystem::path &path, std::size_t byteCount)
{
    ensureSodium();
    std::string key(byteCount, '\0');
    randombytes_buf(key.data(), key.size());
    const std::filesystem::path temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    sodium_memzero(key.data(), key.size());
    if (!written)
        throw std::runtime_error("cannot write the key file " + path.string());
    std::filesystem::rename(temporary, path);
}

} // namespace roruvidor::server
