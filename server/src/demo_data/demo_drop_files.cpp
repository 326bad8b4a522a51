/*
 * Builds RFC 5322 text for the demo drop messages and writes each as a new .eml file in
 * DATA_DIR/inbox-drop/<address>. demoEmlText assembles the headers, encoding non-ASCII header text
 * as RFC 2047 words and every body part as Base64 lines. It switches to multipart/mixed only when
 * the message has attachments. writeDemoDropFiles takes one timestamp for the whole run, skips
 * names already present and hands the rest to writeNewFile, which refuses to replace anything.
 */
#include "demo_data/demo_drop_files.h"

#include "demo_data/demo_messages.h"
#include "util/clock.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace roruvidor::server {

namespace {

std::string base64(std::string_view bytes)
{
    // The encoded length counts a terminating NUL, so 3 bytes give a buffer of 5 that the resize
    // below trims to 4 characters.
    std::string encoded(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char *>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(std::strlen(encoded.c_str()));
    return encoded;
}

// Base64 in lines of 76 characters, as MIME wants it.
std::string base64Lines(std::string_view bytes)
{
    const std::string encoded = base64(bytes);
    std::string lines;
    // Each line, the last included, ends in CRLF: 100 encoded characters make a line of 76 and one
    // of 24, and empty input yields an empty string.
    for (std::size_t at = 0; at < encoded.size(); at += 76)
        lines += encoded.substr(at, 76) + "\r\n";
    return lines;
}

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string headerWord(std::string_view text)
{
    // ASCII text goes in unchanged; any byte of 0x80 or more sends the whole string as one Base64
    // encoded word.
    return isAscii(text) ? std::string(text) : "=?UTF-8?B?" + base64(text) + "?=";
}

std::string rfc5322Date(std::int64_t millis)
{
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    static constexpr const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // gmtime_r gives UTC, hence the fixed +0000. Millisecond 0 prints as Thu, 01 Jan 1970 00:00:00
    // +0000.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[parts.tm_wday],
                  parts.tm_mday, months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                  parts.tm_sec);
    return text;
}

void writeNewFile(const std::filesystem::path &path, const std::string &text)
{
    // O_EXCL makes creation fail if the name exists, and O_NOFOLLOW refuses a symlink as the last
    // path component.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    if (::close(fd) != 0 || written != text.size()) {
        // A short write or failed close removes the partial file, so a later run can create it
        // afresh.
        std::filesystem::remove(path);
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::string demoEmlText(const DemoDropMessage &message, const std::string &recipient, std::int64_t now)
{
    const std::string boundary = "=_roruvidor_demo_boundary";
    std::string text = "From: " + headerWord(message.senderName) + " <" + std::string(message.senderEmail) +
                       ">\r\nTo: " + recipient + "\r\n";
    if (!message.replyTo.empty())
        text += "Reply-To: " + std::string(message.replyTo) + "\r\n";
    // An ageMinutes of 90 dates the message 5,400,000 ms before now.
    text += "Subject: " + headerWord(message.subject) +
            "\r\nDate: " + rfc5322Date(now - std::int64_t{message.ageMinutes} * 60'000) +
            "\r\nMIME-Version: 1.0\r\n";
    const std::string textPart =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        base64Lines(message.body);
    if (message.attachments.empty())
        return text + textPart;
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary + "\r\n" +
            textPart;
    for (const DemoAttachment &attachment : message.attachments) {
        text += "--" + boundary + "\r\nContent-Type: " + attachment.contentType +
                "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
                attachment.fileName + "\"\r\n\r\n" + base64Lines(attachment.bytes);
    }
    // The delimiter with a trailing -- closes the multipart body after the last attachment.
    return text + "--" + boundary + "--\r\n";
}

int writeDemoDropFiles(const std::filesystem::path &dataDir, const std::string &address)
{
    // The address is one of the seed's own constants, so the folder stays inside inbox-drop.
    const std::filesystem::path folder = dataDir / "inbox-drop" / address;
    std::filesystem::create_directories(folder);
    const std::int64_t now = nowMillis();
    int written = 0;
    for (const DemoDropMessage &message : demoDropMessages()) {
        const std::filesystem::path path = folder / std::string(message.fileName);
        // symlink_status does not follow links, so a symlink, even a dangling one, counts as
        // present and is left alone.
        if (std::filesystem::exists(std::filesystem::symlink_status(path)))
            continue;
        writeNewFile(path, demoEmlText(message, address, now));
        ++written;
    }
    return written;
}

} // namespace roruvidor::server
