/*
 * Checks that displaySafe turns any bytes into valid, single-spaced text cut to a limit, that
 * isValidUtf8 tells well-formed UTF-8 from broken, and how findPhrase and containsWord differ at
 * word boundaries.
 */
#include "analysis/text_utils.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

struct DisplayCase
{
    const char *name;
    std::string input;
    std::size_t limit;
    std::string expected;
};

class DisplaySafeTest : public testing::TestWithParam<DisplayCase>
{};

TEST_P(DisplaySafeTest, GivesShortValidText)
{
    const DisplayCase &c = GetParam();
    const std::string shown = displaySafe(c.input, c.limit);
    EXPECT_EQ(shown, c.expected);
    // Each output also goes through isValidUtf8, so the two functions check each other.
    EXPECT_TRUE(isValidUtf8(shown));
}

// Each invalid byte gets its own replacement sequence and valid bytes after it survive; the limit
// counts code points, so seven Chinese characters cut at three keep nine bytes, and a cut adds an
// ellipsis beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySafeTest,
    testing::Values(DisplayCase{"plain", "paypal.com", 80, "paypal.com"},
                    DisplayCase{"invalidBytesReplaced", "ab\xFF\xC3(cd", 80, "ab\xEF\xBF\xBD\xEF\xBF\xBD(cd"},
                    DisplayCase{"truncatedSequenceAtEnd", "ab\xE4\xB8", 80, "ab\xEF\xBF\xBD"},
                    DisplayCase{"overlongSlashRejected", "a\xC0\xAF", 80, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                    DisplayCase{"controlsAndBidiDropped",
                                "invoice\xE2\x80\xAE"
                                "fdp.exe\x01",
                                80, "invoicefdp.exe"},
                    DisplayCase{"whiteSpaceCollapsed", "  a \n\t b  ", 80, "a b"},
                    DisplayCase{"cutWithEllipsis", "abcdefgh", 5, "abcde\xE2\x80\xA6"},
                    DisplayCase{"chineseCountsCodePoints", "支付宝安全中心", 3, "支付宝\xE2\x80\xA6"}),
    [](const testing::TestParamInfo<DisplayCase> &info) { return std::string(info.param.name); });

TEST(Utf8Validation, AcceptsWellFormedAndRejectsBroken)
{
    EXPECT_TRUE(isValidUtf8("plain ascii"));
    EXPECT_TRUE(isValidUtf8("紧急通知 \xF0\x9F\x94\x92 \xEF\xBF\xBD"));
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
    EXPECT_FALSE(isValidUtf8("\x80"));
    // The same cut-short sequence that displaySafe replaces in truncatedSequenceAtEnd.
    EXPECT_FALSE(isValidUtf8("\xE4\xB8"));
}

struct PhraseCase
{
    const char *name;
    std::string text;
    std::string phrase;
    bool phraseFound;
    bool wordFound;
};

class PhraseMatchTest : public testing::TestWithParam<PhraseCase>
{};

TEST_P(PhraseMatchTest, RespectsWordBoundaries)
{
    const PhraseCase &c = GetParam();
    // findPhrase needs a word boundary only before the phrase, containsWord on both sides: "reply
    // urgently" is found by the first only, and "fresh pineapple" by neither, as "apple" starts
    // inside a word.
    EXPECT_EQ(findPhrase(c.text, c.phrase) != std::string_view::npos, c.phraseFound);
    EXPECT_EQ(containsWord(c.text, c.phrase), c.wordFound);
}

// A miss inside a word does not end the search: in "pineapple and apple" both find the later whole
// word.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseMatchTest,
    testing::Values(PhraseCase{"atStart", "urgent: reply", "urgent", true, true},
                    PhraseCase{"suffixAllowedForPhrase", "reply urgently", "urgent", true, false},
                    PhraseCase{"insideWordRefused", "shopping pin", "pin", true, true},
                    PhraseCase{"onlyInsideWord", "shopping", "pin", false, false},
                    PhraseCase{"pineapple", "fresh pineapple", "apple", false, false},
                    PhraseCase{"applesauce", "applesauce", "apple", true, false},
                    PhraseCase{"laterOccurrenceCounts", "pineapple and apple", "apple", true, true},
                    PhraseCase{"chineseInsideText", "您的账户将被冻结", "将被冻结", true, true}),
    [](const testing::TestParamInfo<PhraseCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace roruvidor::analysis
