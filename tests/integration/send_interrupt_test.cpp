// SPDX-License-Identifier: GPL-3.0-or-later
// A run that is killed, or paused with Ctrl-C, against a slow server.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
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

    // Held: the server keeps each reply to a message's data until the test lets it go, so the
    // run can be stopped at a known record. Otherwise each comes after a short delay.
    virtual bool HoldsData() const { return false; }
    void SetUp() override {
        CSmtpTestServer::COptions options;
        if (HoldsData())
            options.HoldData = true;
        else
            options.DelaySeconds = 0.4;
        ASSERT_TRUE(Server.Start(options)) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.Write(kSix, "Hi", "Hi [[First]]");
    }
    bool ServerHolds(int replies) const { return Server.Timeline().HeldData >= replies; }
    std::vector<std::string> RecipientsFrom(std::size_t first) const {
        std::vector<std::string> recipients;
        const auto mails = Server.Received();
        for (std::size_t m = first; m < mails.size(); ++m)
            recipients.push_back(mails[m].RcptTo.empty() ? "" : mails[m].RcptTo[0]);
        return recipients;
    }
};

class HeldSendInterruptTest : public SendInterruptTest {
protected:
    bool HoldsData() const override { return true; }
    // Whether the run's stderr says it took the Ctrl-C.
    bool PauseNoted() const {
        return CTempDir::Read(Project.Dir.File("run.err")).find("pausing at the next record") !=
               std::string::npos;
    }
};

TEST_F(HeldSendInterruptTest, KilledRunResumesWithTheRecordsNotYetSent) {
    // Killed while the server holds the reply to the third mail.
    Server.ReleaseData(2);
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return ServerHolds(1); }, seconds(30)));
    ASSERT_EQ(Server.ReceivedCount(), 2u);
    process.Signal(SIGKILL);
    const auto killed = Project.Finish(process, seconds(10));
    ASSERT_EQ(killed.Signal, SIGKILL);
    // Its connection gone, the server drops the held mail; the next run is not held.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto timeline = Server.Timeline();
            return timeline.Closed == timeline.Connections;
        },
        seconds(10)));
    Server.ReleaseAllData();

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

    // The mail on its way when the run was killed goes again.
    const std::size_t before = Server.ReceivedCount();
    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume", "--in-flight=send"});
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

TEST_F(HeldSendInterruptTest, CtrlCPausesAtTheRecordInProgress) {
    // Ctrl-C while the server holds the reply to the second mail, which goes once the run has
    // taken the Ctrl-C: the run settles that record and pauses at the next.
    Server.ReleaseData(1);
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return ServerHolds(1); }, seconds(30)));
    ASSERT_EQ(Server.ReceivedCount(), 1u);
    process.Signal(SIGINT);
    ASSERT_TRUE(WaitUntil([&] { return PauseNoted(); }, seconds(30)));
    Server.ReleaseAllData();
    const auto run = Project.Finish(process, seconds(30));
    ASSERT_EQ(run.ExitCode, 5) << run.Err;

    const int paused = Project.LastIndexSent();
    EXPECT_EQ(paused, 2);
    ASSERT_GE(paused, 1);
    ASSERT_LT(paused, 6);
    const std::vector<int> statuses = Project.Statuses(6);
    for (int i = 0; i < paused; ++i)
        EXPECT_EQ(statuses[i], StatusSent) << i;
    EXPECT_EQ(statuses[paused], StatusPaused);
    for (int i = paused + 1; i < 6; ++i)
        EXPECT_EQ(statuses[i], StatusNone) << i;
    // The end line counts what happened and names the command that goes on.
    EXPECT_NE(
        run.Out.find("Paused: " + std::to_string(paused) + " sent, 0 bad address, 1 paused, " +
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

namespace {

// A second run of the same project while one is under way stops at once, naming the first
// one, sends nothing and leaves the first run's statuses alone; every record is mailed once.
// However the second run reaches the project: its own path, a symbolic link from another
// folder, a hard link, or a copy of the project file beside it (which keeps the status file).
enum class SecondReach { SamePath, LinkFromElsewhere, HardLink, CopyBeside };

class SecondRunTest : public SendInterruptTest, public ::testing::WithParamInterface<SecondReach> {
protected:
    std::string SecondPath() {
        namespace fs = std::filesystem;
        const fs::path project(Project.ProjectPath);
        switch (GetParam()) {
            case SecondReach::SamePath:
                return Project.ProjectPath;
            case SecondReach::LinkFromElsewhere: {
                const fs::path elsewhere = Project.Dir.File("elsewhere");
                fs::create_directories(elsewhere);
                fs::create_symlink(project, elsewhere / "linked.prj");
                return (elsewhere / "linked.prj").string();
            }
            case SecondReach::HardLink:
                fs::create_hard_link(project, project.parent_path() / "hard.prj");
                return (project.parent_path() / "hard.prj").string();
            case SecondReach::CopyBeside:
                fs::copy_file(project, project.parent_path() / "copy.prj");
                return (project.parent_path() / "copy.prj").string();
        }
        return {};
    }
};

TEST_P(SecondRunTest, SecondRunOfTheSameProjectIsRefused) {
    const std::string second = SecondPath();
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 1; }, seconds(30)));

    // A copy (and a hard link, which the first run's save by rename turns into one) holds the
    // project as it was before the run, with no run to resume: a plain send.
    const bool copied =
        GetParam() == SecondReach::HardLink || GetParam() == SecondReach::CopyBeside;
    const auto refused = Project.Run(copied ? std::vector<std::string>{"send", second}
                                            : std::vector<std::string>{"send", second, "--resume"});
    EXPECT_EQ(refused.ExitCode, 8) << refused.Err;
    EXPECT_NE(refused.Err.find("being sent by another run (process "), std::string::npos)
        << refused.Err;

    const auto first = Project.Finish(process, seconds(30));
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_EQ(RecipientsFrom(0),
              (std::vector<std::string>{"a@example.com", "b@example.com", "c@example.com",
                                        "d@example.com", "e@example.com", "f@example.com"}));
    EXPECT_EQ(Project.Statuses(6), std::vector<int>(6, StatusSent));
    // The lock is not kept beside the project.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(Project.ProjectPath).parent_path()))
        EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
}

INSTANTIATE_TEST_SUITE_P(EveryWayToTheProject, SecondRunTest,
                         ::testing::Values(SecondReach::SamePath, SecondReach::LinkFromElsewhere,
                                           SecondReach::HardLink, SecondReach::CopyBeside));

}  // namespace

namespace {

std::string ListOf(const std::vector<CSendProject::CRecord>& records) {
    std::string list = "First\tEmail\n";
    for (const auto& r : records)
        list += r.First + "\t" + r.Email + "\n";
    return list;
}

// Statuses are kept by place: a list whose records moved after a run is said, cannot be
// resumed, and a list that is rewritten under a run stops it instead of mailing whoever now
// stands at each place.
TEST_F(SendInterruptTest, ListThatChangesAfterOrDuringARunIsNotSentByPlace) {
    // A run stopped by Ctrl-C after the first mails.
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 2; }, seconds(30)));
    process.Signal(SIGINT);
    ASSERT_EQ(Project.Finish(process, seconds(30)).ExitCode, 5);
    const std::size_t sent = Server.ReceivedCount();

    // Two new records inserted at the top: the statuses no longer fit.
    std::vector<CSendProject::CRecord> moved = {{"N", "new@example.com"},
                                                {"M", "more@example.com"}};
    moved.insert(moved.end(), kSix.begin(), kSix.end());
    Project.Dir.Write("list.txt", ListOf(moved));
    const auto listed = Project.Run({"list", Project.ProjectPath});
    EXPECT_NE(listed.Err.find("has changed since the statuses were recorded"), std::string::npos)
        << listed.Err;
    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume"});
    EXPECT_EQ(resumed.ExitCode, 12) << resumed.Err;
    EXPECT_EQ(Server.ReceivedCount(), sent);

    // Selected anew, a run starts; rewritten while it runs, it stops.
    ASSERT_EQ(Project.Run({"select", Project.ProjectPath, "--all"}).ExitCode, 0);
    ASSERT_EQ(Project.Run({"select", Project.ProjectPath, "--clear-status"}).ExitCode, 0);
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath, "--restart"}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= sent + 1; }, seconds(30)));
    Project.Dir.Write("list.txt", ListOf({{"X", "x@example.com"}, {"Y", "not an address"}}));
    const auto stopped = Project.Finish(process, seconds(30));
    EXPECT_EQ(stopped.ExitCode, 12) << stopped.Err;
    EXPECT_NE(stopped.Err.find("changed during the run"), std::string::npos) << stopped.Err;
    for (int status : Project.Statuses(8))
        EXPECT_NE(status, StatusBadAddress);
    for (const std::string& recipient : RecipientsFrom(sent))
        EXPECT_NE(recipient, "x@example.com");
    // The statuses written belong to the list the run began with, not to the new one.
    const auto afterwards = Project.Run({"list", Project.ProjectPath});
    EXPECT_NE(afterwards.Err.find("has changed since the statuses were recorded"),
              std::string::npos)
        << afterwards.Err;
}

}  // namespace

namespace {

// Over several connections: what the server took, the statuses on disk say, whichever way the
// run ends; the run that continues sends the rest.
class SendInterruptConnectionsTest : public SendInterruptTest {
protected:
    static constexpr int kCount = 16;
    std::vector<CSendProject::CRecord> Records;

    void SetUp() override {
        SendInterruptTest::SetUp();
        for (int i = 0; i < kCount; ++i)
            Records.push_back({"N" + std::to_string(i), "r" + std::to_string(i) + "@example.com"});
        Project.Settings["SMTPConnections"] = "4";
        Project.Write(Records, "Hi", "Hi [[First]]");
    }
    std::map<std::string, int> TimesReceived() const {
        std::map<std::string, int> times;
        for (const std::string& recipient : RecipientsFrom(0))
            ++times[recipient];
        return times;
    }
};

TEST_F(SendInterruptConnectionsTest, CtrlCStopsEverySessionWithNothingLostOrSentTwice) {
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 2; }, seconds(30)));
    process.Signal(SIGINT);
    const auto run = Project.Finish(process, seconds(30));
    ASSERT_EQ(run.ExitCode, 5) << run.Err;

    const std::map<std::string, int> first = TimesReceived();
    const std::vector<int> statuses = Project.Statuses(kCount);
    int firstOpen = kCount;
    for (int i = 0; i < kCount; ++i) {
        const int times = first.count(Records[i].Email) ? first.at(Records[i].Email) : 0;
        EXPECT_LE(times, 1) << i;
        EXPECT_EQ(statuses[i] == StatusSent, times == 1) << i;
        if (times == 0)
            firstOpen = std::min(firstOpen, i);
    }
    ASSERT_LT(firstOpen, kCount);
    EXPECT_EQ(statuses[firstOpen], StatusPaused);
    EXPECT_EQ(Project.LastIndexSent(), firstOpen);

    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
    for (const auto& [recipient, times] : TimesReceived())
        EXPECT_EQ(times, 1) << recipient;
    EXPECT_EQ(TimesReceived().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(Project.Statuses(kCount), std::vector<int>(kCount, StatusSent));
}

// Killed: every status on disk is true, and at most the mail in flight on each connection
// goes out twice when the run is continued.
TEST_F(SendInterruptConnectionsTest, KilledRunResumesWithAtMostOneMailTwicePerConnection) {
    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    // The connections settle side by side: mails may reach the server before the first
    // record's fate moves the resume index on.
    ASSERT_TRUE(WaitUntil(
        [&] { return Server.ReceivedCount() >= 3 && Project.LastIndexSent() >= 1; }, seconds(30)));
    process.Signal(SIGKILL);
    ASSERT_EQ(Project.Finish(process, seconds(10)).Signal, SIGKILL);

    const std::map<std::string, int> first = TimesReceived();
    const std::vector<int> statuses = Project.Statuses(kCount);
    ASSERT_GE(Project.LastIndexSent(), 1);
    for (int i = 0; i < kCount; ++i) {
        if (statuses[i] == StatusSent) {
            EXPECT_TRUE(first.count(Records[i].Email)) << i;
        }
    }

    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume", "--in-flight=send"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
    EXPECT_EQ(Project.Statuses(kCount), std::vector<int>(kCount, StatusSent));
    const std::map<std::string, int> all = TimesReceived();
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kCount));
    int twice = 0;
    for (const auto& [recipient, times] : all) {
        EXPECT_LE(times, 2) << recipient;
        twice += times - 1;
    }
    EXPECT_LE(twice, 4);
}

}  // namespace
