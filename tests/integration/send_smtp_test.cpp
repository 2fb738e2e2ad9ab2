// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send against a real SMTP server (aiosmtpd) on 127.0.0.1: what the server
// receives, and the statuses, resume index and log the run leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

std::string Base64(const std::string& in) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        for (int k = 3; k >= 0; --k)
            out += kAlphabet[(v >> (6 * k)) & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

class SendSmtpTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};

    void StartServer(const CSmtpTestServer::COptions& options = {}) {
        ASSERT_TRUE(Server.Start(options)) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    }
};

// The run stops at the refused message and says why in the server's own words.
TEST_F(SendSmtpTest, RefusedMessageStopsTheRunWithTheServersReply) {
    CSmtpTestServer::COptions options;
    options.RejectMessageTo = "bulk";
    StartServer(options);
    Project.Write(
        {{"Ann", "ann@example.com"}, {"Bob", "bulk.bob@example.org"}, {"Cy", "cy@example.net"}},
        "News", "Dear [[First]]");

    const auto run = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(
        run.Err.find("554 5.7.1 Message refused: it looks like bulk mail to bulk.bob@example.org"),
        std::string::npos)
        << run.Err;
    EXPECT_EQ(Project.Statuses(3), (std::vector<int>{StatusSent, StatusNone, StatusNone}));
    EXPECT_EQ(Project.LastIndexSent(), 1);
    EXPECT_EQ(Server.ReceivedCount(), 1u);
}

// Values that would put a second mailbox, a parameter or a megabyte into the envelope are bad
// addresses: nothing of them reaches the server, the run goes on, and the mail that does go
// out has the envelope's address in its To header.
TEST_F(SendSmtpTest, AddressesThatCarryMoreThanOneMailboxAreBadAddresses) {
    StartServer();
    Project.Write({{"Ann", "<ann@example.com>,<eve@example.org>"},
                   {"Bob", "bob@example.com,eve@example.org"},
                   {"Cy", "cy@example.com NOTIFY=SUCCESS"},
                   {"Di", std::string(1000000, 'd') + "@example.com"},
                   {"Ed", "ed@example.net"}},
                  "Hi", "Dear [[First]]");

    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err << Server.Log();
    EXPECT_EQ(Project.Statuses(5),
              (std::vector<int>{StatusBadAddress, StatusBadAddress, StatusBadAddress,
                                StatusBadAddress, StatusSent}));
    const auto mails = Server.Received();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].RcptTo, std::vector<std::string>{"ed@example.net"});
    EXPECT_EQ(mails[0].Header("To"), "ed@example.net");
}

TEST_F(SendSmtpTest, EachSelectedRecordGetsItsMergedMail) {
    CSmtpTestServer::COptions options;
    options.RefuseRecipient = "refused";
    StartServer(options);
    Project.Write({{"Ann", "ann@example.com"},
                   {"Bob", "bob.example.com"},
                   {"Cy", "refused.cy@example.org"},
                   {"Di", "di@example.net"}},
                  "News for you",
                  "Dear [[First]],\r\n.\r\n..two dots\r\n.leading dot\r\nBye [[First]].");

    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err << Server.Log();

    const auto mails = Server.Received();
    ASSERT_EQ(mails.size(), 2u);
    const char* names[] = {"Ann", "Di"};
    const char* addresses[] = {"ann@example.com", "di@example.net"};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(addresses[m]);
        const CReceivedMail& mail = mails[m];
        EXPECT_EQ(mail.MailFrom, "ann.sender@example.com");
        EXPECT_EQ(mail.RcptTo, std::vector<std::string>{addresses[m]});
        EXPECT_FALSE(mail.Tls);
        EXPECT_EQ(mail.Header("To"), addresses[m]);
        EXPECT_EQ(mail.Header("From"), "Ann Sender <ann.sender@example.com>");
        EXPECT_EQ(mail.Header("Subject"), "News for you");
        EXPECT_EQ(mail.Data.rfind("To: ", 0), 0u) << "To, From, Subject lead the header";
        // Lines starting with periods arrive as they were written, the lone one included.
        const std::string body = "\r\n\r\nDear " + std::string(names[m]) +
                                 ",\r\n.\r\n..two dots\r\n.leading dot\r\nBye " + names[m] + ".";
        EXPECT_NE(mail.Data.find(body), std::string::npos) << mail.Data;
        EXPECT_NE(mail.Data.find(">>>RU Varuvevudu Vazi Radur by:\r\n>>>"), std::string::npos);
    }

    EXPECT_EQ(Project.Statuses(4),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusBadAddress, StatusSent}));
    EXPECT_EQ(Project.LastIndexSent(), 0);
    const std::string log = Project.SendLog();
    EXPECT_NE(log.find("ann@example.com\tIndex=0\tStatus=0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("refused.cy@example.org\tIndex=2\tStatus=550\n"), std::string::npos);
    EXPECT_NE(log.find("di@example.net\tIndex=3\tStatus=0\n"), std::string::npos);
    EXPECT_EQ(log.find("bob.example.com"), std::string::npos);
    EXPECT_NE(run.Out.find("Complete"), std::string::npos) << run.Out;
}

TEST_F(SendSmtpTest, AttachmentNamedPerRecordGoesWithItsMailAndAMissingOneStopsTheRun) {
    StartServer();
    Project.Dir.Write("files/Ann.txt", "the file made for Ann");
    Project.Write({{"Ann", "ann@example.com"}, {"Bo", "bo@example.com"}}, "Your file",
                  "Attached, [[First]].", "files/[[First]].txt");

    // Found before anything is sent.
    const auto refused = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(refused.ExitCode, 10) << refused.Err;
    EXPECT_NE(refused.Err.find("Bo.txt is not found"), std::string::npos) << refused.Err;
    EXPECT_EQ(Server.ReceivedCount(), 0u);

    // Bo deselected, Ann's mail goes with her file.
    ASSERT_EQ(Project.Run({"select", Project.ProjectPath, "--query", "First", "=", "Ann"}).ExitCode,
              0);
    const auto run = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;

    const auto mails = Server.Received();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& data = mails[0].Data;
    EXPECT_NE(mails[0].Header("Content-Type").find("multipart/mixed"), std::string::npos);
    EXPECT_NE(data.find("Attached, Ann."), std::string::npos) << data;
    EXPECT_NE(data.find("Ann.txt"), std::string::npos);
    EXPECT_NE(data.find(Base64("the file made for Ann")), std::string::npos) << data;
    EXPECT_EQ(Project.Statuses(2), (std::vector<int>{StatusSent, StatusNone}));
    EXPECT_EQ(Project.LastIndexSent(), 0);
}

// Plain and STARTTLS, with and without a login, and the password's two sources on the
// command line.
struct CSecurityCase {
    const char* Name;
    bool StartTls;
    bool Login;
    bool PasswordFromCommand;  // else from TAVROLIN_SMTP_PASSWORD
};

const CSecurityCase kSecurity[] = {
    {"PlainNoLogin", false, false, false},
    {"PlainLoginPasswordFromEnvironment", false, true, false},
    {"StartTlsNoLogin", true, false, false},
    {"StartTlsLoginPasswordFromCommand", true, true, true},
};

class SendSecurityTest : public SendSmtpTest,
                         public ::testing::WithParamInterface<CSecurityCase> {};

TEST_P(SendSecurityTest, MailsArriveOverTheChosenChannel) {
    const CSecurityCase& c = GetParam();
    const std::string password = "pw-Secret-42";
    CSmtpTestServer::COptions options;
    if (c.StartTls) {
        const std::string certs = Project.Dir.File("certs");
        ASSERT_TRUE(MakeTestCertificates(certs));
        options.CertFile = certs + "/server.pem";
        options.KeyFile = certs + "/server.key";
        Project.Settings["SMTPSecurity"] = "starttls";
        Project.Environment["SSL_CERT_FILE"] = certs + "/ca.pem";
    }
    if (c.Login) {
        options.User = "mailer";
        options.Password = password;
        Project.Settings["SMTPUser"] = "mailer";
        if (c.PasswordFromCommand)
            Project.Settings["SMTPPasswordCommand"] =
                "cat '" + Project.Dir.Write("vault/smtp", password + "\n") + "'";
        else
            Project.Environment["TAVROLIN_SMTP_PASSWORD"] = password;
    }
    StartServer(options);
    Project.Write({{"Ann", "ann@example.com"}, {"Bob", "bob@example.org"}}, "Hi", "Hi [[First]]");

    const auto run = Project.Run({"send", Project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err << Server.Log();
    const auto mails = Server.Received();
    ASSERT_EQ(mails.size(), 2u);
    for (const auto& mail : mails) {
        EXPECT_EQ(mail.Tls, c.StartTls);
        EXPECT_EQ(mail.Login, c.Login ? "mailer" : "");
    }
    EXPECT_EQ(Project.Statuses(2), (std::vector<int>{StatusSent, StatusSent}));
    for (const std::string& text :
         {run.Out, run.Err, Project.SendLog(), CTempDir::Read(Project.SettingsPath),
          CTempDir::Read(Project.ProjectPath)})
        EXPECT_EQ(text.find(password), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Channels, SendSecurityTest, ::testing::ValuesIn(kSecurity),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(SendSmtpTest, WrongPasswordConnectsToNothing) {
    CSmtpTestServer::COptions options;
    options.User = "mailer";
    options.Password = "right-password";
    StartServer(options);
    Project.Settings["SMTPUser"] = "mailer";
    Project.Environment["TAVROLIN_SMTP_PASSWORD"] = "wrong-password";
    Project.Write({{"Ann", "ann@example.com"}}, "Hi", "Hi");

    const auto run = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_EQ(Server.ReceivedCount(), 0u);
    EXPECT_EQ(run.Err.find("wrong-password"), std::string::npos) << run.Err;
    EXPECT_EQ(Project.Statuses(1), std::vector<int>{StatusNone});
    EXPECT_EQ(Project.LastIndexSent(), 0);
}

TEST_F(SendSmtpTest, CertificateFromAnUnknownIssuerIsRefused) {
    const std::string certs = Project.Dir.File("certs");
    ASSERT_TRUE(MakeTestCertificates(certs));
    CSmtpTestServer::COptions options;
    options.CertFile = certs + "/server.pem";
    options.KeyFile = certs + "/server.key";
    StartServer(options);
    Project.Settings["SMTPSecurity"] = "starttls";
    Project.Write({{"Ann", "ann@example.com"}}, "Hi", "Hi");

    const auto run = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_EQ(Server.ReceivedCount(), 0u);
}

}  // namespace
