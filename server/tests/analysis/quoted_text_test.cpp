/*
 * Checks the quoted-text helpers. isReplyOrForwardSubject spots reply and forward prefixes,
 * ownWords keeps what the writer added before any quoted or forwarded part, and quoteStart gives
 * the offset where quoting begins, or npos when there is none.
 */
#include "analysis/quoted_text.h"

#include <gtest/gtest.h>

namespace roruvidor::analysis {
namespace {

struct SubjectCase
{
    const char *subject;
    bool reply;
};

class ReplySubjectTest : public testing::TestWithParam<SubjectCase>
{};

TEST_P(ReplySubjectTest, RecognisesRepliesAndForwards)
{
    EXPECT_EQ(isReplyOrForwardSubject(GetParam().subject), GetParam().reply) << GetParam().subject;
}

// The prefix may follow spaces or a bracketed list tag and may use a full-width colon; "re" inside
// a word does not count.
INSTANTIATE_TEST_SUITE_P(Cases, ReplySubjectTest,
                         testing::Values(SubjectCase{"re: lunch", true}, SubjectCase{"  fwd: slides", true},
                                         SubjectCase{"[dev-list] re: build", true},
                                         SubjectCase{"回复：会议", true},
                                         SubjectCase{"report on re-use", false},
                                         SubjectCase{"[dev-list] new build", false}, SubjectCase{"", false}));

struct OwnWordsCase
{
    const char *name;
    std::string text;
    std::string own;
};

class OwnWordsTest : public testing::TestWithParam<OwnWordsCase>
{};

TEST_P(OwnWordsTest, LeavesOutTheQuotedMessage)
{
    EXPECT_EQ(ownWords(GetParam().text), GetParam().own);
}

// Input here is already lower case, and each kept line comes back ending in a newline. Lines
// starting with '>' after optional spaces are dropped while later own lines stay. A line ending in
// "wrote:", or an original or forwarded message divider, ends the writer's own words.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnWordsTest,
    testing::Values(
        OwnWordsCase{"plain", "hello\nthere", "hello\nthere\n"},
        OwnWordsCase{"angleQuotes", "yes.\n> verify your account\n  > now\nbye", "yes.\nbye\n"},
        OwnWordsCase{"wroteHeading", "agreed.\non monday, kim wrote:\nplease pay now", "agreed.\n"},
        OwnWordsCase{"wroteInsideALine", "he wrote: nothing\nok", "he wrote: nothing\nok\n"},
        OwnWordsCase{"outlookHeading", "see below\n-----original message-----\nfrom: x", "see below\n"},
        OwnWordsCase{"forwardHeading", "fyi\n---------- forwarded message ---------\nurgent", "fyi\n"}),
    [](const testing::TestParamInfo<OwnWordsCase> &info) { return std::string(info.param.name); });

TEST(QuotedText, QuoteStartIsNposWithoutAHeading)
{
    EXPECT_EQ(quoteStart("just a note"), std::string_view::npos);
    // For HTML the quote starts at the blockquote tag, 9 bytes in, which is the length of
    // "<p>hi</p>".
    EXPECT_EQ(quoteStart("<p>hi</p><blockquote>old</blockquote>"), 9U);
}

} // namespace
} // namespace roruvidor::analysis
