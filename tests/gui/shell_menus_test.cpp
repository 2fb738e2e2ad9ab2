// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/Translations.h"
#include "ui/CommandIds.h"

namespace {

// A menu as "Title: item|item|-|item" with separators as "-", shortcuts after a tab.
QStringList MenuLines(QMenuBar* bar) {
    QStringList lines;
    for (QAction* popup : bar->actions()) {
        QStringList items;
        for (QAction* item : popup->menu()->actions()) {
            if (!item->isVisible())
                continue;
            if (item->isSeparator()) {
                items << "-";
                continue;
            }
            QString text = item->text();
            if (!item->shortcut().isEmpty())
                text += "\t" + item->shortcut().toString(QKeySequence::PortableText);
            items << text;
        }
        lines << popup->text() + ": " + items.join("|");
    }
    return lines;
}

}  // namespace

using MenuTest = CShellTest;

TEST_F(MenuTest, MenuBarHasTheItemsInOrderWithShortcuts) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 0));
    ASSERT_NE(frame, nullptr);
    App->RecentFiles() = CRecentFileList();
    frame->RebuildRecentFileMenu();

    const QStringList expected = {
        "&File: &New\tCtrl+N|&Open...\tCtrl+O|&Save\tCtrl+S|Save &As...|-|Con&figure...|-|"
        "Recent File|-|E&xit",
        "&Edit: &Undo\tCtrl+Z|-|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|-|Insert "
        "&Field...\tCtrl+Shift+F",
        "&Message: &Send\tCtrl+Return|&Pause|-|&Attach...|-|Pre&view|Send &Test...|Message "
        "&Options...",
        "&List: Select &All|&UnSelect All|Select on &Query...|-|&Clear Status",
        "&View: &Toolbar|&Status Bar|-|&Arrow Keys Select Records",
        "&Help: &Contents|-|&About Tavrolin...",
    };
    EXPECT_EQ(MenuLines(frame->menuBar()), expected);
    EXPECT_EQ(frame->MenuAction(ID_EDIT_CUT)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}));
    EXPECT_EQ(frame->MenuAction(ID_EDIT_UNDO)->shortcuts().value(1), QKeySequence("Alt+Backspace"));
    EXPECT_EQ(frame->MenuAction(ID_NEXT_PANE)->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(frame->MenuAction(ID_MESSAGE_SEND)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Return"), QKeySequence("Ctrl+Enter")}));
}

// The letter after the one '&' of a menu text, lower case; none when it has no mnemonic.
QChar Mnemonic(const QString& text) {
    const int at = QString(text).replace("&&", "__").indexOf('&');
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

TEST_F(MenuTest, EveryMenuAndItemHasAMnemonicOfItsOwnInEachLanguage) {
    const std::string project = WriteProject("news", FourRecords(), 0);
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        InstallTranslations(*qApp, locale);
        App.reset();
        CMainFrame* frame = OpenProject(project);
        ASSERT_NE(frame, nullptr);
        App->RecentFiles() = CRecentFileList();
        App->RecentFiles().Add("/elsewhere/one.prj");
        frame->RebuildRecentFileMenu();
        QSet<QChar> titles;
        for (QAction* popup : frame->menuBar()->actions()) {
            SCOPED_TRACE(popup->text().toStdString());
            const QChar title = Mnemonic(popup->text());
            EXPECT_FALSE(title.isNull());
            EXPECT_FALSE(titles.contains(title)) << "used twice on the menu bar";
            titles.insert(title);
            QSet<QChar> items;
            for (QAction* item : popup->menu()->actions()) {
                if (item->isSeparator() || !item->isVisible())
                    continue;
                SCOPED_TRACE(item->text().toStdString());
                const QChar key = Mnemonic(item->text());
                EXPECT_FALSE(key.isNull());
                EXPECT_FALSE(items.contains(key)) << "used twice in its menu";
                items.insert(key);
            }
        }
    }
    InstallTranslations(*qApp, QLocale(QLocale::English));
}

TEST_F(MenuTest, RecentFilesAreNumberedAndThePlaceHolderIsGreyed) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 0));
    ASSERT_NE(frame, nullptr);
    QMenu* file = frame->menuBar()->actions().front()->menu();

    App->RecentFiles() = CRecentFileList();
    frame->RebuildRecentFileMenu();
    emit file->aboutToShow();
    EXPECT_EQ(frame->MenuAction(ID_FILE_MRU_FILE1)->text(), "Recent File");
    EXPECT_FALSE(frame->MenuAction(ID_FILE_MRU_FILE1)->isEnabled());

    for (const char* name : {"/elsewhere/b&w.prj", "/elsewhere/second.prj"})
        App->RecentFiles().Add(name);
    frame->RebuildRecentFileMenu();
    emit file->aboutToShow();
    EXPECT_EQ(frame->MenuAction(ID_FILE_MRU_FILE1)->text(), "&1 /elsewhere/second.prj");
    EXPECT_EQ(frame->MenuAction(ID_FILE_MRU_FILE2)->text(), "&2 /elsewhere/b&&w.prj");
    EXPECT_TRUE(frame->MenuAction(ID_FILE_MRU_FILE2)->isEnabled());
    EXPECT_FALSE(frame->MenuAction(ID_FILE_MRU_FILE3)->isVisible());
}

TEST_F(MenuTest, ToolbarHasNineSlotsOfButtonsAndGaps) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 0));
    ASSERT_NE(frame, nullptr);
    const std::vector<int> expected = {ID_FILE_NEW, ID_FILE_OPEN,    ID_FILE_SAVE,
                                       0,           ID_INSERT_FIELD, ID_MESSAGE_ATTACH,
                                       0,           ID_MESSAGE_SEND, ID_MESSAGE_PAUSE};
    const QList<QAction*> toolbarSlots = frame->Toolbar()->actions();
    ASSERT_EQ(toolbarSlots.size(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int id = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(toolbarSlots[i]->isSeparator(), id == 0);
        if (id == 0)
            continue;
        QToolButton* button = frame->ToolbarButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(24, 22));
        EXPECT_FALSE(button->icon().isNull());
    }
}

TEST_F(MenuTest, StatusBarShowsPromptsInPaneZeroAndKeepsPaneOneAQuarterScreen) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 2));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->StatusPane(1)->width(), QApplication::primaryScreen()->geometry().width() / 4);
    EXPECT_EQ(frame->StatusPane(1)->text(), "2 Selected");

    QStatusTipEvent prompt(frame->MenuAction(ID_LIST_CLEAR_STATUS)->statusTip());
    QApplication::sendEvent(frame, &prompt);
    EXPECT_EQ(frame->StatusPane(0)->text(), "Clear list status flags");
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(frame, &none);
    EXPECT_EQ(frame->StatusPane(0)->text(), "Ready");
}

TEST_F(MenuTest, ViewTogglesHideAndShowBarsWithCheckMarks) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 0));
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<QMenu*>(frame->MenuAction(ID_VIEW_TOOLBAR)->parent());
    ASSERT_NE(view, nullptr);

    emit view->aboutToShow();
    EXPECT_TRUE(frame->MenuAction(ID_VIEW_TOOLBAR)->isChecked());
    ChooseMenu(ID_VIEW_TOOLBAR);
    ChooseMenu(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame->Toolbar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
    emit view->aboutToShow();
    EXPECT_FALSE(frame->MenuAction(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(frame->MenuAction(ID_VIEW_STATUS_BAR)->isChecked());
    ChooseMenu(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->Toolbar()->isHidden());
}
