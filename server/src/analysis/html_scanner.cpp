/*
 * Reads mail bodies byte by byte to recover the text a reader sees and where its links lead.
 * visibleTextOfHtml walks the body once. It skips tags, comments, scripts and styles with tagEnd,
 * decodes entities with decodeEntityAt and feeds the rest to a TextSink that collapses white
 * space. extractLinks finds each anchor tag, takes its href with attributeValue and gets its text
 * by running visibleTextOfHtml on the slice up to the anchor's end. Tag names are searched in a
 * lower-cased copy, while values are cut from the original so they keep their case. Positions
 * found in one are used in the other, so the two must line up byte for byte.
 */
#include "html_scanner.h"

#include "domain_names.h"
#include "text_utils.h"

#include <array>

namespace roruvidor::analysis {
namespace {

// Bounds how far past an anchor's opening tag extractLinks searches for its text. Each link
// therefore costs a fixed amount of scanning, even when an anchor never closes.
constexpr std::size_t kMaxAnchorTextBytes = 4096;

bool isHtmlSpace(char c)
{
    // Vertical tab is not in this set, so it is kept as a visible character.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Appends text, turning every white space run into one space.
class TextSink
{
public:
    // Each white space byte becomes a call to space(), so "a \n\t b" comes out as "a b".
    void add(char c)
    {
        if (isHtmlSpace(c)) {
            space();
            return;
        }
        m_text += c;
    }
    void add(std::string_view text)
    {
        for (const char c : text) {
            add(c);
        }
    }
    void space()
    {
        // Refusing to add a space when the text is empty or already ends in one keeps leading and
        // doubled spaces out, however many block tags or blanks arrive in a row.
        if (!m_text.empty() && m_text.back() != ' ') {
            m_text += ' ';
        }
    }
    std::string take()
    {
        // space() never adds two spaces, so at most one trailing space can exist. The text is
        // moved out, which leaves the sink empty, so take is meant to be called once.
        if (!m_text.empty() && m_text.back() == ' ') {
            m_text.pop_back();
        }
        return std::move(m_text);
    }

private:
    std::string m_text;
};

// Decodes the entity at text[pos] ('&'); returns the bytes consumed, 0 when it is none.
std::size_t decodeEntityAt(std::string_view text, std::size_t pos, std::string &out)
{
    // The limit is measured from '&' to ';'. "&#x10FFFF;" spans 9 bytes and passes. A stray '&' in
    // prose followed much later by ';' is left as text, instead of swallowing the words in
    // between.
    const std::size_t semicolon = text.find(';', pos + 1);
    if (semicolon == std::string_view::npos || semicolon - pos > 12) {
        return 0;
    }
    // Lower-casing lets "&AMP;" and "&#X41;" decode like their lower-case forms.
    const std::string name = asciiLower(text.substr(pos + 1, semicolon - pos - 1));
    struct Named
    {
        std::string_view name;
        std::string_view text;
    };
    static constexpr auto kNamed = std::to_array<Named>(
        {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}});
    for (const Named &named : kNamed) {
        if (name == named.name) {
            out += named.text;
            // Returns the bytes from '&' through ';', e.g. 5 for "&amp;".
            return semicolon - pos + 1;
        }
    }
    // A name not in the table must be a numeric reference "#" with at least one more character.
    // Otherwise, e.g. "&copy;", the '&' stays as literal text.
    if (name.size() < 2 || name[0] != '#') {
        return 0;
    }
    // Example: "&#x41;" gives the name "#x41", hex digits "41", value 65 and the output "A".
    // "&#65;" gives the same result.
    const bool hex = name[1] == 'x';
    const std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
    if (digits.empty()) {
        return 0;
    }
    char32_t value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (isAsciiDigit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            // Any character that is not a digit rejects the whole reference, so "&#6a;" stays as
            // text. In decimal, a to f count as non-digits.
            return 0;
        }
        value = value * (hex ? 16 : 10) + digit;
        // The check runs after every digit, so the value never goes past 0x10FFFF*16+15 and
        // char32_t cannot wrap, however many digits follow. Past the Unicode limit, the remaining
        // digits are ignored and U+FFFD is written.
        if (value > 0x10FFFF) {
            value = 0xFFFD;
            break;
        }
    }
    // A zero reference such as "&#0;" also becomes U+FFFD, not a NUL byte.
    appendUtf8(out, value == 0 ? 0xFFFD : value);
    return semicolon - pos + 1;
}

bool tagEndsHere(std::string_view lower, std::size_t pos, std::string_view name)
{
    // The name matches only when white space, '>', '/' or the end follows it, so "<abbr" is not
    // "a" and "</scripts" is not "script". Both lower and name must be lower-case.
    if (lower.compare(pos, name.size(), name) != 0) {
        return false;
    }
    const std::size_t after = pos + name.size();
    return after >= lower.size() || isHtmlSpace(lower[after]) || lower[after] == '>' || lower[after] == '/';
}

// End of the tag opened at pos ('<'): one past its '>', quotes respected, or the end.
std::size_t tagEnd(std::string_view text, std::size_t pos)
{
    char quote = 0;
    // Inside a quoted value, '>' is ignored, so the tag <a title="x>y"> ends after its last '>'.
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute value counts; a stray one in a name does not.
            if (text[i - 1] == '=' || (isHtmlSpace(text[i - 1]) && i >= 2 && text[i - 2] == '=')) {
                quote = c;
            }
        } else if (c == '>') {
            return i + 1;
        }
    }
    // An unclosed tag runs to the end of the text, so every caller's loop still moves forward.
    return text.size();
}

bool isBlockTag(std::string_view name)
{
    // The boundaries of these tags become a space in the visible text, so "<p>a</p><p>b</p>" reads
    // "a b" and not "ab". Closing tags count too, since the name is read without its '/'.
    static constexpr auto kBlocks = std::to_array<std::string_view>(
        {"br", "p",  "div", "li", "tr", "td",    "th",      "table",   "ul",     "ol",     "h1",
         "h2", "h3", "h4",  "h5", "h6", "title", "section", "article", "header", "footer", "blockquote"});
    for (const std::string_view block : kBlocks) {
        if (name == block) {
            return true;
        }
    }
    return false;
}

// Attribute value of name inside the tag text (from '<' to '>'), or nothing.
std::string attributeValue(std::string_view tag, std::string_view wanted)
{
    // Starts after '<' and skips the tag name, so the name itself is never read as an attribute.
    std::size_t i = 1;
    while (i < tag.size() && !isHtmlSpace(tag[i]) && tag[i] != '>') {
        ++i; // tag name
    }
    while (i < tag.size()) {
        // A '/' between attributes is treated like white space, so "<img/src=x>" still yields src.
        while (i < tag.size() && (isHtmlSpace(tag[i]) || tag[i] == '/')) {
            ++i;
        }
        const std::size_t nameStart = i;
        while (i < tag.size() && !isHtmlSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/') {
            ++i;
        }
        const std::string name = asciiLower(tag.substr(nameStart, i - nameStart));
        // An empty name means '>' or the end was reached without finding the wanted attribute.
        if (i == nameStart) {
            return {}; // '>' or the end
        }
        while (i < tag.size() && isHtmlSpace(tag[i])) {
            ++i;
        }
        std::string_view value;
        // With no '=', the value stays empty, so a bare "<a href>" gives "".
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && isHtmlSpace(tag[i])) {
                ++i;
            }
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i];
                const std::size_t close = tag.find(quote, i + 1);
                // An unclosed quote runs the value to the end of the tag text. i then lands past
                // the end and the outer loop stops.
                const std::size_t end = close == std::string_view::npos ? tag.size() : close;
                value = tag.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const std::size_t start = i;
                while (i < tag.size() && !isHtmlSpace(tag[i]) && tag[i] != '>') {
                    ++i;
                }
                value = tag.substr(start, i - start);
            }
        }
        // The first attribute with the wanted name wins. wanted must be lower-case, because
        // attribute names are lowered. Example: <a HREF = ' x&amp;y '> gives "x&y".
        if (name == wanted) {
            std::string cleaned;
            for (const char c : decodeEntities(value)) {
                if (c != '\t' && c != '\n' && c != '\r') {
                    cleaned += c;
                }
            }
            return std::string(trimAscii(cleaned));
        }
    }
    return {};
}

} // namespace

bool looksLikeHtml(std::string_view body)
{
    // "<p>" and "<p " are used rather than "<p", so plain text such as "<price>" does not count as
    // HTML.
    static constexpr auto kMarkers =
        std::to_array<std::string_view>({"<html", "<body", "<div", "<p>", "<p ", "<br", "<a ", "<table",
                                         "<span", "<!doctype", "<font", "<img"});
    const std::string lower = asciiLower(body);
    for (const std::string_view marker : kMarkers) {
        if (lower.find(marker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string decodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Bytes outside recognised entities are copied unchanged. After a match, i jumps to the ';'
    // and the loop's increment moves past it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const std::size_t used = decodeEntityAt(text, i, out);
            if (used > 0) {
                i += used - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string visibleTextOfHtml(std::string_view html)
{
    const std::string lower = asciiLower(html);
    TextSink sink;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        const char next = i + 1 < html.size() ? html[i + 1] : '\0';
        // '<' starts a tag only before a letter, '/', '!' or '?', so "a < b" and "<3" stay in the
        // text.
        if (c == '<' && (isAsciiAlpha(next) || next == '/' || next == '!' || next == '?')) {
            if (lower.compare(i, 4, "<!--") == 0) {
                const std::size_t close = lower.find("-->", i + 4);
                // An unclosed comment hides everything after it.
                i = close == std::string::npos ? html.size() : close + 3;
                continue;
            }
            // For a closing tag, the name starts after "</". For "<!doctype" or "<?xml", the name
            // is empty because '!' and '?' are not alphanumeric, so these tags are simply skipped.
            const std::size_t nameStart = next == '/' ? i + 2 : i + 1;
            std::size_t nameEnd = nameStart;
            while (nameEnd < html.size() && isAsciiAlnum(html[nameEnd])) {
                ++nameEnd;
            }
            const std::string_view name = std::string_view(lower).substr(nameStart, nameEnd - nameStart);
            i = tagEnd(html, i);
            // The contents of script and style are skipped up to a real closing tag, and
            // "</scripts" is passed over. If no closing tag exists, the rest of the body is
            // dropped.
            if (next != '/' && (name == "script" || name == "style")) {
                const std::string closing = "</" + std::string(name);
                std::size_t close = lower.find(closing, i);
                while (close != std::string::npos && !tagEndsHere(lower, close + 2, name)) {
                    close = lower.find(closing, close + 1);
                }
                i = close == std::string::npos ? html.size() : tagEnd(html, close);
            }
            // Opening and closing block tags both add a space, and the sink drops any duplicates.
            if (isBlockTag(name)) {
                sink.space();
            }
            continue;
        }
        if (c == '&') {
            std::string decoded;
            const std::size_t used = decodeEntityAt(html, i, decoded);
            // A '&' that starts no recognised entity falls through and is added as a literal
            // character.
            if (used > 0) {
                sink.add(decoded);
                i += used;
                continue;
            }
        }
        sink.add(c);
        ++i;
    }
    return sink.take();
}

std::vector<HtmlLink> extractLinks(std::string_view html, std::size_t maxLinks)
{
    const std::string lower = asciiLower(html);
    std::vector<HtmlLink> links;
    // The search runs on the lower-cased copy, so "<A HREF" is found too.
    std::size_t pos = lower.find("<a");
    while (pos != std::string::npos && links.size() < maxLinks) {
        // Tags such as "<abbr" or "<address" are skipped, and the search resumes two bytes on.
        if (!tagEndsHere(lower, pos + 1, "a")) {
            pos = lower.find("<a", pos + 2);
            continue;
        }
        // The tag span, from '<' through '>', is cut from the original text, so the href keeps its
        // case.
        const std::size_t openEnd = tagEnd(html, pos);
        const std::string href = attributeValue(html.substr(pos, openEnd - pos), "href");
        const std::string_view window =
            std::string_view(lower).substr(openEnd, std::min(kMaxAnchorTextBytes, lower.size() - openEnd));
        std::size_t textEnd = window.size();
        // The text ends at the first real "</a" close. "</abbr" is passed over.
        for (std::size_t close = window.find("</a"); close != std::string_view::npos;
             close = window.find("</a", close + 1)) {
            if (tagEndsHere(window, close + 2, "a")) {
                textEnd = close;
                break;
            }
        }
        // A new anchor before the close cuts the text there, so an unclosed anchor does not absorb
        // the next link's text.
        for (std::size_t nextAnchor = window.find("<a");
             nextAnchor != std::string_view::npos && nextAnchor < textEnd;
             nextAnchor = window.find("<a", nextAnchor + 1)) {
            if (tagEndsHere(window, nextAnchor + 1, "a")) {
                textEnd = nextAnchor;
                break;
            }
        }
        // Anchors with a missing or empty href are skipped and do not count toward maxLinks.
        if (!href.empty()) {
            // textEnd is a length measured from openEnd, so the slice is exactly the window's text
            // part.
            links.push_back({href, visibleTextOfHtml(html.substr(openEnd, textEnd))});
        }
        // The search resumes after the opening tag, not after the text, so an anchor that appears
        // inside another anchor's text is still found.
        pos = lower.find("<a", openEnd);
    }
    return links;
}

std::vector<std::string> urlHostsInText(std::string_view text, std::size_t maxUrls)
{
    const std::string lower = asciiLower(text);
    std::vector<std::string> hosts;
    std::size_t pos = lower.find("://");
    while (pos != std::string::npos && hosts.size() < maxUrls) {
        std::size_t start = std::string::npos;
        if (pos >= 5 && lower.compare(pos - 5, 5, "https") == 0) {
            start = pos - 5;
        } else if (pos >= 4 && lower.compare(pos - 4, 4, "http") == 0) {
            start = pos - 4;
        }
        if (start != std::string::npos) {
            // Up to 300 bytes in their original case are handed to hostOfUrl. Empty hosts are
            // dropped and do not count toward maxUrls.
            std::string host = hostOfUrl(std::string_view(text).substr(start, 300));
            if (!host.empty()) {
                hosts.push_back(std::move(host));
            }
        }
        // Each search starts past the last "://", so every occurrence is visited once.
        pos = lower.find("://", pos + 3);
    }
    return hosts;
}

} // namespace roruvidor::analysis
