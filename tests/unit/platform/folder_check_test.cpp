// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FolderCheck.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

// Checks the test of whether a path lies inside a folder, and the resolving of paths it is
// compared with. The fixture builds a small tree with links for each case, and the table names
// paths in it together with the expected answer. A separate test looks at RealPathOf for links,
// for files that do not exist yet and for the empty path.
struct CFolderCase {
    const char* Path;  // relative to the test's root
    bool Inside;       // of the root's folder "project"
};

// root/project holds a file, a link to a file outside, a link to a folder outside, and a link
// to a file inside; root/projects-old is a sibling whose name starts like the folder's.
class FolderCheckTest : public ::testing::TestWithParam<CFolderCase> {
protected:
    void SetUp() override {
        Dir.Write("project/list.txt", "x");
        Dir.Write("outside.txt", "secret");
        Dir.Write("projects-old/list.txt", "x");
        fs::create_symlink(Dir.File("outside.txt"), Dir.File("project/link-out.txt"));
        // Points at the root itself, the parent of "project", so whatever is reached through it
        // counts as outside, even a file not there yet.
        fs::create_symlink(Dir.Path(), Dir.File("project/link-dir"));
        // A relative target is looked up from the link's own folder, so this leads to
        // project/list.txt.
        fs::create_symlink("list.txt", Dir.File("project/link-in.txt"));
    }
    CTempDir Dir;
};

TEST_P(FolderCheckTest, PathsAreJudgedWithTheirLinksFollowed) {
    const CFolderCase& c = GetParam();
    EXPECT_EQ(LiesInsideFolder(Dir.File(c.Path), Dir.File("project")), c.Inside) << c.Path;
}

// The folder does not lie inside itself, with or without a final slash. The "projects-old" case
// fails if the paths are compared as bare text without regard to where a folder name ends.
INSTANTIATE_TEST_SUITE_P(Paths, FolderCheckTest,
                         ::testing::Values(CFolderCase{"project/list.txt", true},
                                           CFolderCase{"project/not-there-yet.prh", true},
                                           CFolderCase{"project/sub/../list.txt", true},
                                           CFolderCase{"project/link-in.txt", true},
                                           CFolderCase{"project/../outside.txt", false},
                                           CFolderCase{"project/link-out.txt", false},
                                           CFolderCase{"project/link-dir/outside.txt", false},
                                           CFolderCase{"project/link-dir/new-file", false},
                                           CFolderCase{"projects-old/list.txt", false},
                                           CFolderCase{"project", false},
                                           CFolderCase{"project/", false},
                                           CFolderCase{"outside.txt", false}));

TEST(RealPathTest, ResolvesLinksAndKeepsWhatIsNotThereYet) {
    CTempDir dir;
    dir.Write("real/a.txt", "x");
    fs::create_symlink(dir.File("real"), dir.File("alias"));
    // The temporary folder may itself be reached through a link, so the expected paths start from
    // its resolved form.
    const std::string real = fs::canonical(dir.File("real")).string();
    EXPECT_EQ(RealPathOf(dir.File("alias/a.txt")), real + "/a.txt");
    // "x" does not exist, yet "x/.." still cancels out, and only the link before it is replaced.
    EXPECT_EQ(RealPathOf(dir.File("alias/x/../new.prh")), real + "/new.prh");
    EXPECT_EQ(RealPathOf(""), "");
}

}  // namespace
