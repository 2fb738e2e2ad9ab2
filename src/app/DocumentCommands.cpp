// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentCommands.h"

#include "document/TavrolinDoc.h"
#include "ui/CommandIds.h"
#include "ui/ListQueryDlg.h"

CDocumentCommands::CDocumentCommands(CTavrolinDoc& doc, std::function<bool(bool)> save,
                                     QWidget* dialogParent)
    : Doc(doc), Save(std::move(save)), DialogParent(dialogParent) {
    AddCommand(ID_FILE_SAVE, [this] { Save(false); });
    AddCommand(ID_FILE_SAVE_AS, [this] { Save(true); });
    AddCommand(ID_LIST_SELECT_ALL, [this] { Doc.SelectAll(); });
    AddCommand(ID_LIST_UNSELECT_ALL, [this] { Doc.UnselectAll(); });
    AddCommand(ID_LIST_SELECT_QUERY, [this] { RunListQuery(Doc, DialogParent); });
}
