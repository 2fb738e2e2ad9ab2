// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send over several connections to aiosmtpd, which offers no PIPELINING, while
// the server answers slowly: each reply held a while, or one MAIL FROM reply held long on one
// connection.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

using std::chrono::seconds;

// A project of records numbered user0@example.com on, for the server on connections.
void WriteProject(CSendProject& project, const CSmtpTestServer& server, int connections,
                  int records) {
    project.Settings["SMTPPort"] = std::to_string(server.Port());
    project.Settings["SMTPConnections"] = std::to_string(connections);
    std::vector<CSendProject::CRecord> list;
    for (int i = 0; i < records; ++i)
        list.push_back({"N" + std::to_string(i), "user" + std::to_string(i) + "@example.com"});
    project.Write(list, "Hello", "Dear [[First]]");
}

// Every record sent, and its mail received exactly once.
void ExpectEveryRecordSentOnce(const CSendProject& project, const CSmtpTestServer& server,
                               int records) {
    EXPECT_EQ(project.Statuses(records), std::vector<int>(records, StatusSent));
    std::map<std::string, int> copies;
    for (const CReceivedMail& mail : server.Received())
        for (const std::string& rcpt : mail.RcptTo)
            ++copies[rcpt];
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(records));
    for (const auto& [rcpt, count] : copies)
        EXPECT_EQ(count, 1) << rcpt;
}

// Lock-step sessions, every reply late, or one of them stuck a while: the run completes with
// every mail once, whatever the server's pace.
TEST(SendSlowServerTest, SlowRepliesOnEveryConnectionLoseAndDoubleNothing) {
    struct CCase {
        const char* Name;
        double Hold, HoldMail;
    };
    for (const CCase& c : {CCase{"each reply 10 ms", 0.01, 0}, CCase{"one MAIL FROM 2 s", 0, 2}}) {
        SCOPED_TRACE(c.Name);
        CSendProject project;
        CSmtpTestServer server{project.Dir.File("server")};
        CSmtpTestServer::COptions options;
        options.HoldSeconds = c.Hold;
        options.HoldMailSeconds = c.HoldMail;
        options.HoldAfter = 3;
        ASSERT_TRUE(server.Start(options)) << server.Log();
        WriteProject(project, server, 4, 40);
        const auto run = project.Run({"send", project.ProjectPath});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        ExpectEveryRecordSentOnce(project, server, 40);
    }
}

// While one connection waits for a MAIL FROM reply held 2 s, the other three go on sending:
// the server accepts their mails during the hold.
TEST(SendSlowServerTest, OneHeldConnectionDoesNotHoldTheOthers) {
    CSendProject project;
    CSmtpTestServer server{project.Dir.File("server")};
    CSmtpTestServer::COptions options;
    options.HoldMailSeconds = 2;
    options.HoldAfter = 5;
    ASSERT_TRUE(server.Start(options)) << server.Log();
    WriteProject(project, server, 4, 600);
    const auto run = project.Run({"send", project.ProjectPath}, seconds(120));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ExpectEveryRecordSentOnce(project, server, 600);
    const auto timeline = server.Timeline();
    ASSERT_GT(timeline.HoldEnd, timeline.HoldStart);
    int duringHold = 0;
    for (const auto& accept : timeline.Accepted)
        if (accept.Connection != timeline.HeldConnection && accept.Time > timeline.HoldStart &&
            accept.Time < timeline.HoldEnd)
            ++duringHold;
    EXPECT_GE(duringHold, 30) << "mails accepted on the other connections during the hold";
}

}  // namespace
