// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

// One row per command: what the menus, the toolbar, the shortcuts and the status bar show.
struct CCommandInfo {
    int Id;
    const char* MenuText;  // with '&' marks and a "\t" key hint; nullptr: not on a menu
    const char* Prompt;    // status bar prompt; "" for none
    QList<QKeySequence> Keys;
    int ToolbarImage;  // index into the toolbar picture strip; -1 for none
};

const std::vector<CCommandInfo>& CommandTable();
const CCommandInfo* FindCommand(int id);

// The menu bar: popups in order; inside each, command ids in order, with the two markers below.
inline constexpr int kMenuSeparator = 0;
inline constexpr int kMenuRecentFiles = -1;  // where the recent-file entries go

struct CMenuPopup {
    const char* Title;
    std::vector<int> Items;
};
const std::vector<CMenuPopup>& MenuBarLayout();

// What the user sees of a command, in the user's language: the menu item's text (with its
// '&' mark, without the key hint), the status bar prompt, and a toolbar button's name.
QString CommandMenuText(const CCommandInfo& info);
QString CommandPrompt(const CCommandInfo& info);
QString CommandButtonName(const CCommandInfo& info);
QString MenuTitle(const CMenuPopup& popup);

// The nine toolbar slots; 0 is a gap.
const std::vector<int>& ToolbarLayout();
