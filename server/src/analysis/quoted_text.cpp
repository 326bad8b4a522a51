/*
 * Separates a sender's own words from quoted material in text the caller has already lower-cased,
 * since every marker searched for is written in lower case. isReplyOrForwardSubject recognises
 * reply and forward subjects. quoteStart finds the earliest offset where a quoted message begins.
 * ownWords cuts the text there and drops the lines quoted with '>'.
 */
#include "quoted_text.h"

#include "text_utils.h"

#include <algorithm>

namespace roruvidor::analysis {
namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool isReplyOrForwardSubject(std::string_view lowerSubject)
{
    // A leading bracketed tag such as a list name is skipped once, so "[list] re: hi" still
    // counts; without a closing ']' the text is checked as it stands.
    std::string_view rest = trimAscii(lowerSubject);
    if (startsWith(rest, "[") && rest.find(']') != std::string_view::npos) {
        rest = trimAscii(rest.substr(rest.find(']') + 1));
    }
    for (const std::string_view prefix :
         {"re:", "re :", "re[", "fw:", "fwd:", "aw:", "回复", "答复", "转发"}) {
        if (startsWith(rest, prefix)) {
            return true;
        }
    }
    return false;
}

std::size_t quoteStart(std::string_view lowerText)
{
    std::size_t start = std::string_view::npos;
    for (const std::string_view heading : {"-----original message", "-------- original message",
                                           "---------- forwarded message", "<blockquote"}) {
        // npos is the largest size_t, so std::min keeps the earliest heading found, and an absent
        // heading leaves start unchanged.
        start = std::min(start, lowerText.find(heading));
    }
    for (const std::string_view marker : {"wrote:", "writes:"}) {
        // Only occurrences before the earliest quote start so far can move it, so the scan stops
        // at start.
        for (std::size_t pos = lowerText.find(marker); pos != std::string_view::npos && pos < start;
             pos = lowerText.find(marker, pos + 1)) {
            std::size_t end = pos + marker.size();
            while (end < lowerText.size() && (lowerText[end] == ' ' || lowerText[end] == '\r')) {
                ++end;
            }
            // The marker counts only when it ends its line, after optional spaces or '\r', so
            // "wrote: hello" on one line is not an attribution. The quote then begins at the start
            // of that line, or at 0 when no newline precedes it.
            if (end == lowerText.size() || lowerText[end] == '\n') {
                start = std::min(start, lowerText.rfind('\n', pos) == std::string_view::npos
                                            ? std::size_t{0}
                                            : lowerText.rfind('\n', pos) + 1);
                // The first marker that ends a line is the earliest one for this word, so later
                // ones are not looked at.
                break;
            }
        }
    }
    return start;
}

std::string ownWords(std::string_view lowerText)
{
    // A quoteStart of npos is clamped to the size, which keeps the whole text.
    const std::string_view own = lowerText.substr(0, std::min(lowerText.size(), quoteStart(lowerText)));
    std::string kept;
    kept.reserve(own.size());
    std::size_t lineStart = 0;
    while (lineStart < own.size()) {
        const std::size_t lineEnd = std::min(own.find('\n', lineStart), own.size());
        const std::string_view line = own.substr(lineStart, lineEnd - lineStart);
        // Leading whitespace is trimmed first, so an indented "  > text" is dropped too; every
        // kept line gets a '\n', even a last line that had none.
        if (!startsWith(trimAscii(line), ">")) {
            kept.append(line);
            kept.push_back('\n');
        }
        lineStart = lineEnd + 1;
    }
    return kept;
}

} // namespace roruvidor::analysis
