// SPDX-License-Identifier: GPL-3.0-or-later
// OAuth 2 logins (XOAUTH2, OAUTHBEARER) against a scripted server that takes only the exact
// SASL string, and the access token: from the password command, never stored or shown.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "mail/SaslResponses.h"
#include "mail/SendRun.h"
#include "mail/SmtpPassword.h"
#include "platform/SocketErrors.h"
#include "project/Settings.h"

namespace {

const char kUser[] = "ann@example.com";
const char kToken[] = "ya29.A0token";
// {"status":"401","schemes":"Bearer","scope":"https://mail.google.com/"}
const char kChallenge[] =
    "334 eyJzdGF0dXMiOiI0MDEiLCJzY2hlbWVzIjoiQmVhcmVyIiwic2NvcGUiOiJodHRwczovL21haWwuZ29vZ2xl"
    "LmNvbS8ifQ==\r\n";

std::string Base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text(encoded);
    g_free(encoded);
    return text;
}

// The AUTH line the server takes, written out here byte by byte.
std::string ExpectedLine(const std::string& mechanism, int port) {
    if (mechanism == "xoauth2")
        return "AUTH XOAUTH2 dXNlcj1hbm5AZXhhbXBsZS5jb20BYXV0aD1CZWFyZXIgeWEyOS5BMHRva2VuAQE=";
    return "AUTH OAUTHBEARER " +
           Base64(std::string("n,a=ann@example.com,\x01host=127.0.0.1\x01port=") +
                  std::to_string(port) +
                  "\x01"
                  "auth=Bearer ya29.A0token\x01\x01");
}

struct COAuthCase {
    const char* Mechanism;
    const char* AbortLine;  // the client's answer to the error challenge
};

class SmtpOAuthTest : public ::testing::TestWithParam<COAuthCase> {
protected:
    CSmtpOptions Options(int port) const {
        CSmtpOptions options = TestOptions(port);
        options.User = kUser;
        options.Password = kToken;
        options.Auth = GetParam().Mechanism;
        return options;
    }
    static CFakeSmtpServer::Config Config() {
        CFakeSmtpServer::Config config;
        config.Extensions = {"AUTH PLAIN LOGIN XOAUTH2 OAUTHBEARER"};
        config.AuthChallenge = kChallenge;
        return config;
    }
};

TEST_P(SmtpOAuthTest, ExactSaslStringLogsIn) {
    CFakeSmtpServer server(Config());
    server.ExpectAuth(ExpectedLine(GetParam().Mechanism, server.Port()));
    CSmtpSession session(Options(server.Port()));
    const CResult connected = session.Connect("127.0.0.1");
    ASSERT_EQ(connected.Number, 0) << connected.ServerReply;
    EXPECT_TRUE(session.SendMail("bob@example.org", kUser, "Subject: x\r\n\r\nx").Ok());
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("AUTH"), 1);
    EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_P(SmtpOAuthTest, RefusedTokenEndsTheExchangeAndSaysWhyWithoutTheToken) {
    CFakeSmtpServer server(Config());
    server.ExpectAuth("AUTH NOTHING");
    CSmtpSession session(Options(server.Port()));
    const CResult result = session.Connect("127.0.0.1");
    EXPECT_EQ(result.Number, 535);
    EXPECT_EQ(result.Kind, ErrorKind::Refused);
    EXPECT_NE(EnglishText(result.Sentence).find("access token"), std::string::npos)
        << result.Sentence;
    EXPECT_NE(EnglishText(result.Sentence).find("\"status\":\"401\""), std::string::npos)
        << result.Sentence;
    EXPECT_NE(result.ServerReply.find("535"), std::string::npos);
    EXPECT_EQ(EnglishText(result.Describe()).find(kToken), std::string::npos);
    session.Close();
    server.WaitForEnd();
    const std::vector<std::string> commands = server.Commands();
    const auto auth = std::find_if(commands.begin(), commands.end(), [](const std::string& line) {
        return line.rfind("AUTH", 0) == 0;
    });
    ASSERT_NE(auth, commands.end());
    ASSERT_NE(auth + 1, commands.end());
    EXPECT_EQ(*(auth + 1), GetParam().AbortLine);
    EXPECT_EQ(server.CountOf("MAIL"), 0);
}

TEST_P(SmtpOAuthTest, MechanismTheServerDoesNotOfferIsNotTried) {
    CFakeSmtpServer::Config config;
    config.Extensions = {"AUTH PLAIN LOGIN"};
    CFakeSmtpServer server(config);
    CSmtpSession session(Options(server.Port()));
    const CResult result = session.Connect("127.0.0.1");
    EXPECT_EQ(result.Number, SocketError::LoginNotSupported);
    EXPECT_NE(EnglishText(result.Sentence).find(GetParam().Mechanism), std::string::npos)
        << result.Sentence;
    session.Close();
    server.WaitForEnd();
    EXPECT_EQ(server.CountOf("AUTH"), 0);
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, SmtpOAuthTest,
                         ::testing::Values(COAuthCase{"xoauth2", ""},
                                           COAuthCase{"oauthbearer", "AQ=="}),
                         [](const auto& mechanism) {
                             return std::string(mechanism.param.Mechanism);
                         });

TEST(SaslResponsesTest, OAuthBearerEscapesTheUserName) {
    EXPECT_EQ(OAuthBearerResponse("a,b=c@example.com", "smtp.example.com", 587, "t"),
              std::string("n,a=a=2Cb=3Dc@example.com,\x01host=smtp.example.com\x01port=587\x01"
                          "auth=Bearer t\x01\x01"));
    EXPECT_EQ(XOAuth2Response("u", "t"), std::string("user=u\x01"
                                                     "auth=Bearer t\x01\x01"));
}

// The token comes from the command every time; a password stored for the same login is no
// token and is never taken.
TEST(SmtpPasswordTest, AccessTokenComesFromTheCommandNeverTheSecretService) {
    for (const char* mechanism : {"auto", "plain", "xoauth2", "oauthbearer"}) {
        CSettings settings;
        settings.SMTPServer = "smtp.example.com";
        settings.SMTPUser = kUser;
        settings.SMTPAuth = mechanism;
        settings.SMTPPasswordCommand = "echo fresh-token";
        int lookups = 0;
        CSendRunContext context;
        context.LookupPassword = [&lookups](const std::string&, const std::string&,
                                            std::string& password) {
            ++lookups;
            password = "stored-password";
            return true;
        };
        std::string secret;
        ASSERT_TRUE(ObtainPassword(context, settings, nullptr, secret));
        const bool token = IsOAuthMechanism(mechanism);
        EXPECT_EQ(secret, token ? "fresh-token" : "stored-password") << mechanism;
        EXPECT_EQ(lookups, token ? 0 : 1) << mechanism;
    }
}

}  // namespace
