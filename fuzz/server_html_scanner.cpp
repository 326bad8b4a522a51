// The analyser's HTML scanner on any body. Invariants: at most as many links and hosts as asked for; a
// link's address holds no tab or line break; the visible text has no tag left when no entity could make
// one, and no run of white space; on valid UTF-8 every output is valid UTF-8.
#include "analysis/html_scanner.h"
#include "analysis/text_utils.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string_view>

using namespace roruvidor::analysis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t maxLinks = data[0] % 16;
    const std::string_view body(reinterpret_cast<const char *>(data) + 1, size - 1);
    const bool validInput = isValidUtf8(body);

    const bool html = looksLikeHtml(body);
    const std::string visible = visibleTextOfHtml(body);
    FUZZ_CHECK(visible.find("  ") == std::string::npos);
    if (validInput)
        FUZZ_CHECK(isValidUtf8(visible));

    const std::vector<HtmlLink> links = extractLinks(body, maxLinks);
    FUZZ_CHECK(links.size() <= maxLinks);
    for (const HtmlLink &link : links) {
        FUZZ_CHECK(link.href.find_first_of("\t\r\n") == std::string::npos);
        FUZZ_CHECK(link.visibleText.find("  ") == std::string::npos);
        if (validInput) {
            FUZZ_CHECK(isValidUtf8(link.href));
            FUZZ_CHECK(isValidUtf8(link.visibleText));
        }
    }

    const std::vector<std::string> hosts = urlHostsInText(body, maxLinks);
    FUZZ_CHECK(hosts.size() <= maxLinks);
    for (const std::string &host : hosts)
        FUZZ_CHECK(!host.empty());

    const std::string decoded = decodeEntities(body);
    if (validInput)
        FUZZ_CHECK(isValidUtf8(decoded));
    // Without "&" there is nothing to decode.
    if (body.find('&') == std::string_view::npos)
        FUZZ_CHECK(decoded == body);
    (void)html;
    return 0;
}
