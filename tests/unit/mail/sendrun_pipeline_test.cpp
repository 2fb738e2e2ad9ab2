// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SendRunFixture.h"
#include "SmtpTestSupport.h"
#include "project/RecordStatus.h"

namespace {

const std::vector<std::string> kFour = {"r0@example.com", "r1@example.com", "r2@example.com",
                                        "r3@example.com"};

// The send run over a real session to the fake server, with or without PIPELINING offered.
class SendRunPipelineTest : public SendRunTest {
protected:
    std::unique_ptr<CFakeSmtpServer> Server;

    void StartServer(bool pipelining, const std::string& extra = "") {
        CFakeSmtpServer::Config config;
        config.Extensions = pipelining ? std::vector<std::string>{"PIPELINING", "8BITMIME"}
                                       : std::vector<std::string>{"8BITMIME"};
        if (!extra.empty())
            config.Extensions.push_back(extra);
        Server = std::make_unique<CFakeSmtpServer>(config);
        Window.Config.SMTPServer = "127.0.0.1";
        Context.MakeTransport = [this](const CSettings&, const std::string&) {
            return std::make_unique<CSmtpSession>(TestOptions(Server->Port()));
        };
    }
    // Runs and lets the server see the end of the connection.
    SendEnding RunToEnd() {
        SendEnding ending = Run();
        Server->WaitForEnd();
        return ending;
    }
    int ReadsHolding(const std::string& piece) const {
        const std::vector<std::string> reads = Server->Reads();
        return static_cast<int>(std::count_if(reads.begin(), reads.end(), [&](const auto& r) {
            return r.find(piece) != std::string::npos;
        }));
    }
};

TEST_F(SendRunPipelineTest, EachMessageGoesOutWithTheNextEnvelopeInOneRead) {
    StartServer(true);
    OpenProject({"r0@example.com", "bad", "r2@example.com", "r3@example.com"});
    Window.StatusTexts.clear();
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusSent}));
    EXPECT_EQ(Server->Messages().size(), 3u);
    // Record 0's text travels with record 2's envelope, record 2's with record 3's.
    EXPECT_EQ(ReadsHolding(".\r\nMAIL FROM:<sender@example.com>\r\nRCPT TO:<r2@example.com>\r\n"
                           "DATA\r\n"),
              1);
    EXPECT_EQ(ReadsHolding(".\r\nMAIL FROM:<sender@example.com>\r\nRCPT TO:<r3@example.com>\r\n"
                           "DATA\r\n"),
              1);
    EXPECT_EQ(Server->Commands().back(), "QUIT");
    EXPECT_EQ(Doc.GetResumeIndex(), 0);
    EXPECT_EQ(Window.StatusTexts,
              (std::vector<std::string>{"4 Selected", "Connecting...", "Starting Send",
                                        "Sending 1 of 4", "Sending 2 of 4", "Sending 3 of 4",
                                        "Sending 4 of 4", "Complete"}));
}

// Every outcome is the one the lock-step dialogue gives for the same server.
struct OutcomeCase {
    const char* name;
    const char* verb;
    int occurrence;
    const char* reply;
    FakeAction action;
};

class SendRunPipelineOutcomeTest : public SendRunPipelineTest,
                                   public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SendRunPipelineOutcomeTest, MatchesTheLockStepRun) {
    const OutcomeCase& c = GetParam();
    struct Outcome {
        SendEnding Ending;
        std::vector<int> Statuses;
        int LastIndexSent;
        std::string Log, Pane;
        size_t Texts;
    };
    std::vector<Outcome> outcomes;
    for (bool pipelining : {false, true}) {
        StartServer(pipelining);
        if (c.verb[0])
            Server->On(c.verb, c.occurrence, c.reply, c.action);
        std::filesystem::remove(LogPath);
        Window.StatusTexts.clear();
        OpenProject(kFour);
        const SendEnding ending = RunToEnd();
        // The fake takes DATA even after a refused envelope; that empty text delivers nothing.
        const std::vector<std::string> texts = Server->Messages();
        outcomes.push_back({ending, Statuses(), Doc.GetResumeIndex(), Log(), Window.LastStatus(),
                            texts.size() - std::count(texts.begin(), texts.end(), "")});
        Server.reset();
    }
    ASSERT_NE(outcomes[0].Ending, SendEnding::ConnectFailed);
    EXPECT_EQ(outcomes[1].Ending, outcomes[0].Ending);
    EXPECT_EQ(outcomes[1].Statuses, outcomes[0].Statuses);
    EXPECT_EQ(outcomes[1].LastIndexSent, outcomes[0].LastIndexSent);
    EXPECT_EQ(outcomes[1].Log, outcomes[0].Log);
    EXPECT_EQ(outcomes[1].Pane, outcomes[0].Pane);
    EXPECT_EQ(outcomes[1].Texts, outcomes[0].Texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendRunPipelineOutcomeTest,
    ::testing::Values(
        OutcomeCase{"AllDelivered", "", 0, "", FakeAction::Reply},
        OutcomeCase{"RcptRefusedForOne", "RCPT", 2, "550 5.1.1 No such user\r\n",
                    FakeAction::Reply},
        OutcomeCase{"RcptRefusedForTheFirst", "RCPT", 1, "550 5.1.1 No such user\r\n",
                    FakeAction::Reply},
        OutcomeCase{"RcptRefusedForTheLast", "RCPT", 4, "550 5.1.1 No such user\r\n",
                    FakeAction::Reply},
        OutcomeCase{"TextRefused", ".", 2, "554 5.7.1 Rejected\r\n", FakeAction::Reply},
        OutcomeCase{"LastTextRefused", ".", 4, "554 5.7.1 Rejected\r\n", FakeAction::Reply},
        OutcomeCase{"MailRefused", "MAIL", 3, "451 4.3.0 Later\r\n", FakeAction::Reply},
        OutcomeCase{"ClosingAtEndMark", ".", 2, "421 4.3.2 Closing\r\n",
                    FakeAction::ReplyThenClose},
        OutcomeCase{"ClosingAtMail", "MAIL", 3, "421 4.3.2 Closing\r\n",
                    FakeAction::ReplyThenClose},
        OutcomeCase{"ClosedMidData", "DATA", 2, "", FakeAction::CloseMidData}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Record 1's text is refused while record 2's envelope already has its 354: record 2's text
// never goes, the connection is dropped without QUIT, and the run stops at record 1.
TEST_F(SendRunPipelineTest, RefusedTextStopsAtItsRecordAndDropsTheNextMessage) {
    StartServer(true);
    Server->On(".", 2, "554 5.7.1 Rejected\r\n");
    OpenProject(kFour);
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusNone, StatusNone, StatusNone}));
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
    EXPECT_EQ(LastIndexSentOnDisk(), 1);
    EXPECT_EQ(Window.LastStatus(), "Sending 2 of 4 - Error 554");
    EXPECT_EQ(Server->CountOf("RCPT"), 3) << "record 2's envelope was in the group";
    EXPECT_EQ(Server->Messages().size(), 2u) << "record 2's text never went out";
    EXPECT_EQ(Server->CountOf("QUIT"), 0);
    EXPECT_NE(Log().find("r1@example.com\tIndex=1\tStatus=554\n"), std::string::npos);
    EXPECT_EQ(Log().find("Index=2"), std::string::npos);
}

// Pause (toolbar: a pause asked and a cancel) or Esc (a cancel only) while the reply to a
// text is awaited: the run still takes that reply, so every text the server took is recorded
// as sent, and it stops at the first record whose text did not go out.
struct CancelCase {
    const char* name;
    bool pause;
    SendEnding ending;
    int statusOfFirstNotSent;
};

class SendRunPipelineCancelTest : public SendRunPipelineTest,
                                  public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SendRunPipelineCancelTest, StopsAtTheRecordInFlight) {
    const CancelCase& c = GetParam();
    StartServer(true);
    Server->On(".", 2, "", FakeAction::HeldReply);
    OpenProject(kFour);
    // Record 1's text has arrived and its reply is held back: the run is waiting for it.
    const CActWhile stop([&] { return Server->Messages().size() >= 2; },
                         [&] {
                             if (c.pause)
                                 Control.Pause();
                             else
                                 Control.Token().Cancel();
                             Server->ReleaseHeldReplies();
                         });
    const SendEnding ending = RunToEnd();
    const int delivered = static_cast<int>(Server->Messages().size());
    ASSERT_GE(delivered, 2);
    std::vector<int> expected(4, StatusNone);
    for (int i = 0; i < delivered; ++i)
        expected[static_cast<std::size_t>(i)] = StatusSent;
    if (ending == SendEnding::Complete) {
        // A cancel that found no wait left to cut short.
        EXPECT_FALSE(c.pause);
        EXPECT_EQ(delivered, 4);
    } else {
        ASSERT_EQ(ending, c.ending);
        ASSERT_LT(delivered, 4);
        expected[static_cast<std::size_t>(delivered)] = c.statusOfFirstNotSent;
        EXPECT_EQ(Doc.GetResumeIndex(), delivered);
        if (!c.pause) {
            EXPECT_EQ(Window.LastStatus(),
                      "Sending " + std::to_string(delivered + 1) + " of 4 - Error 10004");
        }
    }
    EXPECT_EQ(Statuses(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendRunPipelineCancelTest,
    ::testing::Values(CancelCase{"ToolbarPause", true, SendEnding::Paused, StatusPaused},
                      CancelCase{"Escape", false, SendEnding::DeliveryFailed, StatusNone}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A pause asked for between groups takes effect at the next record; the record in DATA
// still gets its text and end mark.
TEST_F(SendRunPipelineTest, PauseBetweenGroupsFinishesTheMessageInFlight) {
    StartServer(true);
    OpenProject(kFour);
    Context.Progress = [this](long done, long) {
        if (done == 3)
            Control.RequestPause();
    };
    ASSERT_EQ(RunToEnd(), SendEnding::Paused);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusSent, StatusPaused, StatusNone}));
    EXPECT_EQ(Doc.GetResumeIndex(), 2);
    EXPECT_EQ(Server->CountOf("MAIL"), 2);
    EXPECT_EQ(Server->Messages().size(), 2u);
    EXPECT_EQ(Server->Commands().back(), "QUIT");
}

// A missing attachment is found before the record's envelope goes out: the message before it
// is finished, nothing of the record reaches the server, and the run stops there.
// An attachment that goes away during the run, after the checks before it.
TEST_F(SendRunPipelineTest, MissingAttachmentSendsNoEnvelopeForItsRecord) {
    StartServer(true);
    OpenProject(kFour);
    for (int i = 0; i < 4; ++i)
        Dir.Write("att-Name" + std::to_string(i) + ".txt", "file");
    Doc.SetAttachment(Dir.File("att-[[First]].txt"));
    Context.Progress = [this](long done, long) {
        if (done == 1)
            std::filesystem::remove(Dir.File("att-Name1.txt"));
    };
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusNone, StatusNone, StatusNone}));
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
    EXPECT_EQ(Window.LastStatus(), "Sending 2 of 4 - Error " + std::to_string(kComposeFailedError));
    EXPECT_EQ(Server->CountOf("MAIL"), 1);
    EXPECT_EQ(Server->Messages().size(), 1u);
    EXPECT_EQ(Server->Commands().back(), "QUIT");
}

// A server's SIZE is known once connected: a run whose attachments it would refuse sends none.
// Sizes are said in KB rounded up, so a limit never reads smaller than it is.
TEST_F(SendRunPipelineTest, MailLargerThanTheServersSizeSendsNothing) {
    struct CCase {
        const char* Size;
        const char* Said;  // "" when the mail fits
    };
    for (const CCase& c :
         {CCase{"SIZE 2000", "larger than the server takes (2 KB)"},
          CCase{"SIZE 10000", "larger than the server takes (10 KB)"}, CCase{"SIZE 1000000", ""}}) {
        SCOPED_TRACE(c.Size);
        StartServer(true, c.Size);
        OpenProject(kFour);
        Dir.Write("big.bin", std::string(20000, 'x'));
        Doc.SetAttachment(Dir.File("big.bin"));
        const SendEnding ending = RunToEnd();
        if (*c.Said) {
            EXPECT_EQ(ending, SendEnding::NotReady);
            EXPECT_EQ(Server->CountOf("MAIL"), 0);
            EXPECT_NE(EnglishText(Failure.Sentence).find(c.Said), std::string::npos)
                << Failure.Sentence;
        } else {
            EXPECT_EQ(ending, SendEnding::Complete) << Failure.Describe();
            EXPECT_EQ(Server->Messages().size(), 4u);
        }
    }
}

// Paced runs keep the lock-step dialogue: one envelope per read.
TEST_F(SendRunPipelineTest, RateLimitedRunSendsEachMessageOnItsOwn) {
    StartServer(true);
    Window.Config.RateLimit = 6000;
    Context.Wait = [](std::chrono::milliseconds) { return true; };
    OpenProject(kFour);
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Server->Messages().size(), 4u);
    EXPECT_EQ(ReadsHolding(".\r\nMAIL FROM"), 0);
}

// Whole transactions stream: when one mail is refused, the ones already on their way are
// still settled by their own replies, so each status is exact, the resume index stops at the
// refused record, and the run that continues sends only that one.
TEST_F(SendRunPipelineTest, ChunkedRunSettlesTheMailsInFlightBehindARefusal) {
    StartServer(true, "CHUNKING");
    Server->On("BDAT", 2, "554 5.7.1 Rejected\r\n");
    OpenProject(kFour);
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusNone, StatusSent, StatusSent}));
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
    EXPECT_EQ(LastIndexSentOnDisk(), 1);
    EXPECT_EQ(Window.LastStatus(), "Sending 2 of 4 - Error 554");
    EXPECT_EQ(Server->CountOf("BDAT"), 4);
    EXPECT_EQ(Server->CountOf("QUIT"), 1);
    EXPECT_NE(Log().find("r1@example.com\tIndex=1\tStatus=554\n"), std::string::npos);
    EXPECT_NE(Log().find("r3@example.com\tIndex=3\tStatus=0\n"), std::string::npos);

    StartServer(true, "CHUNKING");
    Prompt.Answers = {MessageAnswer::No};
    ASSERT_EQ(RunToEnd(), SendEnding::Complete);
    EXPECT_EQ(Server->Messages().size(), 1u);
    EXPECT_EQ(Server->Commands()[2], "RCPT TO:<r1@example.com>");
    EXPECT_EQ(Statuses(), std::vector<int>(4, StatusSent));
    EXPECT_EQ(LastIndexSentOnDisk(), 0);
}

// Pause while whole transactions stream: the ones that went are all settled by their
// replies; the first record not handed over is the paused one.
TEST_F(SendRunPipelineTest, PauseDuringAChunkedRunSettlesEveryTransactionThatWent) {
    // More records than the window holds, so some are left when Pause comes.
    const int kCount = CSmtpOptions{}.ChunkingWindow + 20;
    StartServer(true, "CHUNKING");
    Server->On("BDAT", 1, "", FakeAction::HeldReply);
    std::vector<std::string> addresses;
    for (int i = 0; i < kCount; ++i)
        addresses.push_back("r" + std::to_string(i) + "@example.com");
    OpenProject(addresses);
    // Paused while the first reply is held back and the window is full.
    const CActWhile pause([this] { return !Server->Messages().empty(); },
                          [this] {
                              Control.Pause();
                              Server->ReleaseHeldReplies();
                          });
    ASSERT_EQ(RunToEnd(), SendEnding::Paused);
    const int delivered = static_cast<int>(Server->Messages().size());
    ASSERT_GE(delivered, 1);
    ASSERT_LT(delivered, kCount);
    std::vector<int> expected(kCount, StatusNone);
    for (int i = 0; i < delivered; ++i)
        expected[static_cast<std::size_t>(i)] = StatusSent;
    expected[static_cast<std::size_t>(delivered)] = StatusPaused;
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(Doc.GetResumeIndex(), delivered);
    EXPECT_EQ(Server->CountOf("QUIT"), 1);
}

// A mail a server turned away for the way it was sent (a 503 to an envelope behind a text) goes
// once more, unmarked; a 503 once the connection no longer sends that way stops the run with
// every record from there on open.
TEST_F(SendRunPipelineTest, A503ThatIsNoLongerExplainedStopsTheRunWithTheRecordsOpen) {
    StartServer(true);
    const std::string guard = "503 5.5.1 Bad sequence of commands\r\n";
    for (const char* verb : {"MAIL", "RCPT", "DATA"}) {
        Server->On(verb, 2, guard);
        Server->On(verb, 3, guard);
    }
    OpenProject(kFour);
    ASSERT_EQ(RunToEnd(), SendEnding::DeliveryFailed);
    // Record 2's envelope was out when record 1's second refusal came, so it was finished.
    const std::vector<int> statuses = Statuses();
    EXPECT_EQ(statuses[0], StatusSent);
    EXPECT_EQ(statuses[1], StatusNone);
    EXPECT_EQ(statuses[3], StatusNone);
    EXPECT_EQ(Doc.GetResumeIndex(), 1);
    EXPECT_NE(Window.LastStatus().find("Error 503"), std::string::npos) << Window.LastStatus();
    EXPECT_EQ(Server->Messages().size(), statuses[2] == StatusSent ? 2u : 1u);
}

}  // namespace
