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
