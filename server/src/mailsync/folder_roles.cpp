/*
 * Works out which IMAP mailbox plays each standard role: sent, drafts, spam, trash, archive and
 * inbox. decodeFolderName turns modified UTF-7 mailbox names into UTF-8. folderRole tries a
 * SPECIAL-USE attribute first, then the name INBOX, then the decoded last path segment against a
 * table of English and Chinese names. foldersByRole applies this to a folder list, letting folders
 * that carry an attribute claim roles before name-only matches.
 */
#include "mailsync/folder_roles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace roruvidor::server {

namespace {

// The alphabet matches ordinary base64 except that ',' replaces '/'. Any other character, the '='
// padding included, gives -1 and makes the whole name undecodable.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == ',')
        return 63;
    return -1;
}

void appendUtf8(std::string &out, char32_t code)
{
    // Standard UTF-8 lengths of one to four bytes; e.g. 0x53D1, below 0x10000, becomes the three
    // bytes E5 8F 91.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The last part of a hierarchical name ("INBOX.Sent", "[Gmail]/Sent Mail"), in lower case.
std::string leafName(const std::string &decoded)
{
    // Both '.' and '/' count as separators; a name with neither is its own leaf.
    const std::size_t cut = decoded.find_last_of("./");
    std::string leaf = cut == std::string::npos ? decoded : decoded.substr(cut + 1);
    std::transform(leaf.begin(), leaf.end(), leaf.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return leaf;
}

// The table is scanned in order and the first match wins. An entry whose role is "" stops the
// search with no role, the same result as no match.
const std::array<std::pair<const char *, const char *>, 40> knownNames{{
    {"sent", "sent"},
    {"sent items", "sent"},
    {"sent messages", "sent"},
    {"sent mail", "sent"},
    {"已发送", "sent"},
    {"已发送邮件", "sent"},
    {"已发邮件", "sent"},
    {"drafts", "drafts"},
    {"draft", "drafts"},
    {"草稿", "drafts"},
    {"草稿箱", "drafts"},
    {"junk", "spam"},
    {"spam", "spam"},
    {"junk e-mail", "spam"},
    {"junk email", "spam"},
    {"bulk mail", "spam"},
    {"垃圾邮件", "spam"},
    {"垃圾箱", "spam"},
    {"广告邮件", "spam"},
    {"trash", "trash"},
    {"deleted items", "trash"},
    {"deleted messages", "trash"},
    {"deleted", "trash"},
    {"bin", "trash"},
    {"已删除", "trash"},
    {"已删除邮件", "trash"},
    {"回收站", "trash"},
    {"archive", "archive"},
    {"archives", "archive"},
    {"归档", "archive"},
    {"存档", "archive"},
    {"inbox", "inbox"},
    {"收件箱", "inbox"},
    {"outbox", ""},
    {"发件箱", ""},
    {"all mail", ""},
    {"starred", ""},
    {"important", ""},
    {"notes", ""},
    {"templates", ""},
}};

} // namespace

std::string decodeFolderName(const std::string &name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '&') {
            out += name[i];
            continue;
        }
        // A shifted run goes from '&' to the next '-'. Without a '-', the name is returned
        // undecoded, as it is for any bad digit.
        const std::size_t end = name.find('-', i + 1);
        if (end == std::string::npos)
            return name;
        // "&-" stands for a literal '&'.
        if (end == i + 1) {
            out += '&';
            i = end;
            continue;
        }
        // Each digit adds 6 bits, and whenever 16 have gathered they form one UTF-16 unit. For
        // "&U,BTFw-", 36 bits give the units 0x53F0 and 0x5317, and the 4 bits left over are
        // dropped.
        std::uint32_t bits = 0;
        int count = 0;
        std::u16string units;
        for (std::size_t j = i + 1; j < end; ++j) {
            const int value = base64Value(name[j]);
            if (value < 0)
                return name;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
            count += 6;
            if (count >= 16) {
                count -= 16;
                // Bits already emitted stay in bits but are shifted above the 0xFFFF mask. Only
                // count tracks how many are pending.
                units += static_cast<char16_t>((bits >> count) & 0xFFFF);
            }
        }
        for (std::size_t k = 0; k < units.size(); ++k) {
            char32_t code = units[k];
            // A high surrogate followed by another unit is joined with it; e.g. D83D then DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (code >= 0xD800 && code < 0xDC00 && k + 1 < units.size()) {
                code = 0x10000 + ((code - 0xD800) << 10) + (units[k + 1] - 0xDC00);
                ++k;
            }
            appendUtf8(out, code);
        }
        i = end;
    }
    return out;
}

std::string folderRole(const RemoteFolder &folder)
{
    // A folder that cannot be selected gets no role, whatever its name or attribute.
    if (!folder.selectable)
        return {};
    static const std::array<std::pair<const char *, const char *>, 5> specialUses{{{"\\Sent", "sent"},
                                                                                   {"\\Drafts", "drafts"},
                                                                                   {"\\Junk", "spam"},
                                                                                   {"\\Trash", "trash"},
                                                                                   {"\\Archive", "archive"}}};
    for (const auto &[flag, role] : specialUses) {
        // The attribute text must match exactly, including case and the backslash.
        if (folder.specialUse == flag)
            return role;
    }
    std::string upper = folder.name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Only the whole name is matched here, in any case. A nested "Archive/INBOX" reaches the table
    // through its leaf "inbox" instead.
    if (upper == "INBOX")
        return "inbox";
    // The leaf is taken after decoding, so Chinese names stored in modified UTF-7 match the UTF-8
    // table entries.
    const std::string leaf = leafName(decodeFolderName(folder.name));
    for (const auto &[name, role] : knownNames) {
        if (leaf == name)
            return role;
    }
    return {};
}

std::map<std::string, std::string> foldersByRole(const std::vector<RemoteFolder> &folders)
{
    std::map<std::string, std::string> byRole;
    // Two passes: a SPECIAL-USE attribute names a folder for certain, a name only by custom.
    for (const bool bySpecialUse : {true, false}) {
        for (const RemoteFolder &folder : folders) {
            // The first pass takes folders that carry any attribute, the second those without. A
            // folder whose attribute is unrecognised can still win a role by name in the first
            // pass.
            if (folder.specialUse.empty() == bySpecialUse)
                continue;
            const std::string role = folderRole(folder);
            if (!role.empty())
                byRole.emplace(role, folder.name);
        }
    }
    return byRole;
}

} // namespace roruvidor::server
