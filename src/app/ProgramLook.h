// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class QPalette;

// The program keeps one light look whatever the desktop's theme: its strips, rows and
// pictures are drawn in fixed colours, and every control around them has to match.
// Light grey windows and dialogs with black text, white fields, and a style that draws
// check marks and radio states from these colours.
QPalette ProgramPalette();
void ApplyProgramLook(QApplication& application);
