/*
 * Checks the HTML scanner on its own. visibleTextOfHtml turns markup into the text a reader sees,
 * and extractLinks returns each anchor's href and visible text up to a limit. urlHostsInText finds
 * http and https hosts in plain text, and looksLikeHtml decides whether a body counts as markup at
 * all.
 */
#include "analysis/html_scanner.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

struct VisibleCase
{
    const char *name;
    std::string html;
    std::string expected;
};

class VisibleTextTest : public testing::TestWithParam<VisibleCase>
{};

TEST_P(VisibleTextTest, KeepsWhatAReaderSees)
{
    EXPECT_EQ(visibleTextOfHtml(GetParam().html), GetParam().expected);
}

// Block tags such as br and div become one space while inline tags vanish. A script ends only at a
// real closing tag, even one with a space before '>', and not at the split string inside it.
// Named, decimal and hex entities decode to UTF-8, unknown ones stay as written, and &#0; becomes
// a replacement character. A '<' followed by a space or a digit stays text.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleTextTest,
    testing::Values(VisibleCase{"tagsRemoved", "<p>Verify <b>your</b> account</p>", "Verify your account"},
                    VisibleCase{"blockTagsSeparate", "one<br>two<div>three</div>", "one two three"},
                    VisibleCase{"scriptAndStyleDropped",
                                "<style>p{color:red}</style>a<script>var s='</scr'+'ipt>';</script >b", "ab"},
                    VisibleCase{"commentDropped", "x<!-- verify your account -->y", "xy"},
                    VisibleCase{"entitiesDecoded", "Tom &amp; Jerry&nbsp;&lt;3 &#25903;&#x4ED8; &bogus; &#0;",
                                "Tom & Jerry <3 \xE6\x94\xAF\xE4\xBB\x98 &bogus; \xEF\xBF\xBD"},
                    VisibleCase{"quotedGreaterThanInAttribute", "<img alt=\"a > b\">text", "text"},
                    VisibleCase{"unterminatedTagSwallowsRest", "before<div class=\"x", "before"},
                    VisibleCase{"unterminatedScriptSwallowsRest", "before<script>alert(1)", "before"},
                    VisibleCase{"lessThanInProse", "a < b and 3<4", "a < b and 3<4"}),
    [](const testing::TestParamInfo<VisibleCase> &info) { return std::string(info.param.name); });

TEST(ExtractLinks, ReadsHrefAndVisibleText)
{
    // The fixture mixes tag and attribute names in any case with single-quoted, double-quoted and
    // unquoted values. An &amp; is decoded and a tab is removed from the href, nested tags are
    // flattened into the link text, and an anchor left open is ended by the next <a. Anchors
    // without href, and tags that merely start with "a", give nothing, which leaves five links.
    const std::string html =
        "<p><A class=btn HREF='https://evil.example/a?x=1&amp;y=2'>www.paypal.com</A>"
        "<a href=\"ht\ttps://x.example\">tab</a>"
        "<a name=top>no href</a>"
        "<abbr title=x>not a link</abbr>"
        "<a href=https://unquoted.example/p>Open <b>https://bank.example/login</b></a>"
        "<a href=\"https://open.example\">never closed<a href=\"https://next.example\">next</a>";
    const std::vector<HtmlLink> links = extractLinks(html, 10);
    ASSERT_EQ(links.size(), 5U);
    EXPECT_EQ(links[0].href, "https://evil.example/a?x=1&y=2");
    EXPECT_EQ(links[0].visibleText, "www.paypal.com");
    EXPECT_EQ(links[1].href, "https://x.example");
    EXPECT_EQ(links[2].href, "https://unquoted.example/p");
    EXPECT_EQ(links[2].visibleText, "Open https://bank.example/login");
    EXPECT_EQ(links[3].visibleText, "never closed");
    EXPECT_EQ(links[4].href, "https://next.example");
}

TEST(ExtractLinks, StopsAtTheLimit)
{
    std::string html;
    for (int i = 0; i < 50; ++i) {
        html += "<a href=\"https://e.example/" + std::to_string(i) + "\">x</a>";
    }
    // Fifty anchors with a limit of seven give exactly seven.
    EXPECT_EQ(extractLinks(html, 7).size(), 7U);
}

TEST(UrlHosts, FindsUrlsInPlainText)
{
    // Hosts come back lower-cased, without the path or the trailing comma, and the ftp URL is
    // skipped.
    const std::vector<std::string> hosts = urlHostsInText(
        "Go to http://203.0.113.7/login or HTTPS://Shop.Example/x, not ftp://files.example", 10);
    EXPECT_EQ(hosts, (std::vector<std::string>{"203.0.113.7", "shop.example"}));
}

TEST(LooksLikeHtml, NeedsRealTags)
{
    // Real tag names count in any case; an address in angle brackets and a comparison like "1 < 2"
    // do not.
    EXPECT_TRUE(looksLikeHtml("<HTML><body>x</body></HTML>"));
    EXPECT_TRUE(looksLikeHtml("Hello<br>there"));
    EXPECT_FALSE(looksLikeHtml("Write to <bob@example.org> if 1 < 2"));
}

} // namespace
} // namespace roruvidor::analysis
