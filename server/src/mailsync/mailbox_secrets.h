// Mailbox passwords at rest: sealed with libsodium's secretbox under a key file (DATA_DIR/mail.key, made
// once with mode 0600, or a file named on the command line so several instances share it). The database
// holds only the sealed form; the password itself lives in memory just while a session logs in.
#pragma once

#include <filesystem>
#include <string>

namespace roruvidor::server {

class MailboxSecrets
{
public:
    // Reads the key file, making it first when it does not exist and mayCreate is true; throws
    // std::runtime_error naming the file when it is unreadable, of the wrong size or readable by others.
    MailboxSecrets(const std::filesystem::path &keyFile, bool mayCreate);
    ~MailboxSecrets();
    MailboxSecrets(const MailboxSecrets &) = delete;
    MailboxSecrets &operator=(const MailboxSecrets &) = delete;

    // A fresh nonce followed by the sealed text.
    std::string seal(const std::string &secret) const;
    // Throws std::runtime_error when the sealed text was not made with this key or was changed.
    std::string open(const std::string &sealed) const;

private:
    std::string m_key;
};

} // namespace roruvidor::server
