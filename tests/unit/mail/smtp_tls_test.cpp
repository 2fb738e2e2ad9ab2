// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FakeSmtpServer.h"
#include "SmtpTestCertificates.h"
#include "SmtpTestSupport.h"
#include "platform/SocketErrors.h"
#include "support/TestFrontEnd.h"

namespace {

const std::string kText = "Subject: Hi\r\n\r\nBody\r\n";

class SmtpTlsTest : public ::testing::Test {
protected:
    CFakeSmtpServer::Config ServerConfig(const std::string& altNames = "DNS:localhost,IP:127.0.0.1",
                                         bool implicitTls = false) {
        CTestCertificates certs = MakeTestCertificates(Folder.Path().string(), altNames);
        CaFile = certs.CaFile;
        CFakeSmtpServer::Config config;
        config.CertFile = certs.CertFile;
        config.KeyFile = certs.KeyFile;
        config.ImplicitTls = implicitTls;
        config.Extensions = {"PIPELINING", "STARTTLS", "AUTH PLAIN LOGIN"};
        return config;
    }
    CSmtpOptions Options(int port, const std::string& security) {
        CSmtpOptions options = TestOptions(port);
        options.Security = security;
        options.ExtraCaFile = CaFile;
        return options;
    }
    bool PromptMentions(const std::string& text) const {
        for (const auto& [shown, style] : Prompt.Shown)
            if (shown.find(text) != std::string::npos)
                return true;
        return false;
    }

    CTempDir Folder;
    std::string CaFile;
    CScriptedPrompt Prompt;
};

TEST_F(SmtpTlsTest, StartTlsForgetsWhatCameBeforeAndGreetsAgain) {
    CFakeSmtpServer::Config config = ServerConfig();
    config.ExtensionsAfterTls = {"8BITMIME"};  // no PIPELINING once secure
    CFakeSmtpServer server(config);
    for (const char* host : {"127.0.0.1"}) {
        CSmtpSession session(Options(server.Port(), "starttls"));
        ASSERT_EQ(ConnectAndShow(session, host, Prompt), 0)
            << (Prompt.Shown.empty() ? "" : Prompt.Shown[0].first);
        EXPECT_TRUE(server.TlsEstablished());
        EXPECT_TRUE(session.Supports8BitMime());
        EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        session.Close();
    }
    server.WaitForEnd();
    std::vector<std::string> commands = server.Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0].substr(0, 5), "EHLO ");
    EXPECT_EQ(commands[1], "STARTTLS");
    EXPECT_EQ(commands[2], commands[0]);
    EXPECT_EQ(server.Messages(), std::vector<std::string>{kText});
    for (const std::string& read : server.Reads())
        if (read.rfind("MAIL", 0) == 0) {
            EXPECT_EQ(read.find("RCPT"), std::string::npos);
        }
}

TEST_F(SmtpTlsTest, VerifiesTheNameTheUserGave) {
    CFakeSmtpServer server(ServerConfig());
    CSmtpSession session(Options(server.Port(), "starttls"));
    EXPECT_EQ(session.Connect("localhost").Number, 0);
    EXPECT_TRUE(server.TlsEstablished());
}

TEST_F(SmtpTlsTest, ImplicitTlsFromTheFirstByte) {
    CFakeSmtpServer server(ServerConfig("DNS:localhost,IP:127.0.0.1", true));
    CSmtpSession session(Options(server.Port(), "tls"));
    ASSERT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    session.Close();
    server.WaitForEnd();
    EXPECT_TRUE(server.TlsEstablished());
    EXPECT_EQ(server.CountOf("STARTTLS"), 0);
    EXPECT_EQ(server.Messages(), std::vector<std::string>{kText});
}

// A security mode that does not fit the port is said with the mode that would: a port that
// speaks TLS from the start never greets in the clear, and a plain port greets where the
// handshake was awaited.
TEST_F(SmtpTlsTest, AModeThatDoesNotFitThePortNamesTheOneThatWould) {
    struct Case {
        const char* Security;
        bool ImplicitTls;  // the server's port
        std::string Said;
    };
    for (const Case& c :
         {Case{"starttls", true,
               "no SMTP greeting: if this port speaks TLS from the start (465), use --security "
               "tls"},
          Case{"tls", false, "this port speaks plain SMTP first: use --security starttls"}}) {
        SCOPED_TRACE(c.Security);
        CFakeSmtpServer server(ServerConfig("DNS:localhost,IP:127.0.0.1", c.ImplicitTls));
        CSmtpOptions options = Options(server.Port(), c.Security);
        options.StartTlsSilenceMs = 300;
        CSmtpSession session(options);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
        // The silence is cut short: the greeting's own limit is minutes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(Prompt.Shown.size(), 1u);
        EXPECT_NE(Prompt.Shown[0].first.find(c.Said), std::string::npos) << Prompt.Shown[0].first;
        Prompt.Shown.clear();
        session.Close();
    }
}

// The session ends in order: QUIT's reply is read, the client says close_notify over TLS and
// reads what the server still sent, so neither side sees a reset.
TEST_F(SmtpTlsTest, TheSessionEndsInOrderAfterQuit) {
    for (const char* security : {"none", "starttls", "tls"}) {
        SCOPED_TRACE(security);
        const bool implicitTls = std::string(security) == "tls";
        CFakeSmtpServer server(ServerConfig("DNS:localhost,IP:127.0.0.1", implicitTls));
        CSmtpSession session(Options(server.Port(), security));
        ASSERT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
        EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.TlsEstablished(), std::string(security) != "none");
        EXPECT_TRUE(server.EndedInOrder());
    }
}

TEST_F(SmtpTlsTest, CertificateForAnotherHostIsRefused) {
    for (bool implicitTls : {false, true}) {
        Prompt.Shown.clear();
        CFakeSmtpServer server(ServerConfig("DNS:wrong.example", implicitTls));
        CSmtpSession session(Options(server.Port(), implicitTls ? "tls" : "starttls"));
        EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), SocketError::CertificateRejected);
        EXPECT_TRUE(PromptMentions("could not be made")) << implicitTls;
        EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
                  SocketError::CertificateRejected);
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.CountOf("MAIL"), 0);
    }
}

// A certificate that cannot be verified (here: from a CA nobody trusts, like a relay's
// self-signed one): without a login "auto" still encrypts and says so; with a login, or where
// TLS is asked for, it is refused, naming its fingerprint, until that fingerprint is trusted.
TEST_F(SmtpTlsTest, UnverifiedCertificateIsTakenOnlyWhereNoSecretIsSent) {
    std::string fingerprint;
    const struct {
        const char* Name;
        const char* Security;
        bool Login;
        bool Trusted;
        bool Connects;
    } cases[] = {
        {"auto_refuses_with_a_login", "auto", true, false, false},
        {"starttls_refuses", "starttls", false, false, false},
        {"auto_without_login_encrypts", "auto", false, false, true},
        {"trusted_fingerprint", "starttls", true, true, true},
    };
    const CFakeSmtpServer::Config config = ServerConfig();  // one certificate for every case
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CFakeSmtpServer server(config);
        CSmtpOptions options = Options(server.Port(), c.Security);
        options.ExtraCaFile.clear();
        if (c.Login) {
            options.User = "joe";
            options.Password = "s3cret";
        }
        if (c.Trusted)
            options.TrustedFingerprint = fingerprint;
        CSmtpSession session(options);
        const CResult connected = session.Connect("127.0.0.1");
        const std::vector<CCoreText> notices = session.TakeNotices();
        if (!c.Connects) {
            EXPECT_EQ(connected.Number, SocketError::CertificateRejected);
            EXPECT_EQ(connected.RefusedCertificate.size(), 95u) << connected.RefusedCertificate;
            EXPECT_NE(EnglishText(connected.Sentence).find(connected.RefusedCertificate),
                      std::string::npos);
            fingerprint = connected.RefusedCertificate;
            EXPECT_EQ(server.CountOf("AUTH"), 0);
        } else {
            ASSERT_TRUE(connected.Ok()) << connected.Describe();
            EXPECT_TRUE(server.TlsEstablished());
            EXPECT_EQ(notices.size(), c.Trusted ? 0u : 1u);
            if (!c.Trusted) {
                ASSERT_FALSE(notices.empty());
                EXPECT_NE(EnglishText(notices[0]).find("could not be verified"), std::string::npos);
                EXPECT_NE(EnglishText(notices[0]).find(fingerprint), std::string::npos)
                    << notices[0];
            }
            EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        }
        session.Close();
        server.WaitForEnd();
    }
}

// Where no encryption is offered, "auto" goes on in the clear and says so once.
TEST_F(SmtpTlsTest, AutoWithoutStartTlsSaysTheMailGoesUnencrypted) {
    CFakeSmtpServer::Config config = ServerConfig();
    config.Extensions = {"PIPELINING"};
    CFakeSmtpServer server(config);
    CSmtpSession session(Options(server.Port(), "auto"));
    ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
    const std::vector<CCoreText> notices = session.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(EnglishText(notices[0]).find("the mail goes unencrypted"), std::string::npos);
    EXPECT_TRUE(session.TakeNotices().empty());
    session.Close();
}

TEST_F(SmtpTlsTest, AutoUsesStartTlsOnlyWhenOffered) {
    for (bool offered : {true, false}) {
        CFakeSmtpServer::Config config = ServerConfig();
        if (!offered)
            config.Extensions = {"PIPELINING"};
        CFakeSmtpServer server(config);
        CSmtpSession session(Options(server.Port(), "auto"));
        ASSERT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
        EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.TlsEstablished(), offered);
    }
}

TEST_F(SmtpTlsTest, RequiredStartTlsMissingOrRefusedSendsNothing) {
    struct Case {
        bool offered;
        std::string refusal;
        int result;
    };
    for (const Case& c : {Case{false, "", SocketError::TlsNotOffered},
                          Case{true, "454 4.7.0 TLS not available\r\n", 454}}) {
        CFakeSmtpServer::Config config = ServerConfig();
        if (!c.offered)
            config.Extensions = {"PIPELINING"};
        CFakeSmtpServer server(config);
        if (!c.refusal.empty())
            server.On("STARTTLS", 1, c.refusal);
        CSmtpSession session(Options(server.Port(), "starttls"));
        EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), c.result);
        EXPECT_EQ(Prompt.Shown.size(), 1u);
        Prompt.Shown.clear();
        EXPECT_NE(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
        session.Close();
        server.WaitForEnd();
        EXPECT_EQ(server.CountOf("MAIL"), 0);
        EXPECT_EQ(server.Commands().back(), "QUIT");
    }
}

TEST_F(SmtpTlsTest, RefusedStartTlsUnderAutoGoesOnInTheClear) {
    CFakeSmtpServer server(ServerConfig());
    server.On("STARTTLS", 1, "454 4.7.0 TLS not available\r\n");
    CSmtpSession session(Options(server.Port(), "auto"));
    ASSERT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    EXPECT_FALSE(server.TlsEstablished());
}

TEST_F(SmtpTlsTest, BytesSentAheadOfTheHandshakeEndTheSession) {
    CFakeSmtpServer server(ServerConfig());
    server.On("STARTTLS", 1, "220 Go ahead\r\n250-injected\r\n250 AUTH PLAIN\r\n");
    CSmtpSession session(Options(server.Port(), "starttls"));
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), SocketError::ProtocolError);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number,
              SocketError::ProtocolError);
    EXPECT_FALSE(server.TlsEstablished());
}

struct LoginCase {
    const char* name;
    std::vector<std::string> extensions;
    std::vector<std::string> expectedLines;  // what the server receives after the second EHLO
};

class SmtpLoginTest : public SmtpTlsTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SmtpLoginTest, LogsInOverTls) {
    CFakeSmtpServer::Config config = ServerConfig();
    config.ExtensionsAfterTls = GetParam().extensions;
    CFakeSmtpServer server(config);
    CSmtpOptions options = Options(server.Port(), "auto");
    options.User = "joe";
    options.Password = "s3cret";
    CSmtpSession session(options);
    ASSERT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
    EXPECT_EQ(session.SendMail("x@y.example", "me@home.example", kText).Number, 0);
    session.Close();
    server.WaitForEnd();
    std::vector<std::string> commands = server.Commands();
    ASSERT_GE(commands.size(), 3 + GetParam().expectedLines.size());
    std::vector<std::string> login(commands.begin() + 3,
                                   commands.begin() + 3 + GetParam().expectedLines.size());
    EXPECT_EQ(login, GetParam().expectedLines);
    EXPECT_TRUE(Prompt.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Mechanisms, SmtpLoginTest,
    ::testing::Values(
        LoginCase{"plain_preferred", {"AUTH LOGIN PLAIN"}, {"AUTH PLAIN AGpvZQBzM2NyZXQ="}},
        LoginCase{"login_fallback", {"AUTH LOGIN CRAM-MD5"}, {"AUTH LOGIN", "am9l", "czNjcmV0"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SmtpTlsTest, RefusedLoginShowsTheServerTextButNeverThePassword) {
    CFakeSmtpServer server(ServerConfig());
    server.On("AUTH", 1, "535 5.7.8 Authentication credentials invalid\r\n");
    CSmtpOptions options = Options(server.Port(), "starttls");
    options.User = "joe";
    options.Password = "s3cret";
    CSmtpSession session(options);
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 535);
    EXPECT_TRUE(PromptMentions("535 5.7.8 Authentication credentials invalid"));
    EXPECT_FALSE(PromptMentions("s3cret"));
    EXPECT_FALSE(PromptMentions("AGpvZQBzM2NyZXQ="));
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("MAIL"), 0);
}

TEST_F(SmtpTlsTest, NoLoginMethodWeSpeakFailsTheConnection) {
    CFakeSmtpServer::Config config = ServerConfig();
    config.ExtensionsAfterTls = {"AUTH CRAM-MD5 XOAUTH2"};
    CFakeSmtpServer server(config);
    CSmtpOptions options = Options(server.Port(), "starttls");
    options.User = "joe";
    options.Password = "s3cret";
    CSmtpSession session(options);
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), SocketError::LoginNotSupported);
    EXPECT_EQ(Prompt.Shown.size(), 1u);
}

TEST_F(SmtpTlsTest, LoopbackServerMayTakeThePasswordInTheClear) {
    CFakeSmtpServer::Config config;
    config.Extensions = {"AUTH PLAIN"};
    CFakeSmtpServer server(config);
    CSmtpOptions options = Options(server.Port(), "none");
    options.User = "joe";
    options.Password = "s3cret";
    CSmtpSession session(options);
    EXPECT_EQ(ConnectAndShow(session, "127.0.0.1", Prompt), 0);
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("AUTH"), 1);
}

}  // namespace
