// A mailing list's footer told apart from what was posted to the list.
#include "analysis/list_boilerplate.h"

#include <gtest/gtest.h>
#include <string>

namespace roruvidor::analysis {
namespace {

// The post itself, ending in a newline; every case appends a footer or other text to it.
const std::string kPost = "Has anyone got the new driver working on a laptop?\n\nI tried twice.\nSean\n";

// Header names are given in lower case; a non-blank list-id marks the message as list mail.
const std::vector<HeaderField> kList = {{"list-id", "Linux users <users.lists.example.org>"}};

struct FooterCase
{
    const char *name;
    std::vector<HeaderField> headers;
    std::string text;
    std::string posted;
};

class PostedText : public ::testing::TestWithParam<FooterCase>
{};

TEST_P(PostedText, LeavesOutOnlyTheListsFooter)
{
    EXPECT_EQ(postedText(GetParam().text, GetParam().headers), GetParam().posted);
}

// A divider line, the list name and its listinfo link.
const std::string kMailman = "_______________________________________________\nUsers mailing list\n"
                             "https://lists.example.org/mailman/listinfo/users\n";
// "-- " followed by a newline is the signature divider, and the list footer sits under it.
const std::string kSignatureFooter = "-- \nLinux users: users@lists.example.org\nhttps://lists.example.org/ "
                                     "for (un)subscription information.\n";
const std::string kSponsor =
    "------------------------ Groups Sponsor ---------------------~-->\n4 DVDs Free\n"
    "http://click.example.com/a\n-------------------------------------~->\n\n"
    "To unsubscribe from this group, send an email to:\nusers-unsubscribe@groups.example\n\n"
    "Your use of Groups is subject to http://groups.example/terms/\n";
// The leading newline leaves a blank line, so this link stands as its own last paragraph.
const std::string kLinkParagraph = "\nhttps://lists.example.org/mailman/listinfo/users\n";
// 1501 bytes that push a divider far from the end of the text.
const std::string kLongText = std::string(1500, 'a') + "\n";

// A footer is cut only when some list header is present, and the blank line before a cut footer
// stays in the post. A divider without list words, a divider far up and a last paragraph of over
// 500 bytes all stay. A message of one paragraph is kept whole.
INSTANTIATE_TEST_SUITE_P(
    Table, PostedText,
    ::testing::Values(
        FooterCase{"MailmanFooter", kList, kPost + kMailman, kPost},
        FooterCase{"FooterAfterSignatureDivider", kList, kPost + "\n" + kSignatureFooter, kPost + "\n"},
        FooterCase{"SponsorBlockAndUnsubscribeParagraph",
                   {{"list-unsubscribe", "<mailto:u@groups.example>"}},
                   kPost + kSponsor,
                   kPost},
        FooterCase{"ShortLastParagraphWithoutDivider",
                   {{"list-post", "<mailto:users@lists.example.org>"}},
                   kPost + kLinkParagraph,
                   kPost + "\n"},
        FooterCase{"NoListHeadersKeepsEverything", {}, kPost + kMailman, kPost + kMailman},
        FooterCase{"EmptyListHeaderIsNoList", {{"list-id", "  "}}, kPost + kMailman, kPost + kMailman},
        FooterCase{"DividerInThePostWithoutListWords", kList, kPost + "----------\nMy notes follow.\n",
                   kPost + "----------\nMy notes follow.\n"},
        FooterCase{"DividerTooFarUpBelongsToThePost", kList,
                   kPost + "----------\n" + kLongText + kLinkParagraph,
                   kPost + "----------\n" + kLongText + "\n"},
        FooterCase{"LongLastParagraphIsPosted", kList, kPost + "\nunsubscribe " + std::string(500, 'b'),
                   kPost + "\nunsubscribe " + std::string(500, 'b')},
        FooterCase{"OneParagraphIsAllPosted", kList, "Please unsubscribe me from this list.",
                   "Please unsubscribe me from this list."}),
    [](const ::testing::TestParamInfo<FooterCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace roruvidor::analysis
