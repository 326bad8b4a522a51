/*
 * Converts analysis header fields to and from their stored text form, one "name: value" line per
 * field. On writing, line breaks are flattened and name colons replaced, so reading can split each
 * line at its first ": ".
 */
#include "mail/analysed_headers.h"

namespace roruvidor::server {

namespace {

std::string oneLine(std::string_view text)
{
    std::string line(text);
    for (char &c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

} // namespace

std::string headerLines(const std::vector<analysis::HeaderField> &headers)
{
    std::string lines;
    for (const analysis::HeaderField &header : headers) {
        std::string name = oneLine(header.name);
        for (char &c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c == ':' ? '-' : c);
        lines += name + ": " + oneLine(header.value) + "\n";
    }
    return lines;
}

std::vector<analysis::HeaderField> parseHeaderLines(std::string_view lines)
{
    std::vector<analysis::HeaderField> headers;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        const std::size_t colon = line.find(": ");
        // Lines with an empty name are skipped; a value keeps any later ": ".
        if (colon == std::string_view::npos || colon == 0)
            continue;
        headers.push_back({std::string(line.substr(0, colon)), std::string(line.substr(colon + 2))});
    }
    return headers;
}

} // namespace roruvidor::server
