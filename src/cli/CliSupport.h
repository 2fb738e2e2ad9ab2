// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class CTavrolinDoc;
class CCliFrontEnd;

// Exit codes shared by every command; the send run adds its own above these.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;  // bad usage or any other failure
inline constexpr int kExitProjectNotOpened = 2;

// text with its line breaks turned into spaces, so each message stays one line.
std::string OneLine(const std::string& text);
// "tavrolin-cli: <text>" on stderr.
void PrintError(const std::string& text);
// path made absolute against the current folder (empty stays empty).
std::string AbsolutePath(const std::string& path);

// Hands doc the password of a database list's login from TAVROLIN_LIST_PASSWORD, if set.
void TakeListPassword(CTavrolinDoc& doc);
// Wires doc to the terminal front end and opens the project at path (made absolute).
// False when it cannot be opened, or its list cannot be read; the reason has been printed.
bool OpenCliProject(CTavrolinDoc& doc, CCliFrontEnd& frontEnd, const std::string& path);
// Writes doc's status file (selection and statuses), the one file a command other than new
// changes: the project and message files stay as they are. False (with a message printed)
// when it could not be written.
bool SaveCliStatus(CTavrolinDoc& doc);
