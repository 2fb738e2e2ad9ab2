// A run that is killed, or paused with Ctrl-C, against a slow server.
#include <gtest/gtest.h>

#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

const std::vector<CSendProject::CRecord> kSix = {
    {"A", "a@example.com"}, {"B", "b@example.com"}, {"C", "c@example.com"},
    {"D", "d@example.com"}, {"E", "e@example.com"}, {"F", "f@example.com"},
};

class SendInterruptTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};

    void SetUp() override {
        CSmtpTestServer::COptions options;
        options.DelaySeconds = 0.4;
        ASSERT_TRUE(Server.Start(options)) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.Write(kSix, "Hi", "Hi [[First]]");
    }
    std::vector<std::string> RecipientsFrom(std::size_t first) const {
        std::vector<std::string> recipients;
        const auto mails = Server.Received();
        for (std::size_t m = first; m < mails.size(); ++m)
            recipients.push_back(mails[m].RcptTo.empty() ? "" : mails[m].RcptTo[0]);
        return recipients;
    }
};

TEST_F(SendInterruptTest, KilledRunResumesWithTheRecordsNotYetSent) {
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 2; }, seconds(30)));
    process.Signal(SIGKILL);
    const auto killed = Project.Finish(process, seconds(10));
    ASSERT_EQ(killed.Signal, SIGKILL);

    // What reached the disk: the run is marked unfinished, and the statuses of the records
    // it finished lead the list.
    ASSERT_GE(Project.LastIndexSent(), 1);
    const std::vector<int> statuses = Project.Statuses(6);
    int resume = 0;
    while (resume < 6 && statuses[resume] == StatusSent)
        ++resume;
    ASSERT_GE(resume, 1);
    ASSERT_LT(resume, 6);
    for (int i = resume; i < 6; ++i)
        EXPECT_EQ(statuses[i], StatusNone) << i;

    const std::size_t before = Server.ReceivedCount();
    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;

    std::vector<std::string> expected;
    for (int i = resume; i < 6; ++i)
        expected.push_back(kSix[i].Email);
    EXPECT_EQ(RecipientsFrom(before), expected);
    EXPECT_EQ(Project.Statuses(6), std::vector<int>(6, StatusSent));
    EXPECT_EQ(Project.LastIndexSent(), 0);
    // At most the one mail in progress when the run was killed went out twice.
    const auto all = RecipientsFrom(0);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 6u);
    EXPECT_LE(all.size(), 7u);
}

TEST_F(SendInterruptTest, CtrlCPausesAtTheRecordInProgress) {
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 1; }, seconds(30)));
    process.Signal(SIGINT);
    const auto run = Project.Finish(process, seconds(30));
    ASSERT_EQ(run.ExitCode, 5) << run.Err;

    const int paused = Project.LastIndexSent();
    ASSERT_GE(paused, 1);
    ASSERT_LT(paused, 6);
    const std::vector<int> statuses = Project.Statuses(6);
    for (int i = 0; i < paused; ++i)
        EXPECT_EQ(statuses[i], StatusSent) << i;
    EXPECT_EQ(statuses[paused], StatusPaused);
    for (int i = paused + 1; i < 6; ++i)
        EXPECT_EQ(statuses[i], StatusNone) << i;
    // The end line counts what happened and names the command that goes on.
    EXPECT_NE(run.Out.find("Paused: " + std::to_string(paused) + " sent, 0 bad address, 1 paused, " +
                           std::to_string(5 - paused) + " left, "),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("To continue: tavrolin-cli send " + Project.ProjectPath + " --resume\n"),
              std::string::npos)
        << run.Out;

    // The next run, told to continue, starts at the paused record.
    const std::size_t before = Server.ReceivedCount();
    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
    ASSERT_FALSE(RecipientsFrom(before).empty());
    EXPECT_EQ(RecipientsFrom(before).front(), kSix[paused].Email);
}

}  // namespace
