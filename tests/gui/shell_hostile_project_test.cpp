// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program and a project folder from someone else: what it names outside its
// folder, and Cc or Bcc recipients, are asked about (default No) before they are used.
#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "ui/CommandIds.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

namespace fs = std::filesystem;

namespace {

const std::string kVictim = "forty-five bytes of someone's own file here.\n";

class HostileProjectGuiTest : public CShellTest {
protected:
    // Starts the program on project as a double-click in a file manager does.
    CMainFrame* StartOn(const std::string& project) {
        App = std::make_unique<CTavrolinApp>();
        App->InitInstance(
            CTavrolinApp::ProjectArgument({"tavrolin", QString::fromStdString(project)}));
        ProcessEvents();
        return App->MainFrame();
    }
    // The Yes/No questions asked so far that name text.
    int QuestionsNaming(const std::string& text) const {
        int count = 0;
        for (const auto& [shown, style] : Services.Messages)
            count += style == MessageStyle::YesNoQuestionDefaultNo &&
                     shown.contains(QString::fromStdString(text));
        return count;
    }
};

// One row of a stranger's project: the key it sets to a file in another folder.
struct CGuiReachCase {
    const char* Name;
    const char* Section;  // "Message file" for the message file's Attachment line
    const char* Key;
};

class HostileProjectGuiRowTest : public HostileProjectGuiTest,
                                 public ::testing::WithParamInterface<CGuiReachCase> {};

TEST_P(HostileProjectGuiRowTest, WhatLiesOutsideTheFolderIsUsedOnlyAfterAYes) {
    CTempDir outside;
    const std::string victim = outside.Write("victim.txt", kVictim);
    const std::string project = WriteProject("news", FourRecords(), 2);
    const std::string section = GetParam().Section;
    if (section == "Message file")
        Temp.Write("news.txt", "To: [[Email]]\nFrom: \nSubject: Hello\nAttachment: " + victim +
                                   "\nDear [[First]]\n");
    else if (std::string(GetParam().Key) == "AttachmentFolder")
        ASSERT_TRUE(WriteProfileString(project, section, GetParam().Key, outside.Path().string()));
    else
        ASSERT_TRUE(WriteProfileString(project, section, GetParam().Key, victim));
    const std::string named = std::string(GetParam().Key) == "AttachmentFolder"
                                  ? fs::canonical(outside.Path()).string()
                                  : fs::canonical(victim).string();

    // No (the default): the project is not opened; the wizard that follows is cancelled.
    Services.MessageAnswers = {MessageAnswer::No};
    Services.DialogScripts.push_back([](QDialog&) { return 2; });
    CMainFrame* frame = StartOn(project);
    EXPECT_EQ(QuestionsNaming(named), 1) << Services.MessageTexts().join("\n").toStdString();
    if (frame) {
        EXPECT_NE(frame->windowTitle(), "Tavrolin - news.prj");
    }
    App.reset();
    EXPECT_EQ(CTempDir::Read(victim), kVictim);

    // Yes: opened, and not asked again.
    Services.Messages.clear();
    Services.MessageAnswers = {MessageAnswer::Yes};
    frame = StartOn(project);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(QuestionsNaming(named), 1);
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - news.prj");
    App.reset();
    Services.Messages.clear();
    frame = StartOn(project);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(QuestionsNaming(named), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileProjectGuiRowTest,
    ::testing::Values(CGuiReachCase{"StatusFile", "Settings", "HelperFile"},
                      CGuiReachCase{"ListFile", "Settings", "DBFile"},
                      CGuiReachCase{"MessageFile", "Settings", "MessageFile"},
                      CGuiReachCase{"AttachmentFolder", "Message", "AttachmentFolder"},
                      CGuiReachCase{"FixedAttachment", "Message file", "Attachment"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(HostileProjectGuiTest, ABccIsNamedBeforeTheFirstRunAndANoSendsNothing) {
    CLoopbackSmtpServer server;
    const std::string project = WriteProject("news", FourRecords(), 4);
    ASSERT_TRUE(WriteProfileString(project, "Message", "Bcc", "spy@evil.example"));
    CMainFrame* frame = OpenProject(project);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Services.Messages.empty()) << "opening asks nothing of the recipients";
    CSettings& settings = frame->Settings();
    settings.ReturnAddress = "sender@example.com";
    settings.SMTPServer = "127.0.0.1";
    settings.SMTPPort = server.Port();
    settings.SMTPSecurity = "none";

    Services.MessageAnswers = {MessageAnswer::No};
    frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    ProcessEvents();
    EXPECT_EQ(QuestionsNaming("Bcc: spy@evil.example"), 1)
        << Services.MessageTexts().join("\n").toStdString();
    EXPECT_EQ(server.Connections(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(App->Document().GetRecordStatus(i), StatusNone) << i;

    Services.MessageAnswers = {MessageAnswer::Yes};
    frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    ProcessEvents();
    EXPECT_EQ(QuestionsNaming("Bcc: spy@evil.example"), 2);
    EXPECT_EQ(App->Document().GetRecordStatus(3), StatusSent);
    EXPECT_NE(std::find(server.Recipients().begin(), server.Recipients().end(), "spy@evil.example"),
              server.Recipients().end());
}

}  // namespace
