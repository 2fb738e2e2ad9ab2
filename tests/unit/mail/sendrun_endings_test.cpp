// SPDX-License-Identifier: GPL-3.0-or-later
// The four ways a run ends: pane text, statuses and resume index (in memory and on disk).
#include <functional>
#include <string>
#include <vector>

#include "SendRunFixture.h"

namespace {

const std::vector<std::string> kThree = {"ann@example.com", "bob@example.org", "cy@example.net"};

struct CEndingCase {
    const char* Name;
    std::function<void(CTransportScript&, CRunControl&)> Arrange;
    SendEnding Ending;
    std::string Pane;
    int LastIndexSent;
    std::vector<int> Statuses;
    int Sends;
};

const CEndingCase kEndings[] = {
    {"EndOfList",
     [](CTransportScript&, CRunControl&) {},
     SendEnding::Complete,
     "Complete",
     0,
     {StatusSent, StatusSent, StatusSent},
     3},
    {"ConnectFailed",
     [](CTransportScript& s, CRunControl&) { s.ConnectResult = 10061; },
     SendEnding::ConnectFailed,
     "",
     0,
     {StatusNone, StatusNone, StatusNone},
     0},
    {"PauseDuringFirstMail",
     [](CTransportScript& s, CRunControl& control) {
         s.DuringSend = [&control](int call, const std::string&) {
             if (call == 0)
                 control.Pause();
         };
     },
     SendEnding::Paused,
     "Sending 2 of 3",
     1,
     {StatusSent, StatusPaused, StatusNone},
     1},
    {"PauseCancelsTheSecondMail",
     [](CTransportScript& s, CRunControl& control) {
         s.DuringSend = [&control](int call, const std::string&) {
             if (call == 1)
                 control.Pause();
         };
         s.Results[1] = 10004;
     },
     SendEnding::Paused,
     "Sending 2 of 3",
     1,
     {StatusSent, StatusPaused, StatusNone},
     2},
    {"EscCancelsTheSecondMail",
     [](CTransportScript& s, CRunControl&) { s.Results[1] = 10004; },
     SendEnding::DeliveryFailed,
     "Sending 2 of 3 - Error 10004",
     1,
     {StatusSent, StatusNone, StatusNone},
     2},
    {"SecondMailFails",
     [](CTransportScript& s, CRunControl&) { s.Results[1] = 10054; },
     SendEnding::DeliveryFailed,
     "Sending 2 of 3 - Error 10054",
     1,
     {StatusSent, StatusNone, StatusNone},
     2},
    {"ServerClosesSession",
     [](CTransportScript& s, CRunControl&) { s.Results[0] = 421; },
     SendEnding::DeliveryFailed,
     "Sending 1 of 3 - Error 421",
     0,
     {StatusNone, StatusNone, StatusNone},
     1},
    {"TemporaryRefusalStops",
     [](CTransportScript& s, CRunControl&) { s.Results[2] = 451; },
     SendEnding::DeliveryFailed,
     "Sending 3 of 3 - Error 451",
     2,
     {StatusSent, StatusSent, StatusNone},
     3},
};

TEST_F(SendRunTest, EachEndingLeavesItsPaneStatusesAndResumeIndex) {
    for (const CEndingCase& c : kEndings) {
        SCOPED_TRACE(c.Name);
        Script = CTransportScript();
        Window.StatusTexts.clear();
        OpenProject(kThree);
        c.Arrange(Script, Control);

        EXPECT_EQ(Run(), c.Ending);
        EXPECT_EQ(Window.LastStatus(), c.Pane);
        EXPECT_EQ(Doc.GetResumeIndex(), c.LastIndexSent);
        EXPECT_EQ(LastIndexSentOnDisk(), c.LastIndexSent);
        EXPECT_EQ(Statuses(), c.Statuses);
        EXPECT_EQ(static_cast<int>(Script.Calls.size()), c.Sends);
        EXPECT_EQ(Script.Closes, 1) << "the session is closed on every path";
        EXPECT_FALSE(Control.Running());
        const std::string disk = StatusFileOnDisk();
        ASSERT_EQ(disk.size(), kStatusFileSize);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<unsigned char>(disk[i]), kSelectedBit | c.Statuses[i]) << i;
    }
}

TEST_F(SendRunTest, PaneTextsFollowTheRunInOrder) {
    OpenProject(kThree);
    Window.StatusTexts.clear();
    ASSERT_EQ(Run(), SendEnding::Complete);
    const std::vector<std::string> expected = {"Connecting...",  "Starting Send",  "Sending 1 of 3",
                                               "Sending 2 of 3", "Sending 3 of 3", "Complete"};
    std::vector<std::string> seen;
    for (const auto& t : Window.StatusTexts)
        if (t.find("Selected") == std::string::npos)
            seen.push_back(t);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Script.Hosts, std::vector<std::string>{"smtp.example.com"});
    EXPECT_EQ(Recipients(), kThree);
    for (const auto& call : Script.Calls)
        EXPECT_EQ(call.Sender, "sender@example.com");
}

TEST_F(SendRunTest, ConnectFailureKeepsTheResumeIndexItStartedFrom) {
    OpenProject(kThree, 2);
    Doc.SetRecordStatus(0, StatusSent);
    Doc.SetRecordStatus(1, StatusSent);
    Script.ConnectResult = 10060;
    Prompt.Answers = {MessageAnswer::No};
    EXPECT_EQ(Run(), SendEnding::ConnectFailed);
    EXPECT_EQ(Doc.GetResumeIndex(), 2);
    EXPECT_EQ(LastIndexSentOnDisk(), 2);
    EXPECT_EQ(Window.LastStatus(), "");
    EXPECT_EQ(Log(), "\n" + std::string(51, '-') + "\nStart Send at " + CtimeText(kFixedTime) +
                         "\nSend Complete at " + CtimeText(kFixedTime) + "\n\n");
}

TEST_F(SendRunTest, SecondSendWhileRunningDoesNothing) {
    OpenProject(kThree);
    SendEnding inner = SendEnding::Complete;
    Script.DuringSend = [&](int call, const std::string&) {
        if (call == 0)
            inner = Run();
    };
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_EQ(inner, SendEnding::Busy);
    EXPECT_EQ(Script.Transports, 1);
    EXPECT_EQ(Script.Calls.size(), 3u);
}

TEST_F(SendRunTest, NoDocumentDoesNothing) {
    CSendRunContext context;
    context.MakeTransport = Context.MakeTransport;
    EXPECT_EQ(OnSend(context), SendEnding::NoProject);
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_FALSE(Control.Running());
}

TEST_F(SendRunTest, PauseOutsideARunChangesNothing) {
    Control.Pause();
    EXPECT_FALSE(Control.PauseRequested());
}

TEST_F(SendRunTest, PauseFromAnEarlierRunIsClearedAtTheStart) {
    OpenProject(kThree);
    Control.RequestPause();
    EXPECT_EQ(Run(), SendEnding::Complete);
}

TEST_F(SendRunTest, ResumeIndexPastTheEndOfAShorterListIsReset) {
    OpenProject(kThree, 7);
    for (int i = 0; i < 3; ++i)
        Doc.SetRecordStatus(i, StatusSent);
    Prompt.Answers = {MessageAnswer::No};
    EXPECT_EQ(Run(), SendEnding::Complete);
    EXPECT_TRUE(Script.Calls.empty());
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

}  // namespace
