// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectPaths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks three path helpers against tables of literal paths: one shortens a path to be relative to
// the project, one turns it back into a full path, and one builds a sibling file name. Each helper
// has its own fixture class and table, all sharing this row type. The expected results depend on
// the text of the paths, as the tests create none of these files. For the sibling helper, Path
// carries the new extension without its dot.
struct PathCase {
    const char* Project;
    const char* Path;
    const char* Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as PathCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.Project << "\", \"" << c.Path << '"';
}

class MakeProjectRelativeTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(MakeProjectRelativeTest, RelativeOnlyInsideTheProjectFolder) {
    EXPECT_EQ(MakeProjectRelative(GetParam().Project, GetParam().Path), GetParam().Expected);
}

// The /pq row rules out a bare prefix test, because "/pq/list.txt" also begins with "/p". The
// dotted rows need both sides normalised before comparing: "/q/../p" is the folder "/p". An empty
// path stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeProjectRelativeTest,
    ::testing::Values(PathCase{"/p/news.prj", "/p/list.txt", "list.txt"},
                      PathCase{"/p/news.prj", "/p/data/list.txt", "data/list.txt"},
                      PathCase{"/p/news.prj", "/p/data/../list.txt", "list.txt"},
                      PathCase{"/p/news.prj", "/q/list.txt", "/q/list.txt"},
                      PathCase{"/p/news.prj", "/pq/list.txt", "/pq/list.txt"},
                      PathCase{"/p/./news.prj", "/p/list.txt", "list.txt"},
                      PathCase{"/q/../p/news.prj", "/p/list.txt", "list.txt"},
                      PathCase{"/p/news.prj", "", ""}));

class ResolveProjectPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResolveProjectPathTest, RelativeValuesAreTakenFromTheProjectFolder) {
    EXPECT_EQ(ResolveProjectPath(GetParam().Project, GetParam().Path), GetParam().Expected);
}

// Joining gives "/p/../up/list.txt", which must come back normalised as "/up/list.txt". With no
// project path there is no folder to start from, so the value is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveProjectPathTest,
    ::testing::Values(PathCase{"/p/news.prj", "list.txt", "/p/list.txt"},
                      PathCase{"/p/news.prj", "../up/list.txt", "/up/list.txt"},
                      PathCase{"/p/sub/../news.prj", "list.txt", "/p/list.txt"},
                      PathCase{"/p/news.prj", "/abs/list.txt", "/abs/list.txt"},
                      PathCase{"", "list.txt", "list.txt"}));

class DeriveSiblingPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DeriveSiblingPathTest, ReplacesAThreeLetterExtensionOrAppends) {
    EXPECT_EQ(DeriveSiblingPath(GetParam().Project, GetParam().Path), GetParam().Expected);
}

// The extension ".project" is longer than three letters, so the new one is appended. In the last
// row ".bcd" belongs to a folder, so only a dot after the last slash may count.
INSTANTIATE_TEST_SUITE_P(Cases, DeriveSiblingPathTest,
                         ::testing::Values(PathCase{"/p/news.prj", "prh", "/p/news.prh"},
                                           PathCase{"/p/NEWS.PRJ", "txt", "/p/NEWS.txt"},
                                           PathCase{"/p/news", "prh", "/p/news.prh"},
                                           PathCase{"/p/news.project", "prh",
                                                    "/p/news.project.prh"},
                                           PathCase{"/p/a.bcd/news", "prh", "/p/a.bcd/news.prh"}));

}  // namespace
