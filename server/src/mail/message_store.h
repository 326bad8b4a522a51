// Storing new messages: composed ones, local deliveries and imports, with their attachment files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace roruvidor::server {

class Connection;
struct ServerContext;

struct AttachmentFile
{
    std::string fileName;
    std::string contentType;
    std::int64_t size = 0;
    std::string storageName; // already written under DATA_DIR/attachments
};

struct NewMessage
{
    std::int64_t userId = 0;
    std::int64_t accountId = 0;
    std::string folder = "inbox";
    std::string senderName;
    std::string senderEmail;
    std::string recipient;
    std::string cc;
    std::string replyTo;
    std::string subject;
    std::string body;
    std::int64_t receivedAt = 0;
    bool read = false;
    std::string origin = "compose";
    // Mail from outside: the sender's domain when the receiving server authenticated it, else empty.
    std::string authenticatedDomain;
    std::vector<AttachmentFile> attachments;
    std::string analysedHeaders; // headerLines() of the headers the analyser reads, for arriving mail
    // Mail of a mail server: where it lives there and what identifies it.
    std::optional<std::string> remoteFolder;
    std::optional<std::int64_t> remoteUid;
    std::string messageIdHeader;
    std::string referencesHeader;
    std::optional<std::string> contentDigest;
};

// Inserts the message and its attachment rows inside the caller's transaction; returns its id.
std::int64_t insertMessage(Connection &writer, const NewMessage &message);

// Removes written attachment files unless the transaction that records them committed.
class PendingFiles
{
public:
    explicit PendingFiles(std::filesystem::path dataDir);
    PendingFiles(const PendingFiles &) = delete;
    PendingFiles &operator=(const PendingFiles &) = delete;
    ~PendingFiles();

    void add(const std::string &storageName) { m_names.push_back(storageName); }
    void commit() { m_names.clear(); }

private:
    std::filesystem::path m_dataDir;
    std::vector<std::string> m_names;
};

// Parses a recipient line ("a@x.com, Name <b@y.org>; c@z.net") into lower-case addresses, in order and
// without repeats; throws 400 naming the first entry that is not an address, or skips such entries.
std::vector<std::string> parseRecipients(const std::string &line, bool skipInvalid = false);

// For each address that is a local mailbox linked here (any user's; not one on a mail server), stores an
// unread copy in that account's inbox, with its own links to the attachment files. Returns the new message ids.
std::vector<std::int64_t> deliverLocally(Connection &writer, ServerContext &server, const NewMessage &sent,
                                         const std::vector<std::string> &addresses, PendingFiles &files);

// Deletes messages (rows and attachment files) matching the caller's condition; the caller passes
// the attachment storage names it collected inside its transaction.
void removeFilesAfterCommit(const std::filesystem::path &dataDir,
                            const std::vector<std::string> &storageNames);

} // namespace roruvidor::server
