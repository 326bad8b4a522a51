// A mailbox on a mail server, as the sync and the change queue use it. The IMAP implementation is
// ImapMailbox; the interface keeps the sync logic apart from the protocol (and from how the user signed
// in to the server).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace roruvidor::server {

struct RemoteFolder
{
    std::string name;       // the server's name, as LIST gives it
    std::string specialUse; // "\Sent", "\Junk", ... (RFC 6154) or empty
    bool selectable = true;
};

struct FolderStatus
{
    std::uint32_t uidValidity = 0;
    std::uint32_t uidNext = 0;
    std::uint32_t exists = 0;
};

struct RemoteMessageInfo
{
    std::uint32_t uid = 0;
    std::uint32_t size = 0;
    bool seen = false;
};

struct RemoteMessage
{
    std::uint32_t uid = 0;
    bool seen = false;
    std::int64_t receivedMillis = 0; // INTERNALDATE: when the mail server got it; 0 when not given
    std::string bytes;
};

class RemoteMailbox
{
public:
    virtual ~RemoteMailbox() = default;

    virtual std::vector<RemoteFolder> folders() = 0;
    virtual FolderStatus select(const std::string &folder) = 0;
    // UID, size and \Seen of the selected folder's messages with a UID of at least firstUid.
    virtual std::vector<RemoteMessageInfo> list(std::uint32_t firstUid) = 0;
    // The whole messages of the given UIDs, one call of each for what the server sends; fetching never
    // marks anything read.
    virtual void fetch(const std::vector<std::uint32_t> &uids,
                       const std::function<void(RemoteMessage &&)> &each) = 0;
    virtual void setSeen(std::uint32_t uid, bool seen) = 0;
    // Answers the message's UID in the other folder where the server tells it (UIDPLUS).
    virtual std::optional<std::uint32_t> move(std::uint32_t uid, const std::string &toFolder) = 0;
    virtual void expunge(std::uint32_t uid) = 0;
    // Appends a message to a folder; answers its UID where the server tells it (UIDPLUS).
    virtual std::optional<std::uint32_t> append(const std::string &folder, const std::string &bytes,
                                                bool seen, bool draft) = 0;
    // Waits on the selected folder until the server reports a change (true) or the time is up (false).
    // False at once when the server has no IDLE.
    virtual bool waitForChange(std::chrono::seconds limit, const std::function<bool()> &stopping) = 0;
};

} // namespace roruvidor::server
