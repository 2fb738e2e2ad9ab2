// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Where the program keeps its per-user files on Linux.
// Settings: $XDG_CONFIG_HOME/tavrolin/tavrolin.ini (default ~/.config/tavrolin/).
// Send log: $XDG_STATE_HOME/tavrolin/tavrolin.log (default ~/.local/state/tavrolin/).
// Help pages: the installed data folder, else share/tavrolin/help above the program (another
// prefix, or the build tree).
std::string SettingsFilePath();
std::string SendLogPath();
std::string HelpDirectory();
// Used by --settings: every later SettingsFilePath() returns this path.
void SetSettingsFilePath(const std::string& path);
// Creates the folder that holds path (and its parents). False on failure.
bool EnsureParentDirectory(const std::string& path);
