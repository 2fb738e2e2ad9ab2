// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send against servers that refuse recipients (aiosmtpd, Postfix): a server that
// refuses the run itself stops it with every record still open and its words said; a
// mailbox refused once the server took a recipient is a bad address, its reason kept.
#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "PostfixInstance.h"
#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

const std::vector<CSendProject::CRecord> kFive = {{"Ann", "ann@example.com"},
                                                  {"Bob", "bob@example.org"},
                                                  {"Cy", "cy@example.net"},
                                                  {"Di", "di@example.com"},
                                                  {"Ed", "ed@example.org"}};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// What a run stopped by the server's refusal leaves: nothing marked, exit 4, the reply on
// stderr and on a Notice line after the refused attempt's line in the log.
void ExpectStoppedByTheServer(const CSendProject& project, const CSendProject::CRun& run, int count,
                              const std::string& address, int index, const std::string& reply) {
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find(reply), std::string::npos) << run.Err;
    EXPECT_EQ(project.Statuses(count), std::vector<int>(count, StatusNone));
    EXPECT_EQ(project.LastIndexSent(), 0);
    const std::string attempt = address + "\tIndex=" + std::to_string(index) +
                                "\tStatus=" + reply.substr(0, 3) + "\nNotice: " + reply + "\n";
    EXPECT_NE(project.SendLog().find(attempt), std::string::npos) << project.SendLog();
}

struct CRefusalCase {
    const char* Name;
    const char* Reply;  // "{address}" stands for the recipient
    int StopsAt;        // the record whose refusal shows that the server refuses everyone
};

class EveryRecipientRefusedTest : public ::testing::TestWithParam<CRefusalCase> {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};
};

TEST_P(EveryRecipientRefusedTest, RunStopsWithEveryRecordOpenAndTheReplySaid) {
    CSmtpTestServer::COptions options;
    options.RefuseEveryRecipient = GetParam().Reply;
    ASSERT_TRUE(Server.Start(options)) << Server.Log();
    Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    Project.Write(kFive, "Hello", "Dear [[First]]");

    const auto run = Project.Run({"send", Project.ProjectPath});
    const int at = GetParam().StopsAt;
    const std::string reply = Replaced(GetParam().Reply, "{address}", kFive[at].Email);
    ExpectStoppedByTheServer(Project, run, 5, kFive[at].Email, at, reply);
    EXPECT_NE(run.Err.find("recipient of record 0 "), std::string::npos) << run.Err;
    EXPECT_EQ(Project.SendLog().find("Index=" + std::to_string(at + 1)), std::string::npos)
        << Project.SendLog();
    EXPECT_EQ(Server.ReceivedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, EveryRecipientRefusedTest,
    ::testing::Values(
        CRefusalCase{"LoginWanted", "530 5.7.0 Authentication required", 0},
        CRefusalCase{"LoginWantedWithoutEnhancedCode", "530 Authentication required", 0},
        CRefusalCase{"RelayDenied", "554 5.7.1 <{address}>: Relay access denied", 0},
        CRefusalCase{"MailSystem", "553 5.3.0 <{address}>: Mail system not accepting mail", 0},
        CRefusalCase{"Protocol", "503 5.5.1 Error: authentication required first", 0},
        CRefusalCase{"SameReplyThreeTimes",
                     "550 5.1.1 <{address}>: Recipient address rejected: User unknown", 2}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

class SendRefusalsTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};
};

// Once the server took a recipient, a refused one is that mailbox's own: a bad address, with
// the reply in the log and in the run's report.
TEST_F(SendRefusalsTest, RefusalAfterARecipientWasTakenIsABadAddressWithItsReason) {
    CSmtpTestServer::COptions options;
    options.RefuseRecipient = "bob";
    ASSERT_TRUE(Server.Start(options)) << Server.Log();
    Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    Project.Write(kFive, "Hello", "Dear [[First]]");

    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Project.Statuses(5),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusSent, StatusSent}));
    EXPECT_NE(Project.SendLog().find("bob@example.org\tIndex=1\tStatus=550\n"
                                     "Notice: 550 5.1.1 No such user here\n"
                                     "cy@example.net\tIndex=2\tStatus=0\n"),
              std::string::npos)
        << Project.SendLog();
    EXPECT_NE(run.Out.find("4 sent, 1 bad address, 0 paused, 0 left"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Bad address: record 1 <bob@example.org>: 550 5.1.1 No such user here"),
              std::string::npos)
        << run.Out;
    EXPECT_EQ(Server.ReceivedCount(), 4u);
}

// Before the server took a recipient, three refusals that read the same stop the run; two and
// then a recipient taken are the mailboxes' own.
TEST_F(SendRefusalsTest, RefusalsBeforeAnyRecipientWasTakenStopTheRunWhenThreeReadTheSame) {
    CSmtpTestServer::COptions options;
    options.RefuseRecipient = "example.org";
    ASSERT_TRUE(Server.Start(options)) << Server.Log();
    Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    Project.Write({{"Bob", "bob@example.org"},
                   {"Ed", "ed@example.org"},
                   {"Fay", "fay@example.org"},
                   {"Ann", "ann@example.com"}},
                  "Hello", "Dear [[First]]");
    // The server's reply names no address, so the three refusals read the same.
    const auto run = Project.Run({"send", Project.ProjectPath});
    ExpectStoppedByTheServer(Project, run, 4, "fay@example.org", 2, "550 5.1.1 No such user here");
    EXPECT_EQ(Server.ReceivedCount(), 0u);

    // Two such refusals and then a recipient taken: both are bad addresses.
    Project.Write({{"Bob", "bob@example.org"},
                   {"Ed", "ed@example.org"},
                   {"Ann", "ann@example.com"},
                   {"Fay", "fay@example.org"}},
                  "Hello", "Dear [[First]]");
    const auto mixed = Project.Run({"send", Project.ProjectPath, "--restart"});
    ASSERT_EQ(mixed.ExitCode, 0) << mixed.Err;
    EXPECT_EQ(Project.Statuses(4),
              (std::vector<int>{StatusBadAddress, StatusBadAddress, StatusSent, StatusBadAddress}));
    EXPECT_EQ(Server.ReceivedCount(), 1u);
}

// The closing line counts what the statuses on disk hold, however many connections the run
// had and wherever it stopped.
TEST_F(SendRefusalsTest, ClosingCountsEqualTheStatusesOnDiskOverFourConnections) {
    CSmtpTestServer::COptions options;
    options.DelaySeconds = 0.01;
    options.RefuseRecipient = "refused";
    ASSERT_TRUE(Server.Start(options)) << Server.Log();
    Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    Project.Settings["SMTPConnections"] = "4";
    constexpr int kCount = 300;
    std::vector<CSendProject::CRecord> records;
    for (int i = 0; i < kCount; ++i) {
        std::string email = "r" + std::to_string(i) + "@example.com";
        if (i % 37 == 5)
            email = "no-address-" + std::to_string(i);
        else if (i % 23 == 4)
            email = "refused" + std::to_string(i) + "@example.com";
        records.push_back({"N" + std::to_string(i), email});
    }
    Project.Write(records, "Hi", "Hi [[First]]");

    auto expectCountsOnDisk = [&](const std::string& out) {
        const std::vector<int> statuses = Project.Statuses(kCount);
        long counts[4] = {0, 0, 0, 0};
        for (int status : statuses)
            ++counts[status];
        const std::string line = std::to_string(counts[StatusSent]) + " sent, " +
                                 std::to_string(counts[StatusBadAddress]) + " bad address, " +
                                 std::to_string(counts[StatusPaused]) + " paused, " +
                                 std::to_string(counts[StatusNone]) + " left";
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    };

    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    ASSERT_TRUE(WaitUntil([&] { return Server.ReceivedCount() >= 60; }, seconds(60)));
    process.Signal(SIGINT);
    const auto paused = Project.Finish(process, seconds(60));
    ASSERT_EQ(paused.ExitCode, 5) << paused.Err;
    EXPECT_NE(paused.Out.find("Paused: "), std::string::npos) << paused.Out;
    expectCountsOnDisk(paused.Out);

    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume"});
    ASSERT_EQ(resumed.ExitCode, 0) << resumed.Err;
    const auto restarted = Project.Run({"send", Project.ProjectPath, "--again"});
    ASSERT_EQ(restarted.ExitCode, 0) << restarted.Err;
    expectCountsOnDisk(restarted.Out);
}

// Postfix as the stock test instance has it, but with this client outside mynetworks: it
// refuses to relay for it, for good (its own restrictions) or for now (the relay restrictions
// Debian ships). Either way nothing is marked and Postfix's words are said.
struct CPostfixRefusal {
    const char* Name;
    std::vector<std::string> MainCf;
    const char* Reply;  // for ann@example.com
};

class PostfixRefusesTheClientTest : public ::testing::TestWithParam<CPostfixRefusal> {
protected:
    CSendProject Project;
    CPostfixInstance Postfix;
};

TEST_P(PostfixRefusesTheClientTest, RunStopsWithEveryRecordOpen) {
    if (!Postfix.Start(GetParam().MainCf))
        GTEST_SKIP() << "no Postfix instance: " << Postfix.WhyNot();
    Project.Settings["SMTPServer"] = "127.0.0.1";
    Project.Settings["SMTPPort"] = std::to_string(Postfix.Port());
    Project.Write(kFive, "Hello", "Dear [[First]]");
    const auto run = Project.Run({"send", Project.ProjectPath});
    ExpectStoppedByTheServer(Project, run, 5, "ann@example.com", 0, GetParam().Reply);
    ASSERT_TRUE(Postfix.WaitForLog("disconnect from", 1, seconds(10))) << Postfix.MailLog();
    EXPECT_EQ(Postfix.CountInLog("status=sent"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Restrictions, PostfixRefusesTheClientTest,
    ::testing::Values(
        CPostfixRefusal{"ForGood",
                        {"mynetworks = 192.0.2.0/24"},
                        "554 5.7.1 <ann@example.com>: Recipient address rejected: Access denied"},
        CPostfixRefusal{"ForNow",
                        {"mynetworks = 192.0.2.0/24",
                         "smtpd_relay_restrictions = permit_mynetworks permit_sasl_authenticated "
                         "defer_unauth_destination"},
                        "454 4.7.1 <ann@example.com>: Relay access denied"}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

}  // namespace
