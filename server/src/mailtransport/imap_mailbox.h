// RemoteMailbox over IMAP with libetpan: the connection is ours (checked address, OpenSSL with
// verification, see tls_stream.h), the protocol is libetpan's.
#pragma once

#include "mailtransport/mailbox_login.h"
#include "mailtransport/remote_mailbox.h"

#include <memory>

struct mailimap;

namespace roruvidor::server {

class ImapMailbox final : public RemoteMailbox
{
public:
    // Connects, starts TLS (implicit or STARTTLS, which must succeed) and logs in; throws
    // MailTransportError (LoginRefused when the server refuses the user name or password).
    ImapMailbox(const MailConnectOptions &options, const MailboxLogin &login);
    ~ImapMailbox() override;
    ImapMailbox(const ImapMailbox &) = delete;
    ImapMailbox &operator=(const ImapMailbox &) = delete;

    std::vector<RemoteFolder> folders() override;
    FolderStatus select(const std::string &folder) override;
    std::vector<RemoteMessageInfo> list(std::uint32_t firstUid) override;
    void fetch(const std::vector<std::uint32_t> &uids,
               const std::function<void(RemoteMessage &&)> &each) override;
    void setSeen(std::uint32_t uid, bool seen) override;
    std::optional<std::uint32_t> move(std::uint32_t uid, const std::string &toFolder) override;
    void expunge(std::uint32_t uid) override;
    std::optional<std::uint32_t> append(const std::string &folder, const std::string &bytes, bool seen,
                                        bool draft) override;
    bool waitForChange(std::chrono::seconds limit, const std::function<bool()> &stopping) override;

private:
    [[noreturn]] void fail(int code, const std::string &what) const;
    void check(int code, const std::string &what) const;
    void uidExpunge(std::uint32_t uid);

    std::string m_host;
    std::chrono::seconds m_commandTimeout;
    mailimap *m_session = nullptr;
};

} // namespace roruvidor::server
