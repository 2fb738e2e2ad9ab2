// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send after a run that ended with mails on their way and no answer for them:
// --resume stops and names them until --in-flight says what to do; and a run killed over four
// connections to Postfix sends each mail once, or names it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PostfixInstance.h"
#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/ProjectFile.h"
#include "project/RecordStatus.h"
#include "project/StatusFileStore.h"

namespace {

using std::chrono::seconds;

const std::vector<CSendProject::CRecord> kSix = {
    {"A", "a@example.com"}, {"B", "b@example.com"}, {"C", "c@example.com"},
    {"D", "d@example.com"}, {"E", "e@example.com"}, {"F", "f@example.com"},
};

std::vector<std::string> Emails(const std::vector<int>& records) {
    std::vector<std::string> emails;
    for (int record : records)
        emails.push_back(kSix[static_cast<std::size_t>(record)].Email);
    return emails;
}

// The records a list such as "3, 5-9, 12" names.
std::set<int> NamedRecords(const std::string& list) {
    std::set<int> named;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto dash = item.find('-');
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int i = first; i <= last; ++i)
            named.insert(i);
    }
    return named;
}

// The list that follows lead in text, up to end.
std::string ListAfter(const std::string& text, const std::string& lead, const std::string& end) {
    const auto from = text.find(lead);
    if (from == std::string::npos)
        return {};
    const auto start = from + lead.size();
    return text.substr(start, text.find(end, start) - start);
}

const char kAskedLead[] = "answered for the mails of records ";
const char kAskedEnd[] = ", which may have";
const char kSkippedLead[] = "were not sent again: ";

class SendInFlightTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};

    void SetUp() override {
        ASSERT_TRUE(Server.Start({})) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    }
    // What a killed run leaves: records 0 and 1 sent, 2 and 3 handed to the server without
    // its answer, the run open.
    void LeaveKilledRun() {
        Project.Write(kSix, "Hi", "Hi [[First]]");
        std::filesystem::remove(Project.Dir.File("project.prf"));
        Project.MarkSent(2);
        CProjectFile file;
        int resume = 0;
        ASSERT_TRUE(file.Load(Project.ProjectPath, resume).Ok());
        CStatusFileStore store(file);
        ASSERT_TRUE(store.ReadStatusFile().Ok());
        for (int record : {2, 3})
            ASSERT_TRUE(store.SetInFlight(record, true).Ok());
        store.SetResumeIndex(2);
        store.SetRunOpen(true);
        ASSERT_TRUE(store.PersistResumeIndex().Ok());
    }
    std::vector<std::string> ReceivedFrom(std::size_t first) const {
        std::vector<std::string> recipients;
        const auto mails = Server.Received();
        for (std::size_t m = first; m < mails.size(); ++m)
            recipients.push_back(mails[m].RcptTo.empty() ? "" : mails[m].RcptTo[0]);
        return recipients;
    }
};

TEST_F(SendInFlightTest, AResumeNeedsToBeToldWhatToDoWithTheMailsInFlight) {
    const int S = StatusSent, N = StatusNone;
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        int ExitCode;
        std::vector<int> Mailed;
        std::vector<int> Statuses;
        bool LogSaysSkipped;
    };
    const std::vector<Case> cases = {
        {"no choice given", {"--resume"}, 13, {}, {S, S, N, N, N, N}, false},
        {"sent again",
         {"--resume", "--in-flight=send"},
         0,
         {2, 3, 4, 5},
         {S, S, S, S, S, S},
         false},
        {"skipped", {"--resume", "--in-flight", "skip"}, 0, {4, 5}, {S, S, S, S, S, S}, true},
        // Starting from the beginning sends every record; nothing is asked.
        {"restarted", {"--restart", "--again"}, 0, {0, 1, 2, 3, 4, 5}, {S, S, S, S, S, S}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        LeaveKilledRun();
        const std::size_t before = Server.ReceivedCount();
        const std::size_t logBefore = Project.SendLog().size();
        std::vector<std::string> args = {"send", Project.ProjectPath};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const auto run = Project.Run(args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_EQ(ReceivedFrom(before), Emails(c.Mailed));
        EXPECT_EQ(Project.Statuses(6), c.Statuses);
        const std::string log = Project.SendLog().substr(logBefore);
        EXPECT_EQ(ListAfter(log, kSkippedLead, ".\n"), c.LogSaysSkipped ? "2, 3" : "") << log;
        if (c.ExitCode == 13) {
            // Named, with the way on; and asked again until answered.
            EXPECT_EQ(ListAfter(run.Err, kAskedLead, kAskedEnd), "2, 3") << run.Err;
            EXPECT_NE(run.Err.find("--in-flight=send"), std::string::npos) << run.Err;
            EXPECT_NE(run.Err.find("--in-flight=skip"), std::string::npos) << run.Err;
            EXPECT_EQ(Project.Run(args).ExitCode, 13);
            continue;
        }
        // Answered once: the next run has nothing to ask, nor anything to resume.
        const auto again = Project.Run({"send", Project.ProjectPath, "--resume"});
        EXPECT_EQ(again.ExitCode, 0) << again.Err;
        EXPECT_NE(again.Out.find("nothing to resume"), std::string::npos) << again.Out;
    }
}

// Killed while mails are on their way over four connections to Postfix as Debian installs
// it, with CHUNKING and with pipelined DATA; continued with --in-flight=skip. Every record
// reaches Postfix exactly once, unless the resume named it as in flight: then at most once,
// never twice.
class SendInFlightKillTest : public ::testing::TestWithParam<bool> {};

TEST_P(SendInFlightKillTest, AKilledRunSendsEachMailOnceOrNamesIt) {
    constexpr int kCount = 3000;
    CSendProject project;
    CPostfixInstance postfix;
    std::vector<std::string> mainCf;
    if (!GetParam())
        mainCf.emplace_back("smtpd_discard_ehlo_keywords = chunking");
    if (!postfix.Start(mainCf, CPostfixInstance::ETuning::Stock))
        GTEST_SKIP() << "no Postfix instance: " << postfix.WhyNot();
    project.Settings["SMTPServer"] = "127.0.0.1";
    project.Settings["SMTPPort"] = std::to_string(postfix.Port());
    project.Settings["SMTPConnections"] = "4";
    std::vector<CSendProject::CRecord> records;
    for (int i = 0; i < kCount; ++i)
        records.push_back({"N" + std::to_string(i), "user" + std::to_string(i) + "@example.com"});
    project.Write(records, "Hello", "Dear [[First]],\nhello.");

    CChildProcess process;
    ASSERT_TRUE(project.Start(process, {"send", project.ProjectPath}));
    const auto sentOnDisk = [&] {
        const std::vector<int> statuses = project.Statuses(kCount);
        return std::count(statuses.begin(), statuses.end(), StatusSent);
    };
    ASSERT_TRUE(WaitUntil([&] { return sentOnDisk() >= kCount / 10; }, seconds(120)));
    process.Signal(SIGKILL);
    ASSERT_EQ(project.Finish(process, seconds(10)).Signal, SIGKILL);
    // What Postfix took before the connections broke is delivered; the count settles.
    const auto settled = [&] {
        int last = -1;
        const auto giveUp = std::chrono::steady_clock::now() + seconds(120);
        for (int calm = 0; calm < 6 && std::chrono::steady_clock::now() < giveUp;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const int now = postfix.CountInLog("status=sent");
            calm = now == last ? calm + 1 : 0;
            last = now;
        }
    };
    settled();

    const auto asked = project.Run({"send", project.ProjectPath, "--resume"});
    ASSERT_EQ(asked.ExitCode, 13) << asked.Err;
    const std::set<int> named = NamedRecords(ListAfter(asked.Err, kAskedLead, kAskedEnd));
    ASSERT_FALSE(named.empty()) << asked.Err;

    const std::size_t logBefore = project.SendLog().size();
    const auto resumed =
        project.Run({"send", project.ProjectPath, "--resume", "--in-flight=skip"}, seconds(240));
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
    EXPECT_EQ(project.Statuses(kCount), std::vector<int>(kCount, StatusSent));
    const std::string log = project.SendLog().substr(logBefore);
    EXPECT_EQ(NamedRecords(ListAfter(log, kSkippedLead, ".\n")), named);
    settled();

    std::map<std::string, int> delivered;
    std::istringstream lines(postfix.MailLog());
    for (std::string line; std::getline(lines, line);) {
        const auto to = line.find(" to=<");
        if (line.find("status=sent") == std::string::npos || to == std::string::npos)
            continue;
        ++delivered[line.substr(to + 5, line.find('>', to) - to - 5)];
    }
    for (int i = 0; i < kCount; ++i) {
        const int times = delivered[records[static_cast<std::size_t>(i)].Email];
        if (named.count(i) != 0)
            EXPECT_LE(times, 1) << "record " << i << ", named";
        else
            EXPECT_EQ(times, 1) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SendInFlightKillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Chunking" : "Data";
                         });

}  // namespace
