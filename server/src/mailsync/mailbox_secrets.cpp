#include "mailsync/mailbox_secrets.h"

#include "util/key_file.h"
#include "util/secure_random.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace roruvidor::server {

MailboxSecrets::MailboxSecrets(const std::filesystem::path &keyFile, bool mayCreate)
{
    ensureSodium();
    std::error_code error;
    if (mayCreate && !std::filesystem::exists(keyFile, error))
        writeNewKeyFile(keyFile, crypto_secretbox_KEYBYTES);
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot read the mailbox key " + keyFile.string());
    struct stat status
    {};
    m_key.assign(crypto_secretbox_KEYBYTES, '\0');
    const bool fine = ::fstat(fd, &status) == 0 && (status.st_mode & 077) == 0 &&
                      status.st_size == static_cast<off_t>(crypto_secretbox_KEYBYTES) &&
                      ::read(fd, m_key.data(), m_key.size()) == static_cast<ssize_t>(m_key.size());
    ::close(fd);
    if (!fine)
        throw std::runtime_error("the mailbox key " + keyFile.string() + " must be " +
                                 std::to_string(crypto_secretbox_KEYBYTES) +
                                 " bytes and readable by its owner only (mode 0600)");
}

MailboxSecrets::~MailboxSecrets()
{
    sodium_memzero(m_key.data(), m_key.size());
}

std::string MailboxSecrets::seal(const std::string &secret) const
{
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(secret.data()), secret.size(), out,
                          reinterpret_cast<const unsigned char *>(m_key.data()));
    return sealed;
}

std::string MailboxSecrets::open(const std::string &sealed) const
{
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        throw std::runtime_error("a sealed mailbox password is too short");
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.data());
    std::string secret(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(secret.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char *>(m_key.data())) != 0)
        throw std::runtime_error("a mailbox password does not open with this server's mailbox key");
    return secret;
}

} // namespace roruvidor::server
