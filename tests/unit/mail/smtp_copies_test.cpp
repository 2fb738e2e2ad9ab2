// SPDX-License-Identifier: GPL-3.0-or-later
// Copy recipients (Cc, Bcc): one envelope with a RCPT TO for each, pipelined or in lock step;
// a refusal of any of them sends the mail to nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"

namespace {

const std::string kSender = "me@home.example";
const std::string kText = "Subject: Hi\r\n\r\nHello\r\n";

CMailItem WithCopies() {
    return CMailItem{"to@y.example", kSender, kText, {"cc@y.example", "bcc@z.example"}};
}

enum class Mode { LockStep, Pipelined, Chunking };

class SmtpCopiesTest : public ::testing::TestWithParam<Mode> {
protected:
    CFakeSmtpServer::Config Config() const {
        CFakeSmtpServer::Config config;
        switch (GetParam()) {
            case Mode::LockStep:
                config.Extensions = {"8BITMIME"};
                break;
            case Mode::Pipelined:
                config.Extensions = {"PIPELINING"};
                break;
            case Mode::Chunking:
                config.Extensions = {"PIPELINING", "CHUNKING"};
                break;
        }
        return config;
    }
    // The command that carries the text.
    const char* TextVerb() const { return GetParam() == Mode::Chunking ? "BDAT" : "DATA"; }
    static CResult Send(CSmtpSession& session, const CMailItem& item) {
        session.Submit(item);
        return session.SettleOldest().Result;
    }
};

TEST_P(SmtpCopiesTest, EveryRecipientGetsItsRcptInOneEnvelope) {
    CFakeSmtpServer server(Config());
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    EXPECT_TRUE(Send(session, WithCopies()).Ok());
    session.Close();
    server.WaitForEnd();
    const std::vector<std::string> commands = server.Commands();
    const std::vector<std::string> expected = {
        "MAIL FROM:<me@home.example>", "RCPT TO:<to@y.example>", "RCPT TO:<cc@y.example>",
        "RCPT TO:<bcc@z.example>",
        GetParam() == Mode::Chunking ? "BDAT " + std::to_string(kText.size()) + " LAST" : "DATA"};
    const auto mail = std::find(commands.begin(), commands.end(), expected.front());
    ASSERT_NE(mail, commands.end());
    EXPECT_EQ(std::vector<std::string>(mail, mail + 5), expected);
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(server.Messages()[0], kText);
    if (GetParam() != Mode::LockStep) {
        // The addresses went in one write; the text only once every one was taken.
        const std::vector<std::string> reads = server.Reads();
        EXPECT_NE(std::find(reads.begin(), reads.end(),
                            "MAIL FROM:<me@home.example>\r\nRCPT TO:<to@y.example>\r\n"
                            "RCPT TO:<cc@y.example>\r\nRCPT TO:<bcc@z.example>\r\n"),
                  reads.end());
    }
}

struct CRefusalCase {
    const char* What;
    int Occurrence;  // of RCPT
    bool RecipientRefused;
};

TEST_P(SmtpCopiesTest, ARefusedRecipientSendsTheMailToNobody) {
    const CRefusalCase cases[] = {
        {"the record's own address", 1, true},
        {"a copy", 3, false},
    };
    for (const CRefusalCase& c : cases) {
        CFakeSmtpServer server(Config());
        server.On("RCPT", c.Occurrence, "550 5.1.1 No such user\r\n");
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        const CResult result = Send(session, WithCopies());
        EXPECT_EQ(result.Number, 550) << c.What;
        EXPECT_EQ(result.Kind, ErrorKind::Refused) << c.What;
        EXPECT_EQ(result.RecipientRefused, c.RecipientRefused) << c.What;
        EXPECT_NE(result.ServerReply.find("No such user"), std::string::npos) << c.What;
        if (!c.RecipientRefused) {
            EXPECT_NE(EnglishText(result.Sentence).find("bcc@z.example"), std::string::npos)
                << result.Sentence;
        }
        // The session is still good for the next record.
        EXPECT_TRUE(Send(session, CMailItem{"next@y.example", kSender, kText}).Ok()) << c.What;
        session.Close();
        server.WaitForEnd();
        // Not even an empty text reached the recipients that were taken.
        ASSERT_EQ(server.Messages().size(), 1u) << c.What;
        EXPECT_EQ(server.CountOf(TextVerb()), 1) << c.What;
        EXPECT_GE(server.CountOf("RSET"), 1) << c.What;
    }
}

TEST_P(SmtpCopiesTest, CopyWithALineBreakIsNeverSent) {
    CFakeSmtpServer server(Config());
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    CMailItem item = WithCopies();
    item.CopyRecipients.push_back("x@y.example>\r\nRCPT TO:<evil@z.example");
    EXPECT_TRUE(Send(session, item).Failed());
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("RCPT"), 0);
    EXPECT_TRUE(server.Messages().empty());
}

// Each failure on one connection says its own cause: the sentence, the server's reply and
// whether the record is a bad address never come from a message before it.
TEST_P(SmtpCopiesTest, EachRefusalCarriesOnlyItsOwnCause) {
    CFakeSmtpServer server(Config());
    server.On("RCPT", 3, "550 5.1.1 No such user\r\n");     // the first mail's Bcc
    server.On("RCPT", 4, "550 5.1.2 Unknown mailbox\r\n");  // the second mail's own address
    server.On(GetParam() == Mode::Chunking ? "BDAT" : ".", 0, "552 5.3.4 Too big\r\n");
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const struct {
        CMailItem Item;
        int Number;
        bool RecipientRefused;
        std::string Sentence;
        std::string ServerReply;
    } cases[] = {
        {WithCopies(), 550, false,
         "The SMTP server refused the copy recipient bcc@z.example:", "550 5.1.1 No such user"},
        {CMailItem{"gone@y.example", kSender, kText}, 550, true,
         "The SMTP server refused:", "550 5.1.2 Unknown mailbox"},
        {CMailItem{"big@y.example", kSender, kText}, 552, false,
         "The SMTP server refused:", "552 5.3.4 Too big"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item.Recipient);
        const CResult result = Send(session, c.Item);
        EXPECT_EQ(result.Kind, ErrorKind::Refused);
        EXPECT_EQ(result.Number, c.Number);
        EXPECT_EQ(result.RecipientRefused, c.RecipientRefused);
        EXPECT_EQ(EnglishText(result.Sentence), c.Sentence);
        EXPECT_EQ(result.ServerReply, c.ServerReply);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SmtpCopiesTest,
                         ::testing::Values(Mode::LockStep, Mode::Pipelined, Mode::Chunking),
                         [](const auto& mode) {
                             return mode.param == Mode::LockStep    ? "LockStep"
                                    : mode.param == Mode::Pipelined ? "Pipelined"
                                                                    : "Chunking";
                         });

}  // namespace
