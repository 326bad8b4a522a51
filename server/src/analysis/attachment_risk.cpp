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

AttachmentRisk riskOfExtension(std::string_view fileName)
{
    const std::string lower = asciiLower(fileName);
    std::string_view name = lower;
    while (!name.empty() && (name.back() == '.' || name.back() == ' ' || name.back() == '"')) {
        name.remove_suffix(1);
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
