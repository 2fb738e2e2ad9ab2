// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"
#include "support/TestFrontEnd.h"

namespace {

const std::string kText = "To: x@y.example\r\nSubject: Hi\r\n\r\nLine one\r\n.\r\nLine three\r\n";
const std::string kSent = "To: x@y.example\r\nSubject: Hi\r\n\r\nLine one\r\n..\r\nLine three\r\n";

std::vector<std::string> Envelope(const std::string& to = "x@y.example") {
    return {"MAIL FROM:<me@home.example>", "RCPT TO:<" + to + ">", "DATA"};
}

CFakeSmtpServer::Config WithExtensions(std::vector<std::string> extensions) {
    CFakeSmtpServer::Config config;
    config.Extensions = std::move(extensions);
    return config;
}

TEST(SmtpSession, GreetsOnceAndDeliversEachMessage) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    EXPECT_TRUE(session.Supports8BitMime());
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    EXPECT_EQ(session.SendMail("z@y.example", "me@home.example", "Short").Number, 0);
    session.Close();
    server.WaitForEnd();

    std::vector<std::string> expected{"EHLO " + LocalHeloName("[127.0.0.1]")};
    for (const char* to : {"x@y.example", "z@y.example"}) {
        auto envelope = Envelope(to);
        expected.insert(expected.end(), envelope.begin(), envelope.end());
    }
    expected.push_back("QUIT");
    EXPECT_EQ(server.Commands(), expected);
    EXPECT_EQ(server.Messages(), (std::vector<std::string>{kSent, "Short\r\n"}));
}

TEST(SmtpSession, SendsThePipelinedEnvelopeAsOneGroup) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    ASSERT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    session.Close();
    server.WaitForEnd();
    std::vector<std::string> reads = server.Reads();
    std::string group = "MAIL FROM:<me@home.example>\r\nRCPT TO:<x@y.example>\r\nDATA\r\n";
    EXPECT_NE(std::find(reads.begin(), reads.end(), group), reads.end());
    // The text and its end mark go out together after the 354.
    EXPECT_NE(std::find(reads.begin(), reads.end(), kSent + ".\r\n"), reads.end());
}

TEST(SmtpSession, WithoutPipeliningWaitsForEachReply) {
    CFakeSmtpServer server(WithExtensions({"8BITMIME"}));
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    ASSERT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    session.Close();
    server.WaitForEnd();
    for (const std::string& read : server.Reads()) {
        if (read.find("MAIL") == 0 || read.find("RCPT") == 0 || read.find("DATA") == 0) {
            EXPECT_EQ(read.find("\r\n"), read.size() - 2) << read;
        }
    }
}

TEST(SmtpSession, DeclaresEightBitBodiesOnlyWhenOffered) {
    const std::string eightBit = "Subject: caf\xc3\xa9\r\n\r\nna\xc3\xafve\r\n";
    for (bool offered : {true, false}) {
        CFakeSmtpServer server(WithExtensions(offered ? std::vector<std::string>{"8BITMIME"}
                                                      : std::vector<std::string>{}));
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        EXPECT_EQ(session.Supports8BitMime(), offered);
        ASSERT_EQ(session.SendMail("x@y.example", "me@home.example", eightBit).Number, 0);
        ASSERT_EQ(session.SendMail("x@y.example", "me@home.example", "ascii").Number, 0);
        session.Close();
        server.WaitForEnd();
        std::vector<std::string> mails;
        for (const std::string& c : server.Commands())
            if (c.rfind("MAIL", 0) == 0)
                mails.push_back(c);
        std::vector<std::string> expected{
            offered ? "MAIL FROM:<me@home.example> BODY=8BITMIME" : "MAIL FROM:<me@home.example>",
            "MAIL FROM:<me@home.example>"};
        EXPECT_EQ(mails, expected);
    }
}

// A refusal at one command: the result is the reply code, the transaction is reset when it
// was still open, and the next message on the same connection goes through.
struct RefusalCase {
    const char* name;
    const char* verb;
    const char* reply;
    int result;
    bool refusedRecipient;
    bool resets;
};

class SmtpRefusalTest : public ::testing::TestWithParam<std::tuple<RefusalCase, bool>> {};

TEST_P(SmtpRefusalTest, ReportsTheCodeAndGoesOn) {
    const auto& [c, pipelining] = GetParam();
    CFakeSmtpServer server(WithExtensions(pipelining ? std::vector<std::string>{"PIPELINING"}
                                                     : std::vector<std::string>{}));
    server.On(c.verb, 1, c.reply);
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const CResult sent = session.SendMail("x@y.example", "me@home.example", kText);
    EXPECT_EQ(sent.Number, c.result);
    EXPECT_EQ(sent.RecipientRefused, c.refusedRecipient);
    EXPECT_EQ(sent.ServerReply.substr(0, 3), std::to_string(c.result)) << sent.ServerReply;
    const CResult second = session.SendMail("z@y.example", "me@home.example", "Second");
    EXPECT_EQ(second.Number, 0);
    EXPECT_FALSE(second.RecipientRefused);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("RSET"), c.resets ? 1 : 0);
    EXPECT_EQ(server.Messages().back(), "Second\r\n");
    EXPECT_EQ(server.Commands().back(), "QUIT");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpRefusalTest,
    ::testing::Combine(
        ::testing::Values(
            RefusalCase{"mail_transient", "MAIL", "451 4.3.0 Try later\r\n", 451, false, true},
            RefusalCase{"mail_permanent", "MAIL", "550 5.7.1 Sender refused\r\n", 550, false, true},
            RefusalCase{"rcpt_transient", "RCPT", "450 4.2.1 Mailbox busy\r\n", 450, false, true},
            RefusalCase{"rcpt_permanent", "RCPT", "550 5.1.1 No such user\r\n", 550, true, true},
            RefusalCase{"rcpt_multi_line", "RCPT", "553-5.1.3 Bad\r\n553 5.1.3 address\r\n", 553,
                        true, true},
            RefusalCase{"data_permanent", "DATA", "554 5.5.1 No valid recipients\r\n", 554, false,
                        true},
            RefusalCase{"data_transient", "DATA", "451 4.3.0 Not now\r\n", 451, false, true},
            RefusalCase{"text_permanent", ".", "552 5.3.4 Too big\r\n", 552, false, false},
            RefusalCase{"text_transient", ".", "451 4.3.0 Queue full\r\n", 451, false, false}),
        ::testing::Bool()),
    [](const auto& testInfo) {
        return std::string(std::get<0>(testInfo.param).name) +
               (std::get<1>(testInfo.param) ? "_pipelined" : "_lockstep");
    });

// 421 ends the session wherever it comes: no RSET, no QUIT, and later messages fail at once.
class SmtpClosingTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(SmtpClosingTest, EndsTheSession) {
    const auto& [verb, pipelining] = GetParam();
    CFakeSmtpServer server(WithExtensions(pipelining ? std::vector<std::string>{"PIPELINING"}
                                                     : std::vector<std::string>{}));
    server.On(verb, 1, "421 4.3.2 Shutting down\r\n", FakeAction::ReplyThenClose);
    CSmtpSession session(TestOptions(server.Port()));
    bool inConnect = std::string(verb) == "GREETING" || std::string(verb) == "EHLO";
    int connected = session.Connect("127.0.0.1").Number;
    if (inConnect) {
        EXPECT_EQ(connected, 421);
    } else {
        ASSERT_EQ(connected, 0);
        const CResult sent = session.SendMail("x@y.example", "me@home.example", kText);
        EXPECT_EQ(sent.Number, 421);
        EXPECT_FALSE(sent.RecipientRefused);
    }
    EXPECT_EQ(session.SendMail("z@y.example", "me@home.example", "Second").Number, 421);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("RSET"), 0);
    EXPECT_EQ(server.CountOf("QUIT"), 0);
    EXPECT_EQ(server.CountOf("EHLO"), verb == std::string("GREETING") ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmtpClosingTest,
                         ::testing::Combine(::testing::Values("GREETING", "EHLO", "MAIL", "RCPT",
                                                              "DATA", "."),
                                            ::testing::Bool()),
                         [](const auto& testInfo) {
                             std::string verb = std::get<0>(testInfo.param);
                             return (verb == "." ? std::string("TEXT") : verb) +
                                    (std::get<1>(testInfo.param) ? "_pipelined" : "_lockstep");
                         });

TEST(SmtpSession, ReadsRepliesThatArriveInPieces) {
    CFakeSmtpServer server;
    for (const char* verb : {"GREETING", "EHLO", "MAIL", "RCPT", "DATA", "."})
        server.On(verb, 0, "", FakeAction::SplitReply);
    server.On("RCPT", 2, "550-5.1.1 No such\r\n550 5.1.1 user\r\n", FakeAction::SplitReply);
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    EXPECT_TRUE(session.Supports8BitMime());
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    const CResult refused = session.SendMail("z@y.example", "me@home.example", kText);
    EXPECT_EQ(refused.Number, 550);
    EXPECT_EQ(refused.ServerReply, "550 5.1.1 No such\n5.1.1 user");
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
}

TEST(SmtpSession, ConnectionClosedDuringTheTextFailsThisAndLaterMessages) {
    CFakeSmtpServer server;
    server.On("DATA", 1, "", FakeAction::CloseMidData);
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    std::string big(200000, 'x');
    const CResult sent = session.SendMail("x@y.example", "me@home.example", big);
    const int result = sent.Number;
    EXPECT_EQ(result, SocketError::ConnectionReset);
    EXPECT_FALSE(sent.RecipientRefused);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, result);
    session.Close();
}

TEST(SmtpSession, MalformedReplyIsAProtocolError) {
    CFakeSmtpServer server;
    server.On("MAIL", 1, "Hello there\r\n");
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
              SocketError::ProtocolError);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
              SocketError::ProtocolError);
}

TEST(SmtpSession, AddressWithLineBreakOrNulIsNeverSent) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    for (const std::string& bad :
         {std::string("x@y.example>\r\nRCPT TO:<evil@z.example"), std::string("x@y.example\n"),
          std::string("x@y.ex\rample"), std::string("x@y.example\0evil", 16)}) {
        const CResult sent = session.SendMail(bad, "me@home.example", kText);
        EXPECT_EQ(sent.Number, SocketError::UnsafeAddress);
        EXPECT_TRUE(sent.RecipientRefused);
    }
    // A broken return address is no fault of the record: the run stops instead.
    const CResult broken = session.SendMail("x@y.example", "me@home.example\r\nRSET", kText);
    EXPECT_EQ(broken.Number, SocketError::UnsafeAddress);
    EXPECT_FALSE(broken.RecipientRefused);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("MAIL"), 1);
    EXPECT_EQ(server.CountOf("RCPT"), 1);
}

TEST(SmtpSession, FallsBackToHeloOnlyWhenNothingNeedsEhlo) {
    struct Case {
        std::string security, user;
        int result;
    };
    for (const Case& c : {Case{"none", "", 0}, Case{"auto", "", 0}, Case{"starttls", "", 502},
                          Case{"none", "joe", 502}}) {
        CFakeSmtpServer server;
        server.On("EHLO", 0, "502 5.5.1 Not implemented\r\n");
        CSmtpOptions options = TestOptions(server.Port());
        options.Security = c.security;
        options.User = c.user;
        options.Password = "s3cret";
        CSmtpSession session(options);
        EXPECT_EQ(session.Connect("127.0.0.1").Number, c.result) << c.security << " " << c.user;
        if (c.result == 0) {
            EXPECT_FALSE(session.Supports8BitMime());
            EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        }
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.CountOf("HELO"), c.result == 0 ? 1 : 0) << c.security << " " << c.user;
        EXPECT_EQ(server.CountOf("MAIL"), c.result == 0 ? 1 : 0);
    }
}

TEST(SmtpSession, RefusedGreetingIsShownAndReturned) {
    CFakeSmtpServer server;
    server.On("GREETING", 1, "554 5.3.2 No service for you\r\n");
    CScriptedPrompt prompt;
    CSmtpSession session(TestOptions(server.Port()));
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", prompt), 554);
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_NE(prompt.Shown[0].first.find("554 5.3.2 No service for you"), std::string::npos);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
              SocketError::NotConnected);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.Commands(), std::vector<std::string>{"QUIT"});
}

TEST(SmtpSession, SendMailWithoutConnectionFails) {
    CSmtpSession session(TestOptions(1));
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
              SocketError::NotConnected);
    session.Close();
}

}  // namespace
