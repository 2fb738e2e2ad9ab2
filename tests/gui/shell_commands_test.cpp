// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "ShellFixture.h"
#include "app/CommandRouter.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "ui/CommandIds.h"
#include "ui/CommandTarget.h"
#include "ui/HelpWindow.h"
#include "ui/MessageView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProjectView.h"

namespace {

// A chain link that records which of its commands ran.
class CRecordingTarget : public CCommandTarget {
public:
    CRecordingTarget(std::string name, std::vector<std::string>& log)
        : Name(std::move(name)), Log(log) {}
    void Handle(int id, bool enabled = true) {
        AddCommand(
            id, [this, id] { Log.push_back(Name + ":" + std::to_string(id)); },
            [enabled] { return enabled; });
    }

private:
    std::string Name;
    std::vector<std::string>& Log;
};

}  // namespace

TEST(CommandRouterTest, FirstLinkWithAHandlerRunsAndUnhandledIsDisabled) {
    std::vector<std::string> log;
    CRecordingTarget view("view", log), document("document", log), frame("frame", log),
        app("app", log);
    view.Handle(1);
    document.Handle(1);
    document.Handle(2);
    frame.Handle(3, false);
    app.Handle(2);
    app.Handle(4);
    CCommandRouter router;
    router.SetLink(CCommandRouter::ActiveView, &view);
    router.SetLink(CCommandRouter::Document, &document);
    router.SetLink(CCommandRouter::Frame, &frame);
    router.SetLink(CCommandRouter::Application, &app);

    for (int id : {1, 2, 4})
        EXPECT_TRUE(router.Route(id));
    EXPECT_EQ(log, (std::vector<std::string>{"view:1", "document:2", "app:4"}));
    EXPECT_FALSE(router.IsEnabled(3)) << "the handler's update says no";
    EXPECT_FALSE(router.IsEnabled(5));
    EXPECT_FALSE(router.Route(5));

    router.SetLink(CCommandRouter::ActiveView, nullptr);
    router.Route(1);
    EXPECT_EQ(log.back(), "document:1");
}

class CommandTest : public CShellTest {
protected:
    void SetUp() override {
        Frame = OpenProject(WriteProject("news", FourRecords(), 2));
        ASSERT_NE(Frame, nullptr);
    }
    CTavrolinDoc& Doc() { return App->Document(); }
    CMainFrame* Frame = nullptr;
};

TEST_F(CommandTest, EditCommandsFollowTheActivePane) {
    CMessageView* message = Frame->MessagePane();
    message->Body()->setPlainText("some text");
    message->Body()->selectAll();
    const int editCommands[] = {ID_EDIT_CUT, ID_EDIT_COPY};

    Frame->ProjectPane()->setFocus();
    ProcessEvents();
    for (int id : editCommands)
        EXPECT_FALSE(Frame->Router().IsEnabled(id)) << id;

    ChooseMenu(ID_NEXT_PANE);
    EXPECT_EQ(Frame->Router().GetLink(CCommandRouter::ActiveView), Frame->MessagePane());
    for (int id : editCommands)
        EXPECT_TRUE(Frame->Router().IsEnabled(id)) << id;

    ChooseMenu(ID_PREV_PANE);
    EXPECT_EQ(Frame->Router().GetLink(CCommandRouter::ActiveView), Frame->ProjectPane());
}

TEST_F(CommandTest, SelectAllUnselectAllAndClearStatusFromTheMenus) {
    ChooseMenu(ID_LIST_SELECT_ALL);
    EXPECT_EQ(Doc().GetSelectedCount(), 4);
    EXPECT_EQ(Frame->StatusPane(1)->text(), "4 Selected");

    ChooseMenu(ID_LIST_UNSELECT_ALL);
    EXPECT_EQ(Doc().GetSelectedCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Doc().IsSelected(i));
    EXPECT_EQ(Frame->StatusPane(1)->text(), "0 Selected");

    Doc().SetRecordStatus(1, StatusSent);
    Doc().SetRecordStatus(3, StatusBadAddress);
    ChooseMenu(ID_LIST_CLEAR_STATUS);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusNone) << i;
}

TEST_F(CommandTest, FieldPopupAppearsUnderTheButtonAndInsertsAtTheCaret) {
    QPlainTextEdit* body = Frame->MessagePane()->Body();
    body->setPlainText("Dear ,");
    QTextCursor caret = body->textCursor();
    caret.setPosition(5);
    body->setTextCursor(caret);
    Services.PopupScripts.push_back([](QMenu& menu) {
        EXPECT_EQ(menu.actions().size(), 3);
        return menu.actions().value(0);
    });

    Frame->ToolbarButton(ID_INSERT_FIELD)->click();
    ProcessEvents();

    ASSERT_EQ(Services.PopupPositions.size(), 1u);
    EXPECT_EQ(Services.PopupPositions[0], Frame->frameGeometry().topLeft() + QPoint(86, 67));
    EXPECT_EQ(body->toPlainText(), "Dear [[First]],");
}

TEST_F(CommandTest, AttachAddsTheChosenFilesAndKeepsEdits) {
    Frame->MessagePane()->Subject()->setText("Edited");
    const std::string a = Temp.Write("a.pdf", "A"), b = Temp.Write("b.txt", "B");
    Services.OpenFileNameLists.push_back({QString::fromStdString(a), QString::fromStdString(b)});

    Frame->ToolbarButton(ID_MESSAGE_ATTACH)->click();

    EXPECT_EQ(Doc().GetAttachment(), a + ";" + b);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Frame->MessagePane()->Subject()->text(), "Edited");
    EXPECT_TRUE(Frame->MessagePane()->AttachmentLabel()->text().contains("a.pdf"));
}

TEST_F(CommandTest, HelpContentsOpensTheContentsPage) {
    ChooseMenu(ID_HELP_CONTENTS);

    CHelpWindow* help = FindHelpWindow(Frame);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser()->source().toString().endsWith("index.html"));
    EXPECT_TRUE(Services.Messages.empty());
}

TEST_F(CommandTest, EscClosesTheHelpAndPreviewWindows) {
    struct Case {
        const char* Name;
        int Command;
        std::function<QWidget*()> Window;
    };
    const Case cases[] = {
        {"help", ID_HELP_CONTENTS, [&] { return FindHelpWindow(Frame); }},
        {"preview", ID_MESSAGE_PREVIEW, [&] { return Frame->findChild<CPreviewWnd*>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseMenu(c.Command);
        QWidget* window = c.Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // Pressed where the keyboard is, as the user would: inside the window's text.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(window->isVisible()) << "Shift+Esc is not Esc";
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(Frame->isHidden());
    }
}

TEST_F(CommandTest, AboutShowsTheAboutBox) {
    Services.DialogScripts.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About Tavrolin");
        return 1;
    });
    ChooseMenu(ID_APP_ABOUT);
    ASSERT_EQ(Services.DialogsShown.size(), 1u);
}

TEST_F(CommandTest, FileOpenAsksForAProjectAndKeepsTheOpenOneWhenChosenAgain) {
    Doc().ToggleSelected(3);
    Services.OpenFileNames.push_back(QString::fromStdString(Temp.File("news.prj")));

    ChooseMenu(ID_FILE_OPEN);

    ASSERT_EQ(Services.FileQuestions.size(), 1u);
    EXPECT_EQ(Services.FileQuestions[0].Title, "File Open");
    EXPECT_EQ(Services.FileQuestions[0].Filter, "Project (*.prj);;All Files (*)");
    EXPECT_TRUE(Doc().IsSelected(3)) << "the open project is not read again";
    EXPECT_TRUE(Services.SaveQuestions.empty());
}

TEST_F(CommandTest, RecentFileThatNoLongerOpensLeavesTheList) {
    const std::string other = WriteProject("other", FourRecords(), 4);
    App->RecentFiles().Add(other);
    Frame->RebuildRecentFileMenu();
    std::filesystem::remove(other);

    ChooseMenu(ID_FILE_MRU_FILE1);

    EXPECT_EQ(Services.MessageTexts(),
              QStringList({QString::fromStdString("Error loading project " + other +
                                                  ": the file does not exist.")}));
    EXPECT_EQ(App->RecentFiles().Files(), std::vector<std::string>{Temp.File("news.prj")});
}
