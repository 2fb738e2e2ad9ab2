// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/PasswordDlg.h"
#include "document/TavrolinDoc.h"
#include "platform/CoreText.h"
#include "platform/UserPaths.h"
#include "ui/CommandIds.h"
#include "ui/MessageView.h"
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
    Server.HoldDataCommandOf(2);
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
    WaitForRunEnd();

    EXPECT_EQ(statusOfFirstWhileBlocked, StatusSent);
    EXPECT_EQ(currentItemWhileBlocked, 0);
    EXPECT_EQ(Server.Connections(), 1);
    EXPECT_EQ(Server.Recipients(), std::vector<std::string>{"anna.berg@example.com"});
    const int expected[] = {StatusSent, StatusPaused, StatusNone, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Doc().GetResumeIndex(), 1);
    EXPECT_EQ(Frame->StatusPane(1)->text(), "Paused");
    EXPECT_FALSE(Frame->RunInProgress());
    EXPECT_TRUE(Services.Messages.empty()) << Services.MessageTexts().join("\n").toStdString();
}

TEST_F(SendTest, RefusedSecondSendKeepsTheRunResponsive) {
    Server.HoldDataCommandOf(2);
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
    WaitForRunEnd();

    EXPECT_TRUE(secondSendClicked);
    EXPECT_FALSE(watcher.isActive()) << "the window stopped answering during the run";
    const int expected[] = {StatusSent, StatusPaused, StatusNone, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Doc().GetResumeIndex(), 1);
}

TEST_F(SendTest, ResumedRunSendsTheRestAndCompletes) {
    Server.HoldDataCommandOf(2);
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (Server.Holding())
            Frame->ToolbarButton(ID_MESSAGE_PAUSE)->click();
    });
    watcher.start();
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    watcher.stop();
    ASSERT_EQ(Doc().GetResumeIndex(), 1);

    Services.MessageAnswers.push_back(MessageAnswer::No);  // continue where it stopped
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_EQ(Server.Recipients(),
              (std::vector<std::string>{"anna.berg@example.com", "bruno.costa@example.org",
                                        "chloe.dupont@example.com", "david.evans@example.net"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusSent) << i;
    EXPECT_EQ(Doc().GetResumeIndex(), 0);
    EXPECT_EQ(Frame->StatusPane(1)->text(), "Complete");
}

// Pause while the server has the text but has not answered yet: the run waits for the answer,
// so the record is known as sent and the next run does not mail it again.
TEST_F(SendTest, PauseWhileTheEndOfTextIsAnsweredRecordsTheMailAsSent) {
    Server.HoldReplyToMessage(2);
    QTimer watcher;
    watcher.setInterval(5);
    bool paused = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!Server.Holding())
            return;
        if (!paused) {
            paused = true;
            Frame->ToolbarButton(ID_MESSAGE_PAUSE)->click();
            return;
        }
        // The run is still waiting for the answer after the Pause.
        watcher.stop();
        Server.Release();
    });
    watcher.start();
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    EXPECT_TRUE(paused);
    const int expected[] = {StatusSent, StatusSent, StatusPaused, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Doc().GetResumeIndex(), 2);
    EXPECT_EQ(Server.Recipients(),
              (std::vector<std::string>{"anna.berg@example.com", "bruno.costa@example.org"}));
}

// The run stops at the refused mail, and its last message box carries the server's words; the
// pane keeps its short form.
TEST_F(SendTest, RefusedMailEndsTheRunWithTheServersReply) {
    Server.RefuseMessage(2, "554 5.7.1 Rejected by policy for bruno");
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    ASSERT_EQ(Services.Messages.size(), 1u) << Services.MessageTexts().join("\n").toStdString();
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::OkExclamation);
    EXPECT_TRUE(Services.MessageTexts()[0].contains("554 5.7.1 Rejected by policy for bruno"))
        << Services.MessageTexts()[0].toStdString();
    EXPECT_EQ(Frame->StatusPane(1)->text(), "Sending 2 of 4 - Error 554");
    const int expected[] = {StatusSent, StatusNone, StatusNone, StatusNone};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), expected[i]) << i;
    EXPECT_EQ(Server.Recipients(), std::vector<std::string>{"anna.berg@example.com"});
}

// A server that refuses everyone for a policy of its own (it wants a login) is not the records'
// fault: the run stops, every record stays open, and the closing box gives the server's words.
TEST_F(SendTest, AServerThatRefusesEveryoneStopsTheRunWithItsReply) {
    Server.RefuseEveryRecipient("554 5.7.1 <anna.berg@example.com>: Relay access denied");
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    ASSERT_EQ(Services.Messages.size(), 1u) << Services.MessageTexts().join("\n").toStdString();
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::OkExclamation);
    EXPECT_TRUE(Services.MessageTexts()[0].contains("554 5.7.1"))
        << Services.MessageTexts()[0].toStdString();
    EXPECT_TRUE(Services.MessageTexts()[0].contains("Relay access denied"))
        << Services.MessageTexts()[0].toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusNone) << i;
    EXPECT_TRUE(Server.Recipients().empty());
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
    WaitForRunEnd();

    EXPECT_EQ(Services.DialogsShown.size(), 1u);
    EXPECT_EQ(Server.Logins(), std::vector<std::string>{std::string("\0anna\0s3cret-pw", 15)});
    EXPECT_EQ(Server.Recipients().size(), 4u);
    EXPECT_EQ(Doc().GetResumeIndex(), 0);
    const std::string settings = SettingsFilePath();
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(CTempDir::Read(settings).find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(CTempDir::Read(Doc().GetPathName()).find("s3cret-pw"), std::string::npos);
}

// A list with a line inserted at the top since the statuses were written: said on opening, and
// no run goes out by the old places until the records are selected anew.
TEST_F(SendTest, AListChangedSinceTheStatusesIsSaidAndNotSentByPlace) {
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    ASSERT_EQ(Server.Recipients().size(), 4u);
    std::vector<CFixtureRecord> moved = {{"Nina", "New", "nina.new@example.com"}};
    for (const CFixtureRecord& record : FourRecords())
        moved.push_back(record);
    WriteList("news.list", moved);
    ASSERT_TRUE(std::filesystem::exists(Temp.File("news.prk")));

    // Opened anew (the window keeps a project that is open already).
    Services.Messages.clear();
    ASSERT_TRUE(Doc().OpenProject(Temp.File("news.prj")));
    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(
        Services.Messages[0].first.toStdString(),
        FillPlaces(EnglishWording(TextId::ListChangedSinceStatuses), {Temp.File("news.list")}));

    Services.Messages.clear();
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    EXPECT_EQ(Server.Recipients().size(), 4u);
    ASSERT_FALSE(Services.Messages.empty());
    EXPECT_NE(Services.Messages.back().first.toStdString().find("has changed since the statuses"),
              std::string::npos);

    Doc().SelectAll();
    Doc().ClearStatusFrom(0);
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    EXPECT_EQ(Server.Recipients().size(), 9u);
}

// A message whose subject was left empty would go to the whole list as it is: the run asks
// first, with No as the default, and a No sends nothing.
TEST_F(SendTest, EmptySubjectIsAskedAboutBeforeAnythingIsSent) {
    const struct {
        MessageAnswer Answer;
        std::size_t Mails;
    } cases[] = {{MessageAnswer::No, 0}, {MessageAnswer::Yes, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer == MessageAnswer::Yes ? "yes" : "no");
        Doc().ClearStatusFrom(0);
        Doc().SetResumeIndex(0);
        Frame->MessagePane()->Subject()->setText("");
        Services.Messages.clear();
        Services.MessageAnswers = {c.Answer};
        const std::size_t before = Server.Recipients().size();
        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();

        ASSERT_FALSE(Services.Messages.empty());
        EXPECT_EQ(Services.Messages[0].first.toStdString(),
                  EnglishWording(TextId::EmptySubjectQuestion));
        EXPECT_EQ(Services.Messages[0].second, MessageStyle::YesNoQuestionDefaultNo);
        EXPECT_EQ(Server.Recipients().size() - before, c.Mails);
    }
}
