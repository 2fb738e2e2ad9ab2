// SPDX-License-Identifier: GPL-3.0-or-later
// What a run that continues sends: after a list that grew or was edited, and after each way a
// run can stop, following the advice the program gave.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Strings = std::vector<std::string>;

const std::vector<CSendProject::CRecord> kFour = {
    {"A", "a@example.com"}, {"B", "b@example.com"}, {"C", "c@example.com"}, {"D", "d@example.com"}};

std::string ListOf(const std::vector<CSendProject::CRecord>& records,
                   const std::string& lineEnd = "\n") {
    std::string list = "First\tEmail" + lineEnd;
    for (const auto& r : records)
        list += r.First + "\t" + r.Email + lineEnd;
    return list;
}

// The recipients of the .eml files in folder, sorted.
Strings MailedInto(const std::string& folder) {
    Strings recipients;
    if (!fs::exists(folder))
        return recipients;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string text = CTempDir::Read(entry.path().string());
        const auto to = text.find("To: ");
        if (to != std::string::npos)
            recipients.push_back(text.substr(to + 4, text.find('\r', to) - to - 4));
    }
    std::sort(recipients.begin(), recipients.end());
    return recipients;
}

// A run sent A and B of A..D (D unselected) and stopped at its limit; then the list changed.
// The statuses still belong to the records that kept their place, whatever else changed.
TEST(SendListChangeTest, TheStatusesHoldForEveryRecordThatKeptItsPlace) {
    const struct {
        const char* What;
        std::string List;
        int ExitCode;
        Strings Mailed;  // by the run that continues
    } cases[] = {
        {"a record appended",
         ListOf({kFour[0], kFour[1], kFour[2], kFour[3], {"E", "e@x.org"}}),
         0,
         {"c@example.com", "e@x.org"}},
        {"an unsent record corrected",
         ListOf({kFour[0], kFour[1], {"C", "c.new@example.com"}, kFour[3]}),
         0,
         {"c.new@example.com"}},
        {"re-exported in the same order, with CRLF", ListOf(kFour, "\r\n"), 0, {"c@example.com"}},
        {"columns swapped and one added",
         "Email\tCity\tFirst\na@example.com\tX\tA\nb@example.com\tY\tB\nc@example.com\t\tC\n"
         "d@example.com\t\tD\n",
         0,
         {"c@example.com"}},
        {"a line inserted at the top",
         ListOf({{"N", "n@x.org"}, kFour[0], kFour[1], kFour[2], kFour[3]}),
         12,
         {}},
        {"a sent record edited",
         ListOf({{"A", "other@example.com"}, kFour[1], kFour[2], kFour[3]}),
         12,
         {}},
        {"the unselected record edited",
         ListOf({kFour[0], kFour[1], kFour[2], {"D", "d@x.org"}}),
         12,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CSendProject project;
        project.Write(kFour, "Hi", "Hi [[First]]");
        ASSERT_EQ(
            project.Run({"select", project.ProjectPath, "--query", "First", "!=", "D"}).ExitCode,
            0);
        const auto first = project.Run(
            {"send", project.ProjectPath, "--outbox", project.Dir.File("first"), "--limit", "2"});
        ASSERT_EQ(first.ExitCode, 0) << first.Err;
        ASSERT_EQ(MailedInto(project.Dir.File("first")),
                  (Strings{"a@example.com", "b@example.com"}));

        project.Dir.Write("list.txt", c.List);
        const std::string outbox = project.Dir.File("second");
        const auto resumed =
            project.Run({"send", project.ProjectPath, "--resume", "--outbox", outbox});
        EXPECT_EQ(resumed.ExitCode, c.ExitCode) << resumed.Err;
        EXPECT_EQ(MailedInto(outbox), c.Mailed);
        if (c.ExitCode != 12)
            continue;
        EXPECT_NE(resumed.Err.find("has changed since the last run"), std::string::npos)
            << resumed.Err;
        // Nor does a plain send or a restart go out by the old places.
        for (const Strings& flags : {Strings{}, Strings{"--restart"}}) {
            Strings args = {"send", project.ProjectPath, "--outbox", outbox};
            args.insert(args.end(), flags.begin(), flags.end());
            const auto plain = project.Run(args);
            EXPECT_EQ(plain.ExitCode, 12) << plain.Err;
            EXPECT_NE(plain.Err.find("Select the records anew or clear the statuses"),
                      std::string::npos)
                << plain.Err;
        }
        EXPECT_TRUE(MailedInto(outbox).empty());
        // Selected anew, the statuses belong to the list as it is.
        ASSERT_EQ(project.Run({"select", project.ProjectPath, "--all"}).ExitCode, 0);
        ASSERT_EQ(project.Run({"select", project.ProjectPath, "--clear-status"}).ExitCode, 0);
        EXPECT_EQ(project.Run({"list", project.ProjectPath}).Err, "");
        const auto fresh =
            project.Run({"send", project.ProjectPath, "--restart", "--outbox", outbox});
        EXPECT_EQ(fresh.ExitCode, 0) << fresh.Err;
        const auto records =
            static_cast<std::size_t>(std::count(c.List.begin(), c.List.end(), '\n'));
        EXPECT_EQ(MailedInto(outbox).size(), records - 1);
    }
}

// A project whose statuses were written before the record prints were kept: the whole list
// file decides, as it did.
TEST(SendListChangeTest, WithoutRecordPrintsTheWholeFileDecides) {
    CSendProject project;
    project.Write(kFour, "Hi", "Hi [[First]]");
    const auto first = project.Run(
        {"send", project.ProjectPath, "--outbox", project.Dir.File("first"), "--limit", "2"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    ASSERT_TRUE(fs::remove(project.Dir.File("project.prk")));
    project.Dir.Write("list.txt",
                      ListOf({kFour[0], kFour[1], kFour[2], kFour[3], {"E", "e@x.org"}}));
    const auto resumed = project.Run(
        {"send", project.ProjectPath, "--resume", "--outbox", project.Dir.File("second")});
    EXPECT_EQ(resumed.ExitCode, 12) << resumed.Err;
    EXPECT_TRUE(MailedInto(project.Dir.File("second")).empty());
}

class SendResumeTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};

    void StartServer(double delay = 0) {
        CSmtpTestServer::COptions options;
        options.DelaySeconds = delay;
        ASSERT_TRUE(Server.Start(options)) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.WriteSettings();
    }
    Strings Received() const {
        Strings recipients;
        for (const auto& mail : Server.Received())
            recipients.push_back(mail.RcptTo.empty() ? "" : mail.RcptTo[0]);
        return recipients;
    }
    bool RunOpenOnDisk() const { return GetProfileInt(Project.ProjectPath, "Run", "Open", 0) != 0; }
    // Follows the advice: --resume mails exactly the records in expected, and the run is over.
    // What a killed run had on its way goes again.
    void ExpectResumeSends(const Strings& expected) {
        const std::size_t before = Server.ReceivedCount();
        const auto resumed =
            Project.Run({"send", Project.ProjectPath, "--resume", "--in-flight=send"});
        ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
        Strings after = Received();
        after.erase(after.begin(), after.begin() + static_cast<long>(before));
        EXPECT_EQ(after, expected);
        EXPECT_EQ(Project.Statuses(4), std::vector<int>(4, StatusSent));
        EXPECT_FALSE(RunOpenOnDisk());
        const auto again = Project.Run({"send", Project.ProjectPath, "--resume"});
        EXPECT_EQ(again.ExitCode, 0);
        EXPECT_NE(again.Out.find("nothing to resume"), std::string::npos) << again.Out;
    }
};

const Strings kAll = {"a@example.com", "b@example.com", "c@example.com", "d@example.com"};

TEST_F(SendResumeTest, AfterTheConnectionFailed) {
    Project.Settings["SMTPPort"] = "1";
    Project.Write(kFour, "Hi", "Hi [[First]]");
    const auto failed = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(failed.ExitCode, 3) << failed.Err;
    EXPECT_FALSE(RunOpenOnDisk());
    StartServer();
    ExpectResumeSends(kAll);
}

TEST_F(SendResumeTest, AfterCtrlCWhileConnecting) {
    // A server that takes the connection and never greets.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Project.Settings["SMTPPort"] = std::to_string(ntohs(address.sin_port));
    Project.Write(kFour, "Hi", "Hi [[First]]");
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    process.Signal(SIGINT);
    const auto stopped = Project.Finish(process, seconds(30));
    ::close(listener);
    EXPECT_NE(stopped.ExitCode, 0) << stopped.Err;
    StartServer();
    ExpectResumeSends(kAll);
}

TEST_F(SendResumeTest, AfterAKillAtTheFirstMail) {
    StartServer(0.4);
    Project.Write(kFour, "Hi", "Hi [[First]]");
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 1; }, seconds(30)));
    process.Signal(SIGKILL);
    ASSERT_EQ(Project.Finish(process, seconds(10)).Signal, SIGKILL);
    // Known as open whatever the index says, so a plain send asks where to start.
    EXPECT_TRUE(RunOpenOnDisk());
    const auto plain = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(plain.ExitCode, 7) << plain.Err;
    EXPECT_NE(plain.Err.find("--resume"), std::string::npos) << plain.Err;

    const std::vector<int> statuses = Project.Statuses(4);
    Strings left;
    for (int i = 0; i < 4; ++i)
        if (statuses[static_cast<std::size_t>(i)] != StatusSent)
            left.push_back(kAll[static_cast<std::size_t>(i)]);
    ASSERT_FALSE(left.empty());
    ExpectResumeSends(left);
}

// The disk as a run killed right after its first mail can leave it: that record marked sent,
// the index still 0.
TEST_F(SendResumeTest, AfterARecordWasMarkedSentWhileTheIndexStayed0) {
    StartServer();
    Project.Write(kFour, "Hi", "Hi [[First]]");
    Project.MarkSent(1);
    // An older project, without the mark: a plain send finds a record sent already.
    const auto plain = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(plain.ExitCode, 11) << plain.Err;
    // With the mark the run writes before its first mail, it asks where to start.
    ASSERT_TRUE(WriteProfileString(Project.ProjectPath, "Run", "Open", "1"));
    const auto asked = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(asked.ExitCode, 7) << asked.Err;
    EXPECT_NE(asked.Err.find("--resume to continue with the selected records not sent yet (from "
                             "record 1)"),
              std::string::npos)
        << asked.Err;
    EXPECT_EQ(Server.ReceivedCount(), 0u);
    ExpectResumeSends({"b@example.com", "c@example.com", "d@example.com"});
}

}  // namespace
