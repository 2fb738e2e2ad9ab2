#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PasswordDlg.h"
#include "mail/SendState.h"
#include "platform/UserPaths.h"
#include "project/TavrolinDoc.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

class SendTest : public CShellTest {
protected:
    void SetUp() override {
        Frame = OpenProject(WriteProject("news", FourRecords(), 4));
        ASSERT_NE(Frame, nullptr);
        CSettings& settings = Frame->Settings();
        settings.ReturnAddress = "sender@example.com";
        settings.SMTPServer = "127.0.0.1";
        settings.SMTPPort = Server.Port();
        settings.SMTPSecurity = "none";
    }
    CTavrolinDoc& Doc() { return App->Document(); }

    CLoopbackSmtpServer Server;
    CMainFrame* Frame = nullptr;
};

TEST_F(SendTest, ToolbarPauseStopsTheRunAtTheRecordInProgress) {
    Server.HoldReplyToMessage(2);
    // What the window shows while the run waits on the second record.
    int statusOfFirstWhileBlocked = -1;
    int currentItemWhileBlocked = -1;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!Server.Holding() || statusOfFirstWhileBlocked != -1)
            return;
        statusOfFirstWhileBlocked = Doc().GetRecordStatus(0);
        currentItemWhileBlocked = Frame->ProjectPane()->RecordList()->CurrentItem();
        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();  // a second run is refused
        Frame->ToolbarButton(ID_MESSAGE_PAUSE)->click();
    });
    watcher.start();

    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();

    EXPECT_EQ(statusOfFirstWhileBlocked, StatusSent);
    EXPECT_EQ(currentItemWhileBlocked, 0);
    EXPECT_EQ(Server.Connections(), 1);
    EXPECT_EQ(Server.Recipients(), std::vector<std::string>{"anna.berg@example.com"});
    const int expected[] = {StatusSent, StatusPaused, StatusNone, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Doc().LastIndexSent, 1);
    EXPECT_EQ(Frame->StatusPane(1)->text(), "Paused");
    EXPECT_FALSE(SendInProgress);
    EXPECT_TRUE(Services.Messages.empty()) << Services.MessageTexts().join("\n").toStdString();
}

TEST_F(SendTest, RefusedSecondSendKeepsTheRunResponsive) {
    Server.HoldReplyToMessage(2);
    bool secondSendClicked = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!Server.Holding())
            return;
        if (!secondSendClicked) {
            secondSendClicked = true;
            Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
            return;
        }
        // Only reached while the run still processes events after the refused Send.
        watcher.stop();
        Frame->ToolbarButton(ID_MESSAGE_PAUSE)->click();
    });
    watcher.start();

    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();

    EXPECT_TRUE(secondSendClicked);
    EXPECT_FALSE(watcher.isActive()) << "the window stopped answering during the run";
    const int expected[] = {StatusSent, StatusPaused, StatusNone, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Doc().LastIndexSent, 1);
}

TEST_F(SendTest, ResumedRunSendsTheRestAndCompletes) {
    Server.HoldReplyToMessage(2);
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (Server.Holding())
            Frame->ToolbarButton(ID_MESSAGE_PAUSE)->click();
    });
    watcher.start();
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    watcher.stop();
    ASSERT_EQ(Doc().LastIndexSent, 1);

    Services.MessageAnswers.push_back(MessageAnswer::No);  // continue where it stopped
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();

    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_EQ(Server.Recipients(),
              (std::vector<std::string>{"anna.berg@example.com", "bruno.costa@example.org",
                                        "chloe.dupont@example.com", "david.evans@example.net"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusSent) << i;
    EXPECT_EQ(Doc().LastIndexSent, 0);
    EXPECT_EQ(Frame->StatusPane(1)->text(), "Complete");
}

// With a user name set and no stored password, the run asks for it once, logs in with it,
// and it reaches no file.
TEST_F(SendTest, PasswordAskedForAtTheStartGoesOnlyToTheServer) {
    Server.OfferLogin();
    Frame->Settings().SMTPUser = "anna";
    Services.DialogScripts.push_back([](QDialog& dialog) {
        auto* asked = qobject_cast<CPasswordDlg*>(&dialog);
        if (!asked) {
            ADD_FAILURE() << "expected the password dialog, got "
                          << dialog.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        asked->PasswordEdit()->setText("s3cret-pw");
        return int(QDialog::Accepted);
    });

    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();

    EXPECT_EQ(Services.DialogsShown.size(), 1u);
    EXPECT_EQ(Server.Logins(), std::vector<std::string>{std::string("\0anna\0s3cret-pw", 15)});
    EXPECT_EQ(Server.Recipients().size(), 4u);
    EXPECT_EQ(Doc().LastIndexSent, 0);
    const std::string settings = SettingsFilePath();
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(CTempDir::Read(settings).find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(CTempDir::Read(Doc().GetPathName()).find("s3cret-pw"), std::string::npos);
}
