// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/GuiBlockingHook.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/BlockingHook.h"
#include "ui/CommandIds.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

// A blocked socket call as the send run makes it: the GUI's hook runs between slices.
class BlockingTest : public CShellTest {
protected:
    void SetUp() override {
        Frame = OpenProject(WriteProject("news", FourRecords(), 2));
        ASSERT_NE(Frame, nullptr);
        Hook = std::make_unique<CGuiBlockingHook>(Frame, Frame->RunControl());
    }
    void TearDown() override { Hook.reset(); }
    // One slice of a blocked call; true when it was cancelled.
    static bool BlockedSlice() {
        CBlockingScope scope;
        return scope.PollCancelled();
    }

    CMainFrame* Frame = nullptr;
    std::unique_ptr<CGuiBlockingHook> Hook;
};

TEST_F(BlockingTest, MenuCommandBeepsAndDoesNothing) {
    Frame->MenuAction(ID_LIST_SELECT_ALL)->trigger();
    EXPECT_FALSE(BlockedSlice());
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_EQ(App->Document().GetSelectedCount(), 2);

    // Consumed for good: nothing is left to run once the call is over.
    ProcessEvents();
    EXPECT_EQ(App->Document().GetSelectedCount(), 2);
}

TEST_F(BlockingTest, MenuPausePausesTheRunAndEscLeavesItAlone) {
    ASSERT_TRUE(Frame->RunControl().Begin());  // as a run does
    QApplication::postEvent(Frame->ProjectPane()->RecordList(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(BlockedSlice());
    EXPECT_FALSE(Frame->RunControl().PauseRequested());

    Frame->MenuAction(ID_MESSAGE_PAUSE)->trigger();
    EXPECT_TRUE(BlockedSlice());
    EXPECT_TRUE(Frame->RunControl().PauseRequested())
        << "the menu's Pause asks the run to stop, as the toolbar's does";
    EXPECT_EQ(Services.Beeps, 0);
    Frame->RunControl().End();
}

TEST_F(BlockingTest, ShortcutKeysRunNoCommandAndDoNotBeep) {
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    CRecordListBox* list = Frame->ProjectPane()->RecordList();
    list->setFocus();
    // Ctrl+N (File New) and F6 (next pane) are shortcuts; while a call blocks, keys stay keys.
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_N, QKeyCombination(Qt::Key_F6)}) {
        QApplication::postEvent(
            list, new QKeyEvent(QEvent::KeyPress, key.key(), key.keyboardModifiers()));
        EXPECT_FALSE(BlockedSlice());
        EXPECT_FALSE(BlockedSlice());
    }
    ProcessEvents();
    EXPECT_EQ(Services.Beeps, 0);
    EXPECT_TRUE(Services.DialogsShown.empty());
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(BlockingTest, RecordClicksStillToggle) {
    CRecordListBox* list = Frame->ProjectPane()->RecordList();
    const QPoint row3 = list->ItemRect(3).center();
    QApplication::postEvent(
        list->viewport(),
        new QMouseEvent(QEvent::MouseButtonPress, row3, list->viewport()->mapToGlobal(row3),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(BlockedSlice());
    EXPECT_TRUE(App->Document().IsSelected(3));
    EXPECT_EQ(App->Document().GetSelectedCount(), 3);
}

TEST_F(BlockingTest, ClosingTheMainWindowIsRefused) {
    QApplication::postEvent(Frame, new QCloseEvent);
    EXPECT_FALSE(BlockedSlice());
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_TRUE(Services.SaveQuestions.empty());
}

TEST_F(BlockingTest, ToolbarPauseReachesTheFrameDuringARun) {
    ASSERT_TRUE(Frame->RunControl().Begin());  // as a run does
    QToolButton* pause = Frame->ToolbarButton(ID_MESSAGE_PAUSE);
    QTimer::singleShot(0, pause, [pause] { pause->click(); });

    EXPECT_TRUE(BlockedSlice());
    EXPECT_TRUE(Frame->RunControl().PauseRequested());

    // Other toolbar buttons must not replace the project under a running send.
    Frame->ToolbarButton(ID_FILE_NEW)->click();
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_TRUE(Services.DialogsShown.empty());
    Frame->RunControl().End();
}
