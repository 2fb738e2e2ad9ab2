// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandTable.h"

#include <QCoreApplication>

#include "ui/CommandIds.h"

namespace {

QKeySequence Key(QKeyCombination combination) {
    return QKeySequence(combination);
}

QString Translated(const char* text) {
    return text && *text ? QCoreApplication::translate("Command", text) : QString();
}

}  // namespace

const std::vector<CCommandInfo>& CommandTable() {
    static const std::vector<CCommandInfo> table = {
        {ID_FILE_NEW,
         QT_TRANSLATE_NOOP("Command", "&New\tCtrl+N"),
         QT_TRANSLATE_NOOP("Command", "Create a new document"),
         {Key(Qt::CTRL | Qt::Key_N)},
         0},
        {ID_FILE_OPEN,
         QT_TRANSLATE_NOOP("Command", "&Open...\tCtrl+O"),
         QT_TRANSLATE_NOOP("Command", "Open an existing document"),
         {Key(Qt::CTRL | Qt::Key_O)},
         1},
        {ID_FILE_SAVE,
         QT_TRANSLATE_NOOP("Command", "&Save\tCtrl+S"),
         QT_TRANSLATE_NOOP("Command", "Save the active document"),
         {Key(Qt::CTRL | Qt::Key_S)},
         2},
        {ID_FILE_SAVE_AS,
         QT_TRANSLATE_NOOP("Command", "Save &As..."),
         QT_TRANSLATE_NOOP("Command", "Save the active document with a new name"),
         {},
         -1},
        {ID_FILE_CONFIGURE, QT_TRANSLATE_NOOP("Command", "Con&figure..."), "", {}, -1},
        {ID_FILE_MRU_FILE1, nullptr, QT_TRANSLATE_NOOP("Command", "Open this document"), {}, -1},
        {ID_FILE_MRU_FILE2, nullptr, QT_TRANSLATE_NOOP("Command", "Open this document"), {}, -1},
        {ID_FILE_MRU_FILE3, nullptr, QT_TRANSLATE_NOOP("Command", "Open this document"), {}, -1},
        {ID_FILE_MRU_FILE4, nullptr, QT_TRANSLATE_NOOP("Command", "Open this document"), {}, -1},
        {ID_APP_EXIT,
         QT_TRANSLATE_NOOP("Command", "E&xit"),
         QT_TRANSLATE_NOOP("Command", "Quit the application; prompts to save documents"),
         {},
         -1},
        {ID_EDIT_UNDO,
         QT_TRANSLATE_NOOP("Command", "&Undo\tCtrl+Z"),
         QT_TRANSLATE_NOOP("Command", "Undo the last action"),
         {Key(Qt::CTRL | Qt::Key_Z), Key(Qt::ALT | Qt::Key_Backspace)},
         -1},
        {ID_EDIT_CUT,
         QT_TRANSLATE_NOOP("Command", "Cu&t\tCtrl+X"),
         QT_TRANSLATE_NOOP("Command", "Cut the selection and put it on the Clipboard"),
         {Key(Qt::CTRL | Qt::Key_X), Key(Qt::SHIFT | Qt::Key_Delete)},
         -1},
        {ID_EDIT_COPY,
         QT_TRANSLATE_NOOP("Command", "&Copy\tCtrl+C"),
         QT_TRANSLATE_NOOP("Command", "Copy the selection and put it on the Clipboard"),
         {Key(Qt::CTRL | Qt::Key_C), Key(Qt::CTRL | Qt::Key_Insert)},
         -1},
        {ID_EDIT_PASTE,
         QT_TRANSLATE_NOOP("Command", "&Paste\tCtrl+V"),
         QT_TRANSLATE_NOOP("Command", "Insert Clipboard contents"),
         {Key(Qt::CTRL | Qt::Key_V), Key(Qt::SHIFT | Qt::Key_Insert)},
         -1},
        {ID_MESSAGE_SEND,
         QT_TRANSLATE_NOOP("Command", "&Send\tCtrl+Return"),
         QT_TRANSLATE_NOOP("Command", "Start or resume send"),
         {Key(Qt::CTRL | Qt::Key_Return), Key(Qt::CTRL | Qt::Key_Enter)},
         5},
        {ID_MESSAGE_PAUSE,
         QT_TRANSLATE_NOOP("Command", "&Pause"),
         QT_TRANSLATE_NOOP("Command", "Halt the current send"),
         {},
         6},
        {ID_MESSAGE_ATTACH,
         QT_TRANSLATE_NOOP("Command", "&Attach..."),
         QT_TRANSLATE_NOOP("Command", "Attach a file to the current message"),
         {},
         4},
        {ID_MESSAGE_PREVIEW,
         QT_TRANSLATE_NOOP("Command", "Pre&view"),
         QT_TRANSLATE_NOOP("Command", "Show the merged mail of a record"),
         {},
         -1},
        {ID_MESSAGE_SEND_TEST,
         QT_TRANSLATE_NOOP("Command", "Send &Test..."),
         QT_TRANSLATE_NOOP("Command", "Send one record's mail to an address of yours"),
         {},
         -1},
        {ID_MESSAGE_OPTIONS,
         QT_TRANSLATE_NOOP("Command", "Message &Options..."),
         QT_TRANSLATE_NOOP("Command", "Cc, Bcc, Reply-To, body format, header lines and trailer"),
         {},
         -1},
        {ID_LIST_SELECT_ALL,
         QT_TRANSLATE_NOOP("Command", "Select &All"),
         QT_TRANSLATE_NOOP("Command", "Select all list items"),
         {},
         -1},
        {ID_LIST_UNSELECT_ALL,
         QT_TRANSLATE_NOOP("Command", "&UnSelect All"),
         QT_TRANSLATE_NOOP("Command", "Unselect all list items"),
         {},
         -1},
        {ID_LIST_SELECT_QUERY,
         QT_TRANSLATE_NOOP("Command", "Select on &Query..."),
         QT_TRANSLATE_NOOP("Command", "Select items based on list query"),
         {},
         -1},
        {ID_LIST_CLEAR_STATUS,
         QT_TRANSLATE_NOOP("Command", "&Clear Status"),
         QT_TRANSLATE_NOOP("Command", "Clear list status flags"),
         {},
         -1},
        {ID_VIEW_TOOLBAR,
         QT_TRANSLATE_NOOP("Command", "&Toolbar"),
         QT_TRANSLATE_NOOP("Command", "Show or hide the toolbar"),
         {},
         -1},
        {ID_VIEW_STATUS_BAR,
         QT_TRANSLATE_NOOP("Command", "&Status Bar"),
         QT_TRANSLATE_NOOP("Command", "Show or hide the status bar"),
         {},
         -1},
        {ID_VIEW_ARROW_KEYS_SELECT,
         QT_TRANSLATE_NOOP("Command", "&Arrow Keys Select Records"),
         QT_TRANSLATE_NOOP(
             "Command", "Choose whether the arrow keys select the records they pass or only move"),
         {},
         -1},
        {ID_HELP_CONTENTS, QT_TRANSLATE_NOOP("Command", "&Contents"), "", {}, -1},
        {ID_APP_ABOUT,
         QT_TRANSLATE_NOOP("Command", "&About Tavrolin..."),
         QT_TRANSLATE_NOOP("Command", "Display program information, version number and copyright"),
         {},
         -1},
        {ID_INSERT_FIELD,
         QT_TRANSLATE_NOOP("Command", "Insert &Field...\tCtrl+Shift+F"),
         QT_TRANSLATE_NOOP("Command", "Insert list field in the current message"),
         {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         3},
        {ID_NEXT_PANE,
         nullptr,
         QT_TRANSLATE_NOOP("Command", "Switch to the next window pane"),
         {Key(Qt::Key_F6)},
         -1},
        {ID_PREV_PANE,
         nullptr,
         QT_TRANSLATE_NOOP("Command", "Switch back to the previous window pane"),
         {Key(Qt::SHIFT | Qt::Key_F6)},
         -1},
    };
    return table;
}

const CCommandInfo* FindCommand(int id) {
    for (const CCommandInfo& info : CommandTable())
        if (info.Id == id)
            return &info;
    return nullptr;
}

const std::vector<CMenuPopup>& MenuBarLayout() {
    static const std::vector<CMenuPopup> layout = {
        {QT_TRANSLATE_NOOP("Command", "&File"),
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kMenuSeparator,
          ID_FILE_CONFIGURE, kMenuSeparator, kMenuRecentFiles, kMenuSeparator, ID_APP_EXIT}},
        {QT_TRANSLATE_NOOP("Command", "&Edit"),
         {ID_EDIT_UNDO, kMenuSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, kMenuSeparator,
          ID_INSERT_FIELD}},
        {QT_TRANSLATE_NOOP("Command", "&Message"),
         {ID_MESSAGE_SEND, ID_MESSAGE_PAUSE, kMenuSeparator, ID_MESSAGE_ATTACH, kMenuSeparator,
          ID_MESSAGE_PREVIEW, ID_MESSAGE_SEND_TEST, ID_MESSAGE_OPTIONS}},
        {QT_TRANSLATE_NOOP("Command", "&List"),
         {ID_LIST_SELECT_ALL, ID_LIST_UNSELECT_ALL, ID_LIST_SELECT_QUERY, kMenuSeparator,
          ID_LIST_CLEAR_STATUS}},
        {QT_TRANSLATE_NOOP("Command", "&View"),
         {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, kMenuSeparator, ID_VIEW_ARROW_KEYS_SELECT}},
        {QT_TRANSLATE_NOOP("Command", "&Help"), {ID_HELP_CONTENTS, kMenuSeparator, ID_APP_ABOUT}},
    };
    return layout;
}

const std::vector<int>& ToolbarLayout() {
    static const std::vector<int> layout = {ID_FILE_NEW, ID_FILE_OPEN,    ID_FILE_SAVE,
                                            0,           ID_INSERT_FIELD, ID_MESSAGE_ATTACH,
                                            0,           ID_MESSAGE_SEND, ID_MESSAGE_PAUSE};
    return layout;
}

QString CommandMenuText(const CCommandInfo& info) {
    // The key hint after the tab is Qt's to show, from the shortcuts themselves.
    return Translated(info.MenuText).section(QChar(u'\t'), 0, 0);
}

QString CommandPrompt(const CCommandInfo& info) {
    return Translated(info.Prompt);
}

QString CommandButtonName(const CCommandInfo& info) {
    QString name = info.MenuText ? CommandMenuText(info) : CommandPrompt(info);
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    name.remove(QChar(u'&'));
    name.replace(QChar(u'\x01'), QChar(u'&'));
    if (name.endsWith(QStringLiteral("...")))
        name.chop(3);
    return name;
}

QString MenuTitle(const CMenuPopup& popup) {
    return Translated(popup.Title);
}
