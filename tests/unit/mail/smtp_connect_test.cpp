// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"
#include "support/LoopbackPort.h"
#include "support/TestFrontEnd.h"

namespace {

TEST(SmtpConnect, RefusedConnectionShowsTheMessageAndReturns10061) {
    CScriptedPrompt prompt;
    CSmtpSession session(TestOptions(FreeLoopbackPort()));
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", prompt), SocketError::ConnectionRefused);
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_EQ(prompt.Shown[0].first, "Socket connect failed");
    EXPECT_EQ(prompt.Shown[0].second, MessageStyle::OkExclamation);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", "text").Number,
              SocketError::ConnectionRefused);
    session.Close();
}

TEST(SmtpConnect, UnknownHostShowsTheMessageWithTheName) {
    CScriptedPrompt prompt;
    CSmtpSession session(TestOptions(25));
    int result = ConnectAndShow(session, "no-such-host.invalid", prompt);
    EXPECT_TRUE(result == SocketError::HostNotFound || result == SocketError::TryAgain ||
                result == SocketError::NoData)
        << result;
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_EQ(prompt.Shown[0].first, "Unable to contact local host no-such-host.invalid");
}

// A refusal during Connect comes back with the server's code and reply and a sentence naming
// the step; a server that leaves (421) leaves the session unusable.
TEST(SmtpConnect, EachStepSaysWhatTheServerRefused) {
    const struct {
        const char* Name;
        const char* Verb;
        const char* Reply;
        std::vector<std::string> Extensions;
        const char* Security;
        bool Login;
        const char* Sentence;
    } cases[] = {
        {"greeting",
         "GREETING",
         "554 5.3.2 Not now",
         {},
         "none",
         false,
         "The SMTP server refused the connection:"},
        {"greeting_leaving",
         "GREETING",
         "421 4.3.2 Going away",
         {},
         "none",
         false,
         "The SMTP server refused the connection:"},
        {"ehlo_with_login",
         "EHLO",
         "550 5.5.1 No",
         {"AUTH PLAIN"},
         "none",
         true,
         "The SMTP server refused the greeting:"},
        {"starttls",
         "STARTTLS",
         "454 4.7.0 TLS not available",
         {"STARTTLS"},
         "starttls",
         false,
         "The SMTP server refused STARTTLS:"},
        {"login",
         "AUTH",
         "535 5.7.8 Bad credentials",
         {"AUTH PLAIN"},
         "none",
         true,
         "The SMTP server refused the login:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CFakeSmtpServer::Config config;
        config.Extensions = c.Extensions;
        CFakeSmtpServer server(config);
        server.On(c.Verb, 1, std::string(c.Reply) + "\r\n");
        CSmtpOptions options = TestOptions(server.Port());
        options.Security = c.Security;
        if (c.Login) {
            options.User = "joe";
            options.Password = "pw";
        }
        CSmtpSession session(options);
        const CResult connected = session.Connect("127.0.0.1");
        const int code = std::stoi(c.Reply);
        EXPECT_EQ(connected.Kind, ErrorKind::Refused);
        EXPECT_EQ(connected.Number, code);
        EXPECT_EQ(EnglishText(connected.Sentence), c.Sentence);
        EXPECT_EQ(connected.ServerReply, c.Reply);
        EXPECT_FALSE(connected.RecipientRefused);
        EXPECT_FALSE(session.Usable());
        // What comes after says its own cause, not the refusal's.
        const CResult after = session.SendMail("x@y.example", "me@home.example", "text");
        EXPECT_EQ(after.Number, code == 421 ? 421 : SocketError::NotConnected);
        EXPECT_EQ(after.ServerReply, "");
        session.Close();
    }
}

TEST(SmtpConnect, TriesEveryAddressOfTheName) {
    // "localhost" may resolve to ::1 first, where nothing listens.
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    EXPECT_EQ(session.Connect("localhost").Number, 0);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", "text").Number, 0);
}

TEST(SmtpConnect, GreetsWithTheLocalNameNotTheServers) {
    CFakeSmtpServer server;
    CSmtpSession session(TestOptions(server.Port()));
    ASSERT_EQ(session.Connect("localhost").Number, 0);
    session.Close();
    server.WaitForEnd();
    std::string name = server.Commands().at(0).substr(5);
    EXPECT_EQ(name, LocalHeloName("[127.0.0.1]"));
    EXPECT_NE(name, "localhost");
    EXPECT_TRUE(name.find('.') != std::string::npos) << name;
}

}  // namespace
