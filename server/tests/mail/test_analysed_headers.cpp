// The headers the analyser reads are taken from an arriving message unfolded and capped, kept as lines in
// the messages table and read back as they were.
#include "accounts/eml_import.h"
#include "mail/analysed_headers.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;
using roruvidor::analysis::HeaderField;

namespace {

// The test expects `parseEml` to keep only the List-Id, List-Unsubscribe, Precedence and
// Message-ID fields, in arrival order and with lower-case names. From, To, Subject and
// X-Spam-Status are dropped, and folded continuation lines are joined into one value.
TEST(AnalysedHeaders, ImportKeepsTheListIdentityUnfoldedAndNothingElse)
{
    const std::string eml = "From: News <news@shop.test>\r\n"
                            "To: reader@example.test\r\n"
                            "Subject: Weekly\r\n"
                            "List-Id: Shop news\r\n <news.shop.test>\r\n"
                            "List-Unsubscribe: <http://shop.test/u?x=1>,\r\n\t<mailto:leave@shop.test>\r\n"
                            "Precedence: bulk\r\n"
                            "X-Spam-Status: No\r\n"
                            "Message-ID: <abc@mailer.shop.test>\r\n"
                            "\r\n"
                            "Hello\r\n";
    const auto parsed = parseEml(eml);
    ASSERT_TRUE(parsed);
    // The expected values carry single spaces where the source had a line break plus indentation.
    const std::vector<HeaderField> expected = {
        {"list-id", "Shop news <news.shop.test>"},
        {"list-unsubscribe", "<http://shop.test/u?x=1>, <mailto:leave@shop.test>"},
        {"precedence", "bulk"},
        {"message-id", "<abc@mailer.shop.test>"}};
    ASSERT_EQ(parsed->headers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(parsed->headers[i].name, expected[i].name);
        // Folding leaves white space behind; what matters is one line with the same words.
        std::string value = parsed->headers[i].value;
        // Each pass removes one space from the first double space and searches again from the
        // start, so any run of spaces shrinks to one; for example, "Shop news  <news.shop.test>"
        // becomes "Shop news <news.shop.test>".
        for (std::size_t at = value.find("  "); at != std::string::npos; at = value.find("  "))
            value.erase(at, 1);
        EXPECT_EQ(value, expected[i].value);
    }
}

// 200 copies of "é" make a 400-byte List-Id value. The test expects it cut to between 298 and 300
// bytes with an even length, so a cap that would fall inside a two-byte character ends one byte
// earlier instead.
TEST(AnalysedHeaders, AHugeValueIsCutOnACharacterBoundary)
{
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "é"; // two bytes each
    // List-Id is the only kept field here, so the capped value is the last entry.
    const auto parsed = parseEml("From: a@b.test\r\nList-Id: " + name + "\r\n\r\nbody\r\n");
    ASSERT_TRUE(parsed);
    ASSERT_FALSE(parsed->headers.empty());
    const std::string &value = parsed->headers.back().value;
    EXPECT_LE(value.size(), 300u);
    EXPECT_GE(value.size(), 298u);
    EXPECT_EQ(value.size() % 2, 0u) << "no half character at the end";
}

// `headers` is written with `headerLines` and `readBack` is what `parseHeaderLines` is expected to
// return from that text.
struct LinesCase
{
    const char *name;
    std::vector<HeaderField> headers;
    std::vector<HeaderField> readBack;
};

class HeaderLines : public ::testing::TestWithParam<LinesCase>
{};

TEST_P(HeaderLines, ReadBackAsStored)
{
    const std::vector<HeaderField> back = parseHeaderLines(headerLines(GetParam().headers));
    ASSERT_EQ(back.size(), GetParam().readBack.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].name, GetParam().readBack[i].name);
        EXPECT_EQ(back[i].value, GetParam().readBack[i].value);
    }
}

// Names come back in lower case. CR and LF inside a value each become a space, so
// "a\r\nprecedence: bulk" stays one list-id value rather than yielding a second field. A colon
// after the first one stays part of the value.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderLines,
    ::testing::Values(LinesCase{"None", {}, {}},
                      LinesCase{"Plain",
                                {{"list-id", "<a.b>"}, {"precedence", "list"}},
                                {{"list-id", "<a.b>"}, {"precedence", "list"}}},
                      LinesCase{"NamesLowerCase", {{"X-Mailer", "Mutt"}}, {{"x-mailer", "Mutt"}}},
                      LinesCase{"LineBreaksInAValueBecomeSpaces",
                                {{"list-id", "a\r\nprecedence: bulk"}},
                                {{"list-id", "a  precedence: bulk"}}},
                      LinesCase{"ColonInAValueStays",
                                {{"list-post", "<mailto:a@b.test>"}},
                                {{"list-post", "<mailto:a@b.test>"}}}),
    [](const ::testing::TestParamInfo<LinesCase> &info) { return std::string(info.param.name); });

// "garbage" has no colon, ": no name" has an empty name, and the blank lines hold nothing, so only
// the list-id line survives.
TEST(HeaderLines, LinesWithoutANameAreSkipped)
{
    const std::vector<HeaderField> back = parseHeaderLines("garbage\n: no name\nlist-id: <x.y>\n\n");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, "list-id");
    EXPECT_EQ(back[0].value, "<x.y>");
}

} // namespace
