// SPDX-License-Identifier: GPL-3.0-or-later
// The e-mail field is the list's field of the name the project keeps, wherever it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"

namespace {

class EmailFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Start({})) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.Write({{"Ann", "ann@example.com"}, {"Bob", "bob@example.com"}}, "Hello",
                      "Dear [[First]]");
    }
    void SetKey(const std::string& key, const std::string& value) {
        ASSERT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", key, value));
    }

    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};
};

// A list whose header no longer has the field (renamed, read with another delimiter) or a
// project that never chose one: stopped before connecting, exit 10, the fields named one by
// one, nothing marked.
TEST_F(EmailFieldTest, AFieldTheListLacksStopsTheRunBeforeConnecting) {
    const struct {
        const char* Case;
        std::string List;
        int Type;
        std::string Name;
        int Index;
        std::string Said;
    } cases[] = {
        {"renamed", "First\tMail\nAnn\tann@example.com\nBob\tbob@example.com\n", ListTypeTab,
         "Email", 1, "The list has no field named \"Email\" (fields: \"First\", \"Mail\")"},
        {"delimiter changed", "First;Email\nAnn;ann@example.com\nBob;bob@example.com\n",
         ListTypeCsv, "Email", 1,
         "The list has no field named \"Email\" (fields: \"First;Email\")"},
        {"never chosen", "First\tEmail\nAnn\tann@example.com\nBob\tbob@example.com\n", ListTypeTab,
         "", -1, "No e-mail field is chosen for the list (fields: \"First\", \"Email\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Project.Dir.Write("list.txt", c.List);
        SetKey("DBFileType", std::to_string(c.Type));
        SetKey("DBDelimiter", "comma");
        SetKey("EmailFieldString", c.Name);
        SetKey("EmailFieldIndex", std::to_string(c.Index));
        const auto run = Project.Run({"send", Project.ProjectPath});
        EXPECT_EQ(run.ExitCode, 10) << run.Err;
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
        EXPECT_EQ(Server.ReceivedCount(), 0u);
        EXPECT_EQ(Project.Statuses(2), (std::vector<int>{StatusNone, StatusNone}));
        EXPECT_EQ(Project.SendLog().find("Index="), std::string::npos);
    }
}

// Columns moved or one inserted: the field of the kept name is used (the leftmost of equal
// names), its new place is written to the project and said once, and placeholders go by name.
TEST_F(EmailFieldTest, TheFieldIsFollowedByItsNameWhenTheColumnsMove) {
    const struct {
        const char* Case;
        std::string List;
        int Place;
    } cases[] = {
        {"moved", "Email\tFirst\nann@example.com\tAnn\nbob@example.com\tBob\n", 0},
        {"inserted", "First\tPhone\tEmail\nAnn\t1\tann@example.com\nBob\t2\tbob@example.com\n", 2},
        // Phone is kept: a field that is gone would make the records sent before others.
        {"two of the name",
         "Email\tFirst\tPhone\tEmail\nann@example.com\tAnn\t1\tann.backup@example.net\n"
         "bob@example.com\tBob\t2\tbob.backup@example.net\n",
         0},
    };
    std::size_t received = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Project.Dir.Write("list.txt", c.List);
        SetKey("EmailFieldIndex", "1");
        // A dry run follows the field too, and leaves the project file as it was.
        const std::string before = CTempDir::Read(Project.ProjectPath);
        const auto dry = Project.Run(
            {"send", Project.ProjectPath, "--again", "--dry-run", Project.Dir.File("dry")});
        EXPECT_EQ(dry.ExitCode, 0) << dry.Err;
        EXPECT_NE(dry.Err.find("has moved"), std::string::npos) << dry.Err;
        EXPECT_EQ(CTempDir::Read(Project.ProjectPath), before);
        const auto run = Project.Run({"send", Project.ProjectPath, "--again"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        const std::string moved =
            "The e-mail field \"Email\" has moved in the list, from field 1 "
            "to field " +
            std::to_string(c.Place);
        EXPECT_NE(run.Err.find(moved), std::string::npos) << run.Err;
        EXPECT_EQ(GetProfileInt(Project.ProjectPath, "Settings", "EmailFieldIndex", -1), c.Place);
        const auto mails = Server.Received();
        ASSERT_EQ(mails.size(), received + 2);
        EXPECT_EQ(mails[received].RcptTo, std::vector<std::string>{"ann@example.com"});
        EXPECT_EQ(mails[received].Header("To"), "ann@example.com");
        EXPECT_NE(mails[received].Data.find("Dear Ann"), std::string::npos);
        EXPECT_EQ(mails[received + 1].RcptTo, std::vector<std::string>{"bob@example.com"});
        received = mails.size();
        // Said once: the project knows the new place.
        const auto again = Project.Run({"list", Project.ProjectPath});
        EXPECT_EQ(again.ExitCode, 0) << again.Err;
        EXPECT_EQ(again.Err.find("has moved"), std::string::npos) << again.Err;
    }
}

}  // namespace
