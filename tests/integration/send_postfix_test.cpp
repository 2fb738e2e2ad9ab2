// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send against a real Postfix smtpd of the test's own (discard transport), with
// CHUNKING as Postfix offers it and with CHUNKING withheld (pipelined DATA), tuned (no in-flow
// delay) and as Debian installs it (in_flow_delay 1s, the queue on disk): every mail reaches
// Postfix once, and a refusal settles its record while the mails around it are recorded
// exactly.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "PostfixInstance.h"
#include "SendProject.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

const char kRestrictions[] =
    "smtpd_recipient_restrictions = check_recipient_access inline:{ refused@example.com=REJECT, "
    "later@example.com=DEFER_IF_PERMIT }, permit_mynetworks, reject";

class SendPostfixTest
    : public ::testing::TestWithParam<std::tuple<bool, CPostfixInstance::ETuning>> {
protected:
    CSendProject Project;
    CPostfixInstance Postfix;

    bool Chunking() const { return std::get<0>(GetParam()); }
    void SetUp() override {
        std::vector<std::string> mainCf{kRestrictions};
        if (!Chunking())
            mainCf.emplace_back("smtpd_discard_ehlo_keywords = chunking");
        if (!Postfix.Start(mainCf, std::get<1>(GetParam())))
            GTEST_SKIP() << "no Postfix instance: " << Postfix.WhyNot();
        Project.Settings["SMTPServer"] = "127.0.0.1";
        Project.Settings["SMTPPort"] = std::to_string(Postfix.Port());
    }
    static std::vector<CSendProject::CRecord> Records(const std::vector<std::string>& emails) {
        std::vector<CSendProject::CRecord> records;
        for (std::size_t i = 0; i < emails.size(); ++i)
            records.push_back({"N" + std::to_string(i), emails[i]});
        return records;
    }
    int Discarded() const { return Postfix.CountInLog("status=sent"); }
    // Postfix's own count of the commands of the session, from its disconnect line.
    std::string TextCommands(int count) const {
        return (Chunking() ? " bdat=" : " data=") + std::to_string(count) + " ";
    }
};

TEST_P(SendPostfixTest, EveryMailReachesPostfixOnce) {
    std::vector<std::string> emails;
    for (int i = 0; i < 70; ++i)
        emails.push_back("user" + std::to_string(i) + "@example.com");
    Project.Write(Records(emails), "Hello", "Dear [[First]],\n.\nbye");
    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Project.Statuses(70), std::vector<int>(70, StatusSent));
    EXPECT_EQ(Project.LastIndexSent(), 0);
    ASSERT_TRUE(Postfix.WaitForLog("status=sent", 70, seconds(30))) << Postfix.MailLog();
    EXPECT_EQ(Discarded(), 70);
    EXPECT_TRUE(Postfix.WaitForLog(TextCommands(70), 1, seconds(10))) << Postfix.MailLog();
}

// A recipient refused for good is a bad address, and the run goes on past it.
TEST_P(SendPostfixTest, RefusedRecipientIsABadAddressAndTheRunGoesOn) {
    Project.Write(
        Records({"a@example.com", "refused@example.com", "c@example.com", "d@example.com"}),
        "Hello", "Dear [[First]]");
    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Project.Statuses(4),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusSent}));
    ASSERT_TRUE(Postfix.WaitForLog("status=sent", 3, seconds(30))) << Postfix.MailLog();
    EXPECT_EQ(Discarded(), 3);
    EXPECT_NE(Project.SendLog().find("refused@example.com\tIndex=1\tStatus=554"), std::string::npos)
        << Project.SendLog();
}

// A recipient refused for now stops the run there. Streamed transactions behind it were
// taken and are recorded as sent; with pipelined DATA nothing behind it went out.
TEST_P(SendPostfixTest, TransientRefusalStopsTheRunWithEveryStatusExact) {
    Project.Write(Records({"a@example.com", "later@example.com", "c@example.com", "d@example.com"}),
                  "Hello", "Dear [[First]]");
    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find("450 4.7.1"), std::string::npos) << run.Err;
    EXPECT_EQ(Project.LastIndexSent(), 1);
    const int behind = Chunking() ? StatusSent : StatusNone;
    EXPECT_EQ(Project.Statuses(4), (std::vector<int>{StatusSent, StatusNone, behind, behind}));
    const int taken = Chunking() ? 3 : 1;
    ASSERT_TRUE(Postfix.WaitForLog("status=sent", taken, seconds(30))) << Postfix.MailLog();
    ASSERT_TRUE(Postfix.WaitForLog("disconnect from", 1, seconds(10)));
    EXPECT_EQ(Discarded(), taken);
}

INSTANTIATE_TEST_SUITE_P(Transfers, SendPostfixTest,
                         ::testing::Combine(::testing::Values(true, false),
                                            ::testing::Values(CPostfixInstance::ETuning::Tuned,
                                                              CPostfixInstance::ETuning::Stock)),
                         [](const auto& testInfo) {
                             const bool stock =
                                 std::get<1>(testInfo.param) == CPostfixInstance::ETuning::Stock;
                             return std::string(std::get<0>(testInfo.param) ? "Chunking"
                                                                            : "PipelinedData") +
                                    (stock ? "Stock" : "Tuned");
                         });

}  // namespace
