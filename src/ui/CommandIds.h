// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Command numbers of every menu item, toolbar button and shortcut.
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_CONFIGURE = 32771,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE2 = 57617,
    ID_FILE_MRU_FILE3 = 57618,
    ID_FILE_MRU_FILE4 = 57619,
    ID_APP_EXIT = 57665,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_MESSAGE_SEND = 32772,
    ID_MESSAGE_PAUSE = 32775,
    ID_MESSAGE_ATTACH = 32776,
    ID_LIST_SELECT_ALL = 32777,
    ID_LIST_UNSELECT_ALL = 32778,
    ID_LIST_SELECT_QUERY = 32779,
    ID_LIST_CLEAR_STATUS = 32780,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_ARROW_KEYS_SELECT = 32786,
    ID_HELP_CONTENTS = 32782,
    ID_APP_ABOUT = 57664,
    ID_INSERT_FIELD = 32781,
    ID_MESSAGE_PREVIEW = 32783,
    ID_MESSAGE_SEND_TEST = 32784,
    ID_MESSAGE_OPTIONS = 32785,
    ID_FIELD_FIRST = 103,
    ID_FIELD_LAST = 1102,  // room for the first 1000 fields of a wide list
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_HELP = 57669,
};

inline bool IsFieldCommand(int id) {
    return id >= ID_FIELD_FIRST && id <= ID_FIELD_LAST;
}
inline bool IsRecentFileCommand(int id) {
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4;
}
