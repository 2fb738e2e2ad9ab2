// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/CancelToken.h"
#include "ui/CommandIds.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

// The window while a send run holds its control, as a run on the worker does: it stays live,
// but no command reaches the project the run works on.
class RunWindowTest : public CShellTest {
protected:
    void SetUp() override {
        Frame = OpenProject(WriteProject("news", FourRecords(), 2));
        ASSERT_NE(Frame, nullptr);
        ASSERT_TRUE(Frame->RunControl().Begin());  // as a run does
    }
    void TearDown() override {
        if (Frame)
            Frame->RunControl().End();
    }
    // One turn of the window during the run; true when it cancelled the run's waits.
    bool WindowTurnDuringRun() {
        const CCancelWait wait(&Frame->RunControl().Token());
        ProcessEvents();
        return wait.Cancelled();
    }

    CMainFrame* Frame = nullptr;
};

TEST_F(RunWindowTest, MenuCommandBeepsAndDoesNothing) {
    Frame->MenuAction(ID_LIST_SELECT_ALL)->trigger();
    EXPECT_FALSE(WindowTurnDuringRun());
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_EQ(App->Document().GetSelectedCount(), 2);

    // Consumed for good: nothing is left to run once the call is over.
    ProcessEvents();
    EXPECT_EQ(App->Document().GetSelectedCount(), 2);
}

TEST_F(RunWindowTest, MenuPausePausesTheRunAndEscLeavesItAlone) {
    QApplication::postEvent(Frame->ProjectPane()->RecordList(),
                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(WindowTurnDuringRun());
    EXPECT_FALSE(Frame->RunControl().PauseRequested());

    Frame->MenuAction(ID_MESSAGE_PAUSE)->trigger();
    EXPECT_TRUE(WindowTurnDuringRun());
    EXPECT_TRUE(Frame->RunControl().PauseRequested())
        << "the menu's Pause asks the run to stop, as the toolbar's does";
    EXPECT_EQ(Services.Beeps, 0);
}

TEST_F(RunWindowTest, ShortcutKeysRunNoCommandAndDoNotBeep) {
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    CRecordListBox* list = Frame->ProjectPane()->RecordList();
    list->setFocus();
    // Ctrl+N (File New) and F6 (next pane) are shortcuts; while a call blocks, keys stay keys.
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_N, QKeyCombination(Qt::Key_F6)}) {
        QApplication::postEvent(
            list, new QKeyEvent(QEvent::KeyPress, key.key(), key.keyboardModifiers()));
        EXPECT_FALSE(WindowTurnDuringRun());
        EXPECT_FALSE(WindowTurnDuringRun());
    }
    ProcessEvents();
    EXPECT_EQ(Services.Beeps, 0);
    EXPECT_TRUE(Services.DialogsShown.empty());
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(RunWindowTest, RecordClicksStillToggle) {
    CRecordListBox* list = Frame->ProjectPane()->RecordList();
    const QPoint row3 = list->ItemRect(3).center();
    QApplication::postEvent(
        list->viewport(),
        new QMouseEvent(QEvent::MouseButtonPress, row3, list->viewport()->mapToGlobal(row3),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(WindowTurnDuringRun());
    EXPECT_TRUE(App->Document().IsSelected(3));
    EXPECT_EQ(App->Document().GetSelectedCount(), 3);
}

// Refused with a beep, and the status bar says why.
TEST_F(RunWindowTest, ClosingTheMainWindowIsRefused) {
    QApplication::postEvent(Frame, new QCloseEvent);
    EXPECT_FALSE(WindowTurnDuringRun());
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_TRUE(Services.SaveQuestions.empty());
    EXPECT_EQ(Frame->StatusPane(0)->text(), "Pause the send run before closing");
}

TEST_F(RunWindowTest, ToolbarPauseReachesTheFrameDuringARun) {
    QToolButton* pause = Frame->ToolbarButton(ID_MESSAGE_PAUSE);
    QTimer::singleShot(0, pause, [pause] { pause->click(); });

    EXPECT_TRUE(WindowTurnDuringRun());
    EXPECT_TRUE(Frame->RunControl().PauseRequested());

    // Other toolbar buttons must not replace the project under a running send.
    Frame->ToolbarButton(ID_FILE_NEW)->click();
    EXPECT_EQ(Services.Beeps, 1);
    EXPECT_TRUE(Services.DialogsShown.empty());
}
