// Byte-level text helpers that stay safe on invalid UTF-8: the analyser reads
// untrusted mail, so nothing here assumes well-formed input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

inline bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isAsciiAlnum(char c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c);
}

inline char asciiLowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower-cases ASCII letters only; every other byte is kept, so UTF-8 stays intact.
std::string asciiLower(std::string_view text);

std::string_view trimAscii(std::string_view text);

bool isValidUtf8(std::string_view text);

// Decodes UTF-8; every invalid or truncated sequence becomes U+FFFD.
std::vector<char32_t> decodeUtf8Lossy(std::string_view text);

void appendUtf8(std::string &out, char32_t codePoint);

// A short, valid UTF-8 form of untrusted text for an explanation line: invalid
// sequences become U+FFFD, control and bidirectional override characters are
// dropped, white space runs become one space, and text longer than maxCodePoints
// is cut and ends with "…".
std::string displaySafe(std::string_view text, std::size_t maxCodePoints = 80);

// Position of phrase in text (both already lower-cased), or npos. A phrase that
// starts with an ASCII letter or digit must start a word, so "pin" does not
// match inside "shopping".
std::size_t findPhrase(std::string_view text, std::string_view phrase);

// Like findPhrase, and a word that ends with an ASCII letter or digit must also
// end a word there, so "apple" is not found in "pineapple" nor in "applesauce".
bool containsWord(std::string_view text, std::string_view word);

} // namespace roruvidor::analysis
