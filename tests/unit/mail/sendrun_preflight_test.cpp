// SPDX-License-Identifier: GPL-3.0-or-later
// What a run checks before it connects: nothing is sent while any of it stands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SendRunFixture.h"
#include "project/RecordStatus.h"

namespace {

namespace fs = std::filesystem;

class SendPreflightTest : public SendRunTest {
protected:
    // The run stopped before connecting, and its message names every text in mentions.
    void ExpectStoppedBeforeConnecting(SendEnding ending,
                                       const std::vector<std::string>& mentions) {
        EXPECT_EQ(ending, SendEnding::NotReady);
        EXPECT_EQ(Script.Transports, 0);
        EXPECT_TRUE(Script.Calls.empty());
        for (int status : Statuses())
            EXPECT_EQ(status, StatusNone);
        for (const std::string& text : mentions)
            EXPECT_NE(EnglishText(Failure.Sentence).find(text), std::string::npos)
                << Failure.Sentence;
    }
};

// An attachment path made from list data must lie inside the project's folder, links
// followed, and be a regular file; the records that break the rule are named.
TEST_F(SendPreflightTest, AttachmentsFromListDataStayInsideTheProject) {
    fs::create_directories(Dir.Path() / "files");
    Dir.Write("files/ok.txt", "fine");
    fs::create_symlink("/etc/hostname", Dir.File("files/link.txt"));
    ASSERT_EQ(::mkfifo(Dir.File("files/pipe").c_str(), 0600), 0);
    const struct {
        std::string Value;
        bool Refused;
    } cases[] = {
        {"files/ok.txt", false},  {"/etc/passwd", true}, {"../../etc/hostname", true},
        {"files/link.txt", true}, {"/dev/zero", true},   {"files/pipe", true},
        {"~/.ssh/id_rsa", true},  {"files", true},       {Dir.File("files/ok.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        Script = {};
        OpenProject({"ann@example.com", "bob@example.org"});
        // Record 0 names the file; record 1 one that is fine.
        std::string list = "First\tFile\tEmail\nAnn\t" + c.Value + "\tann@example.com\n" +
                           "Bob\tfiles/ok.txt\tbob@example.org\n";
        Dir.Write("list.txt", list);
        ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        Doc.SetAttachment("[[File]]");
        const SendEnding ending = Run();
        if (c.Refused) {
            ExpectStoppedBeforeConnecting(ending, {"Record 0:"});
            EXPECT_EQ(EnglishText(Failure.Sentence).find("Record 1:"), std::string::npos);
        } else {
            EXPECT_EQ(ending, SendEnding::Complete) << Failure.Describe();
            EXPECT_EQ(Script.Calls.size(), 2u);
        }
    }
}

// A fixed attachment the user chose may lie anywhere, but must be a regular file.
TEST_F(SendPreflightTest, FixedAttachmentsAnywhereButRegularFiles) {
    for (const auto& [path, refused] :
         std::vector<std::pair<std::string, bool>>{{"/etc/hostname", false}, {"/dev/zero", true}}) {
        SCOPED_TRACE(path);
        Script = {};
        OpenProject({"ann@example.com"});
        Doc.SetAttachment(path);
        const SendEnding ending = Run();
        if (refused)
            ExpectStoppedBeforeConnecting(ending, {path + " is not a regular file"});
        else
            EXPECT_EQ(ending, SendEnding::Complete) << Failure.Describe();
    }
}

// Values that cannot go into a header stop the run with their name, instead of making every
// record a bad address; so does a message file that cannot be read.
TEST_F(SendPreflightTest, ValuesThatCannotBeSentAndAMissingMessageStopTheRun) {
    const struct {
        const char* Name;
        std::string Subject, RealName, ReturnAddress;
        bool RemoveMessage;
        std::string Mention;
    } cases[] = {
        {"Subject", "Hello\r\nBcc: eve@example.org", "Mail Sender", "sender@example.com", false,
         "subject"},
        {"RealName", "Hello", "Mail\nSender", "sender@example.com", false, "sender's name"},
        {"ReturnAddress", "Hello", "Mail Sender", std::string("sender@example.com\0x", 20), false,
         "return address"},
        {"MessageFile", "Hello", "Mail Sender", "sender@example.com", true, "proj.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Script = {};
        OpenProject({"ann@example.com", "bob@example.org"});
        if (c.RemoveMessage) {
            fs::remove(Dir.File("proj.txt"));
            ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        } else {
            Doc.SetSubject(c.Subject);
        }
        Window.Config.RealName = c.RealName;
        Window.Config.ReturnAddress = c.ReturnAddress;
        ExpectStoppedBeforeConnecting(Run(), {c.Mention});
    }
}

TEST_F(SendPreflightTest, UnknownFieldsAreAskedAboutWithNoAsTheDefault) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        Script = {};
        Prompt.Shown.clear();
        // The subject's placeholders go out as typed unless the project says otherwise.
        OpenProject({"ann@example.com"}, 0, "Dear [[Nmae]] of [[First]], [[Nmae]] [[ x ]]");
        Doc.SetSubject("Hi [[Frist]]");
        Prompt.Answers = {answer};
        const SendEnding ending = Run();
        ASSERT_EQ(Prompt.Shown.size(), 1u);
        EXPECT_EQ(Prompt.Shown[0].first, EnglishText(UnknownPlaceholdersQuestion({"Nmae", " x "})));
        EXPECT_EQ(Prompt.Shown[0].second, MessageStyle::YesNoQuestionDefaultNo);
        EXPECT_EQ(ending,
                  answer == MessageAnswer::Yes ? SendEnding::Complete : SendEnding::NotConfirmed);
        EXPECT_EQ(Script.Calls.size(), answer == MessageAnswer::Yes ? 1u : 0u);
    }
}

// A run that would mail records marked sent asks first; the default answer sends nothing.
TEST_F(SendPreflightTest, RecordsSentAlreadyAreAskedAbout) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        Script = {};
        Prompt.Shown.clear();
        Context.ConfirmSendAgain = nullptr;
        OpenProject({"ann@example.com", "bob@example.org", "cy@example.net"});
        Doc.SetRecordStatus(0, StatusSent);
        Doc.SetRecordStatus(2, StatusSent);
        Prompt.Answers = {answer};
        const SendEnding ending = Run();
        ASSERT_EQ(Prompt.Shown.size(), 1u);
        EXPECT_EQ(Prompt.Shown[0].first, EnglishText(SendAgainQuestion(2)));
        if (answer == MessageAnswer::No) {
            EXPECT_EQ(ending, SendEnding::AlreadySent);
            EXPECT_EQ(Script.Transports, 0);
            EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusNone, StatusSent}));
        } else {
            EXPECT_EQ(ending, SendEnding::Complete);
            EXPECT_EQ(Script.Calls.size(), 3u);
        }
    }
}

// HTML whose placeholder no value can go into safely stops the run, the placeholder named.
TEST_F(SendPreflightTest, PlaceholderWhereNoValueIsSafeStopsTheRun) {
    OpenProject({"ann@example.com"}, 0, "<p>Hi</p><!-- [[First]] -->");
    CMessageOptions options;
    options.Format = BodyFormat::Html;
    Doc.SetMessageOptions(options);
    ExpectStoppedBeforeConnecting(
        Run(), {"The message's HTML has the placeholder [[First]] inside a comment, where no list "
                "value can be put safely; nothing was sent."});
}

// A list value that would turn an unsubscribe link into another target, or no https or mailto
// link, stops the run before it connects, naming the record and the header; the same for a
// line that can never go out.
TEST_F(SendPreflightTest, UnusableListHeaderLinesStopTheRunBeforeConnecting) {
    const struct {
        std::vector<CHeaderLine> Headers;
        std::string Url;                    // record 0's value
        std::vector<std::string> Mentions;  // empty: the run goes out
    } cases[] = {
        {{{"List-Unsubscribe", "<[[Url]]>"}}, "https://example.com/u/1", {}},
        {{{"List-Unsubscribe", "<[[Url]]>"}},
         "x>, <https://evil.example/unsub",
         {"Record 0:", "List-Unsubscribe"}},
        {{{"List-Unsubscribe", "<[[Url]]>"}, {"List-Unsubscribe-Post", kOneClickUnsubscribeValue}},
         "mailto:out@example.com",
         {"Record 0:", "List-Unsubscribe-Post"}},
        {{{"List-Unsubscribe", "<https://example.com/" + std::string(1000, 'u') + ">"}},
         "",
         {"List-Unsubscribe", "998"}},
        {{{"List-Id", "News <news>"}}, "", {"List-Id"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Headers[0].Value.substr(0, 40));
        Script = {};
        OpenProject({"ann@example.com", "bob@example.org"});
        Dir.Write("list.txt",
                  "First\tUrl\tEmail\nAnn\t" + c.Url +
                      "\tann@example.com\nBob\thttps://example.com/u/2\tbob@example.org\n");
        ASSERT_TRUE(Doc.OpenProject(ProjectPath));
        CMessageOptions options;
        options.Headers = c.Headers;
        Doc.SetMessageOptions(options);
        const SendEnding ending = Run();
        if (c.Mentions.empty()) {
            EXPECT_EQ(ending, SendEnding::Complete) << Failure.Describe();
            EXPECT_EQ(Script.Calls.size(), 2u);
            continue;
        }
        ExpectStoppedBeforeConnecting(ending, c.Mentions);
        EXPECT_EQ(EnglishText(Failure.Sentence).find("Record 1:"), std::string::npos);
    }
}

}  // namespace
