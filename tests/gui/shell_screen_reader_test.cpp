// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads while the list is walked and a run goes on: the texts and roles
// the program exposes through QAccessible.
#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "platform/CoreText.h"
#include "platform/CoreTextIds.h"
#include "project/Settings.h"
#include "ui/CommandIds.h"
#include "ui/HelpWindow.h"
#include "ui/PreviewWnd.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/StatusPane.h"

namespace {

QString Read(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(which) : QString();
}

// What a screen reader reads as the object's text (the AT-SPI text interface).
QString ReadText(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString("(no text interface)");
}

}  // namespace

using ScreenReaderTest = CShellTest;

TEST_F(ScreenReaderTest, ArrowKeysToggleOrOnlyMoveAndTheCountFollowsAtOnce) {
    struct Case {
        const char* Name;
        bool TurnOff;  // View > Arrow Keys Select Records chosen once
        int SelectedAfter;
        std::vector<int> Selected;  // the records selected after the three Downs
        const char* Pane;
    };
    // Four records, the first two selected; Down three times from no current row.
    const Case cases[] = {
        {"arrows select (default)", false, 1, {2}, "1 Selected"},
        {"arrows only move", true, 2, {0, 1}, "2 Selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CMainFrame* frame = OpenProject(WriteProject(c.Name, FourRecords(), 2));
        ASSERT_NE(frame, nullptr);
        if (c.TurnOff != (frame->Settings().ArrowKeysSelect == 0))
            ChooseMenu(ID_VIEW_ARROW_KEYS_SELECT);
        CRecordListBox* list = frame->ProjectPane()->RecordList();
        list->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->CurrentItem(), 2);
        EXPECT_EQ(App->Document().GetSelectedCount(), c.SelectedAfter);
        for (int record = 0; record < 4; ++record) {
            const bool selected =
                std::find(c.Selected.begin(), c.Selected.end(), record) != c.Selected.end();
            EXPECT_EQ(App->Document().IsSelected(record), selected ? 1 : 0) << record;
        }
        EXPECT_EQ(frame->StatusPane(1)->text(), c.Pane);

        // Space still toggles, and the count follows at once.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(frame->StatusPane(1)->text(),
                  QString("%1 Selected").arg(c.SelectedAfter + (c.TurnOff ? 1 : -1)));

        CSettings stored;
        LoadSettings(Temp.File("config/tavrolin.ini"), stored);
        EXPECT_EQ(stored.ArrowKeysSelect, c.TurnOff ? 0 : 1)
            << "the choice is in the settings file";
        EXPECT_EQ(frame->MenuAction(ID_VIEW_ARROW_KEYS_SELECT)->isCheckable(), true);
    }
}

TEST_F(ScreenReaderTest, StatusPanesSayWhichPaneAndWhatItShows) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 3));
    ASSERT_NE(frame, nullptr);
    QLabel* status = frame->StatusPane(1);
    EXPECT_EQ(Read(frame->StatusPane(0), QAccessible::Name), "Prompt");
    EXPECT_EQ(Read(status, QAccessible::Name), "Status");
    EXPECT_EQ(Read(status, QAccessible::Description), "3 Selected");
    EXPECT_EQ(ReadText(status), "3 Selected");
    for (int pane = 0; pane < 2; ++pane)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(frame->StatusPane(pane))->role(),
                  QAccessible::StatusBar)
            << pane;

    const struct {
        CCoreText Text;
        const char* Heard;
    } steps[] = {
        {CCoreText(TextId::SendingProgress, 2, 3), "Sending 2 of 3"},
        {CCoreText(TextId::Complete), "Complete"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Heard);
        frame->SetStatusText(step.Text);
        ProcessEvents();
        EXPECT_EQ(Read(status, QAccessible::Name), "Status");
        EXPECT_EQ(Read(status, QAccessible::Description), step.Heard);
        EXPECT_EQ(ReadText(status), step.Heard);
    }
    frame->StatusPane(1)->setText("Paused");
    EXPECT_EQ(Read(status, QAccessible::Description), "Paused");
    EXPECT_EQ(ReadText(status), "Paused");
}

TEST_F(ScreenReaderTest, PreviewAndHelpAreWindowsWithReadableLines) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 2));
    ASSERT_NE(frame, nullptr);
    frame->Settings().RealName = "Desk";
    frame->Settings().ReturnAddress = "desk@example.com";
    ChooseMenu(ID_MESSAGE_PREVIEW);
    auto* preview = frame->findChild<CPreviewWnd*>();
    ASSERT_NE(preview, nullptr);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(preview);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);

    // The preview's lines as their text, read as a screen reader reads a label's text.
    EXPECT_EQ(ReadText(preview->RecordLabel()), "Record 1 of 4");
    EXPECT_EQ(ReadText(preview->HeaderLabel()),
              "To: anna.berg@example.com\nFrom: Desk <desk@example.com>\nSubject: Hello");

    QStringList read;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        if (!iface)
            return;
        read << iface->text(QAccessible::Name) << iface->text(QAccessible::Description);
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    walk(window);
    const QString heard = read.join('\n');
    EXPECT_TRUE(heard.contains("Record 1 of 4")) << heard.toStdString();
    EXPECT_TRUE(heard.contains("To: anna.berg@example.com")) << heard.toStdString();
    EXPECT_TRUE(heard.contains("Subject: Hello")) << heard.toStdString();

    CHelpWindow help(frame);
    QAccessibleInterface* helpWindow = QAccessible::queryAccessibleInterface(&help);
    ASSERT_NE(helpWindow, nullptr);
    EXPECT_EQ(helpWindow->role(), QAccessible::Document);
}
