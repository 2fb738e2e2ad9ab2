// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"

namespace {

const std::string kSender = "me@home.example";
const std::string kText = "Subject: Hi\r\n\r\nLine one\r\n.\r\nLine three\r\n";
const std::string kSent = "Subject: Hi\r\n\r\nLine one\r\n..\r\nLine three\r\n";

std::string Envelope(const std::string& to) {
    return "MAIL FROM:<" + kSender + ">\r\nRCPT TO:<" + to + ">\r\nDATA\r\n";
}

CMailItem Item(const std::string& to, const std::string& text = kText) {
    return CMailItem{to, kSender, text};
}

bool HasRead(const CFakeSmtpServer& server, const std::string& piece) {
    const std::vector<std::string> reads = server.Reads();
    return std::find(reads.begin(), reads.end(), piece) != reads.end();
}

TEST(SmtpPipeline, OfferedOnlyWhenTheServerPipelines) {
    for (bool offered : {true, false}) {
        CFakeSmtpServer::Config config;
        config.Extensions =
            offered ? std::vector<std::string>{"PIPELINING"} : std::vector<std::string>{"8BITMIME"};
        CFakeSmtpServer server(config);
        CSmtpSession session(TestOptions(server.Port()));
        EXPECT_EQ(session.PipelineDepth(), 1);
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        EXPECT_EQ(session.PipelineDepth(), offered ? 2 : 1);
    }
}

// The text and end mark of one message and the next envelope reach the server in one read,
// so each message costs one round trip.
TEST(SmtpPipeline, EachGroupCarriesTheTextAndTheNextEnvelope) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);

    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example", "Short"));
    EXPECT_EQ(session.Unsettled(), 2);
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    EXPECT_EQ(session.Unsettled(), 0);
    session.Close();
    server.WaitForEnd();

    EXPECT_TRUE(HasRead(server, Envelope("a@y.example")));
    EXPECT_TRUE(HasRead(server, kSent + ".\r\n" + Envelope("b@y.example")));
    EXPECT_TRUE(HasRead(server, "Short\r\n.\r\n"));
    EXPECT_EQ(server.Messages(), (std::vector<std::string>{kSent, "Short\r\n"}));
    EXPECT_EQ(server.Commands().back(), "QUIT");
}

// The server refuses a text while the next envelope may already have its 354: the next text
// must never follow, so the connection is dropped without QUIT.
TEST(SmtpPipeline, RefusedTextWithTheNextEnvelopeInFlightDropsTheConnection) {
    for (const char* refusal : {"554 5.7.1 Rejected\r\n", "451 4.3.0 Try later\r\n"}) {
        CFakeSmtpServer server;
        server.On(".", 1, refusal);
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        session.Submit(Item("a@y.example"));
        session.Submit(Item("b@y.example"));
        EXPECT_EQ(session.SettleOldest().Result.Number, std::stoi(refusal));
        // The next message was dropped with the connection before its text: never delivered.
        const CMailOutcome next = session.SettleOldest();
        EXPECT_EQ(next.Result.Number, SocketError::ConnectionAborted);
        EXPECT_FALSE(next.TextMayHaveGone);
        EXPECT_FALSE(session.Usable());
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.CountOf("MAIL"), 2);
        EXPECT_EQ(server.CountOf("QUIT"), 0);
        EXPECT_EQ(server.Messages().size(), 1u);
        EXPECT_EQ(session.SendMail("c@y.example", kSender, "x").Number, std::stoi(refusal));
    }
}

// A refusal of the next envelope inside a group: the text before it is delivered, the code
// is reported for the next message, and the session goes on unless the server is leaving.
struct EnvelopeRefusalCase {
    const char* name;
    const char* verb;
    int occurrence;
    const char* reply;
    int finished, started;
    bool refusedRecipient;
    bool sessionGoesOn;
};

class SmtpPipelineRefusalTest : public ::testing::TestWithParam<EnvelopeRefusalCase> {};

TEST_P(SmtpPipelineRefusalTest, SettlesEachPartOfTheGroup) {
    const EnvelopeRefusalCase& c = GetParam();
    CFakeSmtpServer server;
    server.On(
        c.verb, c.occurrence, c.reply,
        std::string(c.reply).rfind("421", 0) == 0 ? FakeAction::ReplyThenClose : FakeAction::Reply);
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example"));
    EXPECT_EQ(session.SettleOldest().Result.Number, c.finished);
    const CMailOutcome second = session.SettleOldest();
    EXPECT_EQ(second.Result.Number, c.started);
    EXPECT_EQ(second.Result.RecipientRefused, c.refusedRecipient);
    EXPECT_FALSE(second.TextMayHaveGone);
    EXPECT_EQ(session.Usable(), c.sessionGoesOn);

    session.Submit(Item("c@y.example"));
    EXPECT_EQ(session.SettleOldest().Result.Number == 0, c.sessionGoesOn);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("QUIT"), c.sessionGoesOn ? 1 : 0);
    EXPECT_EQ(server.CountOf("RSET"), c.sessionGoesOn ? 1 : 0);
    // The first text reached the server whole; the third only when the session went on.
    const std::vector<std::string> messages = server.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kSent), c.sessionGoesOn ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpPipelineRefusalTest,
    ::testing::Values(
        EnvelopeRefusalCase{"RcptPermanent", "RCPT", 2, "550 5.1.1 No such user\r\n", 0, 550, true,
                            true},
        EnvelopeRefusalCase{"RcptTransient", "RCPT", 2, "450 4.2.1 Busy\r\n", 0, 450, false, true},
        EnvelopeRefusalCase{"MailRefused", "MAIL", 2, "451 4.3.0 Later\r\n", 0, 451, false, true},
        EnvelopeRefusalCase{"DataRefused", "DATA", 2, "554 5.5.1 No\r\n", 0, 554, false, true},
        EnvelopeRefusalCase{"ClosingAtEndMark", ".", 1, "421 4.3.2 Closing\r\n", 421, 421, false,
                            false},
        EnvelopeRefusalCase{"ClosingAtNextMail", "MAIL", 2, "421 4.3.2 Closing\r\n", 0, 421, false,
                            false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A cancel while the group's replies are awaited: the finished text's reply is still waited
// for, so its fate is known; the next envelope's are not, what reached the server is unknown,
// so the session is dead and sends nothing more.
TEST(SmtpPipeline, CancelWhileWaitingForTheRepliesEndsTheSession) {
    CFakeSmtpServer server;
    server.On(".", 1, "", FakeAction::HeldReply);
    std::atomic<bool> groupSent{false};
    CCancelToken token;
    // The cancel comes while the text's reply is held back; the reply follows it.
    const CActWhile cancel([&] { return groupSent.load(); },
                           [&] {
                               token.Cancel();
                               server.ReleaseHeldReplies();
                           });
    CSmtpSession session(TestOptions(server.Port()));
    session.WatchCancel(&token);
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example"));
    groupSent = true;
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    const CMailOutcome second = session.SettleOldest();
    // Either the envelope's replies came with the text's and nothing was left to cut short,
    // or the cancel ended the session before the second text went.
    const bool envelopeTaken = second.Result.Ok();
    if (!envelopeTaken) {
        EXPECT_EQ(second.Result.Number, SocketError::Interrupted);
        EXPECT_FALSE(second.TextMayHaveGone);
    }
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("QUIT"), envelopeTaken ? 1 : 0);
    EXPECT_EQ(server.Messages().size(), envelopeTaken ? 2u : 1u);
}

TEST(SmtpPipeline, CloseWhileATextIsAwaitedSendsNothing) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    EXPECT_EQ(session.SendMail("b@y.example", kSender, "x").Number, SocketError::InProgress);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("QUIT"), 0);
    EXPECT_TRUE(server.Messages().empty());
}

// An address that would smuggle in a command gets no envelope; the text before it still goes.
TEST(SmtpPipeline, UnsafeNextAddressSendsOnlyThePendingText) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example\r\nRSET"));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    const CMailOutcome unsafe = session.SettleOldest();
    EXPECT_EQ(unsafe.Result.Number, SocketError::UnsafeAddress);
    EXPECT_TRUE(unsafe.Result.RecipientRefused);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("MAIL"), 1);
    EXPECT_EQ(server.CountOf("RSET"), 0);
    EXPECT_EQ(server.Messages().size(), 1u);
}

// A text far larger than the socket buffers goes out in the same group as the next envelope.
TEST(SmtpPipeline, LargeTextGoesThroughTheGroup) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const std::string big = TextLargerThanTheSocketBuffers();
    session.Submit(Item("a@y.example", big));
    session.Submit(Item("b@y.example", "Short"));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    session.Close();
    server.WaitForEnd();
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].size(), big.size());
}

// A reply no command asked for shifts every reply after it onto the wrong command. It is said
// as the protocol error it is and ends the session; it never refuses a record, and a mail
// whose text did not go is left for another connection.
TEST(SmtpPipeline, AReplyNoCommandAskedForEndsTheSessionAndRefusesNoRecord) {
    struct CCase {
        const char* Name;
        const char* Verb;   // whose reply comes twice
        int First, Second;  // the numbers the two messages settle with
    };
    const int kOutOfStep = SocketError::ProtocolError;
    for (const CCase& c : {CCase{"after MAIL", "MAIL", kOutOfStep, kOutOfStep},
                           CCase{"after the text", ".", 0, kOutOfStep}}) {
        SCOPED_TRACE(c.Name);
        CFakeSmtpServer server;
        server.On(c.Verb, 1, "250 2.0.0 Ok\r\n250 2.0.0 Ok\r\n");
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        session.Submit(Item("a@y.example"));
        session.Submit(Item("b@y.example"));
        const CMailOutcome first = session.SettleOldest();
        const CMailOutcome second = session.SettleOldest();
        EXPECT_EQ(first.Result.Number, c.First);
        EXPECT_EQ(second.Result.Number, c.Second);
        for (const CMailOutcome* outcome : {&first, &second}) {
            EXPECT_FALSE(outcome->Result.RecipientRefused);
            EXPECT_NE(outcome->Result.Kind, ErrorKind::Refused);
        }
        EXPECT_FALSE(second.TextMayHaveGone);
        const CMailOutcome& outOfStep = c.First != 0 ? first : second;
        EXPECT_NE(EnglishText(outOfStep.Result.Sentence).find("answers no command"),
                  std::string::npos)
            << EnglishText(outOfStep.Result.Sentence);
        EXPECT_FALSE(session.Usable());
        session.Close();
    }
}

// A reply that comes once every reply due is in (two replies to the last text) ends the
// session before anything more is written behind it.
TEST(SmtpPipeline, AReplyBehindTheLastOneDueStopsTheNextEnvelope) {
    CFakeSmtpServer server;
    server.On(".", 1, "250 2.0.0 Ok\r\n250 2.0.0 Ok\r\n");
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    session.Submit(Item("b@y.example"));
    const CMailOutcome next = session.SettleOldest();
    EXPECT_NE(next.Result.Number, 0);
    EXPECT_FALSE(next.TextMayHaveGone);
    EXPECT_FALSE(next.Result.RecipientRefused);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("MAIL"), 1);
}

// A server that guards against smuggled commands answers 503 to an envelope pipelined behind
// a text. That mail may go once more, and from then on each text's reply is read before the
// next envelope goes; a 503 to an envelope that did not follow a text is a refusal.
TEST(SmtpPipeline, A503BehindATextSendsTheMailAgainAndEachTextAloneFromThen) {
    const std::string guard =
        "503 5.5.1 Bad sequence of commands - pipelined after end of DATA\r\n";
    CFakeSmtpServer server;
    for (const char* verb : {"MAIL", "RCPT", "DATA"})
        server.On(verb, 2, guard);
    for (const char* verb : {"MAIL", "RCPT", "DATA"})
        server.On(verb, 4, "503 5.5.1 Error: bad sequence of commands\r\n");
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example"));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    const CMailOutcome guarded = session.SettleOldest();
    EXPECT_EQ(guarded.Result.Number, 503);
    EXPECT_TRUE(guarded.SendAgain);
    EXPECT_FALSE(guarded.TextMayHaveGone);

    session.Submit(Item("c@y.example"));
    session.Submit(Item("d@y.example"));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    const CMailOutcome refused = session.SettleOldest();
    EXPECT_EQ(refused.Result.Number, 503);
    EXPECT_FALSE(refused.SendAgain);
    EXPECT_TRUE(session.Usable());
    session.Close();
    server.WaitForEnd();
    // c's text went alone, and d's envelope after c's reply.
    EXPECT_TRUE(HasRead(server, kSent + ".\r\n"));
    EXPECT_TRUE(
        HasRead(server, "MAIL FROM:<" + kSender + ">\r\nRCPT TO:<d@y.example>\r\nDATA\r\n"));
    EXPECT_EQ(server.Messages().size(), 2u);
}

}  // namespace
