// SPDX-License-Identifier: GPL-3.0-or-later
// How a running send is controlled from the window: both ways to pause, keys that must not
// touch the run, what the status pane says afterwards and the restart question's default.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"
#include "ui/CommandIds.h"
#include "ui/GuiServices.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"

namespace {

void PressKey(QWidget* target, QKeyCombination key) {
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyPress, key.key(), key.keyboardModifiers()));
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyRelease, key.key(), key.keyboardModifiers()));
}

QMenu* MessageMenuOf(CMainFrame& frame) {
    return qobject_cast<QMenu*>(frame.MenuAction(ID_MESSAGE_SEND)->parent());
}

}  // namespace

class RunControlTest : public CShellTest {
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

    // Sends the project through a fresh server that holds back its answer to the second
    // mail; action runs once while the run waits for it, and after a few more turns of the
    // window the answer is given. The number of turns seen while held.
    int SendHoldingSecondMail(CLoopbackSmtpServer& server, const std::function<void()>& action) {
        App->Document().ClearStatusFrom(0);
        App->Document().SetResumeIndex(0);
        Frame->Settings().SMTPPort = server.Port();
        server.HoldReplyToMessage(2);
        int turns = 0;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!server.Holding())
                return;
            if (turns++ == 0)
                action();
            else if (turns == 10)
                server.Release();
        });
        watcher.start();
        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();
        return turns;
    }

    std::vector<int> Statuses() {
        std::vector<int> statuses;
        for (int i = 0; i < 4; ++i)
            statuses.push_back(App->Document().GetRecordStatus(i));
        return statuses;
    }

    CLoopbackSmtpServer Server;
    CMainFrame* Frame = nullptr;
};

TEST_F(RunControlTest, PauseFromMenuOrToolbarStopsAtTheRecordInProgressAndSaysPaused) {
    struct Case {
        const char* Way;
        std::function<void(CMainFrame&)> Pause;
    };
    const Case cases[] = {
        {"menu", [](CMainFrame& frame) { frame.MenuAction(ID_MESSAGE_PAUSE)->trigger(); }},
        {"toolbar", [](CMainFrame& frame) { frame.ToolbarButton(ID_MESSAGE_PAUSE)->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Way);
        App->Document().ClearStatusFrom(0);
        App->Document().SetResumeIndex(0);
        CLoopbackSmtpServer server;
        Frame->Settings().SMTPPort = server.Port();
        server.HoldDataCommandOf(2);  // before its text: the pause takes that record
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (server.Holding()) {
                watcher.stop();
                c.Pause(*Frame);
            }
        });
        watcher.start();

        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();

        EXPECT_EQ(server.Recipients(), std::vector<std::string>{"anna.berg@example.com"});
        EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusPaused, StatusNone, StatusNone}));
        EXPECT_EQ(App->Document().GetResumeIndex(), 1);
        EXPECT_EQ(Frame->StatusPane(1)->text(), "Paused");
        EXPECT_EQ(Services.Beeps, 0);
        EXPECT_FALSE(Frame->RunInProgress());
    }
}

// A click in the record list while the run works on the second record changes whether the
// last one goes: the run asks whether a record is selected when it comes to it.
TEST_F(RunControlTest, RecordClickDuringARunChangesWhatItSends) {
    struct Case {
        const char* What;
        bool LastSelectedBefore;
        std::vector<int> Statuses;
        size_t Mails;
    };
    const Case cases[] = {
        {"unselecting the last record", true, {StatusSent, StatusSent, StatusSent, StatusNone}, 3},
        {"selecting the last record", false, std::vector<int>(4, StatusSent), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        App->Document().SelectAll();
        if (!c.LastSelectedBefore)
            App->Document().ToggleSelected(3);
        App->Document().ClearStatusFrom(0);
        App->Document().SetResumeIndex(0);
        CLoopbackSmtpServer server;
        Frame->Settings().SMTPPort = server.Port();
        server.HoldDataCommandOf(2);
        CRecordListBox* list = Frame->ProjectPane()->RecordList();
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!server.Holding())
                return;
            watcher.stop();
            const QPoint row = list->ItemRect(3).center();
            QMouseEvent press(QEvent::MouseButtonPress, row, list->viewport()->mapToGlobal(row),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &press);
            EXPECT_EQ(App->Document().IsSelected(3), c.LastSelectedBefore ? 0 : 1);
            server.Release();
        });
        watcher.start();

        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        EXPECT_TRUE(Frame->RunInProgress()) << "the run works beside the window";
        WaitForRunEnd();

        EXPECT_FALSE(watcher.isActive());
        EXPECT_EQ(server.Recipients().size(), c.Mails);
        EXPECT_EQ(Statuses(), c.Statuses);
        EXPECT_EQ(Frame->StatusPane(1)->text(), "Complete");
        EXPECT_EQ(Services.Beeps, 0);
    }
}

// The Message menu opened during a run: its Pause pauses the run at the record in progress,
// as the toolbar's does; its other items beep and leave the run alone.
TEST_F(RunControlTest, MessageMenuChosenDuringARun) {
    struct Case {
        int Item;
        int Beeps;
        std::vector<int> Statuses;
        const char* Pane;
    };
    const Case cases[] = {
        {ID_MESSAGE_PAUSE, 0, {StatusSent, StatusPaused, StatusNone, StatusNone}, "Paused"},
        {ID_MESSAGE_SEND_TEST, 1, std::vector<int>(4, StatusSent), "Complete"},
        {ID_MESSAGE_SEND, 1, std::vector<int>(4, StatusSent), "Complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        Services.Beeps = 0;
        App->Document().ClearStatusFrom(0);
        App->Document().SetResumeIndex(0);
        CLoopbackSmtpServer server;
        Frame->Settings().SMTPPort = server.Port();
        server.HoldDataCommandOf(2);
        QMenu* menu = MessageMenuOf(*Frame);
        int turns = 0;
        QTimer watcher;
        watcher.setInterval(5);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!server.Holding())
                return;
            if (turns++ == 0) {
                menu->popup(Frame->mapToGlobal(QPoint(40, 20)));
                menu->setActiveAction(Frame->MenuAction(c.Item));
                PressKey(menu, QKeyCombination(Qt::Key_Return));
            } else if (turns == 10) {
                watcher.stop();
                server.Release();
            }
        });
        watcher.start();

        Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
        WaitForRunEnd();

        EXPECT_EQ(Statuses(), c.Statuses);
        EXPECT_EQ(Frame->StatusPane(1)->text(), c.Pane);
        EXPECT_EQ(Services.Beeps, c.Beeps);
        EXPECT_TRUE(Services.DialogsShown.empty());
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(RunControlTest, KeysDuringARunNeverCancelIt) {
    struct Case {
        const char* Key;
        std::function<void(CMainFrame&)> Press;
    };
    const Case cases[] = {
        {"Esc in the record list",
         [](CMainFrame& frame) {
             PressKey(frame.ProjectPane()->RecordList(), QKeyCombination(Qt::Key_Escape));
         }},
        {"Esc in the body",
         [](CMainFrame& frame) {
             PressKey(frame.MessagePane()->Body(), QKeyCombination(Qt::Key_Escape));
         }},
        {"Esc closing the Message menu",
         [](CMainFrame& frame) {
             MessageMenuOf(frame)->popup(frame.mapToGlobal(QPoint(40, 20)));
             PressKey(MessageMenuOf(frame), QKeyCombination(Qt::Key_Escape));
         }},
        {"Ctrl+N, a shortcut",
         [](CMainFrame& frame) {
             PressKey(frame.ProjectPane()->RecordList(), Qt::CTRL | Qt::Key_N);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        CLoopbackSmtpServer server;

        const int turns = SendHoldingSecondMail(server, [&] { c.Press(*Frame); });

        EXPECT_GE(turns, 10) << "the run stopped while the key was handled";
        EXPECT_EQ(server.Recipients().size(), 4u);
        EXPECT_EQ(Statuses(), std::vector<int>(4, StatusSent));
        EXPECT_EQ(Frame->StatusPane(1)->text(), "Complete");
        EXPECT_FALSE(MessageMenuOf(*Frame)->isVisible()) << "Esc did not close the menu";
        EXPECT_TRUE(Services.DialogsShown.empty()) << "a shortcut ran its command";
    }
}

TEST_F(RunControlTest, SendShortcutStartsARunFromEitherPane) {
    Frame->show();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame));
    struct Case {
        const char* Where;
        std::function<QWidget*(CMainFrame&)> Control;
        Qt::Key Key;
    };
    const Case cases[] = {
        {"record list", [](CMainFrame& f) -> QWidget* { return f.ProjectPane()->RecordList(); },
         Qt::Key_Return},
        {"body", [](CMainFrame& f) -> QWidget* { return f.MessagePane()->Body(); }, Qt::Key_Return},
        {"subject, keypad Enter",
         [](CMainFrame& f) -> QWidget* { return f.MessagePane()->Subject(); }, Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        CLoopbackSmtpServer server;
        Frame->Settings().SMTPPort = server.Port();
        App->Document().ClearStatusFrom(0);
        QWidget* control = c.Control(*Frame);
        control->setFocus();
        QTest::keyClick(control, c.Key, Qt::ControlModifier);
        ProcessEvents();
        EXPECT_EQ(server.Recipients().size(), 4u);
        EXPECT_EQ(Frame->StatusPane(1)->text(), "Complete");
    }
}

TEST_F(RunControlTest, RestartQuestionOffersNoAsTheDefaultAnswer) {
    // The last run sent the first two records and stopped.
    App->Document().SetRecordStatus(0, StatusSent);
    App->Document().SetRecordStatus(1, StatusSent);
    App->Document().SetResumeIndex(2);
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages[0].first.toStdString(), EnglishWording(TextId::RestartQuestion));
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_EQ(Server.Recipients(),
              (std::vector<std::string>{"chloe.dupont@example.com", "david.evans@example.net"}));
}

// Continuing a run that ended with mails on their way, the window names their records (counted
// from 1, as its list does) and sends them again unless told otherwise: Yes is the default.
TEST_F(RunControlTest, RecordsLeftInFlightAreNamedAndSentAgainByDefault) {
    CTavrolinDoc& doc = App->Document();
    doc.SetRecordStatus(0, StatusSent);
    doc.SetResumeIndex(1);
    ASSERT_TRUE(doc.StatusStore().SetInFlight(1, true).Ok());
    ASSERT_TRUE(doc.StatusStore().SetInFlight(2, true).Ok());
    Services.MessageAnswers = {MessageAnswer::No, MessageAnswer::Yes};  // continue; send again
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();

    ASSERT_EQ(Services.Messages.size(), 2u) << Services.MessageTexts().join("\n").toStdString();
    EXPECT_EQ(Services.Messages[1].first.toStdString(),
              "When the last run ended, the server had not yet answered for the mails of these "
              "records, so they may have reached their recipients: 2, 3.\nSend them again? "
              "Select No to record them as sent instead.");
    EXPECT_EQ(Services.Messages[1].second, MessageStyle::YesNoQuestion);
    EXPECT_EQ(Server.Recipients(),
              (std::vector<std::string>{"bruno.costa@example.org", "chloe.dupont@example.com",
                                        "david.evans@example.net"}));
    EXPECT_TRUE(doc.StatusStore().InFlightRecords().empty());
}

TEST(MessageBoxTest, ButtonsAndDefaultFollowTheStyle) {
    struct Case {
        MessageStyle Style;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton Default;
        QMessageBox::Icon Icon;
    };
    const Case cases[] = {
        {MessageStyle::OkExclamation, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Warning},
        {MessageStyle::YesNoQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::Question},
        {MessageStyle::YesNoQuestionDefaultNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         QMessageBox::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Style));
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(nullptr, "Text", c.Style);
        EXPECT_EQ(box->windowTitle(), "Tavrolin");
        EXPECT_EQ(box->standardButtons(), c.Buttons);
        EXPECT_EQ(box->icon(), c.Icon);
        if (c.Default != QMessageBox::NoButton) {
            EXPECT_EQ(box->defaultButton(), box->button(c.Default));
        }
    }
}

// A run changes only what it writes to the disk as it goes: afterwards nothing is left to
// save, and closing asks no question.
TEST_F(RunControlTest, ARunLeavesNothingToSave) {
    ASSERT_FALSE(App->Document().IsModified());
    Frame->ToolbarButton(ID_MESSAGE_SEND)->click();
    WaitForRunEnd();
    EXPECT_EQ(Statuses(), std::vector<int>(4, StatusSent));
    EXPECT_FALSE(App->Document().IsModified());
    EXPECT_TRUE(Frame->close());
    EXPECT_TRUE(Services.SaveQuestions.empty());
}
