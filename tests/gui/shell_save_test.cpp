// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "ui/CommandIds.h"
#include "ui/MessageView.h"

using SaveTest = CShellTest;

TEST_F(SaveTest, ClosingAfterEditingOnlyTheSubjectAsksToSave) {
    struct Case {
        SaveChangesAnswer Answer;
        bool Closes;
        bool Written;
    };
    const Case cases[] = {
        {SaveChangesAnswer::Yes, true, true},
        {SaveChangesAnswer::No, true, false},
        {SaveChangesAnswer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        const std::string project = WriteProject("news", FourRecords(), 1);
        CMainFrame* frame = OpenProject(project);
        ASSERT_NE(frame, nullptr);
        frame->MessagePane()->Subject()->setText("Spring news");
        Services.SaveAnswers.push_back(c.Answer);

        EXPECT_EQ(frame->close(), c.Closes);

        EXPECT_EQ(Services.SaveQuestions, std::vector<QString>{"Save changes to news.prj?"});
        const std::string message = CTempDir::Read(Temp.File("news.txt"));
        EXPECT_EQ(message.find("Subject: Spring news") != std::string::npos, c.Written);
        Services.SaveQuestions.clear();
        App.reset();
    }
}

TEST_F(SaveTest, UnchangedProjectClosesWithoutAsking) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 1));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(Services.SaveQuestions.empty());
}

TEST_F(SaveTest, SavingANewProjectAsksForItsName) {
    QueueWizard(WriteList("people.txt", FourRecords()), 2);
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);
    const std::string target = Temp.File("club.prj");
    Services.SaveFileNames.push_back(QString::fromStdString(target));

    ChooseMenu(ID_FILE_SAVE);

    ASSERT_EQ(Services.FileQuestions.size(), 1u);
    EXPECT_EQ(Services.FileQuestions[0].Title, "Save As");
    EXPECT_EQ(Services.FileQuestions[0].Filter, "Project (*.prj)");
    EXPECT_EQ(Services.FileQuestions[0].DefaultSuffix, "prj");
    EXPECT_EQ(GetProfileString(target, "Settings", "EmailFieldString", ""), "Email");
    EXPECT_EQ(frame->windowTitle(), "Tavrolin - club.prj");
    EXPECT_FALSE(App->Document().IsModified());
    EXPECT_EQ(frame->Settings().CurrentProjectFile, target);

    ChooseMenu(ID_FILE_SAVE);
    EXPECT_EQ(Services.FileQuestions.size(), 1u) << "a named project is saved in place";
}

TEST_F(SaveTest, CancelledSaveAsKeepsTheProjectModified) {
    QueueWizard(WriteList("people.txt", FourRecords()), 2);
    CMainFrame* frame = StartApp();
    ASSERT_NE(frame, nullptr);
    Services.SaveAnswers.push_back(SaveChangesAnswer::Yes);  // then Save As is cancelled

    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(App->Document().IsModified());
}
