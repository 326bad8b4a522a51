// A forgiving, single-pass reader of mail bodies: the visible text and the links
// of HTML (or plain text), without a DOM and without regular expressions, so a
// broken or hostile body costs linear time at most.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

struct HtmlLink
{
    std::string href;        // entities decoded, tabs and line breaks removed
    std::string visibleText; // the anchor's text, tags removed, white space collapsed
};

// True when the body carries common HTML tags; plain text keeps its '<' signs.
bool looksLikeHtml(std::string_view body);

// Entities decoded (named basics and numeric), invalid numbers as U+FFFD.
std::string decodeEntities(std::string_view text);

// The text a reader sees: tags, comments, scripts and styles removed, entities
// decoded, block ends as spaces, white space runs collapsed to one space.
std::string visibleTextOfHtml(std::string_view html);

// The <a href> links of an HTML body, at most maxLinks of them. An anchor's text
// ends at its "</a", at the next anchor, or after 4 KiB, whichever comes first.
std::vector<HtmlLink> extractLinks(std::string_view html, std::size_t maxLinks);

// The hosts of the http(s) URLs written anywhere in the text, at most maxUrls.
std::vector<std::string> urlHostsInText(std::string_view text, std::size_t maxUrls);

} // namespace roruvidor::analysis
