// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class QPalette;

// The program follows the desktop's theme: its faces, fields, text and highlight are the
// desktop palette's roles, so light, dark and high-contrast desktops all carry over. The
// roles the desktop leaves unset or unreadable are filled in from those it sets.
QPalette ProgramPalette(const QPalette& desktop);
// Applies the palette made from the desktop's current one, with a style that draws check
// marks and radio states from it.
void ApplyProgramLook(QApplication& application);
