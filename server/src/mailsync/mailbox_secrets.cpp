/*
 * Seals and opens mailbox passwords with libsodium's secretbox under one key, read at construction
 * and zeroed in the destructor. seal and open share only that key, so a text sealed by one
 * instance opens with any instance built on the same key file.
 */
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
    // Only a missing file is created. The error_code overload of exists returns false when it
    // cannot tell, so a failed check is treated as missing.
    if (mayCreate && !std::filesystem::exists(keyFile, error))
        createKeyFileOnce(keyFile, crypto_secretbox_KEYBYTES);
    m_key = readKeyFile(keyFile, crypto_secretbox_KEYBYTES, "mailbox key");
}

MailboxSecrets::~MailboxSecrets()
{
    sodium_memzero(m_key.data(), m_key.size());
}

std::string MailboxSecrets::seal(const std::string &secret) const
{
    // Layout: nonce, then MAC, then ciphertext as long as the secret. A 10-byte password gives 24
    // + 16 + 10 = 50 bytes.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // A random nonce per call means sealing one password twice gives different texts. The nonce
    // goes in front so open can read it back.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(secret.data()), secret.size(), out,
                          reinterpret_cast<const unsigned char *>(m_key.data()));
    return sealed;
}

std::string MailboxSecrets::open(const std::string &sealed) const
{
    // An empty secret seals to exactly nonce plus MAC, so this size opens to an empty string.
    // Anything shorter cannot be a sealed text.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        throw std::runtime_error("a sealed mailbox password is too short");
    const auto *in = reinterpret_cast<const unsigned char *>(sealed.data());
    std::string secret(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The MAC and ciphertext after the nonce are checked together. A wrong key or any changed byte
    // fails here instead of returning garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(secret.data()),
                                   in + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char *>(m_key.data())) != 0)
        throw std::runtime_error("a mailbox password does not open with this server's mailbox key");
    return secret;
}

} // namespace roruvidor::server
