/*
 * Checks how IMAP folders, each given as a name, a special-use attribute and a selectable flag,
 * map to the role strings the mail sync uses. It also checks how modified UTF-7 folder names
 * decode to UTF-8, and how foldersByRole picks one folder per role. The table-driven suite sends
 * each RoleCase through folderRole, where an empty role means the folder gets none.
 */
#include "mailsync/folder_roles.h"

#include <gtest/gtest.h>

namespace roruvidor::server {
namespace {

// One table row holds folderRole's three inputs in the order it takes them, plus the role it must
// return.
struct RoleCase
{
    const char *name;
    const char *specialUse;
    bool selectable;
    const char *role;
};

class FolderRoleTest : public ::testing::TestWithParam<RoleCase>
{};

TEST_P(FolderRoleTest, NamesTheRole)
{
    const RoleCase &c = GetParam();
    // Streaming the name labels the row that failed.
    EXPECT_EQ(folderRole({c.name, c.specialUse, c.selectable}), c.role) << c.name;
}

// The rows fix the precedence. A special-use attribute decides the role whatever the name. A known
// name decides it when the attribute is empty, with INBOX matched in any case. A folder that is
// not selectable gets no role even with a matching name, and so does an unmapped attribute such as
// \All.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderRoleTest,
    ::testing::Values(RoleCase{"INBOX", "", true, "inbox"}, RoleCase{"inbox", "", true, "inbox"},
                      RoleCase{"Anything", "\\Sent", true, "sent"}, RoleCase{"Stuff", "\\Junk", true, "spam"},
                      RoleCase{"Bin", "\\Trash", true, "trash"},
                      RoleCase{"Old", "\\Archive", true, "archive"},
                      RoleCase{"Entw&APw-rfe", "\\Drafts", true, "drafts"},
                      RoleCase{"Sent Items", "", true, "sent"}, RoleCase{"INBOX.Sent", "", true, "sent"},
                      RoleCase{"[Gmail]/Sent Mail", "", true, "sent"},
                      RoleCase{"Deleted Messages", "", true, "trash"},
                      RoleCase{"Junk E-mail", "", true, "spam"}, RoleCase{"Bulk Mail", "", true, "spam"},
                      // Chinese providers' names, as IMAP's modified UTF-7 sends them
                      RoleCase{"&XfJT0ZAB-", "", true, "sent"},    // 已发送
                      RoleCase{"&g0l6P3ux-", "", true, "drafts"},  // 草稿箱
                      RoleCase{"&V4NXPpCuTvY-", "", true, "spam"}, // 垃圾邮件
                      RoleCase{"&XfJSIJZk-", "", true, "trash"},   // 已删除
                      // folders RoruvIdor does not show
                      RoleCase{"[Gmail]", "", false, ""}, RoleCase{"Sent", "", false, ""},
                      RoleCase{"Projects", "", true, ""}, RoleCase{"[Gmail]/All Mail", "\\All", true, ""}));

// A '&-' pair is a literal ampersand. A shift sequence with no closing '-', or with a character
// outside the base64 alphabet, is returned unchanged.
TEST(FolderNames, DecodeModifiedUtf7)
{
    EXPECT_EQ(decodeFolderName("&XfJT0ZAB-"), "已发送");
    EXPECT_EQ(decodeFolderName("Entw&APw-rfe"), "Entwürfe");
    EXPECT_EQ(decodeFolderName("A&-B"), "A&B");
    EXPECT_EQ(decodeFolderName("Plain"), "Plain");
    // A broken encoding is kept as it is rather than guessed at.
    EXPECT_EQ(decodeFolderName("&XfJT0ZAB"), "&XfJT0ZAB");
    EXPECT_EQ(decodeFolderName("&*-"), "&*-");
}

// The special-use folder wins the role even though the plainly named Sent comes first. A role no
// folder claims is absent from the map rather than mapped to an empty name.
TEST(FolderNames, SpecialUseWinsOverAName)
{
    const auto byRole =
        foldersByRole({{"Sent", "", true}, {"Sent Messages", "\\Sent", true}, {"INBOX", "", true}});
    EXPECT_EQ(byRole.at("sent"), "Sent Messages");
    EXPECT_EQ(byRole.at("inbox"), "INBOX");
    EXPECT_FALSE(byRole.contains("trash"));
}

} // namespace
} // namespace roruvidor::server
