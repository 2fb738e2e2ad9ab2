#include "app/CommandTable.h"

#include "ui/CommandIds.h"

namespace {

QKeySequence Key(QKeyCombination combination) {
    return QKeySequence(combination);
}

}  // namespace

const std::vector<CCommandInfo>& CommandTable() {
    static const std::vector<CCommandInfo> table = {
        {ID_FILE_NEW, "&New\tCtrl+N", "Create a new document", {Key(Qt::CTRL | Qt::Key_N)}, 0},
        {ID_FILE_OPEN,
         "&Open...\tCtrl+O",
         "Open an existing document",
         {Key(Qt::CTRL | Qt::Key_O)},
         1},
        {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document", {Key(Qt::CTRL | Qt::Key_S)}, 2},
        {ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name", {}, -1},
        {ID_FILE_CONFIGURE, "Configure...", "", {}, -1},
        {ID_FILE_MRU_FILE1, nullptr, "Open this document", {}, -1},
        {ID_FILE_MRU_FILE2, nullptr, "Open this document", {}, -1},
        {ID_FILE_MRU_FILE3, nullptr, "Open this document", {}, -1},
        {ID_FILE_MRU_FILE4, nullptr, "Open this document", {}, -1},
        {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents", {}, -1},
        {ID_EDIT_UNDO,
         "&Undo\tCtrl+Z",
         "Undo the last action",
         {Key(Qt::CTRL | Qt::Key_Z), Key(Qt::ALT | Qt::Key_Backspace)},
         -1},
        {ID_EDIT_CUT,
         "Cu&t\tCtrl+X",
         "Cut the selection and put it on the Clipboard",
         {Key(Qt::CTRL | Qt::Key_X), Key(Qt::SHIFT | Qt::Key_Delete)},
         -1},
        {ID_EDIT_COPY,
         "&Copy\tCtrl+C",
         "Copy the selection and put it on the Clipboard",
         {Key(Qt::CTRL | Qt::Key_C), Key(Qt::CTRL | Qt::Key_Insert)},
         -1},
        {ID_EDIT_PASTE,
         "&Paste\tCtrl+V",
         "Insert Clipboard contents",
         {Key(Qt::CTRL | Qt::Key_V), Key(Qt::SHIFT | Qt::Key_Insert)},
         -1},
        {ID_MESSAGE_SEND, "Send", "Start or resume send", {}, 5},
        {ID_MESSAGE_PAUSE, "Pause", "Halt the current send", {}, 6},
        {ID_MESSAGE_ATTACH, "Attach...", "Attach a file to the current message", {}, 4},
        {ID_MESSAGE_PREVIEW, "Preview", "Show the merged mail of a record", {}, -1},
        {ID_MESSAGE_SEND_TEST,
         "Send Test...",
         "Send one record's mail to an address of yours",
         {},
         -1},
        {ID_MESSAGE_OPTIONS,
         "Message Options...",
         "Cc, Bcc, Reply-To, body format, header lines and trailer",
         {},
         -1},
        {ID_LIST_SELECT_ALL, "Select All", "Select all list items", {}, -1},
        {ID_LIST_UNSELECT_ALL, "UnSelect All", "Unselect all list items", {}, -1},
        {ID_LIST_SELECT_QUERY, "Select on Query...", "Select items based on list query", {}, -1},
        {ID_LIST_CLEAR_STATUS, "Clear Status", "Clear list status flags", {}, -1},
        {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar", {}, -1},
        {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar", {}, -1},
        {ID_HELP_CONTENTS, "Contents", "", {}, -1},
        {ID_APP_ABOUT,
         "&About Tavrolin...",
         "Display program information, version number and copyright",
         {},
         -1},
        {ID_INSERT_FIELD, nullptr, "Insert list field in the current message", {}, 3},
        {ID_NEXT_PANE, nullptr, "Switch to the next window pane", {Key(Qt::Key_F6)}, -1},
        {ID_PREV_PANE,
         nullptr,
         "Switch back to the previous window pane",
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
        {"&File",
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kMenuSeparator,
          ID_FILE_CONFIGURE, kMenuSeparator, kMenuRecentFiles, kMenuSeparator, ID_APP_EXIT}},
        {"&Edit", {ID_EDIT_UNDO, kMenuSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}},
        {"Message",
         {ID_MESSAGE_SEND, ID_MESSAGE_PAUSE, kMenuSeparator, ID_MESSAGE_ATTACH, kMenuSeparator,
          ID_MESSAGE_PREVIEW, ID_MESSAGE_SEND_TEST, ID_MESSAGE_OPTIONS}},
        {"List",
         {ID_LIST_SELECT_ALL, ID_LIST_UNSELECT_ALL, ID_LIST_SELECT_QUERY, kMenuSeparator,
          ID_LIST_CLEAR_STATUS}},
        {"&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}},
        {"&Help", {ID_HELP_CONTENTS, kMenuSeparator, ID_APP_ABOUT}},
    };
    return layout;
}

const std::vector<int>& ToolbarLayout() {
    static const std::vector<int> layout = {ID_FILE_NEW, ID_FILE_OPEN,    ID_FILE_SAVE,
                                            0,           ID_INSERT_FIELD, ID_MESSAGE_ATTACH,
                                            0,           ID_MESSAGE_SEND, ID_MESSAGE_PAUSE};
    return layout;
}
