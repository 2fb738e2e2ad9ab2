// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send against Haraka (npm) with its stock plugins: a current server that guards
// against smuggled commands by answering 503 to whatever a client sent behind the end of a
// text before the text's reply came.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HarakaInstance.h"
#include "SendProject.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

class SendHarakaTest : public ::testing::Test {
protected:
    CSendProject Project;
    CHarakaInstance Haraka;

    void SetUp() override {
        if (!Haraka.Start())
            GTEST_SKIP() << "no Haraka instance: " << Haraka.WhyNot();
        Project.Settings["SMTPServer"] = "127.0.0.1";
        Project.Settings["SMTPPort"] = std::to_string(Haraka.Port());
    }
    void WriteRecords(int count) {
        std::vector<CSendProject::CRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(
                {"N" + std::to_string(i), "user" + std::to_string(i) + "@example.com"});
        Project.Write(records, "Hello", "Dear [[First]],\n.\nbye");
    }
};

// A run of one mail has nothing behind its text: what Haraka takes is sent, what its
// recipient check refuses for good is a bad address, and the mail arrives whole.
TEST_F(SendHarakaTest, ASingleMailIsSettledByHarakasReply) {
    struct CCase {
        std::string Email;
        int Status;
        std::size_t Received;
    };
    for (const CCase& c : {CCase{"ann@example.com", StatusSent, 1},
                           CCase{"bob@elsewhere.example.org", StatusBadAddress, 0}}) {
        SCOPED_TRACE(c.Email);
        const std::size_t before = Haraka.ReceivedCount();
        Project.Write({{"Ann", c.Email}}, "Hello", "Dear [[First]],\n.\nbye");
        const auto run = Project.Run({"send", Project.ProjectPath});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(Project.Statuses(1), std::vector<int>{c.Status});
        ASSERT_TRUE(Haraka.WaitForReceived(before + c.Received, seconds(10))) << Haraka.Log();
        EXPECT_EQ(Haraka.ReceivedCount(), before + c.Received);
    }
    const auto mails = Haraka.Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].MailFrom, "ann.sender@example.com");
    EXPECT_EQ(mails[0].RcptTo, std::vector<std::string>{"ann@example.com"});
    EXPECT_NE(mails[0].Data.find("\r\nDear Ann,\r\n.\r\nbye"), std::string::npos) << mails[0].Data;
}

// The next envelope pipelined right behind a text gets Haraka's "503 Bad sequence of commands -
// pipelined after end of DATA". The session must then wait for each text's reply before the
// next envelope, for the rest of the run, and send the refused record again, unmarked: every
// record goes, once, over one connection and over four.
class SendHarakaConnectionsTest : public SendHarakaTest,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(SendHarakaConnectionsTest, EveryRecordArrivesOnceDespiteTheSmugglingGuard) {
    Project.Settings["SMTPConnections"] = std::to_string(GetParam());
    WriteRecords(200);
    const auto run = Project.Run({"send", Project.ProjectPath}, seconds(120));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Project.Statuses(200), std::vector<int>(200, StatusSent));
    ASSERT_TRUE(Haraka.WaitForReceived(200, seconds(30))) << Haraka.Log();
    std::map<std::string, int> copies;
    for (const CReceivedMail& mail : Haraka.Received())
        for (const std::string& rcpt : mail.RcptTo)
            ++copies[rcpt];
    EXPECT_EQ(copies.size(), 200u);
    for (const auto& [rcpt, count] : copies)
        EXPECT_EQ(count, 1) << rcpt;
}

INSTANTIATE_TEST_SUITE_P(Connections, SendHarakaConnectionsTest, ::testing::Values(1, 4),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param) + "Connections";
                         });

}  // namespace
