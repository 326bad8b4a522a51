/*
 * Reduces the domains of addresses and links to forms that can be compared. Names taken from
 * addresses, and from URLs other than bracketed IPv6 hosts, pass through normalizedDomain:
 * trimmed, trailing dots dropped, length capped and lower-cased. registrableDomain and
 * isSameOrSubdomain compare who owns a domain. domainSkeleton maps a domain to the ASCII letters a
 * reader would see, decoding punycode through decodePunycode and folding look-alikes one character
 * at a time, so domains that look alike share a skeleton. No function keeps state between calls.
 */
#include "domain_names.h"

#include "text_utils.h"

#include <array>
#include <cstdint>
#include <vector>

namespace roruvidor::analysis {
namespace {

constexpr std::size_t kMaxDomainLength = 253;

// Splits at every dot and keeps empty labels, so the result is never empty: "" gives one empty
// label and "a..b" gives "a", "", "b". isIpAddressHost relies on back() existing.
std::vector<std::string_view> splitLabels(std::string_view domain)
{
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (start <= domain.size()) {
        const std::size_t dot = domain.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? domain.size() : dot;
        labels.push_back(domain.substr(start, end - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return labels;
}

// Second-level labels that, under a two-letter top-level domain, belong to the registry rather
// than the registrant, such as "co" in "amazon.co.uk".
bool isGenericSecondLevel(std::string_view label)
{
    constexpr auto kSecondLevels = std::to_array<std::string_view>(
        {"co", "com", "net", "org", "gov", "edu", "ac", "ne", "or", "go", "gen"});
    for (const std::string_view level : kSecondLevels) {
        if (label == level) {
            return true;
        }
    }
    return false;
}

// Trailing dots are stripped before the cap, so the cap keeps the last 253 bytes, where the
// top-level and registrable labels are.
std::string normalizedDomain(std::string_view domain)
{
    domain = trimAscii(domain);
    while (!domain.empty() && domain.back() == '.') {
        domain.remove_suffix(1);
    }
    if (domain.size() > kMaxDomainLength) {
        domain = domain.substr(domain.size() - kMaxDomainLength);
    }
    return asciiLower(domain);
}

// Latin twins of letters from other scripts that render (nearly) the same.
char confusableTwin(char32_t c)
{
    struct Twin
    {
        char32_t from;
        char to;
    };
    static constexpr auto kTwins = std::to_array<Twin>({
        // Cyrillic
        {0x0430, 'a'},
        {0x0435, 'e'},
        {0x043E, 'o'},
        {0x0440, 'p'},
        {0x0441, 'c'},
        {0x0443, 'y'},
        {0x0445, 'x'},
        {0x0456, 'i'},
        {0x0458, 'j'},
        {0x0455, 's'},
        {0x0501, 'd'},
        {0x04CF, 'l'},
        {0x043D, 'h'},
        {0x0432, 'b'},
        {0x043A, 'k'},
        {0x043C, 'm'},
        {0x0442, 't'},
        {0x051B, 'q'},
        {0x051D, 'w'},
        {0x0491, 'r'},
        // Greek
        {0x03BF, 'o'},
        {0x03B1, 'a'},
        {0x03BD, 'v'},
        {0x03C1, 'p'},
        {0x03B9, 'i'},
        {0x03BA, 'k'},
        {0x03C4, 't'},
        {0x03C5, 'u'},
        {0x03B5, 'e'},
        // Latin look-alikes
        {0x0261, 'g'},
        {0x0131, 'i'},
        {0x0269, 'i'},
        {0x026A, 'i'},
        {0x1D00, 'a'},
        {0x0251, 'a'},
        {0x01C0, 'l'},
        {0x0196, 'l'},
        {0x1E37, 'l'},
        {0x1E43, 'm'},
        {0x1E47, 'n'},
        {0x1EB9, 'e'},
        {0x1ECD, 'o'},
        {0x1EE5, 'u'},
        {0x0184, 'b'},
    });
    // This is a linear search over a small unordered table, so new entries can go anywhere.
    for (const Twin &twin : kTwins) {
        if (twin.from == c) {
            return twin.to;
        }
    }
    // Full-width forms U+FF01..U+FF5E lie 0xFEE0 above ASCII 0x21..0x7E. Subtracting gives the
    // ASCII character, lower-cased, so a full-width "Ａ" becomes "a".
    if (c >= 0xFF01 && c <= 0xFF5E) { // full-width ASCII
        return asciiLowerChar(static_cast<char>(c - 0xFF01 + 0x21));
    }
    // Latin-1 letters with diacritics fold to their base letter.
    constexpr std::string_view kLatin1 = "aaaaaa*ceeeeiiiidnooooo*ouuuuypy"; // U+00E0..U+00FF
    if (c >= 0xE0 && c <= 0xFF) {
        return kLatin1[c - 0xE0];
    }
    // Upper-case Latin-1 letters U+00C0..U+00DE sit 0x20 below their lower-case forms, so they
    // reuse the same table indexed from 0xC0. Positions without a base letter hold '*'.
    if (c >= 0xC0 && c <= 0xDE) {
        return kLatin1[c - 0xC0];
    }
    // Any other non-ASCII character, CJK included, becomes '*', which matches no letter of a brand
    // name.
    return '*';
}

char skeletonChar(char32_t c)
{
    // Only non-ASCII goes through the twin table. Its result then also passes the digit switch, so
    // a full-width '0' ends as 'o'.
    if (c >= 0x80) {
        c = static_cast<unsigned char>(confusableTwin(c));
    }
    switch (c) {
    case '0':
        return 'o';
    case '1':
    // 'i' and '1' fold to 'l' rather than the reverse, so "paypa1", "paypai" and "paypal" all give
    // "paypal". "microsoft" gives "mlcrosoft" on both sides of a comparison.
    case 'i':
    case '|':
        return 'l';
    case '3':
        return 'e';
    case '4':
        return 'a';
    case '5':
        return 's';
    case '7':
        return 't';
    case '8':
        return 'b';
    default:
        return asciiLowerChar(static_cast<char>(c));
    }
}

std::string labelSkeleton(std::string_view label)
{
    std::u32string codePoints;
    // Only a lower-case "xn--" prefix is recognised here, which is why domainSkeleton lower-cases
    // first. A label that is just "xn--" is not decoded.
    if (label.size() > 4 && label.substr(0, 4) == "xn--") {
        if (auto decoded = decodePunycode(label.substr(4))) {
            codePoints = std::move(*decoded);
        }
    }
    // A failed or empty decode falls back to reading the raw bytes as UTF-8, so a malformed "xn--"
    // label is folded as plain ASCII.
    if (codePoints.empty()) {
        for (const char32_t c : decodeUtf8Lossy(label)) {
            codePoints.push_back(c);
        }
    }
    std::string folded;
    for (const char32_t c : codePoints) {
        folded += skeletonChar(c);
    }
    // The pair pass runs after folding, so pairs made from look-alikes also merge: "rnicrosoft"
    // folds to "rnlcrosoft" and then to "mlcrosoft", the skeleton of "microsoft". Each pair is
    // consumed once, so "rnn" gives "mn".
    std::string out;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char next = i + 1 < folded.size() ? folded[i + 1] : '\0';
        if (folded[i] == 'r' && next == 'n') {
            out += 'm';
            ++i;
        } else if (folded[i] == 'v' && next == 'v') {
            out += 'w';
            ++i;
        } else {
            out += folded[i];
        }
    }
    return out;
}

bool isNumericLabel(std::string_view label)
{
    // A "0x" prefix needs at least one hex digit after it. "0x" alone falls through to the decimal
    // test and fails on 'x'.
    if (label.size() > 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X')) {
        for (const char c : label.substr(2)) {
            const char lower = asciiLowerChar(c);
            if (!isAsciiDigit(c) && !(lower >= 'a' && lower <= 'f')) {
                return false;
            }
        }
        return true;
    }
    // An empty label, as left by a trailing or doubled dot, is not a number.
    if (label.empty()) {
        return false;
    }
    for (const char c : label) {
        if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string domainOfAddress(std::string_view address)
{
    const std::size_t open = address.rfind('<');
    if (open != std::string_view::npos) {
        const std::size_t close = address.find('>', open);
        address = address.substr(open + 1,
                                 close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    }
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos) {
        return {};
    }
    return normalizedDomain(address.substr(at + 1));
}

std::string hostOfUrl(std::string_view url)
{
    url = trimAscii(url);
    // Only the first eight characters are lower-cased, which is enough to test both scheme
    // prefixes without regard to case. rfind(prefix, 0) == 0 is a prefix test.
    const std::string lowerStart = asciiLower(url.substr(0, 8));
    std::size_t start = 0;
    if (lowerStart.rfind("http://", 0) == 0) {
        start = 7;
    } else if (lowerStart.rfind("https://", 0) == 0) {
        start = 8;
    } else {
        return {};
    }
    std::string_view authority = url.substr(start);
    // The host ends at the first path, query or fragment mark, backslash, whitespace, quote or
    // angle bracket.
    const std::size_t end = authority.find_first_of("/?#\\ \t\r\n\"'<>");
    if (end != std::string_view::npos) {
        authority = authority.substr(0, end);
    }
    // Taking the last '@' strips all user info, even user info that itself holds '@'.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    // A bracketed IPv6 host is returned lower-cased with its brackets and without
    // normalizedDomain, so a port after ']' is dropped and the inner colons are kept. Without a
    // ']', the rest is returned whole.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return asciiLower(
            authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    }
    // For names the first colon starts the port: "example.com:8080" gives "example.com".
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
        authority = authority.substr(0, colon);
    }
    return normalizedDomain(authority);
}

std::string registrableDomain(std::string_view domain)
{
    // IP hosts are returned unchanged, since their last labels do not identify an owner.
    if (isIpAddressHost(domain)) {
        return std::string(domain);
    }
    const std::vector<std::string_view> labels = splitLabels(domain);
    // One- and two-label domains are already registrable and are returned as given.
    if (labels.size() <= 2) {
        return std::string(domain);
    }
    const std::string_view top = labels[labels.size() - 1];
    const std::string_view second = labels[labels.size() - 2];
    // Three labels are kept only for a two-letter top level under a generic second level.
    // "mail.amazon.co.uk" gives "amazon.co.uk", "a.b.example.com" gives "example.com" and
    // "x.co.com" gives "co.com".
    const std::size_t keep = (top.size() == 2 && isGenericSecondLevel(second)) ? 3 : 2;
    std::string out;
    for (std::size_t i = labels.size() - keep; i < labels.size(); ++i) {
        if (!out.empty()) {
            out += '.';
        }
        out += labels[i];
    }
    return out;
}

bool isSameOrSubdomain(std::string_view domain, std::string_view parent)
{
    if (parent.empty() || domain.empty()) {
        return false;
    }
    if (domain == parent) {
        return true;
    }
    // The byte before the parent must be a dot, so "evilpaypal.com" is not under "paypal.com"
    // while "mail.paypal.com" is. The test is case-sensitive.
    return domain.size() > parent.size() && domain.substr(domain.size() - parent.size()) == parent &&
           domain[domain.size() - parent.size() - 1] == '.';
}

bool isIpAddressHost(std::string_view host)
{
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        return true;
    }
    const std::vector<std::string_view> labels = splitLabels(host);
    return isNumericLabel(labels.back());
}

bool hasInternationalLabel(std::string_view domain)
{
    for (const std::string_view label : splitLabels(domain)) {
        // This prefix test ignores case, unlike the one in labelSkeleton, because the input here
        // may not be lower-cased.
        if (label.size() >= 4 && asciiLower(label.substr(0, 4)) == "xn--") {
            return true;
        }
    }
    // Any byte of 0x80 or above counts, whether or not it forms valid UTF-8.
    for (const char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

std::optional<std::u32string> decodePunycode(std::string_view encoded)
{
    // RFC 3492 with its overflow checks; labels are at most 63 bytes anyway.
    constexpr std::uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
    constexpr std::uint32_t kLimit = 0x7FFFFFFF;
    // Empty input, and input longer than a 63-byte label body, is rejected before decoding.
    if (encoded.empty() || encoded.size() > 63) {
        return std::nullopt;
    }
    // Adapts the bias: the first delta is divided by kDamp and later ones are halved, then the
    // result grows by delta / points. The loop counts how many kBase steps the threshold window
    // needs.
    const auto adapt = [](std::uint32_t delta, std::uint32_t points, bool first) {
        delta = first ? delta / kDamp : delta / 2;
        delta += delta / points;
        std::uint32_t k = 0;
        while (delta > ((kBase - kTMin) * kTMax) / 2) {
            delta /= kBase - kTMin;
            k += kBase;
        }
        return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
    };
    // Maps a-z (either case) to 0..25 and 0-9 to 26..35. Anything else returns kBase, which the
    // caller rejects.
    const auto digitOf = [](char c) -> std::uint32_t {
        if (c >= 'a' && c <= 'z') {
            return static_cast<std::uint32_t>(c - 'a');
        }
        if (c >= 'A' && c <= 'Z') {
            return static_cast<std::uint32_t>(c - 'A');
        }
        if (c >= '0' && c <= '9') {
            return static_cast<std::uint32_t>(c - '0' + 26);
        }
        return kBase;
    };

    std::u32string output;
    // Everything before the last '-' is the basic part, copied as is, and it must be ASCII. With
    // no '-', all of the input is deltas.
    const std::size_t dash = encoded.rfind('-');
    std::size_t in = 0;
    if (dash != std::string_view::npos) {
        for (std::size_t j = 0; j < dash; ++j) {
            if (static_cast<unsigned char>(encoded[j]) >= 0x80) {
                return std::nullopt;
            }
            output.push_back(static_cast<char32_t>(encoded[j]));
        }
        in = dash + 1;
    }
    // Decoding starts at n = 128 (the first non-ASCII code point), i = 0 and bias 72. Each pass of
    // the outer loop decodes one delta and inserts one code point.
    std::uint32_t n = 128;
    std::uint32_t i = 0;
    std::uint32_t bias = 72;
    while (in < encoded.size()) {
        const std::uint32_t oldI = i;
        std::uint32_t w = 1;
        for (std::uint32_t k = kBase;; k += kBase) {
            if (in >= encoded.size()) {
                return std::nullopt;
            }
            const std::uint32_t digit = digitOf(encoded[in++]);
            // Each digit is checked before use. A non-digit, or a digit that would push i past
            // 0x7FFFFFFF, ends decoding with nothing.
            if (digit >= kBase || digit > (kLimit - i) / w) {
                return std::nullopt;
            }
            i += digit * w;
            // The threshold t is clamped to 1..26 around the current bias. A digit below it ends
            // this variable-length number.
            const std::uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
            if (digit < t) {
                break;
            }
            // w grows by a factor of (36 - t) per digit; this check keeps it under the limit.
            if (w > kLimit / (kBase - t)) {
                return std::nullopt;
            }
            w *= kBase - t;
        }
        const auto points = static_cast<std::uint32_t>(output.size() + 1);
        bias = adapt(i - oldI, points, oldI == 0);
        // i / points is how far n advances, and i % points is the insertion slot. n must not pass
        // the limit.
        if (i / points > kLimit - n) {
            return std::nullopt;
        }
        n += i / points;
        i %= points;
        // Code points above U+10FFFF and UTF-16 surrogates are rejected, so every inserted value
        // is a valid Unicode scalar.
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
            return std::nullopt;
        }
        output.insert(output.begin() + i, static_cast<char32_t>(n));
        // The next delta counts from just after the inserted character.
        ++i;
    }
    return output;
}

std::string domainSkeleton(std::string_view domain)
{
    // The domain is normalized, split into labels, and each label is skeletonized; the dots are
    // kept. The skeleton therefore has as many labels as the normalized domain, and nameTokens
    // depends on that count.
    const std::string normalized = normalizedDomain(domain);
    std::string out;
    for (const std::string_view label : splitLabels(normalized)) {
        if (!out.empty()) {
            out += '.';
        }
        out += labelSkeleton(label);
    }
    return out;
}

} // namespace roruvidor::analysis
