#include "attachment_risk.h"

#include "text_utils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace roruvidor::analysis {
namespace {

constexpr auto kExecutableExtensions = std::to_array<std::string_view>(
    {"exe", "scr", "com", "bat", "cmd", "pif", "msi",    "msp",         "vbs", "vbe",
     "js",  "jse", "wsf", "wsh", "ps1", "jar", "hta",    "cpl",         "lnk", "dll",
     "apk", "app", "sh",  "reg", "scf", "inf", "gadget", "application", "msc", "xll"});
constexpr auto kMacroExtensions = std::to_array<std::string_view>(
    {"docm", "dotm", "xlsm", "xltm", "xlam", "pptm", "potm", "ppam", "ppsm", "sldm"});
constexpr auto kArchiveExtensions =
    std::to_array<std::string_view>({"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "cab", "iso", "img",
                                     "ace", "arj", "lz", "zst", "vhd"});

constexpr auto kExecutableTypes = std::to_array<std::string_view>(
    {"application/x-msdownload", "application/x-dosexec", "application/x-msdos-program",
     "application/x-ms-installer", "application/x-msi", "application/vnd.microsoft.portable-executable",
     "application/java-archive", "application/x-sh", "application/hta", "application/x-executable"});
constexpr auto kArchiveTypes = std::to_array<std::string_view>(
    {"application/zip", "application/x-zip-compressed", "application/x-rar-compressed", "application/vnd.rar",
     "application/x-7z-compressed", "application/gzip", "application/x-gzip", "application/x-tar",
     "application/x-bzip2", "application/x-xz", "application/x-iso9660-image",
     "application/vnd.ms-cab-compressed"});

template <std::size_t N>
bool contains(const std::array<std::string_view, N> &list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The length of an invisible format character (zero-width space and joiners, direction marks and
// overrides, word joiner, byte order mark) or a no-break space that ends `text`, in UTF-8; 0 for none.
std::size_t invisibleSuffixLength(std::string_view text)
{
    const auto endsWith = [text](unsigned char lead, unsigned char second, unsigned char low,
                                 unsigned char high) {
        if (text.size() < 3) {
            return false;
        }
        const auto *end = reinterpret_cast<const unsigned char *>(text.data() + text.size());
        return end[-3] == lead && end[-2] == second && end[-1] >= low && end[-1] <= high;
    };
    if (endsWith(0xE2, 0x80, 0x8B, 0x8F) || endsWith(0xE2, 0x80, 0xAA, 0xAE) ||
        endsWith(0xE2, 0x81, 0xA0, 0xA4) || endsWith(0xE2, 0x81, 0xA6, 0xA9) ||
        endsWith(0xEF, 0xBB, 0xBF, 0xBF)) {
        return 3;
    }
    if (text.size() >= 2 && static_cast<unsigned char>(text[text.size() - 2]) == 0xC2 &&
        static_cast<unsigned char>(text.back()) == 0xA0) {
        return 2;
    }
    return 0;
}

AttachmentRisk riskOfName(std::string_view lower)
{
    std::string_view name = lower;
    // What a reader cannot see at the end, and what systems drop from a saved name, hides nothing: trailing
    // dots, blanks, quotes, control characters and invisible format characters are not the extension.
    while (!name.empty()) {
        const unsigned char last = static_cast<unsigned char>(name.back());
        if (last == '.' || last == ' ' || last == '"' || last < 0x20 || last == 0x7F) {
            name.remove_suffix(1);
        } else if (const std::size_t invisible = invisibleSuffixLength(name); invisible > 0) {
            name.remove_suffix(invisible);
        } else {
            break;
        }
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return AttachmentRisk::None;
    }
    const std::string_view extension = name.substr(dot + 1);
    if (contains(kExecutableExtensions, extension)) {
        return AttachmentRisk::Executable;
    }
    if (contains(kMacroExtensions, extension)) {
        return AttachmentRisk::MacroDocument;
    }
    return contains(kArchiveExtensions, extension) ? AttachmentRisk::Archive : AttachmentRisk::None;
}

// A NUL ends the name wherever it is saved through a C string ("scan.exe\0.pdf" becomes "scan.exe"), so
// the name up to it counts as well as the whole.
AttachmentRisk riskOfExtension(std::string_view fileName)
{
    const std::string lower = asciiLower(fileName);
    const std::string_view whole = lower;
    return std::max(riskOfName(whole), riskOfName(whole.substr(0, whole.find('\0'))));
}

AttachmentRisk riskOfMediaType(std::string_view contentType)
{
    const std::string lower = asciiLower(trimAscii(contentType.substr(0, contentType.find(';'))));
    if (contains(kExecutableTypes, lower)) {
        return AttachmentRisk::Executable;
    }
    if (lower.find("macroenabled") != std::string::npos) {
        return AttachmentRisk::MacroDocument;
    }
    return contains(kArchiveTypes, lower) ? AttachmentRisk::Archive : AttachmentRisk::None;
}

} // namespace

AttachmentRisk classifyAttachment(const AttachmentInfo &attachment)
{
    return std::max(riskOfExtension(attachment.fileName), riskOfMediaType(attachment.contentType));
}

} // namespace roruvidor::analysis
