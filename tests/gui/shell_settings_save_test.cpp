// SPDX-License-Identifier: GPL-3.0-or-later
#include <QToolButton>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "platform/UserPaths.h"
#include "ui/CommandIds.h"
#include "unit/mail/FakeSmtpServer.h"
#include "unit/mail/SmtpTestCertificates.h"

namespace {

// A run refused by a certificate no store vouches for offers to trust it; the yes reaches the
// settings file, or the person hears that it did not.
class CertificateTrustTest : public CShellTest {
protected:
    void SetUp() override {
        const CTestCertificates certs =
            MakeTestCertificates(Temp.File(""), "DNS:localhost,IP:127.0.0.1");
        ServerConfig.CertFile = certs.CertFile;
        ServerConfig.KeyFile = certs.KeyFile;
        ServerConfig.Extensions = {"STARTTLS"};
        Frame = OpenProject(WriteProject("news", FourRecords(), 4));
        ASSERT_NE(Frame, nullptr);
        CSettings& settings = Frame->Settings();
        settings.ReturnAddress = "sender@example.com";
        settings.SMTPServer = "127.0.0.1";
        settings.SMTPSecurity = "starttls";
    }
    // The question that offers the refused certificate, or an empty text.
    QString TrustQuestion() const {
        for (const auto& [text, style] : Services.Messages)
            if (text.startsWith("Trust the certificate of 127.0.0.1"))
                return text;
        return {};
    }

    CFakeSmtpServer::Config ServerConfig;
    CMainFrame* Frame = nullptr;
};

TEST_F(CertificateTrustTest, ATrustedCertificateIsSavedOrTheFailureIsSaid) {
    const struct {
        const char* Name;
        bool SettingsWritable;
    } cases[] = {{"saved", true}, {"cannot_be_saved", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string settingsFile = c.SettingsWritable
                                             ? Temp.File("config/tavrolin.ini")
                                             : Temp.Write("not-a-folder", "") + "/tavrolin.ini";
        SetSettingsFilePath(settingsFile);
        CFakeSmtpServer server(ServerConfig);  // one connection each
        Frame->Settings().SMTPPort = server.Port();
        Frame->Settings().SMTPTrustedCertificate.clear();
        Services.Messages.clear();
        // The run's closing box, then the question.
        Services.MessageAnswers = {MessageAnswer::Ok, MessageAnswer::Yes};

        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();

        const QString question = TrustQuestion();
        ASSERT_FALSE(question.isEmpty()) << Services.MessageTexts().join("\n").toStdString();
        const std::string trusted = Frame->Settings().SMTPTrustedCertificate;
        ASSERT_EQ(trusted.size(), 95u) << trusted;
        EXPECT_TRUE(question.contains(QString::fromStdString(trusted)));
        const QString notSaved =
            QString::fromStdString("The settings cannot be written to " + settingsFile +
                                   ": the certificate is trusted only until Tavrolin ends.");
        if (c.SettingsWritable) {
            EXPECT_FALSE(Services.MessageTexts().contains(notSaved));
            EXPECT_NE(CTempDir::Read(settingsFile).find(trusted), std::string::npos);
        } else {
            ASSERT_FALSE(Services.Messages.empty());
            EXPECT_EQ(Services.Messages.back().first, notSaved);
            EXPECT_EQ(Services.Messages.back().second, MessageStyle::OkExclamation);
        }
    }
    SetSettingsFilePath(Temp.File("config/tavrolin.ini"));
}

// A window made for a project that then does not open goes without a close; its settings are
// written as it goes, and a failure is said.
using SettingsSaveTest = CShellTest;

TEST_F(SettingsSaveTest, AFrameThatGoesUnclosedSaysItsSettingsCannotBeWritten) {
    const std::string settingsFile = Temp.Write("not-a-folder", "") + "/tavrolin.ini";
    SetSettingsFilePath(settingsFile);
    App = std::make_unique<CTavrolinApp>();

    EXPECT_EQ(App->OpenDocumentFile(Temp.File("missing.prj")), CTavrolinApp::OpenResult::Failed);

    EXPECT_EQ(App->MainFrame(), nullptr);
    ASSERT_FALSE(Services.Messages.empty());
    EXPECT_EQ(Services.Messages.back().first,
              QString::fromStdString("The settings cannot be written to " + settingsFile + "."));
    EXPECT_EQ(Services.Messages.back().second, MessageStyle::OkExclamation);
    SetSettingsFilePath(Temp.File("config/tavrolin.ini"));
}

}  // namespace
