#include "list_boilerplate.h"

#include "text_utils.h"

#include <algorithm>
#include <array>

namespace roruvidor::analysis {
namespace {

// A list's footer, sponsor block included, fits in this many bytes at the end of the text; a divider
// further up belongs to what was posted.
constexpr std::size_t kMaxFooterBytes = 1200;
// A footer without a divider is one short paragraph (a "listinfo" link, a line on unsubscribing).
constexpr std::size_t kMaxFooterParagraph = 400;
constexpr std::size_t kMinDividerRun = 10;

bool speaksAsList(std::string_view text)
{
    static constexpr auto kWords = std::to_array<std::string_view>(
        {"unsubscribe", "listinfo", "mailing list", "(un)subscri", "list archive", "mailman"});
    const std::string lower = asciiLower(text);
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// "-- " (the signature divider) or a line that starts with a run of dashes, underscores, equals or tildes
// (list software writes its name inside such a run: "----- Yahoo! Groups Sponsor -----").
bool isDivider(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    if (line == "--") {
        return true;
    }
    const std::size_t run = line.find_first_not_of("-_=~");
    return (run == std::string_view::npos ? line.size() : run) >= kMinDividerRun;
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

bool hasListHeaders(const std::vector<HeaderField> &headers)
{
    return std::any_of(headers.begin(), headers.end(), [](const HeaderField &header) {
        return (header.name == "list-id" || header.name == "list-post" ||
                header.name == "list-unsubscribe") &&
               !trimAscii(header.value).empty();
    });
}

std::string_view postedText(std::string_view text, const std::vector<HeaderField> &headers)
{
    if (!hasListHeaders(headers)) {
        return text;
    }
    const std::size_t tailStart = text.size() > kMaxFooterBytes ? text.size() - kMaxFooterBytes : 0;
    std::size_t lastParagraph = std::string_view::npos;
    std::size_t lineStart = text.rfind('\n', tailStart);
    lineStart = lineStart == std::string_view::npos || tailStart == 0 ? 0 : lineStart + 1;
    bool afterBlank = true;
    while (lineStart < text.size()) {
        const std::size_t end = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line = text.substr(lineStart, end - lineStart);
        if (isDivider(line) && speaksAsList(text.substr(end))) {
            return text.substr(0, lineStart);
        }
        const bool blank = isBlankLine(line);
        if (afterBlank && !blank) {
            lastParagraph = lineStart;
        }
        afterBlank = blank;
        lineStart = end + 1;
    }
    if (lastParagraph != std::string_view::npos && lastParagraph > 0 &&
        text.size() - lastParagraph <= kMaxFooterParagraph && speaksAsList(text.substr(lastParagraph))) {
        return text.substr(0, lastParagraph);
    }
    return text;
}

} // namespace roruvidor::analysis
