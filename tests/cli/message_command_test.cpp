// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli message: the project's message options, printed and changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRunner.h"
#include "platform/ProfileFile.h"
#include "project/MessageOptions.h"
#include "support/TestFrontEnd.h"

namespace {

class MessageCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTabProject project;
        project.List = "First\tEmail\nAnn\tann@example.com\n";
        project.Subject = "Hello";
        project.Body = "Dear [[First]]";
        project.SelectedCount = 1;
        project.EmailFieldIndex = 1;
        Project = WriteTabProject(Dir, "news", project);
    }
    CCliResult Message(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", Dir.File("settings.ini"), "message", Project});
        return RunCli(args, Dir.Path().string());
    }
    CTempDir Dir;
    std::string Project;
};

TEST_F(MessageCommandTest, WithoutOptionsPrintsTheDefaultsAndWritesNothing) {
    const std::string before = CTempDir::Read(Project);
    const CCliResult r = Message({});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Cc=\nBcc=\nReplyTo=\nSubjectPlaceholders=off\nFormat=text\nTrailer=on\n");
    EXPECT_EQ(CTempDir::Read(Project), before);
}

TEST_F(MessageCommandTest, OptionsGoIntoTheProjectAndOnlyTheGivenOnesChange) {
    const std::string message = CTempDir::Read(Dir.File("news.txt"));
    CCliResult r =
        Message({"--cc", "Boss <boss@example.com>, [[Email]]", "--bcc", "archive@example.com",
                 "--reply-to", "desk@example.com", "--subject-placeholders", "on", "--format",
                 "markdown", "--header", "X-Campaign: spring", "--list-unsubscribe",
                 "https://example.com/u/[[Email]], mailto:leave@example.com", "--trailer", "off"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    CMessageOptions expected;
    expected.Cc = "Boss <boss@example.com>, [[Email]]";
    expected.Bcc = "archive@example.com";
    expected.ReplyTo = "desk@example.com";
    expected.SubjectPlaceholders = true;
    expected.Format = BodyFormat::Markdown;
    expected.Headers = {
        {"X-Campaign", "spring"},
        {"List-Unsubscribe", "<https://example.com/u/[[Email]]>, <mailto:leave@example.com>"},
        {"List-Unsubscribe-Post", "List-Unsubscribe=One-Click"}};
    expected.Trailer = false;
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Project)), expected);
    // The message file is not rewritten.
    EXPECT_EQ(CTempDir::Read(Dir.File("news.txt")), message);

    r = Message({"--format", "html", "--header", ""});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    expected.Format = BodyFormat::Html;
    // The unsubscribe lines are --list-unsubscribe's: --header leaves them.
    expected.Headers.erase(expected.Headers.begin());
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Project)), expected);
    EXPECT_NE(r.Out.find("Format=html\n"), std::string::npos) << r.Out;

    // A mailto target alone asks for no one-click line.
    r = Message({"--list-unsubscribe", "mailto:leave@example.com"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Project)).Headers,
              (std::vector<CHeaderLine>{{"List-Unsubscribe", "<mailto:leave@example.com>"}}));
}

// --header, --list-unsubscribe and --list-id each change their own lines only.
TEST_F(MessageCommandTest, ListLinesAndOtherHeaderLinesKeepEachOther) {
    ASSERT_EQ(Message({"--list-unsubscribe", "https://example.com/u/[[Email]]"}).ExitCode, 0);
    CCliResult r = Message({"--list-id", " News <news.example.org> "});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    r = Message({"--header", "X-Campaign: spring"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<CHeaderLine> all = {{"X-Campaign", "spring"},
                                          {"List-Unsubscribe", "<https://example.com/u/[[Email]]>"},
                                          {"List-Unsubscribe-Post", "List-Unsubscribe=One-Click"},
                                          {"List-Id", "News <news.example.org>"}};
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Project)).Headers, all);
    EXPECT_NE(r.Out.find("Header4=List-Id: News <news.example.org>\n"), std::string::npos) << r.Out;

    // A line given by name replaces the option's.
    r = Message({"--header", "List-Id: Other <other.example.org>"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Project)).Headers,
              (std::vector<CHeaderLine>{{"List-Id", "Other <other.example.org>"}, all[1], all[2]}));
    r = Message({"--list-id", "", "--list-unsubscribe", ""});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(ReadMessageOptions(CProfileFile(Project)).Headers.empty());
}

TEST_F(MessageCommandTest, UnusableValuesAreRefusedAndChangeNothing) {
    ASSERT_EQ(Message({"--cc", "office@example.com"}).ExitCode, 0);
    const std::string before = CTempDir::Read(Project);
    const std::vector<std::vector<std::string>> refused = {
        {"--cc", "not an address"},
        {"--bcc", "a@example.com\r\nRCPT TO:<b@example.com>"},
        {"--header", "Subject: overridden"},
        {"--header", "no colon"},
        {"--format", "rtf"},
        {"--trailer", "maybe"},
        {"--list-unsubscribe", "example.test/u"},
        {"--list-unsubscribe", "javascript:alert(1)"},
        {"--list-unsubscribe", "https://example.test/?x=<y>"},
        {"--list-unsubscribe", "https://example.test/a b"},
        {"--header", "List-Unsubscribe-Post: List-Unsubscribe=One-Click"},
        {"--header", "List-Unsubscribe: https://example.test/u"},
        {"--list-id", "News"},
        {"--list-id", "News <news>"},
    };
    for (const auto& args : refused) {
        const CCliResult r = Message(args);
        EXPECT_EQ(r.ExitCode, 1) << args[0] << " " << args[1];
        EXPECT_FALSE(r.Err.empty()) << args[0];
        EXPECT_EQ(CTempDir::Read(Project), before) << args[0];
    }
}

}  // namespace
