// SPDX-License-Identifier: GPL-3.0-or-later
// CHUNKING: whole transactions stream as BDAT chunks, and every reply still settles the
// message it answers.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"

namespace {

const std::string kSender = "me@home.example";

CMailItem Item(const std::string& to, const std::string& text = "Subject: Hi\r\n\r\nHello\r\n") {
    return CMailItem{to, kSender, text};
}

CFakeSmtpServer::Config Chunking() {
    CFakeSmtpServer::Config config;
    config.Extensions = {"PIPELINING", "8BITMIME", "CHUNKING"};
    return config;
}

// What the server received after EHLO.
std::string AfterEhlo(const CFakeSmtpServer& server) {
    const std::string stream = server.Stream();
    const std::size_t ehlo = stream.find("EHLO ");
    return stream.substr(stream.find("\r\n", ehlo) + 2);
}

// CHUNKING only with PIPELINING offered and pipelining allowed by the options.
TEST(SmtpChunking, UsedOnlyWhenTheServerAlsoPipelines) {
    const struct {
        std::vector<std::string> Extensions;
        bool Chunks;
        int Depth;
        bool Pipelining = true;  // the option
    } cases[] = {
        {{"PIPELINING", "CHUNKING"}, true, CSmtpOptions{}.ChunkingWindow},
        {{"CHUNKING"}, false, 1},
        {{"PIPELINING"}, false, 2},
        {{"PIPELINING", "CHUNKING"}, false, 1, false},
        {{"PIPELINING"}, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Extensions) + (c.Pipelining ? "" : ", option off"));
        CFakeSmtpServer::Config config;
        config.Extensions = c.Extensions;
        CFakeSmtpServer server(config);
        CSmtpOptions options = TestOptions(server.Port());
        options.Pipelining = c.Pipelining;
        CSmtpSession session(options);
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        EXPECT_EQ(session.UsesChunking(), c.Chunks);
        EXPECT_EQ(session.PipelineDepth(), c.Depth);
        EXPECT_EQ(session.SendMail("a@y.example", kSender, ".dot\n").Number, 0);
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.CountOf("BDAT"), c.Chunks ? 1 : 0);
        EXPECT_EQ(server.CountOf("DATA"), c.Chunks ? 0 : 1);
    }
}

// The exact bytes: no dot-stuffing, no end mark, line ends made CR LF and the last line
// ended, the size counted in bytes; no RSET between transactions that went well;
// BODY=8BITMIME for 8-bit text.
TEST(SmtpChunking, EachTransactionGoesOutAsOneExactChunk) {
    CFakeSmtpServer server(Chunking());
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const std::string texts[] = {".leading dot\n.\nlast line", "Gr\xc3\xbc\xc3\x9f\r\n", ""};
    session.Submit(Item("a@y.example", texts[0]));
    session.Submit(Item("b@y.example", texts[1]));
    session.Submit(Item("c@y.example", texts[2]));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.SettleOldest().Result.Number, 0) << i;
    session.Close();
    server.WaitForEnd();

    const std::string chunks[] = {".leading dot\r\n.\r\nlast line\r\n", "Gr\xc3\xbc\xc3\x9f\r\n",
                                  "\r\n"};
    EXPECT_EQ(AfterEhlo(server),
              "MAIL FROM:<me@home.example>\r\nRCPT TO:<a@y.example>\r\nBDAT 28 LAST\r\n" +
                  chunks[0] +
                  "MAIL FROM:<me@home.example> BODY=8BITMIME\r\nRCPT "
                  "TO:<b@y.example>\r\nBDAT 8 LAST\r\n" +
                  chunks[1] +
                  "MAIL FROM:<me@home.example>\r\nRCPT TO:<c@y.example>\r\nBDAT 2 "
                  "LAST\r\n" +
                  chunks[2] + "QUIT\r\n");
    EXPECT_EQ(server.Messages(), (std::vector<std::string>{chunks[0], chunks[1], chunks[2]}));
}

// Transactions go out while none is answered: a server that has gone silent after the first
// command does not stop the next ones being handed over.
TEST(SmtpChunking, NoReplyIsWaitedForBeforeTheNextTransaction) {
    CFakeSmtpServer server(Chunking());
    server.On("MAIL", 1, "", FakeAction::Silent);
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    for (const char* to : {"a@y.example", "b@y.example", "c@y.example"})
        session.Submit(Item(to));
    EXPECT_EQ(session.Unsettled(), 3);
    EXPECT_FALSE(session.OldestKnown());
    session.Close();
}

// A refusal settles its own transaction; the stream goes on behind it, unless the server
// leaves, and then what followed was not taken, or the connection breaks, and then the fate
// of every chunk that went is unknown.
struct ChunkRefusalCase {
    const char* Name;
    const char* Verb;
    int Occurrence;
    const char* Reply;
    FakeAction Action;
    int Second, Third;  // the numbers the second and third messages settle with
    bool SecondRefusedRecipient;
    bool ThirdMayHaveGone;
    bool GoesOn;
};

class SmtpChunkingRefusalTest : public ::testing::TestWithParam<ChunkRefusalCase> {};

TEST_P(SmtpChunkingRefusalTest, SettlesEachTransactionByItsOwnReplies) {
    const ChunkRefusalCase& c = GetParam();
    CFakeSmtpServer server(Chunking());
    server.On(c.Verb, c.Occurrence, c.Reply, c.Action);
    if (std::string(c.Verb) == "RCPT")
        server.On("BDAT", 2, "554 5.5.1 Error: no valid recipients\r\n");
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    for (const char* to : {"a@y.example", "b@y.example", "c@y.example"})
        session.Submit(Item(to));
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    const CMailOutcome second = session.SettleOldest();
    EXPECT_EQ(second.Result.Number, c.Second);
    EXPECT_EQ(second.Result.RecipientRefused, c.SecondRefusedRecipient);
    const CMailOutcome third = session.SettleOldest();
    EXPECT_EQ(third.Result.Number, c.Third);
    EXPECT_EQ(third.TextMayHaveGone, c.ThirdMayHaveGone);
    EXPECT_EQ(session.Usable(), c.GoesOn);
    if (c.GoesOn) {
        EXPECT_EQ(session.SendMail("d@y.example", kSender, "x").Number, 0);
    }
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("QUIT"), c.GoesOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpChunkingRefusalTest,
    ::testing::Values(ChunkRefusalCase{"RcptPermanent", "RCPT", 2, "550 5.1.1 No such user\r\n",
                                       FakeAction::Reply, 550, 0, true, false, true},
                      ChunkRefusalCase{"RcptTransient", "RCPT", 2, "450 4.2.1 Busy\r\n",
                                       FakeAction::Reply, 450, 0, false, false, true},
                      ChunkRefusalCase{"MailRefused", "MAIL", 2, "451 4.3.0 Later\r\n",
                                       FakeAction::Reply, 451, 0, false, false, true},
                      ChunkRefusalCase{"ChunkRefused", "BDAT", 2, "554 5.7.1 Rejected\r\n",
                                       FakeAction::Reply, 554, 0, false, false, true},
                      ChunkRefusalCase{"ClosingAtChunk", "BDAT", 2, "421 4.3.2 Closing\r\n",
                                       FakeAction::ReplyThenClose, 421, 421, false, false, false},
                      ChunkRefusalCase{"BrokenInTheSecondChunk", "BDAT", 2, "",
                                       FakeAction::CloseMidData, SocketError::ConnectionReset,
                                       SocketError::ConnectionReset, false, true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// What the server holds of a failed transaction is unknown: the next transaction written
// after its failure is known begins with RSET, and only that one. A server leaving at the
// RSET takes nothing after it.
TEST(SmtpChunking, OnlyAFailedTransactionIsFollowedByAReset) {
    struct CCase {
        const char* ResetReply;
        int Fourth;
        bool GoesOn;
    };
    for (const CCase& c :
         {CCase{"250 2.0.0 Ok\r\n", 0, true}, CCase{"421 4.3.2 Closing\r\n", 421, false}}) {
        SCOPED_TRACE(c.ResetReply);
        CFakeSmtpServer server(Chunking());
        server.On("RCPT", 2, "550 5.1.1 No such user\r\n");
        server.On("BDAT", 2, "554 5.5.1 Error: no valid recipients\r\n");
        server.On("RSET", 1, c.ResetReply,
                  c.GoesOn ? FakeAction::Reply : FakeAction::ReplyThenClose);
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        for (const char* to : {"a@y.example", "b@y.example", "c@y.example"})
            session.Submit(Item(to));
        EXPECT_EQ(session.SettleOldest().Result.Number, 0);
        EXPECT_EQ(session.SettleOldest().Result.Number, 550);
        EXPECT_EQ(session.SettleOldest().Result.Number, 0);
        session.Submit(Item("d@y.example"));
        const CMailOutcome fourth = session.SettleOldest();
        EXPECT_EQ(fourth.Result.Number, c.Fourth);
        EXPECT_FALSE(fourth.TextMayHaveGone);
        EXPECT_EQ(session.Usable(), c.GoesOn);
        session.Close();
        server.WaitForEnd();
        const std::string stream = AfterEhlo(server);
        EXPECT_EQ(server.CountOf("RSET"), 1);
        EXPECT_NE(stream.find("\r\nRSET\r\nMAIL FROM:<me@home.example>\r\nRCPT TO:<d@y.example>"),
                  std::string::npos)
            << stream;
    }
}

// Pause (a cancel) while chunks are answered: the text went out, so its reply is still
// waited for and the message's fate is known.
TEST(SmtpChunking, CancelWaitsForTheRepliesOfChunksThatWent) {
    CFakeSmtpServer server(Chunking());
    server.On("BDAT", 1, "", FakeAction::HeldReply);
    std::atomic<bool> cancelling{false};
    CCancelToken token;
    // The cancel comes while the first chunk's reply is held back; the reply follows it.
    const CActWhile cancel([&] { return cancelling.load(); },
                           [&] {
                               token.Cancel();
                               server.ReleaseHeldReplies();
                           });
    CSmtpSession session(TestOptions(server.Port()));
    session.WatchCancel(&token);
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    session.Submit(Item("a@y.example"));
    session.Submit(Item("b@y.example"));
    cancelling = true;
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.Messages().size(), 2u);
}

// A chunk far larger than the socket buffers, while the replies to earlier ones come back.
TEST(SmtpChunking, LargeChunksStreamWithoutStalling) {
    CFakeSmtpServer server(Chunking());
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const std::string big = TextLargerThanTheSocketBuffers();
    for (int i = 0; i < 3; ++i)
        session.Submit(Item("a@y.example", big));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.SettleOldest().Result.Number, 0);
    session.Close();
    server.WaitForEnd();
    const std::vector<std::string> messages = server.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], big);
}

}  // namespace
