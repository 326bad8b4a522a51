// Which of the server's folders plays which part in RoruvIdor: the SPECIAL-USE attribute (RFC 6154)
// when the server gives one, else the usual names, the Chinese providers' included.
#pragma once

#include "mailtransport/remote_mailbox.h"

#include <map>
#include <string>
#include <vector>

namespace roruvidor::server {

// IMAP's modified UTF-7 folder name (RFC 3501, 5.1.3) as UTF-8; invalid encodings stay as they are.
std::string decodeFolderName(const std::string &name);

// "inbox", "sent", "drafts", "spam", "archive", "trash", or empty for a folder RoruvIdor does not show.
std::string folderRole(const RemoteFolder &folder);

// The server's folder for each role, the SPECIAL-USE attribute winning over a name, the first match
// winning among equals.
std::map<std::string, std::string> foldersByRole(const std::vector<RemoteFolder> &folders);

} // namespace roruvidor::server
