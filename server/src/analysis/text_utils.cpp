/*
 * Byte-level text helpers: ASCII lower-casing and trimming, UTF-8 checking, decoding and encoding,
 * a cleaner for display, and phrase search with word boundaries. All UTF-8 reading goes through
 * decodeOne, which consumes at least one byte each call, so every loop over it advances and ends.
 * Invalid input becomes U+FFFD instead of an error, except in isValidUtf8, which stops at the
 * first fault.
 */
#include "text_utils.h"

namespace roruvidor::analysis {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded
{
    char32_t codePoint = kReplacement;
    std::size_t length = 1; // bytes consumed, at least 1
    bool valid = false;
};

// Decodes the code point at text[pos]; an invalid sequence gives kReplacement and
// consumes only the bytes up to where it went wrong.
Decoded decodeOne(std::string_view text, std::size_t pos)
{
    // pos must be below text.size(); each continuation byte's index is checked before it is read.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // The lead byte fixes the length. C0, C1 and F5 to FF never start a valid sequence and take
    // the default Decoded: U+FFFD over one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
            // A truncated sequence consumes only the lead and its good continuation bytes: for E2
            // 82 41 it returns length 2, and the next call starts at 'A'.
            return {kReplacement, i, false};
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates consume the whole sequence: E0 80 80
    // decodes to 0, below 0x800, and gives one U+FFFD for three bytes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, length, false};
    }
    return {value, length, true};
}

bool isDroppedForDisplay(char32_t c)
{
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool bidi =
        (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    // Tab, newline and carriage return are controls kept here, but displaySafe treats them as
    // spaces before it reaches this check.
    return (control && c != '\t' && c != '\n' && c != '\r') || bidi || c == 0xFEFF;
}

bool isSpace(char32_t c)
{
    // Besides ASCII blanks, the no-break space and the ideographic space count as spaces.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000;
}

} // namespace

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        c = asciiLowerChar(c);
    }
    return out;
}

std::string_view trimAscii(std::string_view text)
{
    // Only space, tab, CR and LF are trimmed. The result views the same text, so it lives only as
    // long as text.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = decodeOne(text, pos);
        if (!decoded.valid) {
            return false;
        }
        pos += decoded.length;
    }
    return true;
}

std::vector<char32_t> decodeUtf8Lossy(std::string_view text)
{
    std::vector<char32_t> out;
    // A code point never takes fewer than one byte, so text.size() bounds the count.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = decodeOne(text, pos);
        pos += decoded.length;
        out.push_back(decoded.codePoint);
    }
    return out;
}

void appendUtf8(std::string &out, char32_t c)
{
    // Values that UTF-8 cannot encode are written as U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    // For example, U+00E9 takes the two-byte branch and gives C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string displaySafe(std::string_view text, std::size_t maxCodePoints)
{
    std::string out;
    std::size_t count = 0;
    bool pendingSpace = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = decodeOne(text, pos);
        pos += decoded.length;
        const char32_t c = decoded.codePoint;
        // Whitespace is deferred. A run collapses to one space, emitted only before the next kept
        // character, so leading and trailing spaces vanish; a dropped character inside a run does
        // not split it.
        if (isSpace(c)) {
            pendingSpace = count > 0;
            continue;
        }
        if (isDroppedForDisplay(c)) {
            continue;
        }
        // Stops once the kept characters would exceed maxCodePoints and adds an ellipsis, which is
        // not counted. With a limit of 3, "abcd" gives "abc…" while "abc" gives "abc".
        if (count + (pendingSpace ? 1 : 0) >= maxCodePoints) {
            out += "\xE2\x80\xA6"; // …
            return out;
        }
        if (pendingSpace) {
            out += ' ';
            ++count;
            pendingSpace = false;
        }
        appendUtf8(out, c);
        ++count;
    }
    return out;
}

namespace {

std::size_t findBounded(std::string_view text, std::string_view phrase, bool checkEnd)
{
    if (phrase.empty()) {
        return std::string_view::npos;
    }
    // Boundaries are checked only on sides where the phrase has a letter or digit, so a phrase
    // starting with '$' may follow anything.
    const bool needsWordStart = isAsciiAlnum(phrase.front());
    const bool needsWordEnd = checkEnd && isAsciiAlnum(phrase.back());
    std::size_t from = 0;
    while (true) {
        const std::size_t pos = text.find(phrase, from);
        if (pos == std::string_view::npos) {
            return pos;
        }
        const std::size_t end = pos + phrase.size();
        const bool startOk = !needsWordStart || pos == 0 || !isAsciiAlnum(text[pos - 1]);
        const bool endOk = !needsWordEnd || end == text.size() || !isAsciiAlnum(text[end]);
        if (startOk && endOk) {
            return pos;
        }
        // A rejected match retries one byte later: containsWord on "freedom free" rejects position
        // 0 and finds the "free" at 8.
        from = pos + 1;
    }
}

} // namespace

// Checks only the start: "carefree" never matches "free", but "freedom" does.
std::size_t findPhrase(std::string_view text, std::string_view phrase)
{
    return findBounded(text, phrase, false);
}

// Checks both ends, so "free" is found in "get free now" but not in "freedom" or "carefree".
bool containsWord(std::string_view text, std::string_view word)
{
    return findBounded(text, word, true) != std::string_view::npos;
}

} // namespace roruvidor::analysis
