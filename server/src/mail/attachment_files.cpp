/*
 * Keeps attachment contents as files under dataDir/attachments, one randomly named file per
 * storage name. Every path goes through attachmentPath, which rejects names with a slash or
 * backslash or a leading '.'. Files are created new, duplicated by hard link where possible and
 * removed without errors. Base64 decoding and file-name cleaning prepare incoming data, and the
 * sweep passes the attachments table's storage names to removeUnreferencedFiles.
 */
#include "mail/attachment_files.h"

#include "db/unreferenced_files.h"
#include "util/secure_random.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace roruvidor::server {

std::filesystem::path attachmentPath(const std::filesystem::path &dataDir, const std::string &storageName)
{
    // Storage names are made here (URL-safe Base64), so they never hold "/" or "..".
    if (storageName.empty() || storageName.find_first_of("/\\") != std::string::npos || storageName[0] == '.')
        throw std::logic_error("bad storage name");
    return dataDir / "attachments" / storageName;
}

std::string writeAttachmentFile(const std::filesystem::path &dataDir, std::string_view bytes)
{
    const std::string name = randomToken(18);
    const std::filesystem::path path = attachmentPath(dataDir, name);
    // O_EXCL fails instead of overwriting when the name already exists; mode 0600 gives access to
    // the owning user only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string());
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        // write may store fewer bytes than asked, so the loop resumes at the offset. A zero or
        // negative result unlinks the partial file and throws.
        if (result <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            throw std::runtime_error("cannot write " + path.string());
        }
        written += static_cast<std::size_t>(result);
    }
    if (::close(fd) != 0) {
        ::unlink(path.c_str());
        throw std::runtime_error("cannot write " + path.string());
    }
    return name;
}

std::string duplicateAttachmentFile(const std::filesystem::path &dataDir, const std::string &storageName)
{
    const std::string name = randomToken(18);
    std::error_code error;
    // A hard link shares the stored bytes without copying. If linking fails, the file is copied
    // and set to 0600, and copy_file throws if that fails too.
    std::filesystem::create_hard_link(attachmentPath(dataDir, storageName), attachmentPath(dataDir, name),
                                      error);
    if (error) {
        std::filesystem::copy_file(attachmentPath(dataDir, storageName), attachmentPath(dataDir, name));
        ::chmod(attachmentPath(dataDir, name).c_str(), 0600);
    }
    return name;
}

void removeAttachmentFile(const std::filesystem::path &dataDir, const std::string &storageName)
{
    std::error_code ignored;
    std::filesystem::remove(attachmentPath(dataDir, storageName), ignored);
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    ensureSodium();
    // Base64 yields at most 3 bytes per 4 characters, and the extra 3 cover a length that is not a
    // multiple of 4. Example: 8 characters reserve 9 bytes.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char *end = nullptr;
    // CR and LF are skipped, and end must reach the last character, so any other stray character
    // gives nullopt.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.data(),
                          text.size(), "\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string safeFileName(std::string_view name)
{
    // Only the part after the last '/' or '\\' is kept: "../../x.txt" gives "x.txt" and
    // "C:\\dir\\a.txt" gives "a.txt".
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name = name.substr(slash + 1);
    std::string safe;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            safe.push_back(c);
    }
    if (safe.size() > 255) {
        std::size_t cut = 255;
        // safe[cut] is the first dropped byte. Stepping back over continuation bytes moves the cut
        // to the start of that character, so no UTF-8 character is split. Example: a two-byte
        // character at 254 and 255 leaves 254 bytes.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xc0) == 0x80)
            --cut;
        safe.resize(cut);
    }
    if (safe.empty() || safe == "." || safe == "..")
        return "attachment.bin";
    return safe;
}

void sweepAttachmentDir(Database &database, const std::filesystem::path &dataDir)
{
    removeUnreferencedFiles(database, dataDir / "attachments", "SELECT storage_name FROM attachments");
}

} // namespace roruvidor::server
