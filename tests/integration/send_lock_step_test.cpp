// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send with the setting Pipelining at "off" to servers that offer PIPELINING:
// every command waits for the reply to the one before, and no mail goes as BDAT.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PostfixInstance.h"
#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

constexpr int kRecords = 12;

void WriteProject(CSendProject& project, int port, const std::string& pipelining) {
    project.Settings["SMTPServer"] = "127.0.0.1";
    project.Settings["SMTPPort"] = std::to_string(port);
    project.Settings["Pipelining"] = pipelining;
    std::vector<CSendProject::CRecord> list;
    for (int i = 0; i < kRecords; ++i)
        list.push_back({"N" + std::to_string(i), "user" + std::to_string(i) + "@example.com"});
    project.Write(list, "Hello", "Dear [[First]],\n.\nbye");
}

// aiosmtpd offering PIPELINING notes each reply whose next command came before it. "auto" is
// here to show that the server does see pipelining when it comes.
TEST(SendLockStepTest, OffWaitsForEveryReplyWhereThePipelinedRunDoesNot) {
    const struct {
        const char* Setting;
        bool Waits;
    } cases[] = {{"off", true}, {"auto", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        CSendProject project;
        CSmtpTestServer server{project.Dir.File("server")};
        CSmtpTestServer::COptions options;
        options.OfferPipelining = true;
        ASSERT_TRUE(server.Start(options)) << server.Log();
        WriteProject(project, server.Port(), c.Setting);
        const auto run = project.Run({"send", project.ProjectPath});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(project.Statuses(kRecords), std::vector<int>(kRecords, StatusSent));
        std::map<std::string, int> copies;
        for (const CReceivedMail& mail : server.Received())
            for (const std::string& rcpt : mail.RcptTo)
                ++copies[rcpt];
        EXPECT_EQ(copies.size(), static_cast<std::size_t>(kRecords));
        for (const auto& [rcpt, count] : copies)
            EXPECT_EQ(count, 1) << rcpt;
        const int overtaken = server.Timeline().Overtaken;
        if (c.Waits)
            EXPECT_EQ(overtaken, 0) << "commands sent before the reply to the one before";
        else
            EXPECT_GT(overtaken, 0) << "the server did not see the pipelined commands";
    }
}

// Stock Postfix offers PIPELINING and CHUNKING: with "off" every mail goes with DATA, as
// Postfix's count of the session's commands shows when it ends.
TEST(SendLockStepTest, OffSendsNoBdatToPostfix) {
    CSendProject project;
    CPostfixInstance postfix;
    if (!postfix.Start({}, CPostfixInstance::ETuning::Stock))
        GTEST_SKIP() << "no Postfix instance: " << postfix.WhyNot();
    WriteProject(project, postfix.Port(), "off");
    const auto run = project.Run({"send", project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(project.Statuses(kRecords), std::vector<int>(kRecords, StatusSent));
    ASSERT_TRUE(postfix.WaitForLog("status=sent", kRecords, seconds(30))) << postfix.MailLog();
    EXPECT_EQ(postfix.CountInLog("status=sent"), kRecords);
    const std::string counts = " mail=" + std::to_string(kRecords) +
                               " rcpt=" + std::to_string(kRecords) +
                               " data=" + std::to_string(kRecords) + " ";
    ASSERT_TRUE(postfix.WaitForLog("disconnect from", 1, seconds(10))) << postfix.MailLog();
    EXPECT_EQ(postfix.CountInLog(counts), 1) << postfix.MailLog();
    EXPECT_EQ(postfix.CountInLog("bdat="), 0) << postfix.MailLog();
}

}  // namespace
