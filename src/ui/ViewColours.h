// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The colours the views paint their strips, separators and text with, taken from the
// palette's roles so that light, dark and high-contrast desktops are all followed.

// The face of the heading strips (the desktop's button colour) and its text.
QColor StripFace(const QPalette& palette);
QColor StripText(const QPalette& palette);
// The raised edges of the strips.
QColor StripLightEdge(const QPalette& palette);
QColor StripDarkEdge(const QPalette& palette);
// The rows of the record list: their ground, the lines between them, and the text of
// selected and of unselected records.
QColor RowBackground(const QPalette& palette);
QColor RowGrid(const QPalette& palette);
QColor SelectedRowText(const QPalette& palette);
// Plainly fainter than the selected rows' text, yet readable on the rows' ground
// (contrast at least 4.5:1, what normal text needs).
QColor UnselectedRowText(const QPalette& palette);

// Text that warns: dark red, or a lighter red where the window is dark, readable on the
// window either way.
QColor WarningText(const QPalette& palette);

// WCAG contrast ratio of two colours, from 1 (alike) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The colour between from and towards (share 0..1 of the way).
QColor BlendColour(const QColor& from, const QColor& towards, double share);
